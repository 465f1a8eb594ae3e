#!/usr/bin/env python3
"""Writes the C++ source of the table from Windows' zone keys to IANA zones,
made from CLDR's windowsZones.xml: each key with its rows in the file's
order, a row's territory and its zones as CLDR lists them (the first is the
territory's own), the keys sorted as Windows compares them (ASCII letters
without case). The same file gives the same bytes.

usage: embed-windows-zones.py WINDOWSZONES_XML OUTPUT.cpp"""

import os
import sys
import xml.etree.ElementTree as ET


def read_table(path):
    """(key -> [(territory, [zones])], the data's versions)."""
    root = ET.parse(path).getroot()
    table = {}
    versions = ""
    for timezones in root.iter("mapTimezones"):
        versions = f"Windows {timezones.get('otherVersion', '?')}, tzdata {timezones.get('typeVersion', '?')}"
        for row in timezones.iter("mapZone"):
            table.setdefault(row.get("other"), []).append((row.get("territory"), row.get("type").split()))
    return table, versions


def quoted(text):
    if any(c in text for c in '"\\\n') or not text.isascii():
        sys.exit(f"embed-windows-zones.py: unexpected name {text!r}")
    return f'"{text}"'


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, output = sys.argv[1:]
    table, versions = read_table(source)
    lines = [
        f"// Made by tools/embed-windows-zones.py from CLDR's windowsZones.xml ({versions}); not kept in the sources.",
        '#include "time/zone/windows_zone_table.h"',
        "",
        "namespace kelvane::zone::windows {",
        "",
        f"const char kTableVersion[] = {quoted(versions)};",
        "const Row kRows[] = {",
    ]
    keys = []
    count = 0
    for key in sorted(table, key=lambda k: (k.lower(), k)):
        rows = table[key]
        keys.append((key, count, len(rows)))
        for territory, zones in rows:
            lines.append(f"    {{{quoted(territory)}, {quoted(' '.join(zones))}}},")
        count += len(rows)
    lines += ["};", f"const std::size_t kRowCount = {count};", "const Key kKeys[] = {"]
    for key, first, n in keys:
        lines.append(f"    {{{quoted(key)}, {first}, {n}}},")
    lines += ["};", f"const std::size_t kKeyCount = {len(keys)};", "", "}  // namespace kelvane::zone::windows", ""]
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
