#!/usr/bin/env python3
"""The Windows program over pipes, driven as a program that scripts it
would: each line is sent only once the prompt before it has arrived, so a
prompt held back in the output's block until the next read would stall it.

Usage: pipe_driver_test.py WINE PROGRAM

The program is started in a session of its own and always ended by its
input (q, or the end of the input when a prompt does not come), never
killed; the wine server is waited for before the test ends.
"""
import os
import select
import subprocess
import sys
import time

PROMPT = b"Enter command-> "
LINES = [b"lib add a b /s MP3\n", b"lib list\n", b"play a\n", b"lib add c d /t WMA\n",
         b"lib remove 1\n", b"lib list\n"]
PATIENCE = 30.0  # seconds for a prompt; Wine starts slowly


def main():
    wine, program = sys.argv[1], sys.argv[2]
    child = subprocess.Popen([wine, program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             start_new_session=True)
    received = b""

    def prompt_arrives():
        nonlocal received
        deadline = time.monotonic() + PATIENCE
        while not received.endswith(PROMPT):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([child.stdout], [], [], left)[0]:
                return False
            chunk = os.read(child.stdout.fileno(), 65536)
            if not chunk:
                return False
            received += chunk
        return True

    stalled = None
    for line in [b""] + LINES:
        if line:
            child.stdin.write(line)
            child.stdin.flush()
        if not prompt_arrives():
            stalled = line or b"(the first prompt)"
            break
    if stalled is None:
        child.stdin.write(b"q\n")
    child.stdin.close()
    status = child.wait(timeout=PATIENCE)
    wineserver = os.path.join(os.path.dirname(wine), "wineserver")
    if os.path.exists(wineserver):
        subprocess.run([wineserver, "-w"], timeout=PATIENCE, check=False)
    if stalled is not None:
        print(f"no prompt after {stalled!r}; received {received[-120:]!r}")
        return 1
    if status != 0:
        print(f"status {status}")
        return 1
    print(f"every prompt of {len(LINES)} lines arrived before the next line was sent")
    return 0


if __name__ == "__main__":
    sys.exit(main())
