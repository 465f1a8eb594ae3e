#!/usr/bin/env python3
"""The built kelvane-convert against failing streams: a full disk, a folder
as standard input, a reader that goes away, SIGTERM; each leaves no thread
or second process behind; and the line end of both streams. Exits 1 when any check fails. With --windows, a Windows build
under the given runner (Wine): no signals there, and no folder to read.

usage: check_program_io.py [--windows RUNNER] KELVANE_CONVERT"""

import os
import signal
import subprocess
import sys
import threading
import time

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


# The modes with threads (the zone engine's, TZ=JST-9) and the dialog's line
# with its second process.
SHARED = (["--iso", "--threads=3"], ["--iso"], [])


def alive_in_group(group):
    """The processes of a process group that have not ended (zombies have)."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[2]) == group and fields[0] != "Z":
                found.append(int(entry))
    return found


def group_ends(group):
    """Waits until every process of the group has ended; False after 30 s."""
    deadline = time.monotonic() + 30
    while alive_in_group(group):
        if time.monotonic() > deadline:
            return False
        time.sleep(0.01)
    return True


def feed(stream, data):
    try:
        stream.write(data)
        stream.flush()
    except BrokenPipeError:
        pass  # the program ended first


with open("/dev/full", "wb") as full:
    for args in (["1"], ["--iso", "1"], ["--to-seconds", "2008-02-26"], ["--help"], ["-h"], ["--version"]):
        r = run(args, stdout=full)
        check(f"{args} > /dev/full: status", r.returncode, 1)
        check(f"{args} > /dev/full: message", r.stderr, b"kelvane-convert: write error: No space left on device\n")

many = b"".join(b"%d.%03d\n" % (1200000000 + 7919 * k, k % 1000) for k in range(300_000))
with open("/dev/full", "wb") as full:
    for args in SHARED:
        r = run(args, stdout=full, input=many, start_new_session=not windows)
        check(f"{args} many lines > /dev/full: status", r.returncode, 1)
        check(f"{args} many lines > /dev/full: message", r.stderr.endswith(
            b"kelvane-convert: write error: No space left on device\n"), True)

if not windows:
    # Idle, its threads (or second process) started and waiting for more:
    # a line then is answered at once, and SIGTERM ends the whole group.
    # Then again with a reader that reads nothing, so that it is stuck
    # writing with blocks in flight.
    for args in SHARED:
        for reading in (True, False):
            p = subprocess.Popen([*program, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, env=env, start_new_session=True)
            feeder = threading.Thread(target=feed, args=(p.stdin, many), daemon=True)
            feeder.start()
            if reading:
                answers = 0
                while answers < 300_000:
                    piece = p.stdout.read1(1 << 16)
                    if not piece:
                        break
                    answers += piece.count(b"\n")
                check(f"{args} SIGTERM: the lines answered", answers, 300_000)
                feeder.join()
                p.stdin.write(b"1203990000.7\n")
                p.stdin.flush()
                check(f"{args} SIGTERM: a line after them answered", p.stdout.readline() in
                      (b"2008-02-26T10:40:00.700+09:00\n", b"2008- 2-26, 10:40: 0.700\n"), True)
            else:
                # Past its first block: the rest goes to its threads or second
                # process, and its output soon fills the pipe.
                deadline = time.monotonic() + 30
                while time.monotonic() < deadline:
                    with open(f"/proc/{p.pid}/io") as io:
                        read = int(next(line for line in io if line.startswith("rchar")).split()[1])
                    if read > 1 << 16:
                        break
                    time.sleep(0.01)
            p.send_signal(signal.SIGTERM)
            status = p.wait(timeout=300)
            how = "reading" if reading else "stuck writing"
            check(f"{args} SIGTERM, {how}: status", status, -signal.SIGTERM)
            check(f"{args} SIGTERM, {how}: nothing left", group_ends(p.pid), True)
            for stream in (p.stdin, p.stdout):
                try:
                    stream.close()
                except BrokenPipeError:
                    pass

    folder = os.open("/", os.O_RDONLY)
    r = run([], stdin=folder)
    os.close(folder)
    check("< /: status", r.returncode, 1)
    check("< /: output", r.stdout, b"")
    check("< /: message", r.stderr, b"kelvane-convert: read error: Is a directory\n")

# A reader that takes one line and goes: the default signal ends the program
# quietly; with SIGPIPE ignored it ends with status 1, as quietly.
lines = b"1203990000.7\n" * 200_000
for args, ignored in [(a, i) for a in ([], ["--iso", "--threads=3"]) for i in ((True,) if windows else (False, True))]:
    reader = subprocess.Popen(["head", "-n", "1"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    writer = subprocess.Popen([*program, *args], stdin=subprocess.PIPE, stdout=reader.stdin,
                              stderr=subprocess.PIPE, env=env, start_new_session=not windows,
                              preexec_fn=(lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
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
    how = f"{args} SIGPIPE ignored" if ignored else f"{args} SIGPIPE default"
    check(f"broken pipe, {how}: status", status, 1 if ignored else -signal.SIGPIPE)
    check(f"broken pipe, {how}: message", err, b"")
    check(f"broken pipe, {how}: the line read", first,
          b"2008-02-26T10:40:00.700+09:00\n" if args else b"2008- 2-26, 10:40: 0.700\n")
    if not windows:
        check(f"broken pipe, {how}: nothing left", group_ends(writer.pid), True)

r = run(["--to-seconds"], stdin=None, input=b"2008-02-26T10:40:00.7\nnope\n")
check("a failed line: status", r.returncode, 1)
check("a failed line: output", r.stdout, b"1203990000.7\n\n")
check("a failed line: message", r.stderr, b"kelvane-convert: line 2: 'nope' is not a date and time\n")
r = run(["--bogus"])
check("unknown option: status", r.returncode, 2)
# One line end for both streams of every build.
check("unknown option: LF alone", b"\r" in r.stderr, False)
check("unknown option: its message", r.stderr.split(b"\n")[0], b"kelvane-convert: unknown option '--bogus'")

# The dialog's line keeps the run-time's local time: a TZ it reads as the
# engine does gives no word; one the engine reads otherwise (a fixed
# offset, which glibc takes as UTC) is warned of, the line as the run-time
# makes it. A process of its own each: the run-time reads TZ once.
if not windows:
    for tz, line, warning in (
        ("Asia/Tokyo", b"1970- 1- 1,  9: 0: 5.  0\n", b""),
        ("+09:00", b"1970- 1- 1,  0: 0: 5.  0\n",
         b"kelvane-convert: warning: the run-time's local time, which the dialog's line keeps, is +00:00 now, "
         b"where TZ '+09:00' is +09:00; --iso converts in TZ\n"),
    ):
        done = subprocess.run([*program, "5"], capture_output=True, env=dict(os.environ, TZ=tz), timeout=300)
        check(f"the dialog's line in TZ={tz}", (done.returncode, done.stdout, done.stderr), (0, line, warning))

print(f"{checks - failures} passed, {failures} failed")
sys.exit(1 if failures else 0)
