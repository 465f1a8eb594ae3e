#!/usr/bin/env python3
"""kelvane-convert typed into and piped through a line at a time: each
answer must come before the next line is sent, in every mode. Standard input
is a terminal (a pseudo-terminal, echo off) or a pipe. Exits 1 when a check
fails.

usage: check_interactive.py [RUNNER ...] KELVANE_CONVERT [--pipe-only]"""

import os
import pty
import select
import subprocess
import sys
import termios
import time

args = [a for a in sys.argv[1:] if a != "--pipe-only"]
if not args:
    sys.exit(__doc__)
pipe_only = "--pipe-only" in sys.argv
program = args
env = dict(os.environ, TZ="UTC0")
# A start under an emulator may take a minute; an answer comes within this.
WAIT = 240

CASES = [
    ([], ["1203990000.7", "5"], ["2008- 2-26,  1:40: 0.700", "1970- 1- 1,  0: 0: 5.  0"]),
    (["--iso"], ["1700000000.123", "abc", "-1"],
     ["2023-11-14T22:13:20.123+00:00", "", "1969-12-31T23:59:59.000+00:00"]),
    (["--to-seconds"], ["2024-01-01", "2024-01-01T00:00:00.5"], ["1704067200", "1704067200.5"]),
]

failures = 0
checks = 0


def check(name, got, want):
    global failures, checks
    checks += 1
    if got != want:
        failures += 1
        print(f"FAILED {name}: got {got!r}, expected {want!r}")


def read_line(fd, pending):
    """The next output line, waiting for it at most WAIT seconds."""
    deadline = time.monotonic() + WAIT
    while b"\n" not in pending[0]:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            return None
        chunk = os.read(fd, 4096)
        if not chunk:
            return None
        pending[0] += chunk
    line, pending[0] = pending[0].split(b"\n", 1)
    return line.decode()


def run_case(how, options, texts, answers):
    if how == "terminal":
        master, slave = pty.openpty()
        attributes = termios.tcgetattr(slave)
        attributes[3] &= ~termios.ECHO  # what is typed is not output
        termios.tcsetattr(slave, termios.TCSANOW, attributes)
        process = subprocess.Popen(program + options, stdin=slave, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, env=env)
        os.close(slave)
        send = lambda data: os.write(master, data)
        end = lambda: os.write(master, b"\x04")  # Ctrl+D
    else:
        process = subprocess.Popen(program + options, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, env=env)
        send = lambda data: (process.stdin.write(data), process.stdin.flush())
        end = lambda: process.stdin.close()
    pending = [b""]
    out = process.stdout.fileno()
    for text, answer in zip(texts, answers):
        # Nothing more is sent until this line's answer has come.
        send(text.encode() + b"\n")
        check(f"{how} {options} {text!r}: its answer before the next line", read_line(out, pending), answer)
    end()
    status = process.wait(timeout=WAIT)
    check(f"{how} {options}: nothing more", pending[0] + process.stdout.read(), b"")
    check(f"{how} {options}: status", status, 1 if "" in answers else 0)
    if how == "terminal":
        os.close(master)


for how in (["pipe"] if pipe_only else ["terminal", "pipe"]):
    for options, texts, answers in CASES:
        run_case(how, options, texts, answers)

print(f"{checks - failures} passed, {failures} failed")
sys.exit(1 if failures else 0)
