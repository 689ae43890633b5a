#!/usr/bin/env python3
"""The built program in tmux, where what matters is what the terminal keeps:
rows that it joins into one line (capture-pane -J), its scrollback, and its
own wrapping of rows when the window is resized.

Usage: tmux_test.py PROGRAM
"""
import os
import shutil
import subprocess
import sys
import time
import unittest

PROGRAM = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "build/jukebox")
PROMPT = "Enter command-> "
TMUX = shutil.which("tmux")


@unittest.skipIf(TMUX is None, "no tmux (Debian's tmux)")
class Tmux(unittest.TestCase):
    def setUp(self):
        self.socket = "jukebox-test-%d-%s" % (os.getpid(), self.id().rsplit(".", 1)[-1])
        self.addCleanup(self.tmux_quietly, "kill-server")

    def tmux(self, *args):
        return subprocess.run([TMUX, "-L", self.socket, "-f", "/dev/null"] + list(args),
                              check=True, stdout=subprocess.PIPE, timeout=30).stdout.decode()

    def tmux_quietly(self, *args):
        subprocess.run([TMUX, "-L", self.socket] + list(args), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30, check=False)

    def start(self, columns=80, rows=24):
        self.tmux("new-session", "-d", "-s", "t", "-x", str(columns), "-y", str(rows),
                  "env", "-i", "PATH=/usr/bin:/bin", "TERM=tmux-256color", PROGRAM)
        self.tmux("set-option", "-t", "t", "history-limit", "100000")
        self.wait_for(lambda: self.cursor_row().startswith(PROMPT.rstrip()))

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "t", *keys)

    def type(self, text):
        # In pieces, as tmux takes a command's keys at once.
        for at in range(0, len(text), 2000):
            self.tmux("send-keys", "-t", "t", "-l", text[at:at + 2000])

    def screen(self, joined=False, history=False):
        args = ["capture-pane", "-t", "t", "-p"]
        if joined:
            args.append("-J")
        if history:
            args += ["-S", "-"]
        return self.tmux(*args).split("\n")[:-1]

    def info(self, what):
        return self.tmux("display-message", "-t", "t", "-p", what).strip()

    def cursor(self):
        return tuple(int(n) for n in self.info("#{cursor_x},#{cursor_y}").split(","))

    def cursor_row(self):
        """The cursor's row, without the spaces at its end."""
        rows = self.screen()
        y = self.cursor()[1]
        return rows[y] if y < len(rows) else ""

    def wait_for(self, condition, what="the screen"):
        """Until the program has drawn what `condition` looks for and drawn
        nothing more for a moment."""
        deadline = time.monotonic() + 20
        last = None
        while time.monotonic() < deadline:
            now = (self.screen(history=True), self.cursor())
            if now == last and condition():
                return
            last = now
            time.sleep(0.1)
        self.fail("%s never came: %s" % (what, self.screen()))

    def test_a_wrapped_line_copied_off_the_screen_is_one_line(self):
        # At 40 columns the prompt and a lib add of 65 characters take two
        # rows; the terminal joins them into the line, and that line typed
        # back adds the entry with its type whole.
        self.start(columns=40)
        line = "lib add " + "n" * 40 + " artist /s MP3"
        self.type(line)
        self.wait_for(lambda: self.cursor() == (len(PROMPT + line) - 40, self.cursor()[1]))
        joined = [row for row in self.screen(joined=True) if row.startswith(PROMPT)]
        self.assertEqual(joined, [PROMPT + line])
        self.keys("C-u")
        self.type(joined[0][len(PROMPT):])
        self.keys("Enter")
        self.type("lib list")
        self.keys("Enter")
        self.wait_for(lambda: any(r.startswith("1 : ") for r in self.screen(joined=True)))
        listed = [r for r in self.screen(joined=True) if r.startswith("1 : ")]
        self.assertEqual(listed, ["1 : " + "n" * 40 + " artist /s MP3"])
        self.assertNotIn("Unrecognized command: 3", "\n".join(self.screen(joined=True)))

    def test_a_line_taller_than_the_window_keeps_the_scrollback_and_the_cursor(self):
        # 2,516 columns at 80 x 24: 32 rows, of which 8 go into the
        # scrollback once; 70 Lefts and Ctrl-A with a letter push none more,
        # the earlier reply stays in the scrollback, and the cursor's row is
        # on the screen.
        self.start(columns=80, rows=24)
        self.type("play before")
        self.keys("Enter")
        self.wait_for(lambda: self.cursor_row() == PROMPT.rstrip())
        line = "lib add " + "x" * (2516 - len(PROMPT) - 8)
        self.type(line)
        self.wait_for(lambda: self.cursor()[0] == (len(PROMPT) + len(line)) % 80)
        pushed = int(self.info("#{history_size}"))
        for _ in range(70):
            self.keys("Left")
        self.wait_for(lambda: self.cursor()[0] == (len(PROMPT) + len(line) - 70) % 80)
        self.keys("C-a")
        self.type("Q ")
        self.wait_for(lambda: self.cursor_row().startswith(PROMPT + "Q "))
        self.assertEqual(self.cursor(), (len(PROMPT) + 2, 0))
        self.assertEqual(int(self.info("#{history_size}")), pushed)
        everything = self.screen(history=True)
        self.assertLessEqual(len(everything), 24 + 32 + 4, "rows pushed more than once")
        self.assertEqual(sum("The music before does not exist" in r for r in everything), 1)
        # Enter: the line's end, then the reply below it. (The rows in the
        # scrollback keep the line as it was when they went there.)
        self.keys("Enter")
        self.wait_for(lambda: self.cursor_row() == PROMPT.rstrip())
        rows = self.screen()
        text = PROMPT + "Q " + line
        reply = rows.index("Unrecognized command: Q")
        self.assertEqual(rows[:reply], [text[at:at + 80] for at in range(0, len(text), 80)][-reply:])
        self.assertEqual(rows[reply + 1], PROMPT.rstrip())

    def test_resizing_leaves_no_old_head_and_one_line(self):
        self.start(columns=80)
        self.type("play before")
        self.keys("Enter")
        line = "lib add " + "w" * 200
        self.type(line)
        text = PROMPT + line
        for columns in (50, 30, 100, 80):
            with self.subTest(columns=columns):
                self.tmux("resize-window", "-t", "t", "-x", str(columns))
                self.wait_for(lambda: self.cursor() == (len(text) % columns, self.cursor()[1]))
                rows = self.screen(history=True)
                joined = self.screen(joined=True, history=True)
                self.assertEqual(sum(r.startswith(PROMPT + "lib add") for r in rows), 1, rows)
                self.assertEqual([r for r in joined if r.startswith(PROMPT + "lib add")], [text],
                                 joined)
                self.assertIn("The music before does not exist", joined)

    def test_tab_adds_no_second_space_where_one_follows(self):
        self.start()
        self.type("pla song1")
        self.keys("Home", "Right", "Right", "Right", "Tab")
        self.wait_for(lambda: self.cursor_row() == PROMPT + "play song1")
        self.assertEqual(self.cursor(), (len(PROMPT) + 4, self.cursor()[1]))
        self.keys("Enter")
        self.wait_for(lambda: "The music song1 does not exist" in self.screen())

    def test_ctrl_u_cuts_back_to_the_start_and_ctrl_y_puts_it_back(self):
        self.start()
        self.type("xyz lib list")
        for _ in range(len("lib list")):
            self.keys("Left")
        self.keys("C-u")
        self.wait_for(lambda: self.cursor_row() == PROMPT + "lib list")
        self.assertEqual(self.cursor(), (len(PROMPT), self.cursor()[1]))
        self.keys("End", "C-y")
        self.wait_for(lambda: self.cursor_row() == PROMPT + "lib listxyz")

    def test_a_pasted_crlf_is_one_line_end(self):
        # Pasted with the terminal's paste marks, which the editor asks for,
        # the line ends as the file has them (-r: not made CRs by tmux).
        self.start()
        self.tmux("set-buffer", "-b", "p", "play a\r\nplay b\r\nplay c")
        self.tmux("paste-buffer", "-p", "-r", "-b", "p", "-t", "t")
        self.wait_for(lambda: self.cursor_row() == PROMPT + "play c")
        rows = [r for r in self.screen() if r]
        self.assertEqual(rows[-5:], [PROMPT + "play a", "The music a does not exist",
                                     PROMPT + "play b", "The music b does not exist",
                                     PROMPT + "play c"])


if __name__ == "__main__":
    unittest.main()
