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


def attach(child, columns, rows=24):
    """Draws every byte read from `child` on a screen of its size, which it
    returns (None without pyte)."""
    if pyte is None:
        return None
    screen = pyte.Screen(columns, rows)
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
