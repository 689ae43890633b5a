#!/usr/bin/env python3
"""The built program at a pseudo-terminal, during a play: the signals that
neither stop the play (Ctrl-C) nor end the program leave it to go on, every
dot and the closing line; and the program runs on one thread there.

Usage: play_signals_test.py PROGRAM
"""
import os
import signal
import sys
import unittest

import pexpect

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "build/jukebox"
PROMPT = b"Enter command-> "
ANNOUNCED = b"Playing MP3 music /music/song1.mp3\r\n"
# After the tenth dot, the line end and the closing line; then the line
# editor takes the terminal again (bracketed pastes on, the rest cleared).
CLOSED = b"\r\nFinished playing /music/song1.mp3\r\n"


def resize(child):
    """A new size, and with it SIGWINCH, as a terminal's window sends."""
    rows, columns = child.getwinsize()
    child.setwinsize(rows + 1, columns + 3)


def cont(child):
    os.kill(child.pid, signal.SIGCONT)


def stop_and_cont(child):
    os.kill(child.pid, signal.SIGSTOP)
    os.kill(child.pid, signal.SIGCONT)


class PlaySignals(unittest.TestCase):
    def start(self, columns=80):
        env = {"PATH": os.environ.get("PATH", "/usr/bin"), "LANG": "C.UTF-8", "TERM": "xterm"}
        for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        # A play that ends early never writes its closing line: the wait for
        # it then fails within its time-out, a few plays' length.
        child = pexpect.spawn(PROGRAM, env=env, timeout=5, dimensions=(24, columns))
        child.delaybeforesend = None
        self.addCleanup(child.close, force=True)
        child.expect_exact(PROMPT)
        child.send(b"lib add song1 singer1 /music/song1.mp3 MP3\r")
        child.expect_exact(PROMPT)
        return child

    def quit(self, child):
        child.send(b"q\r")
        child.expect(pexpect.EOF)
        child.close()
        self.assertEqual(child.exitstatus, 0)

    def test_a_play_goes_on_through_resizes_and_sigcont(self):
        # After the dot numbered k (from 1), the signals sent in its wait.
        cases = {
            "a resize": {1: [resize]},
            "SIGCONT": {1: [cont]},
            "a resize and SIGCONT in one wait": {3: [resize, cont]},
            "a resize in each of three waits": {2: [resize], 5: [resize], 8: [resize]},
            "SIGCONT in each of three waits": {1: [cont], 4: [cont], 9: [cont]},
            "a stop and SIGCONT": {2: [stop_and_cont]},
        }
        child = self.start()
        for name, sent in cases.items():
            with self.subTest(name):
                child.send(b"play song1\r")
                child.expect_exact(ANNOUNCED)
                for dot in range(1, 11):
                    child.expect_exact(b".")
                    self.assertEqual(child.before, b"", "dot %d" % dot)
                    for send in sent.get(dot, []):
                        send(child)
                child.expect_exact(CLOSED)
                self.assertEqual(child.before, b"", "nothing between the dots and the end")
                child.expect_exact(PROMPT)
        self.quit(child)

    def test_one_thread_at_a_terminal_after_many_adds_and_while_playing(self):
        # More than 1 MiB of entries: the library's blocks are then of 1 MiB.
        # Typed ahead a hundred lines at a time, each line shorter than a row.
        child = self.start(columns=200)
        for first in range(0, 20000, 100):
            child.send(b"".join(b"lib add s%d %s /music/s%d.mp3 MP3\r" % (i, b"a" * 60, i)
                                for i in range(first, first + 100)))
            child.expect_exact(b"s%d.mp3 MP3" % (first + 99))
        # Once its reply comes, every line before it has run.
        child.send(b"play none\r")
        child.expect_exact(b"The music none does not exist")
        child.expect_exact(PROMPT)
        self.assertEqual(os.listdir("/proc/%d/task" % child.pid), [str(child.pid)])
        child.send(b"play song1\r")
        child.expect_exact(ANNOUNCED)
        child.expect_exact(b".")
        self.assertEqual(os.listdir("/proc/%d/task" % child.pid), [str(child.pid)])
        child.expect_exact(CLOSED)
        child.expect_exact(PROMPT)
        self.quit(child)


if __name__ == "__main__":
    unittest.main()
