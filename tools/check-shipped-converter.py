#!/usr/bin/env python3
"""Runs a shipped kelvane-convert.exe once on a file of texts and compares
its lines with the expected ones; the zone comes from TZ.

usage: check-shipped-converter.py RUNNER EXE TEXTS EXPECTED [OPTION ...]"""

import subprocess
import sys
import time


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    runner, exe, texts_path, expected_path, *options = sys.argv[1:]
    with open(texts_path, "rb") as f:
        texts_bytes = f.read()
    # Lines as bytes, split at LF only: a line may hold CR or bytes that are
    # not UTF-8, which must come back as they are.
    with open(expected_path, "rb") as f:
        expected = f.read().split(b"\n")
    if expected and expected[-1] == b"":
        expected.pop()
    # Shown in messages only (UTF-16 input shows as replacement characters).
    texts = texts_bytes.decode(errors="replace").split("\n")[: len(expected)]
    started = time.monotonic()
    run = subprocess.run([runner, exe, *options], input=texts_bytes, capture_output=True, timeout=800)
    seconds = time.monotonic() - started
    got = run.stdout.split(b"\n")
    if got and got[-1] == b"":
        got.pop()
    failures = 0
    if run.returncode != 0:
        print(f"exit status {run.returncode}: {run.stderr.decode(errors='replace').strip()}")
        failures += 1
    for i, want in enumerate(expected):
        line = got[i] if i < len(got) else b"(no line)"
        if line != want:
            shown = [x.decode(errors="replace") for x in (line, want)]
            print(f"\u00ab{texts[i]}\u00bb {' '.join(options)}: got \u00ab{shown[0]}\u00bb, expected \u00ab{shown[1]}\u00bb")
            failures += 1
    if len(got) > len(expected):
        print(f"{len(got) - len(expected)} lines more than expected")
        failures += 1
    print(f"{len(expected)} lines, {failures} wrong, {seconds:.0f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
