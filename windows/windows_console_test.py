#!/usr/bin/env python3
"""The Windows program at Wine's console in a pseudo-terminal: keys typed,
the screen drawn with pyte.

Usage: windows_console_test.py WINE PROGRAM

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
import time
import unittest

import pexpect

sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testing"))
import screen as drawn  # noqa: E402 (found through the path just set)

WINE = sys.argv.pop(1) if len(sys.argv) > 2 else shutil.which("wine64") or ""
PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "build-win/jukebox.exe"
WINESERVER = os.path.join(os.path.dirname(WINE), "wineserver")
if not os.path.exists(WINESERVER):
    WINESERVER = shutil.which("wineserver") or "wineserver"
# Wine draws the prompt's trailing space as a cursor movement.
PROMPT = b"Enter command->"


@unittest.skipIf(not WINE or not os.path.exists(WINE), "no Wine to run the Windows program")
@unittest.skipIf(drawn.pyte is None, drawn.MISSING)
class WineConsole(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The wine server of the programs run before (the transcripts under
        # Wine) ends first: no test starts Wine while a server goes away.
        os.system(f"'{WINESERVER}' -w")

    def setUp(self):
        env = dict(os.environ, WINEDEBUG="-all", TERM="xterm", LANG="C.UTF-8")
        # pexpect starts Wine in a session of its own (forkpty: setsid, the
        # pseudo-terminal its controlling terminal), and the cleanup is
        # registered before anything can fail, so that a start that fails or
        # times out still quits the program and waits for the wine server
        # before the terminal is closed.
        self.child = pexpect.spawn(WINE, [PROGRAM], env=env, timeout=30, dimensions=(24, 100))
        self.addCleanup(self.end)
        self.screen = drawn.attach(self.child, 100)
        self.child.expect_exact(PROMPT)
        self.settle()

    def end(self):
        child = self.child
        if child.isalive():
            child.send(b"\rq\r")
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

    def command(self, line):
        self.child.send(line + b"\r")
        self.child.expect_exact(PROMPT)
        self.settle()

    def test_tab_completes_the_one_matching_name(self):
        self.command(b"lib add song1 singer /music/song1.mp3 ogg")
        self.child.send(b"play so\t")
        self.assertEqual(self.rows()[-1], "Enter command-> play song1")
        self.child.send(b"\r")
        self.child.expect_exact(b"Unsupported music type ogg")
        self.child.expect_exact(PROMPT)

    def test_ctrl_c_during_a_play_stops_it_and_keeps_the_library(self):
        self.command(b"lib add song1 singer /music/song1.mp3 MP3")
        self.child.send(b"play song1\r")
        self.child.expect_exact(b"Playing MP3 music /music/song1.mp3")
        time.sleep(0.3)
        sent = time.monotonic()
        self.child.sendintr()
        self.child.expect_exact(PROMPT)
        self.assertLess(time.monotonic() - sent, 0.15)
        self.assertNotIn(b"Finished playing", self.child.before)
        self.command(b"lib list")
        self.assertIn("1 : song1 singer /music/song1.mp3 MP3", self.rows())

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


if __name__ == "__main__":
    unittest.main()
