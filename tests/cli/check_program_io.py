#!/usr/bin/env python3
"""The built kelvane-convert against failing streams: a full disk, a folder
as standard input, a reader that goes away; and the line end of both
streams. Exits 1 when any check fails. With --windows, a Windows build
under the given runner (Wine): no signals there, and no folder to read.

usage: check_program_io.py [--windows RUNNER] KELVANE_CONVERT"""

import os
import signal
import subprocess
import sys

windows = sys.argv[1] == "--windows"
program = sys.argv[2:] if windows else sys.argv[1:]
env = dict(os.environ, TZ="JST-9")
failures = 0
checks = 0


def check(name, got, want):
    global failures, checks
    checks += 1
    if got != want:
        failures += 1
        print(f"FAILED {name}: got {got!r}, expected {want!r}")


def run(args, stdin=None, stdout=subprocess.PIPE, **kw):
    return subprocess.run([*program, *args], stdin=stdin, stdout=stdout, stderr=subprocess.PIPE, env=env,
                          timeout=300, **kw)


with open("/dev/full", "wb") as full:
    for args in (["1"], ["--iso", "1"], ["--to-seconds", "2008-02-26"], ["--help"], ["-h"], ["--version"]):
        r = run(args, stdout=full)
        check(f"{args} > /dev/full: status", r.returncode, 1)
        check(f"{args} > /dev/full: message", r.stderr, b"kelvane-convert: write error: No space left on device\n")

if not windows:
    folder = os.open("/", os.O_RDONLY)
    r = run([], stdin=folder)
    os.close(folder)
    check("< /: status", r.returncode, 1)
    check("< /: output", r.stdout, b"")
    check("< /: message", r.stderr, b"kelvane-convert: read error: Is a directory\n")

# A reader that takes one line and goes: the default signal ends the program
# quietly; with SIGPIPE ignored it ends with status 1, as quietly.
lines = b"1203990000.7\n" * 200_000
for ignored in ((True,) if windows else (False, True)):
    reader = subprocess.Popen(["head", "-n", "1"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    writer = subprocess.Popen(program, stdin=subprocess.PIPE, stdout=reader.stdin, stderr=subprocess.PIPE,
                              env=env, preexec_fn=(lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
                              if ignored else None)
    reader.stdin.close()
    try:
        writer.stdin.write(lines)
        writer.stdin.close()
    except BrokenPipeError:
        pass
    err = writer.stderr.read()
    status = writer.wait(timeout=300)
    first = reader.stdout.read()
    reader.wait(timeout=300)
    how = "SIGPIPE ignored" if ignored else "SIGPIPE default"
    check(f"broken pipe, {how}: status", status, 1 if ignored else -signal.SIGPIPE)
    check(f"broken pipe, {how}: message", err, b"")
    check(f"broken pipe, {how}: the line read", first, b"2008- 2-26, 10:40: 0.700\n")

r = run(["--to-seconds"], stdin=None, input=b"2008-02-26T10:40:00.7\nnope\n")
check("a failed line: status", r.returncode, 1)
check("a failed line: output", r.stdout, b"1203990000.7\n\n")
check("a failed line: message", r.stderr, b"kelvane-convert: line 2: nope is not a date and time\n")
r = run(["--bogus"])
check("unknown option: status", r.returncode, 2)
# One line end for both streams of every build.
check("unknown option: LF alone", b"\r" in r.stderr, False)
check("unknown option: its message", r.stderr.split(b"\n")[0], b"kelvane-convert: unknown option '--bogus'")

print(f"{checks - failures} passed, {failures} failed")
sys.exit(1 if failures else 0)
