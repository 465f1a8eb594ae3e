#!/usr/bin/env python3
"""Checks a release ZIP: its programs for its width (the 32-bit ZIP both,
the 64-bit one the converter), the text, the PowerShell completion and the
notices of what they carry.

Usage: tools/check-package.py Kelvane-0.1.0-win32.zip | Kelvane-0.1.0-win64.zip
"""
import struct
import sys
import zipfile

# Windows' zone names come from CLDR, under Unicode's licence; libgcc and
# libstdc++ are linked in under GCC's run-time exception, mingw-w64's
# start-up code and threads under its own notices.
notices = {
    "licenses/tzdata.txt": b"public domain",
    "licenses/fast_float.txt": b"Permission is hereby granted",
    "licenses/unicode-cldr.txt": b"UNICODE LICENSE V3",
    "licenses/gcc-runtime.txt": b"GCC RUNTIME LIBRARY EXCEPTION",
    "licenses/mingw-w64.txt": b"winpthreads",
}
wide = sys.argv[1].endswith("-win64.zip")
programs = {"kelvane-convert.exe"} if wide else {"Kelvane.exe", "kelvane-convert.exe"}
machine_of = 0x8664 if wide else 0x14C
expected = programs | {"README.txt", "kelvane-convert.ps1"} | set(notices)
with zipfile.ZipFile(sys.argv[1]) as package:
    names = {name for name in package.namelist() if not name.endswith("/")}
    problems = [f"contents {sorted(names)} are not {sorted(expected)}"] if names != expected else []
    for name in sorted(names & programs):
        data = package.read(name)
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        machine = struct.unpack_from("<H", data, pe + 4)[0]
        if data[:2] != b"MZ" or data[pe:pe + 4] != b"PE\0\0" or machine != machine_of:
            problems.append(f"{name} is not a {'64-bit x86-64' if wide else '32-bit x86'} Windows program")
    if "README.txt" in names and b"kelvane-convert" not in package.read("README.txt"):
        problems.append("README.txt does not describe kelvane-convert")
    if "kelvane-convert.ps1" in names and b"Register-ArgumentCompleter" not in package.read("kelvane-convert.ps1"):
        problems.append("kelvane-convert.ps1 registers no completion")
    for name, words in notices.items():
        if name in names and words not in package.read(name):
            problems.append(f"{name} does not say {words.decode()!r}")
for problem in problems:
    print("PROBLEM", problem)
print(f"{sys.argv[1]}: {len(problems)} problems")
sys.exit(1 if problems else 0)
