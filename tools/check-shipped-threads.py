#!/usr/bin/env python3
"""Runs a shipped kelvane-convert.exe on a file large enough for threads
(4.5 MB of sorted counts, --iso in New York), by default (a thread a core),
with --threads=4 and with --threads=1, and fails unless all three give the
same bytes, and those of the native build given.

usage: check-shipped-threads.py RUNNER EXE NATIVE_KELVANE_CONVERT"""

import os
import subprocess
import sys
import tempfile


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    runner, exe, native = sys.argv[1:]
    options = ["--iso", "--precision=ms", "--zone", "America/New_York"]
    # 300,000 lines a tenth of a second or so apart, across a clock change.
    lines = [f"{1225594800 + k * 7 // 10}.{k * 37 % 1000:03d}\n" for k in range(300_000)]
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("".join(lines))
        path = f.name
    try:
        size = os.path.getsize(path)
        outputs = {}
        for name, command in (("native", [native, *options]), ("default", [runner, exe, *options]),
                              ("--threads=4", [runner, exe, *options, "--threads=4"]),
                              ("--threads=1", [runner, exe, *options, "--threads=1"])):
            with open(path, "rb") as stdin:
                run = subprocess.run(command, stdin=stdin, capture_output=True, timeout=800)
            if run.returncode != 0:
                print(f"{name}: exit status {run.returncode}: {run.stderr.decode(errors='replace').strip()}")
                return 1
            outputs[name] = run.stdout
    finally:
        os.unlink(path)
    failures = 0
    for name, out in outputs.items():
        if out != outputs["native"]:
            print(f"{name}: {len(out)} bytes differ from the native build's {len(outputs['native'])}")
            failures += 1
    print(f"{len(lines)} lines, {size} bytes: {len(outputs)} runs, {failures} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
