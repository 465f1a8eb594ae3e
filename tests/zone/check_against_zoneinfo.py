#!/usr/bin/env python3
"""kelvane-convert --zone against Python's zoneinfo, which reads the same
zone files by code of its own: a sample of the zones, instants from the
year 0001 to 9999 and a day of minutes around each change from 1900 to
2040; then rules of the kinds zone files' footers hold, given to
kelvane-convert as the string and to zoneinfo as a file with only that
footer. Exits 1 when a line differs.

usage: check_against_zoneinfo.py KELVANE_CONVERT"""

import datetime
import io
import random
import struct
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

# Footers as zic writes them: month, week and day or Julian days, times of
# day past 24 hours and below 0, summer time all year, a negative saving,
# half hours. (This zoneinfo reads day n of "n/time" as day n - 1 and
# hours of three digits not at all, so neither is here.)
RULES = [
    "EST5EDT,M3.2.0,M11.1.0",
    "AEST-10AEDT,M10.1.0,M4.1.0/3",
    "NZST-12NZDT,M9.5.0,M4.1.0/3",
    "<-02>2<-01>,M3.5.0/-1,M10.5.0/0",
    "<-03>3<-02>,M3.5.0/-2,M10.5.0/-1",
    "IST-2IDT,M3.4.4/26,M10.5.0",
    "IST-1GMT0,M10.5.0,M3.5.0/1",
    "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",
    "<+0330>-3:30<+0430>,J79/24,J263/24",
    "EST5EDT4,0/0,J365/25",
    "<+13>-13<+14>,0/0,J365/25",
]


def footer_only(rule):
    header = b"TZif2" + bytes(15) + struct.pack(">6l", 0, 0, 0, 0, 1, 4)
    types = struct.pack(">lBB", 0, 0, 0) + b"UTC\0"
    return header + types + header + types + b"\n" + rule.encode() + b"\n"


rule_failures = rule_compared = inconsistent = 0
for rule in RULES:
    zone = zoneinfo.ZoneInfo.from_file(io.BytesIO(footer_only(rule)), key=rule)
    instants = list(range(1_546_300_800, 1_956_528_000, 3 * 3600 + 7))
    instants += [rng.randrange(-62_135_596_800 + 86_400, 253_402_300_799 - 86_400) for _ in range(300)]
    run = subprocess.run([program, "--zone", rule, "--format=%FT%T%:z %Z"], capture_output=True, text=True,
                         input="".join(f"{s}\n" for s in instants))
    got = run.stdout.split("\n")
    for k, s in enumerate(instants):
        local = (EPOCH + datetime.timedelta(seconds=s)).astimezone(zone)
        # Around a new year in summer time all year east of UTC this
        # zoneinfo shows a local time that its own offset does not give back.
        if local.replace(tzinfo=datetime.timezone.utc) - local.utcoffset() != EPOCH + datetime.timedelta(seconds=s):
            inconsistent += 1
            continue
        want = f"{local.isoformat()} {local.tzname()}"
        rule_compared += 1
        if got[k] != want:
            rule_failures += 1
            if rule_failures <= 20:
                print(f"FAILED {rule} {s}: got {got[k]!r}, zoneinfo {want!r}")
print(f"{rule_compared - rule_failures} passed, {rule_failures} failed ({len(RULES)} rules; "
      f"{inconsistent} where zoneinfo contradicts itself)")
failures += rule_failures
sys.exit(1 if failures else 0)
