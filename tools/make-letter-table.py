#!/usr/bin/env python3
"""Writes time/unicode_letters.inc: the ranges of code points whose
Unicode general category is a letter (L*), from Python's unicodedata, for
--in-text's rule that a count does not stand inside a word.

usage: make-letter-table.py OUTPUT"""

import sys
import unicodedata

ranges = []
for code in range(0x80, 0x110000):
    if unicodedata.category(chr(code)).startswith("L"):
        if ranges and ranges[-1][1] == code - 1:
            ranges[-1][1] = code
        else:
            ranges.append([code, code])
with open(sys.argv[1], "w", encoding="utf-8", newline="\n") as f:
    f.write(f"// Made by tools/make-letter-table.py from Unicode {unicodedata.unidata_version}: "
            "the letters (L*) from U+0080 on, as first and last code points.\n")
    for first, last in ranges:
        f.write(f"{{0x{first:X}, 0x{last:X}}},\n")
print(len(ranges), "ranges")
