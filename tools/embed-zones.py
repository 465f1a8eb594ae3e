#!/usr/bin/env python3
"""Writes the C++ source of the zone database built into the Windows
converter: each zone's 64-bit TZif data and footer (the 32-bit part, which
the engine does not read, left out), zones with the same data stored once,
the names sorted, and tzdata's version. The same tzdata gives the same bytes.

usage: embed-zones.py ZONEINFO_DIR OUTPUT.cpp"""

import os
import struct
import sys


def v2_only(data):
    """The file with an empty 32-bit part; None for what is not version 2+."""
    if len(data) < 44 or data[:4] != b"TZif" or data[4] == 0:
        return None
    isut, isstd, leap, time, typ, char = struct.unpack(">6l", data[20:44])
    v1 = 44 + time * 5 + typ * 6 + char + leap * 8 + isstd + isut
    header = data[:5] + bytes(15) + bytes(24)
    return header + data[v1:]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    root, output = sys.argv[1:]
    zones = {}
    for folder, dirs, files in os.walk(root, followlinks=False):
        rel_folder = os.path.relpath(folder, root)
        if rel_folder in ("posix", "right"):
            dirs[:] = []
            continue
        dirs.sort()
        for name in files + [d for d in dirs if os.path.islink(os.path.join(folder, d))]:
            rel = os.path.normpath(os.path.join(rel_folder, name)).replace(os.sep, "/")
            if rel in ("posixrules", "localtime"):
                continue
            path = os.path.join(folder, name)
            if not os.path.isfile(path):
                continue
            with open(path, "rb") as f:
                data = v2_only(f.read())
            if data is not None:
                zones[rel] = data
    version = ""
    try:
        with open(os.path.join(root, "tzdata.zi"), encoding="utf-8") as f:
            first = f.readline().strip()
            if first.startswith("# version "):
                version = first[len("# version "):]
    except OSError:
        pass

    blob = bytearray()
    where = {}
    entries = []
    for name in sorted(zones):
        data = zones[name]
        if data not in where:
            where[data] = len(blob)
            blob += data
        entries.append((name, where[data], len(data)))

    lines = [
        f"// Made by tools/embed-zones.py from tzdata {version or '(no version)'}; not kept in the sources.",
        '#include "time/zone/embedded_zones.h"',
        "",
        "namespace kelvane::zone::embedded {",
        "",
        f'const char kVersion[] = "{version}";',
        f"const std::size_t kDataSize = {len(blob)};",
        "const unsigned char kData[] = {",
    ]
    for k in range(0, len(blob), 24):
        lines.append("    " + ",".join(str(b) for b in blob[k:k + 24]) + ",")
    lines += ["};", f"const std::size_t kEntryCount = {len(entries)};", "const Entry kEntries[] = {"]
    for name, offset, size in entries:
        lines.append(f'    {{"{name}", {offset}, {size}}},')
    lines += ["};", "", "}  // namespace kelvane::zone::embedded", ""]
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
