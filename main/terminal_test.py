#!/usr/bin/env python3
"""The built program under a pseudo-terminal: keys typed, screen bytes read.

Usage: terminal_test.py PROGRAM
"""
import os
import sys
import time
import unittest

import pexpect

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "build/jukebox"
PROMPT = b"Enter command-> "
UP = b"\x1b[A"


class Terminal(unittest.TestCase):
    def start(self, term="xterm"):
        env = {"PATH": os.environ.get("PATH", "/usr/bin"), "LANG": "C.UTF-8"}
        for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        if term is not None:
            env["TERM"] = term
        child = pexpect.spawn(PROGRAM, env=env, timeout=10, dimensions=(24, 200))
        self.addCleanup(child.close, force=True)
        child.expect_exact(PROMPT)
        return child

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


if __name__ == "__main__":
    unittest.main()
