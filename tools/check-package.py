#!/usr/bin/env python3
"""Checks the release ZIP: exactly the two 32-bit programs, the text and the
notices of what they carry.

Usage: tools/check-package.py Kelvane-0.1.0-win32.zip
"""
import struct
import sys
import zipfile

# Windows' zone names come from CLDR, under Unicode's licence.
notices = {
    "licenses/tzdata.txt": b"public domain",
    "licenses/fast_float.txt": b"Permission is hereby granted",
    "licenses/unicode-cldr.txt": b"UNICODE LICENSE V3",
}
expected = {"Kelvane.exe", "kelvane-convert.exe", "README.txt"} | set(notices)
with zipfile.ZipFile(sys.argv[1]) as package:
    names = {name for name in package.namelist() if not name.endswith("/")}
    problems = [f"contents {sorted(names)} are not {sorted(expected)}"] if names != expected else []
    for name in sorted(names & {"Kelvane.exe", "kelvane-convert.exe"}):
        data = package.read(name)
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        machine = struct.unpack_from("<H", data, pe + 4)[0]
        if data[:2] != b"MZ" or data[pe:pe + 4] != b"PE\0\0" or machine != 0x14C:
            problems.append(f"{name} is not a 32-bit x86 Windows program")
    if "README.txt" in names and b"kelvane-convert" not in package.read("README.txt"):
        problems.append("README.txt does not describe kelvane-convert")
    for name, words in notices.items():
        if name in names and words not in package.read(name):
            problems.append(f"{name} does not say {words.decode()!r}")
for problem in problems:
    print("PROBLEM", problem)
print(f"{sys.argv[1]}: {len(problems)} problems")
sys.exit(1 if problems else 0)
