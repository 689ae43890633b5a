#!/usr/bin/env python3
"""The built program under a pseudo-terminal: keys typed, screen bytes read.

Usage: terminal_test.py PROGRAM
"""
import os
import pty
import resource
import signal
import subprocess
import sys
import tempfile
import termios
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
LEFT = b"\x1b[D"
RIGHT = b"\x1b[C"
CTRL_R = b"\x12"
# While a line is edited the terminal marks pastes; while a command runs it does not.
PASTE_ON = b"\x1b[?2004h"
PASTE_OFF = b"\x1b[?2004l"
PASTE_START = b"\x1b[200~"
PASTE_END = b"\x1b[201~"
# What the editor writes below an entered line: a CR, then a line end
# (which the terminal writes as CR LF).
BELOW = b"\r\r\n"
# The encodings terminals send for Home, End and Delete, in pairs of Home and End.
HOMES = (b"\x1b[H", b"\x1bOH", b"\x1b[1~", b"\x1b[7~")
ENDS = (b"\x1b[F", b"\x1bOF", b"\x1b[4~", b"\x1b[8~")
DELETE = b"\x1b[3~"
# Ctrl-Left (xterm, older xterms, rxvt), Alt-B, Alt-Left (xterm); and to the right.
WORD_LEFTS = (b"\x1b[1;5D", b"\x1b[5D", b"\x1bOd", b"\x1bb", b"\x1b[1;3D")
WORD_RIGHTS = (b"\x1b[1;5C", b"\x1b[5C", b"\x1bOc", b"\x1bf", b"\x1b[1;3C")


def clean(reply):
    """A reply without the marks of pastes turned on and off and the clear
    that begins each drawing of the line."""
    for mark in (PASTE_ON, PASTE_OFF, b"\x1b[J"):
        reply = reply.replace(mark, b"")
    # On a dumb terminal the line is drawn from a CR.
    return reply[:-1] if reply.endswith(b"\n\r") else reply


def environment(term="xterm", colour=False):
    """The program's environment: without `colour`, NO_COLOR, so that a
    test of the editor's keys sees no suggestion and no colour."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin"), "LANG": "C.UTF-8"}
    if not colour:
        env["NO_COLOR"] = "1"
    for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    if term is not None:
        env["TERM"] = term
    return env


class Terminal(unittest.TestCase):
    def start(self, term="xterm", address_space=None, columns=200, colour=False):
        """The program at a terminal of `columns`, its standard error kept
        apart: each test ends by checking that nothing was written there."""
        limit = None
        if address_space is not None:
            def limit():
                resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))
        errors = tempfile.NamedTemporaryFile(prefix="jukebox-stderr-")
        self.addCleanup(errors.close)
        if address_space is None:  # short of memory, the system may fail to load it, and say so
            self.addCleanup(self.assert_nothing_on_stderr, errors.name)
        child = pexpect.spawn("sh", ["-c", 'exec "$0" 2>"$1"', PROGRAM, errors.name],
                              env=environment(term, colour), timeout=10, dimensions=(24, columns),
                              preexec_fn=limit, maxread=1 << 16)
        self.addCleanup(child.close, force=True)
        child.screen = drawn.attach(child, columns)  # every byte read also drawn
        child.expect_exact(PROMPT)
        return child

    def assert_nothing_on_stderr(self, path):
        with open(path, "rb") as errors:
            self.assertEqual(errors.read(), b"")

    def resize(self, child, columns, rows=24):
        child.setwinsize(rows, columns)
        if child.screen is not None:
            child.screen.resize(rows, columns)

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

    def reply(self, child):
        """What the command of the line entered wrote, up to the next prompt."""
        child.expect_exact(BELOW)
        child.expect_exact(PROMPT)
        return clean(child.before)

    def command(self, child, line):
        """Types `line` and Enter; returns what its command wrote."""
        child.send(line + b"\r")
        return self.reply(child)

    def add_two(self, child):
        self.command(child, b"lib add song1 singer1 /music/song1.mp3 ogg")
        self.command(child, b"lib add other singer2 /music/other.mp3 MP3")

    def add_numbered(self, child, count):
        """Adds entries s000, s001, ... (their type c), typed ahead of the
        replies."""
        for i in range(count):
            child.send(b"lib add s%03d a b c\r" % i)
        for i in range(count):
            child.expect_exact(BELOW)

    def listing(self, child):
        """The entries of `lib list`, each as its line."""
        return [line for line in self.command(child, b"lib list").split(b"\r\n") if line]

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
        # The rest of the word, and a space.
        self.assertEqual(self.cursor_row(child), ("Enter command-> play", 21))
        child.send(b"so\t")
        self.assertEqual(self.cursor_row(child), ("Enter command-> play song1", 26))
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
        self.assertEqual(self.command(child, b"lib list\x01\x0b"), b"Unrecognized command: \r\n")
        # Ctrl-W drops the last word, Ctrl-E goes back to the end.
        child.send(b"play song1 extra\x17\x01\x05\x08x\r")
        child.expect_exact(b"The music song1x does not exist")

    def test_ctrl_c_stops_a_play_and_keeps_the_library(self):
        child = self.start()
        self.add_two(child)
        child.send(b"play other\r")
        child.expect_exact(b"Playing MP3 music /music/other.mp3\r\n")
        child.expect_exact(b".")
        child.sendintr()
        child.expect_exact(PROMPT)
        self.assertNotIn(b"Finished playing", child.before)
        self.assertEqual(self.listing(child), [b"1 : song1 singer1 /music/song1.mp3 ogg",
                                               b"2 : other singer2 /music/other.mp3 MP3"])

    def test_ctrl_c_drops_a_half_typed_line(self):
        child = self.start()
        child.send(b"lib add half")
        child.expect_exact(b"half")
        child.sendintr()
        child.expect_exact(PROMPT)
        self.assertEqual(self.command(child, b"lib list"), b"")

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
        self.assertEqual(child.before, PASTE_OFF + b"\r\n")

    def test_ctrl_space_and_a_ctrl_d_typed_during_a_play_type_nothing(self):
        child = self.start()
        # Ctrl-Space, then Enter: the entry's type is MP3, not "MP3" and a CR.
        self.command(child, b"lib add song a /music/song.mp3 MP3\x00")
        child.send(b"play song\r")
        child.expect_exact(b"Playing MP3 music /music/song.mp3\r\n")
        # Ctrl-D and Enter while the play runs: an empty line once it ends.
        child.send(b"\x04\r")
        child.expect_exact(b"Finished playing /music/song.mp3\r\n")
        self.assertEqual(self.reply(child), b"Unrecognized command: \r\n")
        self.assertEqual(self.listing(child), [b"1 : song a /music/song.mp3 MP3"])

    def test_a_dumb_terminal_works_without_escape_sequences(self):
        for term in ("dumb", None, ""):
            with self.subTest(term=term):
                child = self.start(term)
                written = child.before
                self.assertEqual(self.command(child, b"hello"), b"Unrecognized command: hello\r\n")
                written += child.before
                # Editing keys and Ctrl-L work all the same: "hello", then Ctrl-L.
                child.send(b"xello" + HOMES[0] + DELETE + b"h\x0c\r")
                child.expect_exact(BELOW)  # Ctrl-L: the line again, on a new row
                written += child.before
                self.assertEqual(self.reply(child), b"Unrecognized command: hello\r\n")
                written += child.before
                child.send(b"q\r")
                child.expect(pexpect.EOF)
                self.assertNotIn(b"\x1b", written + child.before)

    def test_a_long_line_at_a_dumb_terminal_shows_its_start_at_home(self):
        child = self.start("dumb", columns=40)
        line = b"lib add " + b"abcdefghij" * 5
        child.send(line)
        text = (PROMPT + line).decode()
        # One row of 39 columns at most, the text before the cursor at its end.
        row, x = self.cursor_row(child)
        self.assertLessEqual(len(row), 39)
        self.assertTrue(text.endswith(row[:x]), row)
        child.send(HOMES[0])
        self.assertEqual(self.cursor_row(child), (text[:39], len(PROMPT)))
        child.send(b"\r")
        child.expect_exact(b"USAGE: lib add")

    def test_other_terminals_get_the_same_editor_and_nothing_on_standard_error(self):
        for term in ("xterm-kitty", "no-such-terminal", "dumb", None):
            with self.subTest(term=term):
                child = self.start(term)
                # Unknown keys, Tab, Ctrl-L, a resize: still nothing on standard error.
                self.command(child, b"lib add song1 a b MP3")
                child.send(b"pl\t\x1b[15~\x0c\x1bOP")
                self.resize(child, 100)
                child.send(b"so\t\r")
                child.expect_exact(b"Playing MP3 music b")
                child.expect_exact(PROMPT)
                self.quit(child)

    def test_ctrl_r_then_a_cursor_key_ends_the_search_and_moves(self):
        child = self.start()
        self.command(child, b"lib add a1 x y MP3")
        self.command(child, b"play other")
        child.send(CTRL_R + b"a1")
        self.assertEqual(self.cursor_row(child), ("(reverse-i-search)`a1': lib add a1 x y MP3", 32))
        # Right ends the search on the line found, the cursor one further
        # (after "a"), and types nothing.
        child.send(RIGHT)
        self.assertEqual(self.cursor_row(child), ("Enter command-> lib add a1 x y MP3", 25))
        self.command(child, b"Z")
        self.assertEqual(self.listing(child), [b"1 : a1 x y MP3", b"2 : aZ1 x y MP3"])
        # Ctrl-G puts the line back as it was; Backspace shortens the text
        # sought, and Enter runs the line found.
        child.send(b"play half" + CTRL_R + b"lib\x07\r")
        child.expect_exact(b"The music half does not exist")
        child.expect_exact(PROMPT)
        child.send(CTRL_R + b"a1x")
        self.assertEqual(self.cursor_row(child)[0],
                         "(failed reverse-i-search)`a1x': lib add a1 x y MP3")
        self.command(child, b"\x7f\x7f\x7fZ")
        self.assertIn(b"3 : aZ1 x y MP3", self.command(child, b"lib list"))

    def test_ctrl_r_again_finds_an_older_line_and_up_goes_on_from_the_line_found(self):
        child = self.start()
        for line in (b"play one", b"play two a", b"play three", b"play two b", b"play four"):
            self.command(child, line)
        # Ctrl-R "two": "play two b"; again: "play two a", the older one.
        child.send(CTRL_R + b"two")
        self.assertEqual(self.cursor_row(child)[0], "(reverse-i-search)`two': play two b")
        child.send(CTRL_R)
        self.assertEqual(self.cursor_row(child)[0], "(reverse-i-search)`two': play two a")
        # Up: the line entered before the one found.
        child.send(UP + b"\r")
        child.expect_exact(b"The music one does not exist")
        child.expect_exact(PROMPT)
        # Enter during a search runs the line found, shown with the prompt.
        child.send(CTRL_R + b"thr")
        self.assertEqual(self.cursor_row(child)[0], "(reverse-i-search)`thr': play three")
        child.send(b"\r")
        child.expect_exact(b"The music three does not exist")
        rows, _, y = self.screen(child)
        self.assertEqual(rows[y - 2:y + 1],
                         ["Enter command-> play three", "The music three does not exist",
                          "Enter command->"])

    def test_every_encoding_of_home_end_and_delete_whatever_term_says(self):
        for term in ("xterm-256color", "tmux-256color", "dumb"):
            child = self.start(term)
            for home, end in zip(HOMES, ENDS):
                with self.subTest(term=term, home=home, end=end):
                    # "Xlay bc": Home, Delete, "p", End, "d": "play bcd".
                    child.send(b"Xlay bc" + home + DELETE + b"p" + end + b"d\r")
                    child.expect(rb"\n(?:\x1b\[\?2004l)?([^\r\n]*(does not exist|command:)[^\r]*)\r\n")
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

    def test_unknown_keys_ring_the_bell_and_type_nothing(self):
        child = self.start()
        # F5, Page Up, F1, Insert, Alt-X and Esc then x within the wait: the
        # bell each, and the line as it was.
        for key in (b"\x1b[15~", b"\x1b[5~", b"\x1bOP", b"\x1b[2~", b"\x1bx", b"\x1bX"):
            with self.subTest(key=key):
                child.send(b"play a" + key)
                child.expect_exact(b"\x07")
                child.send(b"b\r")
                child.expect_exact(BELOW)
                child.expect_exact(PROMPT)
                self.assertEqual(clean(child.before), b"The music ab does not exist\r\n")

    def test_the_bytes_of_a_key_may_come_apart(self):
        child = self.start()
        self.command(child, b"play one")
        # ESC [, then A 60 ms later: Up all the same (to the line that
        # begins with "pl"), nothing typed.
        child.send(b"pl\x1b[")
        time.sleep(0.06)
        child.send(b"A\r")
        child.expect_exact(BELOW)
        child.expect_exact(PROMPT)
        self.assertEqual(clean(child.before), b"The music one does not exist\r\n")

    def test_candidates_are_listed_with_control_bytes_shown(self):
        child = self.start()
        # Ctrl-V, then ESC and "x": a name that holds ESC.
        self.command(child, b"lib add n\x16\x1bx a b c")
        self.command(child, b"lib add n2 a b c")
        child.send(b"play n\t")
        child.expect_exact(b"\x07")
        child.send(b"\t")
        child.expect_exact(b"n^[x  n2\r\n")
        child.expect_exact(PROMPT + b"play n")
        self.assertNotIn(b"n\x1bx", child.before)

    def test_ctrl_v_types_the_next_byte_as_it_is(self):
        child = self.start()
        # Ctrl-V ESC, then "[2J": four characters, ESC shown as ^[.
        child.send(b"play \x16\x1b[2J")
        self.assertEqual(self.cursor_row(child), ("Enter command-> play ^[[2J", 26))
        child.send(b"\r")
        child.expect_exact(b"The music \x1b[2J does not exist\r\n")

    def test_ctrl_underscore_undoes(self):
        child = self.start()
        # Ctrl-W cuts "ab", Ctrl-_ puts it back; then the typed "cd" goes at once.
        child.send(b"play ab\x17\x1fcd\x1f!\r")
        child.expect_exact(b"The music ab! does not exist")

    def test_the_first_tab_completes_what_is_shared_and_the_second_lists(self):
        child = self.start()
        for name in (b"song2", b"song1", b"song2", b"solo", b"song10"):
            self.command(child, b"lib add " + name + b" a b MP3")
        child.send(b"play so\t")
        child.expect_exact(b"\x07")
        self.assertEqual(self.cursor_row(child), ("Enter command-> play so", 23))
        child.send(b"n\t")  # "song": "g" inserted, and the bell, for several fit
        child.expect_exact(b"\x07")
        self.assertEqual(self.cursor_row(child), ("Enter command-> play song", 25))
        child.send(b"\t")
        # Sorted, each once.
        child.expect_exact(b"\r\nsong1   song10  song2\r\n")
        child.expect_exact(PROMPT + b"play song")
        child.send(b"\x15play \t\t")
        child.expect_exact(b"\r\nsolo    song1   song10  song2\r\n")

    def test_wide_characters_complete_whole_and_take_two_columns_in_the_list(self):
        child = self.start()
        for name in ("日本", "日曜日"):
            self.command(child, b"lib add " + name.encode() + b" a b MP3")
        # "日本" and "日曜日" share "日", not the first byte of "本" and "曜".
        child.send(b"play \t")
        self.assertEqual(self.cursor_row(child), ("Enter command-> play 日", 23))
        child.send(b"\t")
        rows, x, y = self.screen(child)
        self.assertEqual(rows[y - 1:y + 1], ["日曜日  日本", "Enter command-> play 日"])
        self.command(child, b"\x15lib add ab a b MP3")
        child.send(b"play \t\t")
        rows, x, y = self.screen(child)
        # Columns 8 wide: "日曜日" takes 6, "ab" 2 and "日本" 4.
        self.assertEqual(rows[y - 1], "ab      日曜日  日本")

    def test_many_candidates_are_asked_for_then_laid_out_in_columns(self):
        child = self.start(columns=80)
        self.add_numbered(child, 150)
        child.expect_exact(PROMPT)
        child.send(b"play s\t\t")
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

    def test_the_question_comes_from_100_candidates_on(self):
        child = self.start(columns=80)
        self.add_numbered(child, 99)
        child.expect_exact(PROMPT)
        # 99: listed at once.
        child.send(b"play s\t\t")
        child.expect_exact(b"s098\r\n")
        child.expect_exact(PROMPT + b"play s")
        self.assertNotIn(b"possibilities", child.before)
        self.command(child, b"\x15lib add s099 a b c")
        child.send(b"play s\t\t")
        child.expect_exact(b"Display all 100 possibilities? (y or n)")
        # Ctrl-C at the question drops the line, as at the line.
        child.sendintr()
        child.expect_exact(b"^C\r\n")
        child.expect_exact(PROMPT)
        self.assertEqual(self.cursor_row(child), ("Enter command->", 16))
        self.assertEqual(self.command(child, b"play s099"), b"Unsupported music type c\r\n")

    def test_a_resize_during_the_question_is_taken_quietly(self):
        child = self.start(columns=80)
        self.add_numbered(child, 150)
        child.expect_exact(PROMPT)
        child.send(b"play s\t\t")
        child.expect_exact(b"Display all 150 possibilities? (y or n)")
        for columns in (70, 65, 60):
            self.resize(child, columns)
            drawn.settle(child, 0.1)
        child.send(b"y")
        # Laid out for 60 columns: 10 columns of 15 rows.
        child.expect_exact(b"\r\n" + b"  ".join(b"s%03d" % i for i in range(0, 150, 15)) + b"\r\n")
        child.expect_exact(PROMPT + b"play s")
        self.assertNotIn(b"\x07", child.before)

    def test_the_candidates_are_listed_below_the_whole_wrapped_line(self):
        child = self.start(columns=40)
        self.command(child, b"lib add song1 a b c")
        self.command(child, b"lib add song2 a b c")
        # 16 columns of prompt and 37 of line: two rows; the cursor, after
        # "play song", on the first.
        child.send(b"play so " + b"y" * 27 + LEFT * 28 + b"\t")
        child.expect_exact(b"\x07")
        child.send(b"\t")
        child.expect_exact(b"song1  song2\r\n")
        # Below the line's second row, and the line again below the list.
        rows, x, y = self.screen(child)
        line = "Enter command-> play song " + "y" * 27  # "ng" shared
        self.assertEqual(rows[y - 3:y + 1], [line[:40], line[40:], "song1  song2", line[:40]])
        self.assertEqual(x, 25)

    def test_the_list_below_a_wrapped_line_on_the_screen(self):
        for columns, typed, after, listed in (
                (80, b"lib add " + b"n" * 60 + b" a b ", b"x" * 90, ["MP3  WMA"]),
                (20, b"lib ", b"z" * 30, ["add     remove", "list"])):
            with self.subTest(columns=columns):
                child = self.start(columns=columns)
                child.send(typed + after + LEFT * len(after))
                text = (PROMPT + typed + after).decode()
                rows = [text[at:at + columns].rstrip() for at in range(0, len(text), columns)]
                cursor = divmod(len(PROMPT) + len(typed), columns)  # the row and column
                self.assertGreater(len(rows) - 1, cursor[0])  # above the line's last row
                self.assertGreater(cursor[0], 0)  # below its first
                child.send(b"\t\t")
                screen, x, y = self.screen(child)
                top = y - cursor[0] - len(rows) - len(listed)
                self.assertEqual(screen[top:top + 2 * len(rows) + len(listed)],
                                 rows + listed + rows)
                self.assertEqual((x, y), (cursor[1], top + len(rows) + len(listed) + cursor[0]))

    def test_a_resize_while_editing_draws_the_line_again(self):
        child = self.start(columns=80)
        line = b"lib add " + b"x" * 90 + b" end"
        child.send(line)
        text = (PROMPT + line).decode()
        rows, x, y = self.screen(child)
        self.assertEqual(rows[y - 1:y + 1], [text[:80], text[80:]])
        self.resize(child, 40)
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
        # Below the line, the mark, and at once a fresh prompt.
        child.expect_exact(BELOW + b"^C\r\n\x1b[J" + PROMPT)
        self.assertEqual(child.before, b"")

    def test_ctrl_c_on_a_wrapped_line_leaves_it_whole_with_the_mark_below(self):
        child = self.start(columns=40)
        line = b"lib add " + b"abcdefghij" * 9
        child.send(line + LEFT * 70)
        self.screen(child)  # the keys read: Ctrl-C drops what the terminal holds
        child.sendintr()
        child.expect_exact(b"^C\r\n")
        child.expect_exact(PROMPT)
        text = (PROMPT + line).decode()
        shown = [text[at:at + 40] for at in range(0, len(text), 40)]
        rows, x, y = self.screen(child)
        self.assertEqual(rows[y - len(shown) - 1:y + 1], shown + ["^C", "Enter command->"])
        self.assertEqual(x, 16)
        self.assertEqual(rows[y + 1:], [""] * (23 - y))

    def test_ctrl_z_puts_the_mode_back_until_fg(self):
        # Under dash, which leaves the terminal as a stopped job left it.
        shell = pexpect.spawn("dash", ["-i"], env=dict(environment(), PS1="$ "), timeout=10,
                              dimensions=(24, 200))
        self.addCleanup(shell.close, force=True)
        shell.screen = drawn.attach(shell, 200)
        shell.expect_exact(b"$ ")
        cooked = termios.tcgetattr(shell.child_fd)[3]
        shell.send(PROGRAM.encode() + b"\r")
        shell.expect_exact(PROMPT)
        shell.send(b"lib add ha")
        shell.expect_exact(b"ha")
        editing = termios.tcgetattr(shell.child_fd)[3]
        self.assertFalse(editing & (termios.ECHO | termios.ICANON))
        shell.send(b"\x1a")
        shell.expect_exact(b"Stopped")
        self.assertNotIn(b"(signal)", shell.buffer + shell.after)
        shell.expect_exact(b"$ ")
        self.assertEqual(termios.tcgetattr(shell.child_fd)[3], cooked)
        shell.send(b"fg\r")
        shell.expect_exact(PASTE_ON)
        shell.expect_exact(PROMPT + b"lib add ha")
        self.assertEqual(termios.tcgetattr(shell.child_fd)[3], editing)
        rows, x, y = self.screen(shell)
        self.assertEqual((rows[y], x), ("Enter command-> lib add ha", 26))
        shell.send(b"lf a b MP3\r")
        shell.expect_exact(PROMPT)
        shell.send(b"lib list\r")
        shell.expect_exact(b"1 : half a b MP3")
        shell.send(b"q\r")
        shell.expect_exact(b"$ ")
        self.assertEqual(termios.tcgetattr(shell.child_fd)[3], cooked)
        shell.send(b"exit\r")
        shell.expect(pexpect.EOF)

    def test_a_background_job_that_reads_the_terminal_stops_until_brought_back(self):
        # Input from the terminal, output to a file: the piped console, which
        # the terminal stops (SIGTTIN) when it reads the lines typed from the
        # background, as it stops any program; brought back, it runs them.
        with tempfile.TemporaryDirectory() as scratch:
            out = os.path.join(scratch, "out")
            pid, master = pty.fork()
            if pid == 0:  # a session whose terminal is the pseudo-terminal
                try:
                    job = os.fork()
                    if job == 0:
                        os.setpgid(0, 0)  # a job of its own, not the terminal's
                        os.dup2(os.open(out, os.O_WRONLY | os.O_CREAT | os.O_TRUNC), 1)
                        os.execv(PROGRAM, [PROGRAM])
                    os.setpgid(job, job)
                    _, status = os.waitpid(job, os.WUNTRACED)
                    if not (os.WIFSTOPPED(status) and os.WSTOPSIG(status) == signal.SIGTTIN):
                        os._exit(2)
                    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
                    os.tcsetpgrp(0, job)
                    os.kill(job, signal.SIGCONT)
                    _, status = os.waitpid(job, 0)
                    os._exit(0 if os.waitstatus_to_exitcode(status) == 0 else 3)
                except BaseException:
                    os._exit(4)
            # Typed at once: the job's read of them, from the background, stops it.
            os.write(master, b"lib add a b c MP3\nlib list\nq\n")
            try:
                while os.read(master, 1024):
                    pass
            except OSError:
                pass  # the session ended
            _, status = os.waitpid(pid, 0)
            os.close(master)
            self.assertEqual(os.waitstatus_to_exitcode(status), 0,
                             "2: not stopped by the terminal; 3: failed once brought back")
            with open(out, "rb") as f:
                self.assertIn(b"Enter command-> 1 : a b c MP3\n", f.read())

    def test_an_ending_signal_puts_the_terminal_mode_back(self):
        for signal_number in (15, 1, 3):  # SIGTERM, SIGHUP, SIGQUIT
            with self.subTest(signal=signal_number):
                child = pexpect.spawn("sh", ["-c", 'stty -g; "$0"; echo "status $?"; stty -g',
                                             PROGRAM], env=environment(), timeout=10)
                self.addCleanup(child.close, force=True)
                child.expect_exact(PROMPT)
                before = child.before
                child.send(b"lib add ha")  # the editor has the terminal
                child.expect_exact(b"ha")
                with open(f"/proc/{child.pid}/task/{child.pid}/children") as children:
                    program = int(children.read().split()[0])
                os.kill(program, signal_number)
                child.expect(pexpect.EOF)
                modes = [line for line in (before + child.before).split(b"\r\n")
                         if line.count(b":") > 10]
                self.assertEqual(len(modes), 2, child.before)
                self.assertEqual(modes[0], modes[1])
                self.assertIn(b"status %d" % (128 + signal_number), child.before)
                self.assertIn(PASTE_OFF, child.before)

    def test_bytes_that_are_not_utf8_are_refused_never_changed(self):
        child = self.start()
        for typed in (b"lib add a\xe9x b c d", b"lib add \xff b c d", b"lib add a\xc3 b c d"):
            with self.subTest(typed=typed):
                child.send(typed + b"\r")
                child.expect_exact(b"The line holds bytes that are not UTF-8: it was not run\r\n")
                child.expect_exact(PROMPT)
        self.command(child, "lib add café b c d".encode())
        self.assertEqual(self.command(child, b"lib list"), "1 : café b c d\r\n".encode())

    def test_a_refused_line_comes_back_with_up_to_be_mended(self):
        child = self.start()
        # A byte that is not UTF-8, taken back before Enter: the line runs.
        self.assertEqual(self.command(child, b"play b\xff\x7f"), b"The music b does not exist\r\n")
        child.send(b"play a\xff\r")
        child.expect_exact(b"The line holds bytes that are not UTF-8: it was not run\r\n")
        child.expect_exact(PROMPT)
        child.send(UP)
        self.assertEqual(self.cursor_row(child), ("Enter command-> play a\ufffd", 23))
        # Backspace takes the byte: the line is UTF-8 again and runs.
        child.send(b"\x7f\r")
        child.expect_exact(BELOW)
        child.expect_exact(PROMPT)
        self.assertEqual(clean(child.before), b"The music a does not exist\r\n")

    def test_a_combining_mark_is_drawn_with_its_letter_at_ctrl_l(self):
        child = self.start()
        self.command(child, b"play x")
        child.send("lib add cafe\u0301".encode())
        child.expect_exact("cafe\u0301".encode())
        child.send(b"\x0c")
        child.expect_exact(b"\x1b[H\x1b[2J")
        rows, x, y = self.screen(child)
        # (pyte keeps a letter and its mark as one character, composed.)
        self.assertEqual((rows[0], x, y), ("Enter command-> lib add caf\u00e9", 28, 0))
        self.assertEqual(rows[1:], [""] * 23)
        child.send(LEFT + b"X\r")
        child.expect_exact(BELOW)
        child.expect_exact(b"USAGE")

    def test_a_paste_is_typed_as_it_is_each_line_end_an_enter(self):
        child = self.start()
        pasted = b"lib add tab\tname a s MP3"
        child.send(PASTE_START + pasted + b"\r" + PASTE_END)
        self.assertEqual(self.reply(child), b"")
        # The tab stays in the name, as the same line piped in keeps it.
        piped = subprocess.run([PROGRAM], input=pasted + b"\nlib list\n", capture_output=True,
                               check=True).stdout
        self.assertIn(b"1 : tab\tname a s MP3\n", piped)
        self.assertEqual(self.listing(child), [b"1 : tab\tname a s MP3"])
        # A Tab in a paste completes nothing.
        self.command(child, b"lib add za a s MP3")
        self.command(child, b"lib add zb a s MP3")
        child.send(PASTE_START + b"play z\tc" + PASTE_END)
        rows, x, y = self.screen(child)
        self.assertEqual((rows[y], x), ("Enter command-> play z^Ic", 25))
        self.assertEqual(rows[y + 1:], [""] * (23 - y))
        child.send(b"\r")
        child.expect_exact(b"The music z\tc does not exist\r\n")
        child.expect_exact(PROMPT)
        # Several lines: each runs as typed, the last is left to edit.
        child.send(PASTE_START + b"lib remove 2\r\nlib remove 1\nplay tab\tn" + PASTE_END + b"ame\r")
        child.expect_exact(b"Playing MP3 music s")
        # The CR LF is one line end: no empty line answered between.
        self.assertNotIn(b"Unrecognized command", child.before)
        child.expect_exact(PROMPT)
        self.assertEqual(self.listing(child), [b"1 : tab\tname a s MP3"])

    def styled_row(self, child):
        """The cursor's row as text and as styles ("d" dim, "r" red, "y"
        yellow, "." plain), without the trailing blanks."""
        rows, x, y = self.screen(child)
        if x == 0 and y > 0:  # the row below a full one: the line ends above
            y -= 1
        line = child.screen.buffer[y]
        cells = [line[i] for i in range(child.screen.columns)]
        def style(cell):
            return "d" if cell.italics else {"red": "r", "brown": "y"}.get(cell.fg, ".")
        text = "".join(c.data for c in cells).rstrip()
        return text, "".join(style(c) for c in cells)[:len(text)], x

    def test_a_suggestion_after_the_cursor_and_colours_by_what_the_line_will_do(self):
        for columns in (80, 20):
            with self.subTest(columns=columns):
                child = self.start(columns=columns, colour=True)
                self.command(child, b"lib add Time a s MP3")
                p = len(PROMPT)
                # "pl": "ay" dimmed; Right takes it.
                child.send(b"pl")
                text, styles, x = self.styled_row(child)
                self.assertEqual((text[-4:], styles[-4:], x), ("play", "..dd", (p + 2) % columns))
                # "play Ti": the name "me" from the library.
                child.send(b"ay Ti")
                rows, x, y = self.screen(child)
                shown = "".join(r for r in rows if r)[-len("Enter command-> play Time"):]
                self.assertEqual(shown, "Enter command-> play Time")
                child.send(RIGHT)
                rows, x, y = self.screen(child)
                self.assertEqual(x, (p + 9) % columns)
                child.send(b"\x15plya")
                text, styles, x = self.styled_row(child)
                self.assertEqual((text[-4:], styles[-4:]), ("plya", "rrrr"))
                child.send(b"\x15lib add x a s ogg ")
                text, styles, x = self.styled_row(child)
                self.assertEqual((text[-3:], styles[-3:]), ("ogg", "yyy"))
                # Enter runs only what was typed and leaves no suggestion.
                child.send(b"\x15pl\r")
                child.expect_exact(b"Unrecognized command: pl")
                child.expect_exact(PROMPT)
                rows, x, y = self.screen(child)
                self.assertIn("Enter command-> pl", rows)
                self.assertNotIn("Enter command-> play", rows)
                self.quit(child)

    def test_no_colour_and_no_suggestion_with_no_color_or_a_dumb_terminal(self):
        import re
        sgr = re.compile(rb"\x1b\[[0-9;]*m")
        for term, no_color in (("xterm", "1"), ("dumb", None)):
            with self.subTest(term=term, no_color=no_color):
                env = environment(term, colour=True)
                if no_color is not None:
                    env["NO_COLOR"] = no_color
                child = pexpect.spawn(PROGRAM, env=env, timeout=10, dimensions=(24, 80))
                self.addCleanup(child.close, force=True)
                child.expect_exact(PROMPT)
                child.send(b"lib add Time a s ogg\r")
                child.expect_exact(PROMPT)
                child.send(b"plya\x15pl\x1b[C\r")
                child.expect_exact(b"Unrecognized command: pl")
                child.expect_exact(PROMPT)
                child.send(b"q\r")
                child.expect(pexpect.EOF)
                self.assertIsNone(sgr.search(child.before or b""))

    def test_edits_of_recalled_lines_are_kept_until_a_line_is_entered(self):
        child = self.start()
        self.command(child, b"play one")
        self.command(child, b"play two")
        # Up to "play two", edited to "play X", Up, Down: still "play X".
        # (Home first each time: Up goes through the lines that begin with
        # what stands before the cursor.)
        child.send(b"typed\x01" + UP + b"\x7f\x7f\x7fX\x01" + UP + b"\x1b[B\r")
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
        # Room for some hundreds of entries with 2,000-byte names; they are
        # added until no more can be: then listing them as candidates of
        # Tab, or holding a line of 100,000 bytes, cannot be had. Where the
        # program lies in memory differs from start to start, so a start
        # that fails at this limit is tried again.
        limit = self.smallest_address_space_to_start() + (3 << 19)
        for attempt in range(5):
            try:
                child = self.start(address_space=limit)
                break
            except pexpect.EOF:
                continue
        kept = []
        for i in range(2000):
            name = b"n%d" % i + b"x" * 2000
            child.send(b"lib add " + name + b" a s MP3\r")
            child.expect_exact(BELOW)
            if child.expect_exact([b"Out of memory", PROMPT]) == 0:
                child.expect_exact(PROMPT)
                break
            kept.append(name)
        self.assertGreater(len(kept), 50)
        # The first Tab: the bell, for several fit; the second: the bell,
        # for lack of memory.
        child.send(b"play n\t")
        child.expect_exact(b"\x07")
        child.send(b"\t")
        child.expect_exact(b"\x07")
        # Backspace over "play n": the line is empty.
        child.send(b"\x7f" * 6)
        screen = self.type_long(child, b"lib add " + b"y" * 100000 + b" a s MP3")
        child.send(b"\r")
        child.expect_exact(b"Out of memory\r\n")
        screen += child.before + child.after
        child.expect_exact(PROMPT)
        # The long line is refused, whole: the keys that could not be added
        # rang the bell, and nothing of the line ran.
        self.assertIn(b"\x07", screen)
        self.assertEqual(screen.count(b"Out of memory"), 1)
        self.assertTrue(screen.endswith(BELOW + PASTE_OFF + b"Out of memory\r\n"), screen[-200:])
        self.assertEqual(self.command(child, b"play end"), b"The music end does not exist\r\n")
        listed = [line.split(b" ")[2] for line in self.listing(child)]
        self.assertEqual(listed, kept)
        self.quit(child)

    @unittest.skipIf(SANITIZED, "a sanitizer's runtime cannot start under a limit on its address space")
    def test_a_long_typed_line_is_run_whole_or_refused_under_every_limit(self):
        # A line of 300,000 bytes typed (no paste marks) at limits of the
        # address space from 6,000 to 12,000 KiB: it is refused with "Out
        # of memory" or carried out whole, and the session goes on.
        name = b"y" * 300000
        for kib in range(6000, 12001, int(os.environ.get("JUKEBOX_KIB_STEP", "1000"))):
            with self.subTest(kib=kib):
                child = self.start(address_space=kib << 10)
                child.delaybeforesend = None
                child.logfile_read = None  # no screen drawn: only the replies matter
                self.type_long(child, b"lib add " + name + b" a s MP3")
                child.send(b"\r")
                child.expect_exact(BELOW, timeout=60)
                refused = child.expect_exact([b"Out of memory\r\n", PROMPT], timeout=60) == 0
                if refused:
                    child.expect_exact(PROMPT)
                self.assertEqual(self.command(child, b"play end"),
                                 b"The music end does not exist\r\n")
                # Found whole only when it was added.
                self.type_long(child, b"play " + name)
                child.send(b"\r")
                child.expect_exact(BELOW, timeout=60)
                played = child.expect_exact([b"Finished playing s", b"does not exist",
                                             b"Out of memory"], timeout=60)
                child.expect_exact(PROMPT, timeout=60)
                self.assertEqual(played, 1 if refused else 0)
                self.quit(child)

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
