#!/usr/bin/env python3
"""kelvane-convert --zone against Python's zoneinfo, which reads the same
zone files by code of its own: a sample of the zones, instants from the
year 0001 to 9999 and a day of minutes around each change from 1900 to
2040. Exits 1 when a line differs.

usage: check_against_zoneinfo.py KELVANE_CONVERT"""

import datetime
import random
import subprocess
import sys
import zoneinfo

program = sys.argv[1]
EPOCH = datetime.datetime(1970, 1, 1, tzinfo=datetime.timezone.utc)
names = subprocess.run([program, "--list-zones"], capture_output=True, check=True, text=True).stdout.split()
rng = random.Random(20081226)
failures = compared = 0
for name in names[::6]:
    zone = zoneinfo.ZoneInfo(name)
    instants = [rng.randrange(-62_135_596_800 + 86_400, 253_402_300_799 - 86_400) for _ in range(300)]
    t = -2_208_988_800
    while t < 2_208_988_800:
        if (EPOCH + datetime.timedelta(seconds=t)).astimezone(zone).utcoffset() != \
                (EPOCH + datetime.timedelta(seconds=t + 86_400)).astimezone(zone).utcoffset():
            instants += range(t, t + 86_400, 1_800)
        t += 86_400
    run = subprocess.run([program, "--zone", name, "--iso", "--precision=s"], capture_output=True, text=True,
                         input="".join(f"{s}\n" for s in instants))
    got = run.stdout.split("\n")
    for k, s in enumerate(instants):
        want = (EPOCH + datetime.timedelta(seconds=s)).astimezone(zone).isoformat()
        compared += 1
        if got[k] != want:
            failures += 1
            if failures <= 20:
                print(f"FAILED {name} {s}: got {got[k]!r}, zoneinfo {want!r}")
print(f"{compared - failures} passed, {failures} failed ({len(names[::6])} zones)")
sys.exit(1 if failures else 0)
