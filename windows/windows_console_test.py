#!/usr/bin/env python3
"""The Windows program at Wine's console in a pseudo-terminal: keys typed,
the screen drawn with pyte. Lines are edited by the program's own editor
(EditorAt80, EditorAt20), or read in the console's line mode where
JUKEBOX_COOKED_CONSOLE=1 asks for it (Cooked); the console's modes are
those it found once it ends (Modes).

Usage: windows_console_test.py WINE PROGRAM MODES_TOOL [unittest's arguments]

MODES_TOOL is console_modes_tool.exe, which sets the console's modes and
writes them.

Take care: closing the pseudo-terminal, or killing the program, while
Wine's console is live can make Wine signal every process of the machine.
Each test therefore ends by quitting the program, waiting for it and for
the wine server to end (wineserver -k first when it will not quit), and
only then closes the terminal.
"""
import os
import re
import shutil
import sys
import termios
import time
import unittest

import pexpect

sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testing"))
import screen as drawn  # noqa: E402 (found through the path just set)

WINE = sys.argv.pop(1) if len(sys.argv) > 3 else shutil.which("wine64") or ""
PROGRAM = sys.argv.pop(1) if len(sys.argv) > 2 else "build-win/jukebox.exe"
MODES_TOOL = sys.argv.pop(1) if len(sys.argv) > 1 else "build-win/console_modes_tool.exe"
WINESERVER = os.path.join(os.path.dirname(WINE), "wineserver")
if not os.path.exists(WINESERVER):
    WINESERVER = shutil.which("wineserver") or "wineserver"
# Wine draws the prompt's trailing space as a cursor movement.
PROMPT = b"Enter command->"
SHOWN_PROMPT = "Enter command-> "
UP = b"\x1b[A"
LEFT = b"\x1b[D"
RIGHT = b"\x1b[C"
ESC = b"\x1b"
CTRL_R = b"\x12"
CTRL_W = b"\x17"
CTRL_Z = b"\x1a"
UNDO = b"\x1f"  # Ctrl-_


def windows_path(path):
    """`path` as Wine's programs see it, on its drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


@unittest.skipIf(not WINE or not os.path.exists(WINE), "no Wine to run the Windows program")
@unittest.skipIf(drawn.pyte is None, drawn.MISSING)
class WineConsole(unittest.TestCase):
    """The program at Wine's console, `COLUMNS` wide, in the editor or in
    the console's line mode (`COOKED`), NO_COLOR set unless `COLOURS`."""
    COLUMNS = 100
    COOKED = False
    COLOURS = False

    @classmethod
    def setUpClass(cls):
        # The wine server of the programs run before (the transcripts under
        # Wine) ends first: no test starts Wine while a server goes away.
        os.system(f"'{WINESERVER}' -w")

    def setUp(self):
        self.start([PROGRAM])

    def start(self, command, prompt=PROMPT):
        env = dict(os.environ, WINEDEBUG="-all", TERM="xterm", LANG="C.UTF-8")
        env.pop("JUKEBOX_COOKED_CONSOLE", None)
        env.pop("NO_COLOR", None)
        if self.COOKED:
            env["JUKEBOX_COOKED_CONSOLE"] = "1"
        if not self.COLOURS:
            env["NO_COLOR"] = "1"
        # pexpect starts Wine in a session of its own (forkpty: setsid, the
        # pseudo-terminal its controlling terminal), and the cleanup is
        # registered before anything can fail, so that a start that fails or
        # times out still quits the program and waits for the wine server
        # before the terminal is closed.
        for attempt in (1, 2):
            self.child = pexpect.spawn(WINE, command, env=env, timeout=30,
                                       dimensions=(24, self.COLUMNS))
            self.addCleanup(self.end, self.child)
            self.screen = drawn.attach(self.child, self.COLUMNS)
            try:
                self.child.expect_exact(prompt)
                break
            except pexpect.EOF:
                # Once in CI Wine ended at its start without a byte on its
                # terminal (not even the banner, the program's first
                # write), between two tests of a run that passed on its own
                # again; the cause is not found yet. Such a start is tried
                # once more, after the server went; any other end fails.
                if attempt == 2 or self.child.before:
                    raise
                self.end(self.child)
        self.settle()

    def end(self, child):
        if child.isalive():
            child.send(b"\x15\rq\r" if not self.COOKED else b"\rq\r")
            try:
                child.expect(pexpect.EOF, timeout=15)
            except pexpect.TIMEOUT:
                os.system(f"'{WINESERVER}' -k")
        child.wait() if child.isalive() else None
        os.system(f"'{WINESERVER}' -w")
        child.close(force=False)

    def settle(self):
        drawn.settle(self.child, quiet=0.5)

    def rows(self):
        self.settle()
        return [row.rstrip() for row in self.screen.display if row.strip()]

    def screen_now(self):
        """Every row, without the blanks at its end, and the cursor."""
        self.settle()
        return ([row.rstrip() for row in self.screen.display], self.screen.cursor.x,
                self.screen.cursor.y)

    def command(self, line):
        self.child.send(line + b"\r")
        self.child.expect_exact(PROMPT)
        self.settle()

    def shown(self):
        """The screen's rows joined, each as wide as the screen: a line that
        the console wraps reads on from one row to the next."""
        return "".join(self.screen.display)

    def until_shown(self, text, timeout=20):
        """Reads until `text` is on the screen (Wine writes to its terminal
        only the cells that change, so that the bytes of a line need not
        come whole). REQUIRES: `text` is not on it already."""
        deadline = time.monotonic() + timeout
        while text not in self.shown():
            if time.monotonic() > deadline:
                self.fail(f"{text!r} not shown: {self.screen.display}")
            try:
                self.child.read_nonblocking(1 << 20, timeout=0.1)
            except pexpect.TIMEOUT:
                pass

    def clear(self):
        """Ctrl-L: the screen cleared, the line drawn again at its top."""
        self.child.send(b"\x0c")
        self.settle()

    def assert_drawn(self, text, cursor=None):
        """That `text` (of characters one column wide) is drawn in rows of
        the screen's width, ending on the cursor's row or above it, with the
        cursor before its character `cursor` (at its end when None)."""
        rows, x, y = self.screen_now()
        cursor = len(text) if cursor is None else cursor
        row, column = divmod(cursor, self.COLUMNS)
        chunks = [text[at:at + self.COLUMNS].rstrip() for at in range(0, len(text), self.COLUMNS)]
        top = y - row
        self.assertEqual(rows[top:top + len(chunks)], chunks, rows)
        self.assertEqual(x, column, rows)


class BothModes:
    """What holds in the editor and in the console's line mode alike."""

    def test_tab_completes_the_one_matching_name(self):
        self.command(b"lib add song1 singer /music/song1.mp3 ogg")
        self.child.send(b"play so\t")
        rows = self.rows()
        self.assertTrue("".join(rows[-2:]).endswith("Enter command-> play song1"), rows)
        self.child.send(b"\r")
        self.child.expect_exact(b"Unsupported music type ogg")
        self.child.expect_exact(PROMPT)

    def test_ctrl_c_during_a_play_stops_it_and_keeps_the_library(self):
        self.command(b"lib add song1 singer /music/song1.mp3 MP3")
        self.child.send(b"play song1\r")
        self.child.expect_exact(b"Playing MP3 music /music/song1.mp3")
        self.child.expect_exact(b".")
        sent = time.monotonic()
        self.child.sendintr()
        self.child.expect_exact(PROMPT)
        self.assertLess(time.monotonic() - sent, 0.15)
        self.assertNotIn(b"Finished playing", self.child.before)
        self.command(b"lib list")
        self.assertIn("1 : song1 singer /music/song1.mp3 MP3", self.rows())

    def test_a_line_longer_than_a_read_is_one_command(self):
        # 5,000 characters, more than the 4,096 UTF-16 units of one read of
        # the console: the rest comes in the next read, of the same line.
        path = "/" + "p" * 4980
        self.command(f"lib add x singer {path} ogg".encode())
        self.child.send(b"lib list\r")
        self.child.expect_exact(PROMPT)
        self.settle()
        # The entry, its source whole, from the bytes drawn: the console
        # wraps the line as it writes it (sequences and line ends taken out).
        drawn_text = re.sub(rb"\x1b\[[0-9;?]*[@-~]|[\r\n]", b"", self.child.before)
        sources = re.findall(rb"1 : x singer (/p*) ogg", drawn_text)
        self.assertEqual([len(source) for source in sources], [len(path)])
        self.command(b"play x")
        rows = self.rows()
        self.assertEqual(rows[-3:], ["Enter command-> play x", "Unsupported music type ogg",
                                     "Enter command->"])

    def test_names_outside_the_code_page_are_kept_as_typed(self):
        self.command("lib add 日本 a /s ogg".encode())
        self.command("lib add café b /s ogg".encode())
        self.command(b"lib list")
        self.command("play 日本".encode())
        rows = self.rows()
        self.assertIn("1 : 日本 a /s ogg", rows)
        self.assertIn("2 : café b /s ogg", rows)
        self.assertEqual(rows[-2:], ["Unsupported music type ogg", "Enter command->"])


class Cooked(BothModes, WineConsole):
    COOKED = True

    def test_ctrl_c_then_enter_drops_a_half_typed_line(self):
        self.child.send(b"lib add half")
        self.settle()
        self.child.sendintr()
        self.settle()
        self.child.send(b"\r")
        self.child.expect_exact(PROMPT)
        self.command(b"lib list")
        self.command(b"play half")
        rows = self.rows()
        self.assertIn("Enter command-> play half", rows)
        self.assertIn("The music half does not exist", rows)
        self.assertEqual([row for row in rows if " : " in row], [])
        self.assertNotIn("^C", rows)  # the editor's mark: not the line mode's


class Editor:
    """The README's keys at the console, as at a Linux terminal."""

    def test_up_repeats_a_line_and_ctrl_r_searches_back(self):
        self.command(b"lib add a1 x y MP3")
        self.command(b"play other")
        self.child.send(UP)
        self.assert_drawn(SHOWN_PROMPT + "play other")
        self.child.send(b"\x15" + CTRL_R + b"a1")
        self.assert_drawn("(reverse-i-search)`a1': lib add a1 x y MP3", 32)
        # Right ends the search on the line found, the cursor one further.
        self.child.send(RIGHT)
        self.assert_drawn(SHOWN_PROMPT + "lib add a1 x y MP3", 25)
        self.command(b"Z")
        # Ctrl-R again: the older of two lines that hold the text.
        self.child.send(CTRL_R + b"lib")
        self.assert_drawn("(reverse-i-search)`lib': lib add aZ1 x y MP3", 25)
        self.child.send(CTRL_R)
        self.assert_drawn("(reverse-i-search)`lib': lib add a1 x y MP3", 25)
        self.child.send(b"\x07")  # Ctrl-G: the line as it was, empty
        self.assert_drawn(SHOWN_PROMPT)
        self.command(b"lib list")
        rows = self.rows()
        self.assertEqual(rows[-3:], ["1 : a1 x y MP3", "2 : aZ1 x y MP3", "Enter command->"])

    def test_ctrl_w_cuts_a_word_and_ctrl_underscore_puts_it_back(self):
        self.child.send(b"play song1 extra" + CTRL_W)
        self.assert_drawn(SHOWN_PROMPT + "play song1 ")
        self.child.send(UNDO)
        self.assert_drawn(SHOWN_PROMPT + "play song1 extra")
        self.child.send(CTRL_W + b"\x7f\r")
        self.until_shown("The music song1 does not exist")

    def test_alt_and_ctrl_with_b_f_left_and_right_move_by_words(self):
        # Alt-B and Alt-F, Alt-Left and Alt-Right, Ctrl-Left and Ctrl-Right:
        # to the start of "abc", then past its end: "XabcY def".
        for left, right in ((b"\x1bb", b"\x1bf"), (b"\x1b[1;3D", b"\x1b[1;3C"),
                            (b"\x1b[1;5D", b"\x1b[1;5C")):
            with self.subTest(left=left):
                self.clear()
                self.child.send(b"abc def")
                for key in (left, left, b"X", right, b"Y"):
                    self.child.send(key)
                    self.settle()  # Wine reads a key's bytes apart from the next's
                self.child.send(b"\r")
                self.until_shown("Unrecognized command: XabcY")

    def test_tab_completes_and_lists_below_a_wrapped_line(self):
        self.command(b"lib add song1 a b c")
        self.command(b"lib add song2 a b c")
        # The first Tab inserts what the names share, the second lists them
        # below the line, which is drawn again below the list.
        typed, after = b"play so", b" " + b"y" * (self.COLUMNS + 10)
        self.child.send(typed + after + LEFT * len(after) + b"\t")
        self.assert_drawn(SHOWN_PROMPT + "play song" + after.decode(), len(SHOWN_PROMPT) + 9)
        self.child.send(b"\t")
        self.until_shown("song1  song2")
        line = SHOWN_PROMPT + "play song" + after.decode()
        rows = [line[at:at + self.COLUMNS] for at in range(0, len(line), self.COLUMNS)]
        cursor = divmod(len(SHOWN_PROMPT + "play song"), self.COLUMNS)
        screen, x, y = self.screen_now()
        top = y - cursor[0] - len(rows) - 1
        self.assertEqual(screen[top:top + 2 * len(rows) + 1], rows + ["song1  song2"] + rows)
        self.assertEqual((x, y), (cursor[1], top + len(rows) + 1 + cursor[0]))

    def test_the_list_below_a_wrapped_line_with_the_cursor_inside_it(self):
        typed, after, listed = {
            80: (b"lib add " + b"n" * 60 + b" a b ", b"x" * 90, ["MP3  WMA"]),
            20: (b"lib ", b"z" * 30, ["add     remove", "list"]),
        }[self.COLUMNS]
        self.child.send(typed + after + LEFT * len(after))
        text = (SHOWN_PROMPT.encode() + typed + after).decode()
        rows = [text[at:at + self.COLUMNS].rstrip() for at in range(0, len(text), self.COLUMNS)]
        cursor = divmod(len(SHOWN_PROMPT) + len(typed), self.COLUMNS)
        self.assertGreater(len(rows) - 1, cursor[0])  # above the line's last row
        self.assertGreater(cursor[0], 0)  # below its first
        self.child.send(b"\t\t")
        screen, x, y = self.screen_now()
        top = y - cursor[0] - len(rows) - len(listed)
        self.assertEqual(screen[top:top + 2 * len(rows) + len(listed)], rows + listed + rows)
        self.assertEqual((x, y), (cursor[1], top + len(rows) + len(listed) + cursor[0]))

    def test_ctrl_c_on_a_wrapped_line_leaves_it_whole_with_the_mark_below(self):
        line = b"lib add " + b"abcdefghij" * 9
        self.child.send(line + LEFT * 70)
        self.settle()  # the keys read: Ctrl-C drops what the console holds
        self.child.sendintr()
        self.until_shown("^C")
        text = SHOWN_PROMPT + line.decode()
        shown = [text[at:at + self.COLUMNS].rstrip() for at in range(0, len(text), self.COLUMNS)]
        rows, x, y = self.screen_now()
        self.assertEqual(rows[y - len(shown) - 1:y + 1], shown + ["^C", "Enter command->"])
        self.assertEqual(x, len(SHOWN_PROMPT))
        self.assertEqual(rows[y + 1:], [""] * (23 - y))
        self.clear()
        self.command(b"lib list")
        self.assertNotIn(" : ", self.shown())
        self.assertTrue(self.shown().startswith("Enter command-> lib list"), self.shown())
        self.assert_drawn(SHOWN_PROMPT)

    def test_wide_greek_and_astral_names_are_kept_and_listed_back(self):
        for name in ("日本語", "Ωμέγα", "🎵"):
            self.command(f"lib add {name} a b MP3".encode())
        self.command(b"lib list")
        rows = self.rows()
        # Wine's console keeps one UTF-16 unit a cell, and shows each half of
        # a surrogate pair as U+FFFD: the name itself is kept, as it is
        # played below.
        self.assertEqual(rows[-4:], ["1 : 日本語 a b MP3", "2 : Ωμέγα a b MP3",
                                     "3 : \ufffd\ufffd a b MP3", "Enter command->"])
        for typed in ("play 🎵", "play Ω\t", "play 日\t"):
            with self.subTest(typed=typed):
                self.child.send(typed.encode())
                self.settle()
                self.child.send(b"\r")
                self.child.expect_exact(b"Finished playing b")
                self.child.expect_exact(PROMPT)

    def test_esc_empties_the_line_and_ctrl_underscore_brings_it_back(self):
        self.child.send(b"play junk")
        self.settle()
        self.child.send(ESC)  # alone: Wine takes ESC and what follows at once as Alt
        self.assert_drawn(SHOWN_PROMPT)
        self.child.send(b"play x\r")
        self.until_shown("The music x does not exist")
        self.clear()
        self.child.send(b"play junk")
        self.settle()
        self.child.send(ESC)
        self.settle()
        self.child.send(UNDO + b"\r")
        self.until_shown("The music junk does not exist")


class EditorAt80(BothModes, Editor, WineConsole):
    COLUMNS = 80


class EditorAt20(Editor, WineConsole):
    COLUMNS = 20


class EditorWithColours(WineConsole):
    COLUMNS = 80
    COLOURS = True

    def test_a_suggestion_is_drawn_dimmed_and_taken_with_right(self):
        self.command(b"lib add song1 a b MP3")
        self.child.send(b"pl")
        self.assert_drawn(SHOWN_PROMPT + "play", len(SHOWN_PROMPT) + 2)
        row = self.screen.buffer[self.screen.cursor.y]
        typed, suggested = row[len(SHOWN_PROMPT)], row[len(SHOWN_PROMPT) + 2]
        self.assertNotEqual((typed.fg, typed.bold), (suggested.fg, suggested.bold))
        # A command word that begins none: in a colour of its own.
        self.child.send(b"\x15plya ")
        self.settle()
        row = self.screen.buffer[self.screen.cursor.y]
        marked = {(row[len(SHOWN_PROMPT) + i].fg, row[len(SHOWN_PROMPT) + i].bold) for i in range(4)}
        self.assertEqual(len(marked), 1)
        self.assertNotIn((typed.fg, typed.bold), marked)
        self.assertNotIn((suggested.fg, suggested.bold), marked)
        # Each key once the line is drawn: the suggestion is found as it is.
        for keys in (b"\x15pl", RIGHT, b" so", RIGHT, b"\r"):
            self.child.send(keys)
            self.settle()
        self.until_shown("Finished playing b")


class Modes(WineConsole):
    """The console's modes, set by a program run before, and written by it
    again after the program ends (cmd.exe runs the three in one console)."""
    # Echo off, the size records and the keys' escape sequences on, escape
    # sequences written acted on: each bit one that the editor turns on or
    # off while it edits, so that a program that put back bits rather than
    # the modes leaves another value.
    FOUND = "0x3fb 0x7"

    def setUp(self):
        pass  # each test starts its own session

    def session(self, keys, cooked=False):
        self.COOKED = cooked
        tool = windows_path(MODES_TOOL)
        self.start(["cmd", "/c", f"{tool} {self.FOUND} & {windows_path(PROGRAM)} & {tool}"])
        # Ctrl-Z reaches Wine, as the console's key, only where the terminal
        # does not take it for a stop.
        attributes = termios.tcgetattr(self.child.child_fd)
        attributes[6][termios.VSUSP] = b"\0"
        termios.tcsetattr(self.child.child_fd, termios.TCSANOW, attributes)
        for key in keys[:-1]:
            self.child.send(key)
            self.settle()
        self.child.send(keys[-1])
        self.child.expect(pexpect.EOF)
        self.end(self.child)
        rows = [row.rstrip() for row in self.screen.display if row.strip()]
        modes = re.findall(r"modes 0x[0-9a-f]+ 0x[0-9a-f]+ \d+ \d+", "\n".join(rows))
        self.assertEqual(len(modes), 2, rows)
        self.assertTrue(modes[0].startswith("modes " + self.FOUND), modes)
        self.assertEqual(modes[1], modes[0])
        return rows

    def test_q_and_e_put_the_modes_back(self):
        for word in (b"q", b"e"):
            with self.subTest(word=word):
                self.session([b"lib list\r", b"play x" + ESC, word + b"\r"])

    def test_ctrl_z_first_on_a_line_then_enter_ends_and_puts_the_modes_back(self):
        rows = self.session([b"ab" + CTRL_Z + b"\r", CTRL_Z + b"x", b"\r"])
        self.assertIn("Enter command-> ab^Z", rows)
        self.assertIn("Enter command-> ^Zx", rows)

    def test_the_line_mode_leaves_the_modes_as_they_were(self):
        self.session([b"lib list\r", b"q\r"], cooked=True)


if __name__ == "__main__":
    unittest.main()
