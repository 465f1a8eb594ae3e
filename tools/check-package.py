#!/usr/bin/env python3
"""Checks the release ZIP: exactly the two 32-bit programs and the text.

Usage: tools/check-package.py Kelvane-0.1.0-win32.zip
"""
import struct
import sys
import zipfile

expected = {"Kelvane.exe", "kelvane-convert.exe", "README.txt", "CLDR-LICENSE.txt"}
with zipfile.ZipFile(sys.argv[1]) as package:
    names = set(package.namelist())
    problems = [f"contents {sorted(names)} are not {sorted(expected)}"] if names != expected else []
    for name in sorted(names & {"Kelvane.exe", "kelvane-convert.exe"}):
        data = package.read(name)
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        machine = struct.unpack_from("<H", data, pe + 4)[0]
        if data[:2] != b"MZ" or data[pe:pe + 4] != b"PE\0\0" or machine != 0x14C:
            problems.append(f"{name} is not a 32-bit x86 Windows program")
    if "README.txt" in names and b"kelvane-convert" not in package.read("README.txt"):
        problems.append("README.txt does not describe kelvane-convert")
    # Windows' zone names come from CLDR, under its licence.
    if "CLDR-LICENSE.txt" in names and b"Unicode-DFS-2016" not in package.read("CLDR-LICENSE.txt"):
        problems.append("CLDR-LICENSE.txt is not CLDR's licence notice")
for problem in problems:
    print("PROBLEM", problem)
print(f"{sys.argv[1]}: {len(problems)} problems")
sys.exit(1 if problems else 0)
