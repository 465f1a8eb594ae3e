#!/usr/bin/env python3
"""Writes text/unicode_word.inc: the ranges of code points whose Unicode
general category is a letter, a mark or a number (L*, M*, N*), from
Python's unicodedata, for --in-text's rule that a count does not stand
inside a word: glued to any of them, in any script, it is part of it.

usage: make-word-table.py OUTPUT"""

import sys
import unicodedata

ranges = []
for code in range(0x80, 0x110000):
    if unicodedata.category(chr(code))[0] in "LMN":
        if ranges and ranges[-1][1] == code - 1:
            ranges[-1][1] = code
        else:
            ranges.append([code, code])
with open(sys.argv[1], "w", encoding="utf-8", newline="\n") as f:
    f.write(f"// Made by tools/make-word-table.py from Unicode {unicodedata.unidata_version}: "
            "letters, marks and numbers (L*, M*, N*) from U+0080 on, as first and last code points.\n")
    for first, last in ranges:
        f.write(f"{{0x{first:X}, 0x{last:X}}},\n")
print(len(ranges), "ranges")
