#!/usr/bin/env python3
"""A long line typed at the program's prompt, side by side with bash.

Drives the built program and bash (`bash --norc --noprofile -i`) through a
pseudo-terminal of 80x24 (TERM=xterm), each in a session of its own, with
the same bytes: `play`, then words of 5 to 11 letters to the line's length,
then Enter, written as fast as the terminal takes them and with no paste
marks, as tmux's send-keys or a serial line sends them. The program answers
such a line with its usage line; bash runs a function `play` defined before
the timing, which writes the same usage line. A run is timed from its first
byte written to its prompt after that answer, and is not measured until the
program waits at its first prompt. The CPU time is the child's whole run
(its start and quit included), from the system's account of it.

Rounds alternate the order: the program first in odd rounds, bash first in
even ones. The figures are the medians over the rounds; the ratio is the
median of the rounds' ratios of program time to bash time, at 100,000 and
300,000 characters at most 1.0, and the growth is the program's median
time at 300,000 over that at 100,000, at most 3.3 (linear with some room).

Then the bytes written for one key, on a line of 100,000 characters already
in the editor (pasted, in two parts around the middle), each key sent once
the last is drawn: the program waits in its read of the terminal, has read
all of its input, and has written nothing for a quiet time (0.2 s). At
most 1 KiB each, at the end of the line and in its middle.

Usage: bench/typed_line_bench.py PROGRAM [--rounds N] [--lengths 10000,...]
         [--timeout S] [--bash PATH] [--no-times] [--no-keys]
A run that takes longer than the timeout is ended, shown as "> S", and its
program is not run again at that length or any longer one.
"""

import argparse
import fcntl
import os
import random
import select
import statistics
import struct
import sys
import termios
import time

PROMPT = b"Enter command-> "
BASH_PROMPT = b"bench$ "
ANSWER = b"USAGE: play <name>"
BASH_PLAY = b"play() { echo 'USAGE: play <name>'; }\r"
PASTE_START, PASTE_END = b"\x1b[200~", b"\x1b[201~"
ROWS, COLUMNS = 24, 80
# The system calls a program sits in while it waits for a key (x86-64
# numbers): read, poll, select, epoll_wait, pselect6, ppoll, epoll_pwait.
WAITING_CALLS = {0, 7, 23, 232, 270, 271, 281}
KEYS_LENGTH = 100_000
KEY_LIMIT = 1024
LEFT, RIGHT, DELETE = b"\x1b[D", b"\x1b[C", b"\x1b[3~"
BACKSPACE, CTRL_W, UNDO, HOME, END = b"\x7f", b"\x17", b"\x1f", b"\x01", b"\x05"


def typed_line(length, seed=20270101):
    """`play` and words of 5 to 11 lowercase letters, `length` bytes."""
    rng = random.Random(seed)
    parts, size = ["play"], 4
    while size < length:
        word = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(5, 11)))
        parts.append(word)
        size += 1 + len(word)
    return " ".join(parts).encode()[:length]


class TimedOut(Exception):
    pass


class Session:
    """A program on a pseudo-terminal of its own, its controlling terminal."""

    def __init__(self, argv, env, prompt):
        self.prompt = prompt
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        pid = os.fork()
        if pid == 0:
            try:
                os.close(master)
                os.setsid()
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(slave, fd)
                if slave > 2:
                    os.close(slave)
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        os.set_blocking(master, False)
        # The terminal's side stays open here too: its mode and its unread
        # input are read from it, and the program's end gives no error.
        self.master, self.slave, self.pid = master, slave, pid
        self.rusage = None

    def read(self, timeout):
        """What the program wrote within `timeout` seconds (b"" if nothing)."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return b""
        try:
            return os.read(self.master, 1 << 16)
        except (BlockingIOError, OSError):
            return b""

    def waiting(self):
        """Whether the program waits for a key with none of its input unread."""
        unread = struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0" * 4))[0]
        if unread:
            return False
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
            with open(f"/proc/{self.pid}/syscall") as f:
                call = f.read().split()[0]
        except OSError:
            return False
        return state == "S" and call.isdigit() and int(call) in WAITING_CALLS

    def settle(self, quiet, timeout=120.0):
        """Reads until the program waits for a key and has been quiet for
        `quiet` seconds; the bytes it wrote meanwhile."""
        got = bytearray()
        start = last = time.monotonic()
        while True:
            chunk = self.read(min(quiet, 0.02))
            now = time.monotonic()
            if chunk:
                got += chunk
                last = now
            elif now - last >= quiet and self.waiting():
                return bytes(got)
            if now - start > timeout:
                raise TimedOut()

    def wait_for(self, pattern, timeout=60.0):
        got = bytearray()
        start = time.monotonic()
        while pattern not in got:
            got += self.read(0.05)
            if time.monotonic() - start > timeout:
                raise TimedOut(f"no {pattern!r} in {bytes(got[-200:])!r}")
        return bytes(got)

    def start_editing(self, quiet):
        """Waits for the first prompt, with the terminal in the editor's mode."""
        self.wait_for(self.prompt)
        while termios.tcgetattr(self.slave)[3] & termios.ICANON:
            self.read(0.01)
        self.settle(quiet)

    def send(self, data):
        """Writes all of `data` while reading, as fast as the terminal takes
        it; the bytes read meanwhile."""
        view = memoryview(data)
        got = bytearray()
        while view:
            readable, writable, _ = select.select([self.master], [self.master], [], 1.0)
            if readable:
                got += self.read(0)
            if writable:
                try:
                    view = view[os.write(self.master, view):]
                except BlockingIOError:
                    pass
        return bytes(got)

    def burst(self, data, timeout):
        """Writes `data` as fast as the terminal takes it, reading all the
        while, until the answer then the prompt come back. Returns the
        seconds from the first byte written to that prompt and the bytes the
        program wrote meanwhile."""
        view = memoryview(data)
        tail = b""
        answered = False
        written = 0
        start = time.monotonic()
        while True:
            readable, writable, _ = select.select([self.master], [self.master] if view else [], [], 0.5)
            if writable:
                try:
                    view = view[os.write(self.master, view):]
                except BlockingIOError:
                    pass
            if readable:
                try:
                    chunk = os.read(self.master, 1 << 16)
                except (BlockingIOError, OSError):
                    chunk = b""
                written += len(chunk)
                tail += chunk
                if not answered:
                    at = tail.find(ANSWER)
                    if at >= 0:
                        answered = True
                        tail = tail[at + len(ANSWER):]
                if answered and self.prompt in tail:
                    return time.monotonic() - start, written
                tail = tail[-(len(ANSWER) + len(self.prompt)):]
            if time.monotonic() - start > timeout:
                raise TimedOut()

    def quit(self, line):
        """Sends `line` (the quit word and Enter) and waits for the end."""
        self.send(line)
        self.finish(kill=False)

    def finish(self, kill):
        if kill:
            os.kill(self.pid, 9)
        deadline = time.monotonic() + 30
        while True:
            pid, _, rusage = os.wait4(self.pid, os.WNOHANG)
            if pid:
                self.rusage = rusage
                break
            self.read(0.05)
            if time.monotonic() > deadline and not kill:
                os.kill(self.pid, 9)
                kill = True
        os.close(self.master)
        os.close(self.slave)

    def cpu(self):
        return self.rusage.ru_utime + self.rusage.ru_stime


class Program:
    def __init__(self, name, argv, env, prompt, quit_line, setup=b""):
        self.name, self.argv, self.env = name, argv, env
        self.prompt, self.quit_line, self.setup = prompt, quit_line, setup

    def start(self, quiet):
        session = Session(self.argv, self.env, self.prompt)
        session.start_editing(quiet)
        if self.setup:
            session.send(self.setup)
            session.wait_for(self.prompt)
            session.settle(quiet)
        return session


def programs(args):
    env = {"TERM": "xterm", "PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", "HOME": "/tmp"}
    bash_env = dict(env, PS1=BASH_PROMPT.decode(), INPUTRC="/dev/null", HISTFILE="/dev/null")
    jukebox = Program("program", [os.path.abspath(args.program)], env, PROMPT, b"q\r")
    bash = Program("bash", [args.bash, "--norc", "--noprofile", "-i"], bash_env, BASH_PROMPT,
                   b"exit\r", BASH_PLAY)
    return jukebox, bash


def timed_run(program, data, timeout, quiet):
    """(wall seconds, CPU seconds, bytes written), or None past the timeout."""
    session = program.start(quiet)
    try:
        wall, written = session.burst(data, timeout)
    except TimedOut:
        session.finish(kill=True)
        return None
    session.settle(quiet)
    session.quit(program.quit_line)
    return wall, session.cpu(), written


def times(args, jukebox, bash):
    lengths = [int(n) for n in args.lengths.split(",")]
    runs = {(p.name, n): [] for p in (jukebox, bash) for n in lengths}
    over = {}  # program name -> the shortest length at which it ran past the timeout
    for round_ in range(1, args.rounds + 1):
        order = (jukebox, bash) if round_ % 2 == 1 else (bash, jukebox)
        for n in lengths:
            data = typed_line(n) + b"\r"
            for program in order:
                if n >= over.get(program.name, n + 1):
                    continue
                got = timed_run(program, data, args.timeout, args.quiet)
                if got is None:
                    over[program.name] = n
                    print(f"round {round_}, {n:,} characters: {program.name} over {args.timeout:.0f} s",
                          file=sys.stderr)
                    continue
                runs[(program.name, n)].append(got)
                print(f"round {round_}, {n:,} characters: {program.name} {got[0]:.3f} s "
                      f"(CPU {got[1]:.3f} s, {got[2]:,} bytes written)", file=sys.stderr)

    def median(name, n, field):
        values = [r[field] for r in runs[(name, n)]]
        return statistics.median(values) if values else None

    def shown(value, name, n, digits=3):
        if value is None:
            return f"> {args.timeout:.0f}" if n >= over.get(name, n + 1) else "-"
        return f"{value:.{digits}f}"

    print(f"A typed line (no paste marks), {args.rounds} rounds in turn; seconds are medians")
    print(f"{'characters':>10} {'program s':>10} {'CPU s':>8} {'written':>12} "
          f"{'bash s':>8} {'CPU s':>7} {'ratio':>7}  target")
    met = True
    for n in lengths:
        paired = [a[0] / b[0] for a, b in zip(runs[(jukebox.name, n)], runs[(bash.name, n)])]
        ratio = statistics.median(paired) if paired else None
        program_time = median(jukebox.name, n, 0)
        bash_time = median(bash.name, n, 0)
        target = n >= 100_000
        if ratio is None:
            ratio_text = "-"
            if n >= over.get(jukebox.name, n + 1) and bash_time:
                ratio_text = f"> {args.timeout / bash_time:.0f}"
            if target:
                met = False
        else:
            ratio_text = f"{ratio:.2f}"
            if target and ratio > 1.0:
                met = False
        written = median(jukebox.name, n, 2)
        print(f"{n:>10,} {shown(program_time, jukebox.name, n):>10} "
              f"{shown(median(jukebox.name, n, 1), jukebox.name, n):>8} "
              f"{(f'{written:,.0f}' if written is not None else '-'):>12} "
              f"{shown(bash_time, bash.name, n):>8} {shown(median(bash.name, n, 1), bash.name, n):>7} "
              f"{ratio_text:>7}  {'<= 1.00' if target else '-'}")
    if 100_000 in lengths and 300_000 in lengths:
        a, b = median(jukebox.name, 100_000, 0), median(jukebox.name, 300_000, 0)
        c, d = median(bash.name, 100_000, 0), median(bash.name, 300_000, 0)
        bash_growth = f"{d / c:.2f}" if c and d else "-"
        if a and b:
            growth = b / a
            print(f"growth from 100,000 to 300,000: {growth:.2f} (bash {bash_growth}), target <= 3.3")
            met = met and growth <= 3.3
        else:
            low = f"> {args.timeout / a:.1f}" if a else "-"
            print(f"growth from 100,000 to 300,000: {low} (bash {bash_growth}), target <= 3.3")
            met = False
    return met


def key_bytes(program, quiet):
    """The bytes written for each key, in the middle then at the end of a
    line of KEYS_LENGTH characters."""
    line = typed_line(KEYS_LENGTH)
    middle = KEYS_LENGTH // 2
    session = program.start(quiet)
    # The line's second half, Home, its first half: the cursor in its middle.
    for part in (PASTE_START + line[middle:] + PASTE_END, HOME, PASTE_START + line[:middle] + PASTE_END):
        session.send(part)
        session.settle(quiet)

    def press(key):
        return len(session.send(key)) + len(session.settle(quiet))

    figures = {}
    for where in ("middle", "end"):
        if where == "end":
            figures[("End", "middle")] = press(END)
        figures[("Left", where)] = press(LEFT)
        figures[("Right", where)] = press(RIGHT)
        figures[("character typed", where)] = press(b"x")
        figures[("Backspace", where)] = press(BACKSPACE)
        if where == "end":
            press(LEFT)  # Delete takes the last character
        figures[("Delete", where)] = press(DELETE)
        figures[("Ctrl-W", where)] = press(CTRL_W)
        figures[("undo (Ctrl-_ after Ctrl-W)", where)] = press(UNDO)
    session.send(b"\r")
    session.wait_for(program.prompt)
    session.settle(quiet)
    session.quit(program.quit_line)
    return figures


def keys(args, jukebox, bash):
    ours, theirs = key_bytes(jukebox, args.quiet), key_bytes(bash, args.quiet)
    print()
    print(f"Bytes written per key on a line of {KEYS_LENGTH:,} characters, each once the last is drawn")
    print(f"{'key':<28} {'where':<7} {'program':>9} {'bash':>7}  target")
    met = True
    for (key, where), count in ours.items():
        targeted = key != "End"
        if targeted and count > KEY_LIMIT:
            met = False
        shown_where = "to end" if key == "End" else where
        print(f"{key:<28} {shown_where:<7} {count:>9,} {theirs[(key, where)]:>7,}  "
              f"{f'<= {KEY_LIMIT:,}' if targeted else '-'}")
    return met


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program", help="the built program (build/jukebox)")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--lengths", default="10000,100000,300000")
    parser.add_argument("--timeout", type=float, default=120.0,
                        help="seconds after which a run is ended (default 120)")
    parser.add_argument("--quiet", type=float, default=0.2,
                        help="seconds without output that, with the program waiting for a key, "
                             "mean it has drawn (default 0.2)")
    parser.add_argument("--bash", default="/bin/bash")
    parser.add_argument("--no-times", action="store_true")
    parser.add_argument("--no-keys", action="store_true")
    args = parser.parse_args()
    jukebox, bash = programs(args)
    met = True
    if not args.no_times:
        met = times(args, jukebox, bash) and met
    if not args.no_keys:
        met = keys(args, jukebox, bash) and met
    print()
    print("all targets met" if met else "targets missed")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
