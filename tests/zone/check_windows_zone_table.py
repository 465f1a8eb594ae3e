#!/usr/bin/env python3
"""The built-in table of Windows' zone keys against CLDR's windowsZones.json
itself (every key, every territory row, in order) and against the converter:
every zone it names is one --list-zones lists, and --zone KEY takes each
key, as its own row's first zone, and every tenth key in upper and lower
case too. With STEP, --zone for every STEP-th key only (a slow build).

usage: check_windows_zone_table.py WINDOWSZONES_JSON TABLE_CPP EXE [STEP]"""

import json
import re
import subprocess
import sys


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    source, table_cpp, exe = sys.argv[1:4]
    step = int(sys.argv[4]) if len(sys.argv) == 5 else 1
    cldr = {}
    with open(source, encoding="utf-8") as f:
        for entry in json.load(f)["supplemental"]["windowsZones"]["mapTimezones"]:
            row = entry["mapZone"]
            cldr.setdefault(row["_other"], []).append((row["_territory"], row["_type"].split()))

    text = open(table_cpp, encoding="utf-8").read()
    rows = re.findall(r'^    \{"([^"]*)", "([^"]*)"\},$', text, re.M)
    keys = re.findall(r'^    \{"([^"]*)", (\d+), (\d+)\},$', text, re.M)
    built = {key: [(t, z.split()) for t, z in rows[int(first):int(first) + int(n)]] for key, first, n in keys}
    problems = []
    if [k for k, _, _ in keys] != sorted(built, key=lambda k: (k.lower(), k)):
        problems.append("the keys are not sorted without case")
    if built != cldr:
        for key in sorted(set(built) | set(cldr)):
            if built.get(key) != cldr.get(key):
                problems.append(f"{key}: built {built.get(key)}, CLDR {cldr.get(key)}")

    known = set(subprocess.run([exe, "--list-zones"], capture_output=True, text=True, check=True).stdout.split())
    targets = {zone for key_rows in cldr.values() for _, zones in key_rows for zone in zones}
    for zone in sorted(targets - known):
        problems.append(f"CLDR's {zone} is no zone the engine knows")

    for n, (key, key_rows) in enumerate(sorted(cldr.items())):
        if n % step != 0:
            continue
        own = dict((t, z) for t, z in key_rows)["001"][0]
        for spelled in (key, key.upper(), key.lower()) if n % 10 == 0 else (key,):
            # A name that is also a zone's or a POSIX rule's keeps that meaning.
            if spelled in known or re.fullmatch(r"UTC[+-]\d\d", spelled, re.I):
                continue
            run = subprocess.run([exe, "--show-zone", "--zone", spelled], capture_output=True, text=True)
            first = run.stdout.splitlines()[:1]
            want = f'{own} (--zone, Windows key "{key}")'
            if run.returncode != 0 or first != [want]:
                problems.append(f"--zone {spelled!r}: exit {run.returncode}, {first} {run.stderr.strip()!r}")
    for problem in problems:
        print("PROBLEM", problem)
    print(f"{len(cldr)} keys, {sum(map(len, cldr.values()))} rows, {len(targets)} zones: {len(problems)} problems")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
