#!/usr/bin/env python3
"""The built program under a pseudo-terminal: keys typed, screen bytes read.

Usage: terminal_test.py PROGRAM
"""
import os
import resource
import sys
import time
import unittest

import pexpect

sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testing"))
import screen as drawn  # noqa: E402 (found through the path just set)

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "build/jukebox"
# A sanitizer's runtime cannot start under a limit on the address space.
SANITIZED = os.environ.get("JUKEBOX_SANITIZED") == "1"
PROMPT = b"Enter command-> "
UP = b"\x1b[A"
RIGHT = b"\x1b[C"
CTRL_R = b"\x12"
# The encodings terminals send for Home, End and Delete, in pairs of Home and End.
HOMES = (b"\x1b[H", b"\x1bOH", b"\x1b[1~", b"\x1b[7~")
ENDS = (b"\x1b[F", b"\x1bOF", b"\x1b[4~", b"\x1b[8~")
DELETE = b"\x1b[3~"
WORD_LEFTS = (b"\x1b[1;5D", b"\x1b[5D", b"\x1bOd", b"\x1bb")
WORD_RIGHTS = (b"\x1b[1;5C", b"\x1b[5C", b"\x1bOc", b"\x1bf")


class Terminal(unittest.TestCase):
    def start(self, term="xterm", address_space=None, columns=200):
        env = {"PATH": os.environ.get("PATH", "/usr/bin"), "LANG": "C.UTF-8"}
        for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        if term is not None:
            env["TERM"] = term
        limit = None
        if address_space is not None:
            def limit():
                resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))
        child = pexpect.spawn(PROGRAM, env=env, timeout=10, dimensions=(24, columns),
                              preexec_fn=limit, maxread=1 << 16)
        self.addCleanup(child.close, force=True)
        child.screen = drawn.attach(child, columns)  # every byte read also drawn
        child.expect_exact(PROMPT)
        return child

    def screen(self, child):
        """The screen's rows once the program has drawn everything, and the
        cursor's column and row."""
        if child.screen is None:
            self.skipTest(drawn.MISSING)
        drawn.settle(child)
        rows = [row.rstrip() for row in child.screen.display]
        return rows, child.screen.cursor.x, child.screen.cursor.y

    def cursor_row(self, child):
        rows, x, y = self.screen(child)
        return rows[y], x

    def quit(self, child):
        child.send(b"q\r")
        child.expect(pexpect.EOF)
        child.close()
        self.assertEqual(child.exitstatus, 0)

    def type_long(self, child, keys):
        """Types many keys, reading the screen meanwhile so that neither end
        blocks; returns what was read."""
        screen = b""
        for at in range(0, len(keys), 1024):
            child.send(keys[at:at + 1024])
            try:
                while True:
                    screen += child.read_nonblocking(1 << 20, timeout=0.001)
            except pexpect.TIMEOUT:
                pass
        return screen

    def command(self, child, line):
        child.send(line + b"\r")
        child.expect_exact(PROMPT)
        return child.before

    def add_two(self, child):
        self.command(child, b"lib add song1 singer1 /music/song1.mp3 ogg")
        self.command(child, b"lib add other singer2 /music/other.mp3 MP3")

    def test_up_then_enter_repeats_the_last_command(self):
        child = self.start()
        self.add_two(child)
        self.command(child, b"play song1")
        child.send(UP + b"\r")
        child.expect_exact(b"Unsupported music type ogg")
        child.expect_exact(PROMPT)

    def test_tab_completes_the_command_word_and_the_one_matching_name(self):
        child = self.start()
        self.add_two(child)
        child.send(b"pl\t")
        child.expect_exact(b"ay ")  # the rest of the word, and a space
        child.send(b"so\t")
        child.expect_exact(b"ng1")
        child.send(b"\r")
        child.expect_exact(b"Unsupported music type ogg")
        child.expect_exact(PROMPT)

    def test_editing_keys_and_backspace_over_a_multibyte_character(self):
        child = self.start()
        # Ctrl-U drops the line, Backspace takes the two bytes of "ñ" at once.
        child.send("xyz\x15play ñ\x7fn\r".encode())
        child.expect_exact(b"The music n does not exist\r\n")
        child.expect_exact(PROMPT)
        # Ctrl-A to the start, Ctrl-K kills to the end: an empty line.
        self.assertEqual(self.command(child, b"lib list\x01\x0b").splitlines()[-1],
                         b"Unrecognized command: ")
        # Ctrl-W drops the last word, Ctrl-E goes back to the end.
        child.send(b"play song1 extra\x17\x01\x05\x08x\r")
        child.expect_exact(b"The music song1x does not exist")

    def test_ctrl_c_stops_a_play_and_keeps_the_library(self):
        child = self.start()
        self.add_two(child)
        child.send(b"play other\r")
        child.expect_exact(b"Playing MP3 music /music/other.mp3\r\n")
        time.sleep(0.3)
        sent = time.monotonic()
        child.sendintr()
        child.expect_exact(PROMPT)
        self.assertLess(time.monotonic() - sent, 0.1)
        self.assertNotIn(b"Finished playing", child.before)
        listing = self.command(child, b"lib list")
        self.assertIn(b"1 : song1 singer1 /music/song1.mp3 ogg\r\n", listing)
        self.assertIn(b"2 : other singer2 /music/other.mp3 MP3\r\n", listing)

    def test_ctrl_c_drops_a_half_typed_line(self):
        child = self.start()
        child.send(b"lib add half")
        child.expect_exact(b"half")
        child.sendintr()
        child.expect_exact(PROMPT)
        self.assertEqual(self.command(child, b"lib list"), b"lib list\r\n")

    def test_a_line_typed_during_a_play_runs_after_it(self):
        child = self.start()
        self.add_two(child)
        child.send(b"play other\r")
        child.expect_exact(b"Playing MP3 music")
        child.send(b"lib list\r")
        child.expect_exact(b"Finished playing /music/other.mp3\r\n")
        child.expect_exact(PROMPT)
        child.expect_exact(b"2 : other singer2 /music/other.mp3 MP3\r\n")
        child.expect_exact(PROMPT)

    def test_ctrl_d_on_an_empty_line_ends_with_status_zero(self):
        child = self.start()
        child.sendeof()
        child.expect(pexpect.EOF)
        child.close()
        self.assertEqual(child.exitstatus, 0)
        self.assertEqual(child.before, b"\r\n")

    def test_a_dumb_terminal_works_without_escape_sequences(self):
        for term in ("dumb", None):
            with self.subTest(term=term):
                child = self.start(term)
                reply = self.command(child, b"hello")
                self.assertEqual(reply, b"hello\r\nUnrecognized command: hello\r\n")
                self.assertNotIn(b"\x1b", reply)
                child.send(b"q\r")
                child.expect(pexpect.EOF)

    def test_ctrl_r_then_a_cursor_key_ends_the_search_and_moves(self):
        child = self.start()
        self.command(child, b"lib add a1 x y MP3")
        self.command(child, b"play other")
        child.send(CTRL_R + b"a1")
        if drawn.pyte is not None:
            self.assertEqual(self.cursor_row(child),
                             ("(reverse-i-search)`a1': lib add a1 x y MP3", 32))
        # Right ends the search on the line found, the cursor one further
        # (after "a"), and types nothing.
        child.send(RIGHT)
        if drawn.pyte is not None:
            self.assertEqual(self.cursor_row(child), ("Enter command-> lib add a1 x y MP3", 25))
        child.send(b"Z\r")
        child.expect_exact(PROMPT)
        listing = self.command(child, b"lib list")
        self.assertIn(b"\r\n1 : a1 x y MP3\r\n2 : aZ1 x y MP3\r\n", listing)
        # Ctrl-G puts the line back as it was; Backspace shortens the text
        # sought, and Enter runs the line found.
        child.send(b"play half" + CTRL_R + b"lib\x07\r")
        child.expect_exact(b"The music half does not exist")
        child.expect_exact(PROMPT)
        child.send(CTRL_R + b"a1x")
        if drawn.pyte is not None:
            self.assertEqual(self.cursor_row(child)[0],
                             "(failed reverse-i-search)`a1x': lib add a1 x y MP3")
        child.send(b"\x7f\x7f\x7fZ\r")
        child.expect_exact(PROMPT)
        self.assertIn(b"3 : aZ1 x y MP3", self.command(child, b"lib list"))

    def test_every_encoding_of_home_end_and_delete_whatever_term_says(self):
        for term in ("xterm-256color", "tmux-256color", "dumb"):
            child = self.start(term)
            for home, end in zip(HOMES, ENDS):
                with self.subTest(term=term, home=home, end=end):
                    # "Xlay bc": Home, Delete, "p", End, "d": "play bcd".
                    child.send(b"Xlay bc" + home + DELETE + b"p" + end + b"d\r")
                    child.expect(rb"\n([^\r\n]*(does not exist|command:)[^\r]*)\r\n")
                    self.assertEqual(child.match.group(1), b"The music bcd does not exist")
            self.quit(child)

    def test_ctrl_and_alt_with_left_and_right_move_by_words(self):
        child = self.start("xterm-256color")
        for left, right in zip(WORD_LEFTS, WORD_RIGHTS):
            with self.subTest(left=left, right=right):
                # To the start of "abc", then past its end: "XabcY def".
                child.send(b"abc def" + left + left + b"X" + right + b"Y\r")
                child.expect(rb"Unrecognized command: ([^\r]*)\r\n")
                self.assertEqual(child.match.group(1), b"XabcY")

    def test_candidates_are_listed_with_control_bytes_shown(self):
        child = self.start()
        # Ctrl-V, then ESC and "x": a name that holds ESC.
        self.command(child, b"lib add n\x16\x1bx a b c")
        self.command(child, b"lib add n2 a b c")
        child.send(b"play n\t")
        child.expect_exact(b"n^[x  n2\r\n")
        child.expect_exact(PROMPT + b"play n")
        self.assertNotIn(b"n\x1bx", child.before)

    def test_many_candidates_are_asked_for_then_laid_out_in_columns(self):
        child = self.start(columns=80)
        for i in range(150):
            child.send(b"lib add s%03d a b c\r" % i)
        for i in range(150):
            child.expect_exact(PROMPT)
        child.send(b"play s\t")
        child.expect_exact(b"Display all 150 possibilities? (y or n)")
        child.send(b"n")
        child.expect_exact(PROMPT + b"play s")
        self.assertNotIn(b"s000", child.before)
        child.send(b"\t")
        child.expect_exact(b"Display all 150 possibilities? (y or n)")
        child.send(b"y")
        # 13 columns (each 4 wide and 2 between, in 79 of the 80) of 12
        # rows, down each column.
        child.expect_exact(b"\r\n" + b"  ".join(b"s%03d" % i for i in range(0, 150, 12)) + b"\r\n")
        child.expect_exact(b"\r\n" + b"  ".join(b"s%03d" % i for i in range(11, 150, 12)) + b"\r\n")
        child.expect_exact(PROMPT + b"play s")

    def test_the_candidates_are_listed_below_the_whole_wrapped_line(self):
        child = self.start(columns=40)
        self.command(child, b"lib add song1 a b c")
        self.command(child, b"lib add song2 a b c")
        # 16 columns of prompt and 35 of line: two rows; the cursor, after
        # "play so", on the first.
        child.send(b"play so " + b"y" * 27 + b"\x1b[D" * 28 + b"\t")
        child.expect_exact(b"song1  song2\r\n")
        # One line end to the second row, one below it.
        self.assertTrue(child.before.endswith(b"\r\n\r\n"), child.before[-60:])

    def test_a_resize_while_editing_draws_the_line_again(self):
        child = self.start(columns=80)
        line = b"lib add " + b"x" * 90 + b" end"
        child.send(line)
        text = (PROMPT + line).decode()
        rows, x, y = self.screen(child)
        self.assertEqual(rows[y - 1:y + 1], [text[:80], text[80:]])
        child.setwinsize(24, 40)
        child.screen.resize(24, 40)
        rows, x, y = self.screen(child)
        # The line's three rows at the new width, ending where the cursor is.
        self.assertEqual(rows[y - 2:y + 1], [text[0:40], text[40:80], text[80:]], rows)
        self.assertEqual(x, len(text) - 80)
        child.send(b"\r")
        child.expect_exact(b"USAGE: lib add")
        child.expect_exact(PROMPT)

    def test_ctrl_c_at_the_prompt_shows_a_mark(self):
        child = self.start()
        child.send(b"lib add half")
        child.expect_exact(b"half")
        child.sendintr()
        child.expect_exact(b"^C\r\n" + PROMPT)

    def test_an_ending_signal_puts_the_terminal_mode_back(self):
        for signal_number in (15, 1, 3):  # SIGTERM, SIGHUP, SIGQUIT
            with self.subTest(signal=signal_number):
                child = pexpect.spawn("sh", ["-c", 'stty -g; "$0"; echo "status $?"; stty -g',
                                             PROGRAM],
                                      env={"PATH": os.environ.get("PATH", "/usr/bin"),
                                           "TERM": "xterm", "LANG": "C.UTF-8"}, timeout=10)
                self.addCleanup(child.close, force=True)
                child.expect_exact(PROMPT)
                before = child.before
                child.send(b"lib add ha")  # the editor has the terminal
                child.expect_exact(b"ha")
                program = next(int(pid) for pid in os.listdir("/proc") if pid.isdigit()
                               and open(f"/proc/{pid}/stat").read().split()[3] == str(child.pid))
                os.kill(program, signal_number)
                child.expect(pexpect.EOF)
                modes = [line for line in (before + child.before).split(b"\r\n")
                         if line.count(b":") > 10]
                self.assertEqual(len(modes), 2, child.before)
                self.assertEqual(modes[0], modes[1])
                self.assertIn(b"status %d" % (128 + signal_number), child.before)

    def test_bytes_that_are_not_utf8_are_refused_never_changed(self):
        child = self.start()
        for typed in (b"lib add a\xe9x b c d", b"lib add \xff b c d", b"lib add a\xc3 b c d"):
            with self.subTest(typed=typed):
                child.send(typed + b"\r")
                child.expect_exact(b"The line holds bytes that are not UTF-8: it was not run\r\n")
                child.expect_exact(PROMPT)
        self.command(child, "lib add café b c d".encode())
        self.assertEqual(self.command(child, b"lib list"),
                         "lib list\r\n1 : café b c d\r\n".encode())

    def test_edits_of_recalled_lines_are_kept_until_a_line_is_entered(self):
        child = self.start()
        self.command(child, b"play one")
        self.command(child, b"play two")
        # Up to "play two", edited to "play X", Up, Down: still "play X".
        child.send(b"typed" + UP + b"\x7f\x7f\x7fX" + UP + b"\x1b[B\r")
        child.expect_exact(b"The music X does not exist")
        child.expect_exact(PROMPT)
        # Once a line is entered the history is as it was, plus that line.
        child.send(UP + UP + b"\r")
        child.expect_exact(b"The music two does not exist")

    def smallest_address_space_to_start(self):
        """The least RLIMIT_AS (to 4 KiB) under which the program shows its prompt."""
        def starts(limit):
            try:
                child = self.start(address_space=limit)
            except (pexpect.EOF, pexpect.TIMEOUT):
                return False
            child.send(b"q\r")
            child.expect(pexpect.EOF)
            return True
        low, high = 1 << 20, 256 << 20
        while high - low > 4 << 10:
            middle = (low + high) // 2
            if starts(middle):
                high = middle
            else:
                low = middle
        return high

    @unittest.skipIf(SANITIZED, "a sanitizer's runtime cannot start under a limit on its address space")
    def test_out_of_memory_costs_one_command_and_the_session_goes_on(self):
        # Just enough room for 100 entries with 2,000-byte names: listing them
        # all as candidates of Tab, or holding a line of 100,000 bytes, cannot
        # be had. Where the program lies in memory differs from start to
        # start, so a start that fails at this limit is tried again.
        limit = self.smallest_address_space_to_start() + (3 << 19)
        for attempt in range(5):
            try:
                child = self.start(address_space=limit)
                break
            except pexpect.EOF:
                continue
        names = [b"n%d" % i + b"x" * 2000 for i in range(100)]
        kept = []
        for name in names:
            child.send(b"lib add " + name + b" a s MP3\r")
            if child.expect_exact([b"Out of memory", PROMPT]) == 0:
                child.expect_exact(PROMPT)
            else:
                kept.append(name)
        self.assertGreater(len(kept), 50)
        child.send(b"play n\t")
        if child.expect_exact([b"\x07", kept[-1] + b"\r\n", b"possibilities? (y or n)"]) == 2:
            child.send(b"y")
            self.assertIn(child.expect_exact([b"\x07", kept[-1] + b"\r\n"]), (0, 1))
        # Backspace over "play n": the line is empty (Ctrl-U would need memory
        # for the text it cuts, and may only ring the bell).
        child.send(b"\x7f" * 6)
        screen = self.type_long(child, b"lib add " + b"y" * 100000 + b" a s MP3\r")
        child.send(b"play end\r")
        child.expect_exact(b"The music end does not exist\r\n")
        screen += child.before
        # The long line is refused, and the next runs as typed. (Short of
        # memory, the editor may draw the prompt once more at Enter, with
        # text of an earlier line that is not in the line entered.)
        self.assertTrue(screen.endswith(b"Out of memory\r\n" + PROMPT + b"play end\r\n"),
                        screen.replace(b"\x07", b"")[-300:])
        self.assertEqual(screen.count(b"Out of memory"), 1, screen.replace(b"\x07", b"")[-300:])
        child.send(b"lib list\rplay end\r")
        child.expect_exact(b"The music end does not exist\r\n")
        listed = [line.split(b" ")[2] for line in child.before.split(b"\r\n") if b" : " in line]
        self.assertEqual(listed, kept)
        child.send(b"q\r")
        child.expect(pexpect.EOF)
        child.close()
        self.assertEqual(child.exitstatus, 0)

    @unittest.skipIf(SANITIZED, "a sanitizer's runtime cannot start under a limit on its address space")
    def test_without_memory_to_start_it_says_so_and_ends_with_status_one(self):
        # Below the least limit to start, the system may fail to load the
        # program at all (it dies without a word); just above that, the
        # program's own first allocations fail.
        start = self.smallest_address_space_to_start()
        for limit in range(start - (4 << 10), start - (256 << 10), -(4 << 10)):
            child = pexpect.spawn(PROGRAM, env={"TERM": "xterm", "LANG": "C.UTF-8"},
                                  timeout=10, preexec_fn=lambda: resource.setrlimit(
                                      resource.RLIMIT_AS, (limit, limit)))
            child.expect(pexpect.EOF)
            child.close()
            if b"Out of memory" in child.before:
                self.assertEqual(child.before, b"Out of memory\r\n")
                self.assertEqual(child.exitstatus, 1)
                return
        self.fail("no limit found at which the program is loaded but cannot start")

if __name__ == "__main__":
    unittest.main()
