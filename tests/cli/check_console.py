#!/usr/bin/env python3
"""The Windows converter on a console, under Wine on a pseudo-terminal, in a
UTF-8 and in an EUC-KR terminal (Korean Windows' code page 949): Korean
text from a format, a message on standard error and a line typed in come
out as the terminal's own characters; into a file and a pipe, the same
UTF-8 bytes as the native build's.

Wine reads a terminal's charset from the locale, so the EUC-KR one is made
with localedef into LOCALES (a folder of the build's), for LOCPATH; the
arguments are given in the terminal's charset, as a user there types them.

usage: check_console.py RUNNER EXE NATIVE_KELVANE_CONVERT LOCALES"""

import os
import re
import select
import subprocess
import sys
import tempfile
import time

TERMINALS = [("C.UTF-8", "utf-8"), ("ko_KR.EUC-KR", "euc_kr")]


def on_terminal(command, env, typed=None, want=None, timeout=120):
    """What the terminal shows, control sequences and CRs left out; with
    `typed`, sent as keys (Enter is CR) once it runs, and the program ended
    once `want` shows."""
    master, slave = os.openpty()
    process = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave, env=env, close_fds=True)
    os.close(slave)
    shown = b""
    deadline = time.monotonic() + timeout
    sent = typed is None
    try:
        while time.monotonic() < deadline:
            if not sent and time.monotonic() > deadline - timeout + 2:
                os.write(master, typed)
                sent = True
            ready, _, _ = select.select([master], [], [], 0.2)
            if ready:
                try:
                    chunk = os.read(master, 65536)
                except OSError:
                    break  # the program has ended and closed the terminal
                if not chunk:
                    break
                shown += chunk
            clean = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", shown).replace(b"\r", b"")
            if want is not None and want in clean:
                break
            if want is None and process.poll() is not None and not ready:
                break
    finally:
        if process.poll() is None:
            process.kill()
        process.wait()
        os.close(master)
    return re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", shown).replace(b"\r", b"")


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    runner, exe, native, locales = sys.argv[1:]
    os.makedirs(locales, exist_ok=True)
    if not os.path.isdir(os.path.join(locales, "ko_KR.EUC-KR")):
        subprocess.run(["localedef", "-i", "ko_KR", "-f", "EUC-KR", os.path.join(locales, "ko_KR.EUC-KR")],
                       check=True)
    problems = []
    fmt = "%Y년 %m월"
    for locale, charset in TERMINALS:
        env = dict(os.environ, LOCPATH=locales, LC_ALL=locale, LANG=locale)
        env.pop("TZ", None)
        # Wine takes the command line in the terminal's charset, as typed there.
        args = [os.fsencode(a) for a in (runner, exe)]
        shown = on_terminal(args + [b"--zone", b"UTC", b"--format", fmt.encode(charset), b"0"], env)
        want = "1970년 01월\n".encode(charset)
        if want not in shown:
            problems.append(f"{locale}: the format shows {shown!r}, not {want!r}")
        shown = on_terminal(args + [b"--iso", "한x".encode(charset)], env)
        want = "argument 1: '한x' is not a number of seconds".encode(charset)
        if want not in shown:
            problems.append(f"{locale}: the message shows {shown!r}, without {want!r}")
        want = "x 2023-11-14T22:13:20+00:00 한\n".encode(charset)
        shown = on_terminal(args + [b"--in-text", b"--zone", b"UTC"], env, typed="x 1700000000 한\r".encode(charset),
                            want=want)
        if want not in shown:
            problems.append(f"{locale}: the line typed gives {shown!r}, without {want!r}")

    # Files and pipes: UTF-8 bytes, as on Linux, a byte that is not UTF-8
    # kept as it is.
    env = dict(os.environ, LOCPATH=locales, LC_ALL="ko_KR.EUC-KR", LANG="ko_KR.EUC-KR")
    text = b"x 1700000000 \xed\x95\x9c \xff\n"
    want = subprocess.run([native, "--in-text", "--zone", "UTC"], input=text, capture_output=True).stdout
    got = subprocess.run([runner, exe, "--in-text", "--zone", "UTC"], input=text, capture_output=True, env=env).stdout
    if got != want:
        problems.append(f"--in-text through pipes gives {got!r}, not {want!r}")
    with tempfile.TemporaryFile() as out:
        subprocess.run([runner, exe, "--in-text", "--zone", "UTC"], input=text, stdout=out, env=env)
        out.seek(0)
        got = out.read()
    if got != want:
        problems.append(f"--in-text into a file gives {got!r}, not {want!r}")

    for problem in problems:
        print("PROBLEM", problem)
    print(f"{len(TERMINALS)} terminals: {len(problems)} problems")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
