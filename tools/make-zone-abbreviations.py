#!/usr/bin/env python3
"""Writes text/zone_abbreviations.inc: every alphabetic abbreviation the
zones of a TZif directory use, sorted, as C++ string literals.

    tools/make-zone-abbreviations.py /usr/share/zoneinfo > text/zone_abbreviations.inc
"""
import os
import struct
import sys


def abbreviations(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"TZif":
        return set()
    counts = struct.unpack(">6l", data[20:44])
    isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt = counts
    start = 44 + timecnt * 5 + typecnt * 6
    chars = data[start:start + charcnt]
    return {a.decode("ascii") for a in chars.split(b"\0") if a and a.isalpha()}


def main():
    root = sys.argv[1]
    found = set()
    for directory, _, files in os.walk(root):
        if os.path.basename(directory) in ("posix", "right"):
            continue
        for name in files:
            found |= abbreviations(os.path.join(directory, name))
    print("// Made by tools/make-zone-abbreviations.py from tzdata's TZif files.")
    for a in sorted(found):
        print(f'"{a}",')


if __name__ == "__main__":
    main()
