"""A terminal's screen for the pseudo-terminal tests: the bytes a program
writes, drawn by pyte (Debian's python3-pyte) into rows and a cursor."""
import sys

import pexpect

try:
    import pyte
except ImportError:  # Debian's python3-pyte, when another Python runs the test
    sys.path.append("/usr/lib/python3/dist-packages")
    try:
        import pyte
    except ImportError:
        pyte = None

MISSING = "no pyte (Debian's python3-pyte) to draw the screen"

if pyte is not None:
    from pyte import modes as _modes
    from wcwidth import wcwidth as _wcwidth

    class _WideWrap:
        """A wide character written in the last column goes to the next row
        whole, as xterm and tmux put it (pyte cuts it in two there)."""

        def draw(self, data):
            for char in data:
                if (self.cursor.x == self.columns - 1 and _modes.DECAWM in self.mode
                        and _wcwidth(char) == 2):
                    self.carriage_return()
                    self.linefeed()
                super().draw(char)

    class _KeepDim:
        """SGR 2 (dim), which pyte drops, kept as italics (SGR 3): the
        program never asks for italics."""

        def select_graphic_rendition(self, *attrs, **kwargs):
            attrs = [3 if a == 2 else 23 if a == 22 else a for a in attrs]
            super().select_graphic_rendition(*attrs, **kwargs)

    class Screen(_KeepDim, _WideWrap, pyte.Screen):
        """pyte's screen, wrapping wide characters as terminals do, and
        keeping dim."""

    class HistoryScreen(_KeepDim, _WideWrap, pyte.HistoryScreen):
        """The same, keeping the rows that scroll off its top."""


def attach(child, columns, rows=24):
    """Draws every byte read from `child` on a screen of its size, which it
    returns (None without pyte)."""
    if pyte is None:
        return None
    screen = Screen(columns, rows)
    stream = pyte.ByteStream(screen)

    class Draw:
        def write(self, data):
            stream.feed(data)

        def flush(self):
            pass
    child.logfile_read = Draw()
    return screen


def settle(child, quiet=0.3):
    """Reads until the program has drawn everything: nothing more for `quiet`
    seconds."""
    try:
        while True:
            child.read_nonblocking(1 << 20, timeout=quiet)
    except pexpect.TIMEOUT:
        pass
