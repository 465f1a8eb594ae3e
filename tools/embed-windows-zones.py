#!/usr/bin/env python3
"""Writes the C++ source of the table from Windows' zone keys to IANA zones,
made from CLDR's windowsZones.json (cldr-core, kept in third_party/): each
key with its rows in the file's
order, a row's territory and its zones as CLDR lists them (the first is the
territory's own), the keys sorted as Windows compares them (ASCII letters
without case). The same file gives the same bytes.

usage: embed-windows-zones.py WINDOWSZONES_JSON OUTPUT.cpp"""

import json
import os
import sys


def read_table(path):
    """(key -> [(territory, [zones])], the data's version)."""
    with open(path, encoding="utf-8") as f:
        supplemental = json.load(f)["supplemental"]
    table = {}
    for entry in supplemental["windowsZones"]["mapTimezones"]:
        row = entry["mapZone"]
        table.setdefault(row["_other"], []).append((row["_territory"], row["_type"].split()))
    return table, f"CLDR {supplemental['version']['_cldrVersion']}"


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
        f"// Made by tools/embed-windows-zones.py from CLDR's windowsZones.json ({versions}); not kept in the sources.",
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
