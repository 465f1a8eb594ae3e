#!/usr/bin/env python3
"""Checks a release ZIP: everything in one folder of the ZIP's own name; its
programs for its width (the 32-bit ZIP both, the 64-bit one the converter);
the README, true to that ZIP; the manual as a page; the PowerShell
completion; Kelvane's licence and the notices of what the programs carry.

Usage: tools/check-package.py Kelvane-0.1.0-win32.zip | Kelvane-0.1.0-win64.zip
"""
import html.parser
import os
import re
import struct
import sys
import zipfile

import pefile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Windows' zone names come from CLDR, under Unicode's licence; libgcc and
# libstdc++ are linked in under GCC's run-time exception, mingw-w64's
# start-up code and threads under its own notices, zlib under its own.
notices = {
    "licenses/tzdata.txt": b"public domain",
    "licenses/fast_float.txt": b"Permission is hereby granted",
    "licenses/unicode-cldr.txt": b"UNICODE LICENSE V3",
    "licenses/zlib.txt": b"Jean-loup Gailly and Mark Adler",
    "licenses/gcc-runtime.txt": b"GCC RUNTIME LIBRARY EXCEPTION",
    "licenses/mingw-w64.txt": b"winpthreads",
}
# What Windows itself ships: a program that needs any other DLL (zlib's,
# MinGW's run-time) does not start from the unpacked folder.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "msvcrt.dll", "advapi32.dll"}
# What each mode's first example in the README starts with; --in-text's
# text comes by a pipe.
examples = ["--iso", "--format", "--in-text", "--in-text --dates", "--in-text --dates --merge", "--to-seconds",
            "--epoch=", "--id=", "--zone '"]


class Page(html.parser.HTMLParser):
    """The headings and links of an HTML page, and whether its tags close."""

    def __init__(self):
        super().__init__()
        self.open, self.headings, self.links, self.text, self.unclosed = [], [], [], None, []

    def handle_starttag(self, tag, attrs):
        if tag in ("meta", "br", "hr", "img", "input", "link"):
            return
        self.open.append(tag)
        if re.fullmatch(r"h[1-6]", tag):
            self.text = ""
        href = dict(attrs).get("href")
        if tag == "a" and href:
            self.links.append(href)

    def handle_endtag(self, tag):
        if not self.open or self.open[-1] != tag:
            self.unclosed.append(tag)
            return
        self.open.pop()
        if re.fullmatch(r"h[1-6]", tag) and self.text is not None:
            self.headings.append(self.text.strip())
            self.text = None

    def handle_data(self, data):
        if self.text is not None:
            self.text += data


def check_readme(data, names, wide, problems):
    if b"\n" in data.replace(b"\r\n", b"") or not data.endswith(b"\r\n"):
        problems.append("README.txt has line ends other than CR LF")
    text = data.decode("utf-8").replace("\r\n", "\n")
    sections = dict(re.findall(r"^([A-Z][A-Z ]+)\n((?:(?:    .*)?\n)*)", text, re.M))
    for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "EXAMPLES", "COMPLETION", "FILES", "LICENCE"):
        if section not in sections:
            problems.append(f"README.txt has no section {section}")
    listed = set(re.findall(r"^    (\S+)\s", sections.get("FILES", ""), re.M))
    listed = {name.replace("\\", "/") for name in listed if "." in name and not name.endswith(":")}
    for name in sorted(names - listed):
        problems.append(f"README.txt's FILES does not name {name}")
    for name in sorted(listed - names):
        problems.append(f"README.txt's FILES names {name}, which the ZIP does not hold")
    lead = sections.get("NAME", "") + sections.get("SYNOPSIS", "") + sections.get("DESCRIPTION", "")
    first = lead.strip().split()[0] if lead.strip() else ""
    if wide:
        if re.search(r"^    Kelvane\.exe", lead, re.M) or first != "kelvane-convert.exe":
            problems.append("the 64-bit README leads with Kelvane.exe, which it does not hold")
    elif first != "Kelvane.exe":
        problems.append("the 32-bit README does not lead with the dialog")
    shown = sections.get("EXAMPLES", "")
    commands = re.findall(r"^        PS> (?:'.*' \| )?\.\\kelvane-convert (.*)$", shown, re.M)
    piped = re.findall(r"^        PS> '.*' \| \.\\kelvane-convert (.*)$", shown, re.M)
    if not any("--in-text" in command for command in piped):
        problems.append("README.txt shows no text piped into --in-text")
    if not any(not re.search(r"--[a-z]", command) for command in commands):
        problems.append("README.txt shows no example of the dialog's line")
    for start in examples:
        if not any(start in command for command in commands):
            problems.append(f"README.txt shows no example of {start.strip()}")
    if not re.search(r"--zone '[^']* Standard Time'", shown):
        problems.append("README.txt shows no zone by its Windows key")
    if "Unblock-File .\\kelvane-convert.ps1" not in sections.get("COMPLETION", ""):
        problems.append("README.txt does not say to unblock the completion script")


def main():
    path = sys.argv[1]
    wide = path.endswith("-win64.zip")
    top = os.path.basename(path)[: -len(".zip")] + "/"
    programs = {"kelvane-convert.exe"} if wide else {"Kelvane.exe", "kelvane-convert.exe"}
    machine_of = 0x8664 if wide else 0x14C
    expected = programs | {"README.txt", "LICENSE.txt", "kelvane-convert.html", "kelvane-convert.ps1"} | set(notices)
    problems = []
    with zipfile.ZipFile(path) as package:
        entries = package.namelist()
        loose = [name for name in entries if not name.startswith(top)]
        if loose:
            problems.append(f"entries outside the folder {top}: {loose}")
        names = {name[len(top):] for name in entries if name.startswith(top) and not name.endswith("/")}

        def read(name):
            return package.read(top + name)

        if names != expected:
            problems.append(f"contents {sorted(names)} are not {sorted(expected)}")
        for name in sorted(names & programs):
            data = read(name)
            pe = struct.unpack_from("<I", data, 0x3C)[0]
            machine = struct.unpack_from("<H", data, pe + 4)[0]
            if data[:2] != b"MZ" or data[pe:pe + 4] != b"PE\0\0" or machine != machine_of:
                problems.append(f"{name} is not a {'64-bit x86-64' if wide else '32-bit x86'} Windows program")
                continue
            image = pefile.PE(data=data, fast_load=True)
            image.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
            dlls = sorted(entry.dll.decode().lower() for entry in getattr(image, "DIRECTORY_ENTRY_IMPORT", []))
            extra = [dll for dll in dlls if dll not in SYSTEM_DLLS]
            if extra:
                problems.append(f"{name} imports {extra}, which Windows does not ship")
            # zlib (its inflate's notice) is the converter's alone.
            if name == "Kelvane.exe" and b" inflate 1." in data:
                problems.append("Kelvane.exe carries zlib")
        if "README.txt" in names:
            check_readme(read("README.txt"), names, wide, problems)
        if "kelvane-convert.ps1" in names and b"Register-ArgumentCompleter" not in read("kelvane-convert.ps1"):
            problems.append("kelvane-convert.ps1 registers no completion")
        if "LICENSE.txt" in names:
            with open(os.path.join(ROOT, "LICENSE"), "rb") as f:
                if read("LICENSE.txt") != f.read():
                    problems.append("LICENSE.txt is not the tree's LICENSE")
        if "kelvane-convert.html" in names:
            page = Page()
            page.feed(read("kelvane-convert.html").decode("utf-8"))
            page.close()
            with open(os.path.join(ROOT, "docs", "kelvane-convert.md"), encoding="utf-8") as f:
                manual = re.sub(r"```.*?```", "", f.read(), flags=re.S)
            headings = [re.sub(r"`", "", h) for h in re.findall(r"^#{1,6} (.+)$", manual, re.M)]
            if page.unclosed or page.open:
                problems.append(f"kelvane-convert.html does not close {page.unclosed or page.open}")
            if page.headings != headings:
                problems.append(f"kelvane-convert.html's headings {page.headings[:5]}... are not the manual's")
            for link in page.links:
                if not re.match(r"[a-z]+:|#", link) and link.split("#")[0] not in names:
                    problems.append(f"kelvane-convert.html links to {link}, which the ZIP does not hold")
        for name, words in notices.items():
            if name in names and words not in read(name):
                problems.append(f"{name} does not say {words.decode()!r}")
    for problem in problems:
        print("PROBLEM", problem)
    print(f"{path}: {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
