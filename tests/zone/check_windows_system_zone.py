#!/usr/bin/env python3
"""The Windows converter without --zone or TZ, under Wine with the host in
each zone: the zone Windows reports, mapped and checked, and its history
against Python's zoneinfo.

Wine takes the host's zone from the TZ of each Wine process's Linux
environment (not the wineserver's) and works out the Windows key from this
year's rules; a batch file empties TZ inside the Windows process, so the
converter sees none and asks Windows.

With --one-start (the shipped 32-bit converter, a minute a start), one
zone's history only, in one start.

usage: check_windows_system_zone.py [--one-start] RUNNER EXE [ZONE ...]"""

import datetime
import os
import subprocess
import sys
import tempfile
import zoneinfo

# Zones Wine names rightly: for Paris it says "Central Europe Standard Time"
# and for Dublin "W. Central Africa Standard Time", whose zones agree this
# year only.
KEYS = {
    "America/New_York": ("America/New_York", "Eastern Standard Time"),
    "Asia/Kolkata": ("Asia/Calcutta", "India Standard Time"),
    "Asia/Tokyo": ("Asia/Tokyo", "Tokyo Standard Time"),
}
# Where the run-time applied this year's rule to every year; then the years
# of the engine's history, each in winter and summer.
INSTANTS = [1111320000, 1543622400, 1300000000] + [
    int(datetime.datetime(year, month, 15, 12, tzinfo=datetime.timezone.utc).timestamp())
    for year in (1900, 1969, 1987, 2005, 2040)
    for month in (1, 7)
]


def expected_iso(seconds, zone):
    local = datetime.datetime.fromtimestamp(seconds, datetime.timezone.utc).astimezone(zoneinfo.ZoneInfo(zone))
    return local.isoformat()


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main():
    args = sys.argv[1:]
    one_start = args[:1] == ["--one-start"]
    args = args[1:] if one_start else args
    if len(args) < 2:
        sys.exit(__doc__)
    runner, exe = args[:2]
    zones = args[2:] or list(KEYS)
    exe = windows_path(exe)
    problems = 0
    with tempfile.TemporaryDirectory() as folder:
        batch = os.path.join(folder, "zone.cmd")
        with open(batch, "w", newline="\r\n") as f:
            f.write("@echo off\nset TZ=\n")
            if not one_start:
                f.write(f'"{exe}" --show-zone\n')
            f.write(f'"{exe}" --iso --precision=s -- {" ".join(map(str, INSTANTS))}\n')
            if not one_start:
                f.write(f'"{exe}" --show-zone --zone "india STANDARD time"\n')
        for host in zones:
            name, key = KEYS[host]
            env = dict(os.environ, TZ=host, KELVANE_WINE="/usr/lib/wine/wine64")
            run = subprocess.run([runner, "cmd", "/c", windows_path(batch)], env=env, capture_output=True,
                                 timeout=600)
            got = run.stdout.decode("utf-8", "replace").splitlines()
            want = [expected_iso(t, host) for t in INSTANTS]
            if not one_start:
                want.insert(0, f'{name} (the system\'s zone, Windows key "{key}", territory US)')
                want.append('Asia/Calcutta (--zone, Windows key "India Standard Time")')
            # The lines of "now" change with the day; only their form is held.
            shown = [line for line in got if not line.startswith("now ")]
            nows = [line for line in got if line.startswith("now ")]
            print(f"{host}: {got[0] if got else '(nothing)'}")
            if shown != want or len(nows) != (0 if one_start else 2) or run.returncode != 0 or run.stderr.strip():
                problems += 1
                print(f"PROBLEM in {host}: exit {run.returncode}, stderr {run.stderr!r}")
                for k in range(max(len(shown), len(want))):
                    a = shown[k] if k < len(shown) else "(none)"
                    b = want[k] if k < len(want) else "(none)"
                    if a != b:
                        print(f"  got  {a}\n  want {b}")
    print(f"{len(zones)} zones, {len(INSTANTS)} instants each: {problems} problems")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
