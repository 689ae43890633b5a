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

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "build/jukebox"
# A sanitizer's runtime cannot start under a limit on the address space.
SANITIZED = os.environ.get("JUKEBOX_SANITIZED") == "1"
PROMPT = b"Enter command-> "
UP = b"\x1b[A"


class Terminal(unittest.TestCase):
    def start(self, term="xterm", address_space=None):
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
        child = pexpect.spawn(PROGRAM, env=env, timeout=10, dimensions=(24, 200),
                              preexec_fn=limit, maxread=1 << 16)
        self.addCleanup(child.close, force=True)
        child.expect_exact(PROMPT)
        return child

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
        self.assertIn(child.expect_exact([b"\x07", kept[-1] + b"\r\n"]), (0, 1))
        child.send(b"\x15")  # Ctrl-U: the line is dropped
        screen = self.type_long(child, b"lib add " + b"y" * 100000 + b" a s MP3\r")
        child.send(b"play end\r")
        child.expect_exact(b"The music end does not exist\r\n")
        screen += child.before
        self.assertTrue(screen.endswith(b"Out of memory\r\n" + PROMPT + b"play end\r\n"),
                        screen.replace(b"\x07", b"")[-300:])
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
