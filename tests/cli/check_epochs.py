#!/usr/bin/env python3
"""Every epoch of kelvane-convert --epoch against Python's own datetime
arithmetic: random counts over each epoch's years to ISO 8601 in UTC, and the
same instants back through --to-seconds --epoch. GPS's leap seconds come from
the same leap-seconds.list, read here by code of its own.

usage: check_epochs.py KELVANE_CONVERT"""

import os
import random
import subprocess
import sys
from datetime import datetime, timedelta
from fractions import Fraction

UNIX = datetime(1970, 1, 1)
FIRST, LAST = datetime(1, 1, 1), datetime(9999, 12, 31, 23, 59, 59)

# name: (start, unit in seconds, first count, last count, digits written below the unit's point)
INSTANT_EPOCHS = {
    "unix": (UNIX, Fraction(1), None, None, 9),
    "filetime": (datetime(1601, 1, 1), Fraction(1, 10**7), 1, None, 0),
    "ticks": (datetime(1, 1, 1), Fraction(1, 10**7), 0, None, 0),
    "webkit": (datetime(1601, 1, 1), Fraction(1, 10**6), 0, None, 0),
    "cocoa": (datetime(2001, 1, 1), Fraction(1), None, None, 9),
    "hfs": (datetime(1904, 1, 1), Fraction(1), None, None, 9),
    "ntp": (datetime(1900, 1, 1), Fraction(1), 0, 2**32 - 1, 9),
    "gps": (datetime(1980, 1, 6), Fraction(1), 0, None, 9),
}
DAY_EPOCHS = {"excel": datetime(1899, 12, 30), "excel1904": datetime(1904, 1, 1), "ole": datetime(1899, 12, 30)}


def leap_seconds():
    """(UTC as datetime, TAI - UTC) from the list the converter reads."""
    folder = os.environ.get("TZDIR") or "/usr/share/zoneinfo"
    entries = []
    with open(os.path.join(folder, "leap-seconds.list")) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                ntp, difference = line.split()[:2]
                entries.append((datetime(1900, 1, 1) + timedelta(seconds=int(ntp)), int(difference)))
    return entries


LEAPS = leap_seconds()


def gps_less_utc_at_utc(utc):
    difference = LEAPS[0][1]
    for start, d in LEAPS:
        if utc >= start:
            difference = d
    return difference - 19


def iso(moment, ns):
    return f"{moment.year:04d}-" + moment.strftime("%m-%dT%H:%M:%S") + f".{ns:09d}+00:00"


def split(seconds):
    """Whole seconds (toward the past) and ns of an exact Fraction, cut toward the past."""
    whole = seconds.numerator // seconds.denominator
    ns = int((seconds - whole) * 10**9)
    return whole, ns


def run(options, lines):
    done = subprocess.run([sys.argv[1], "--zone", "UTC", *options], input="".join(x + "\n" for x in lines),
                          capture_output=True, text=True, timeout=120)
    return done.returncode, done.stdout.splitlines(), done.stderr


def count_text(rng, lo, hi, digits):
    whole = rng.randint(lo, hi)
    if digits == 0:
        return str(whole), Fraction(whole)
    fraction = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, digits)))
    text = f"{whole}.{fraction}" if whole >= 0 else f"-{-whole}.{fraction}"
    value = Fraction(f"{abs(whole)}.{fraction}") * (1 if whole >= 0 else -1)
    return text, value


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    rng = random.Random(20261217)
    failures = 0
    checked = 0
    for name, (start, unit, first, last, digits) in INSTANT_EPOCHS.items():
        # Counts whose instant lies in 0001-01-02 .. 9999-12-30, within the epoch's own range.
        lo = int((Fraction(int((datetime(1, 1, 2) - start).total_seconds())) / unit))
        hi = int((Fraction(int((datetime(9999, 12, 30) - start).total_seconds())) / unit))
        lo = max(lo, first) if first is not None else lo
        hi = min(hi, last) if last is not None else hi
        texts, expected, back = [], [], []
        for _ in range(2000):
            text, value = count_text(rng, lo, hi, digits)
            seconds = value * unit
            whole, ns = split(seconds)
            moment = start + timedelta(seconds=whole)
            if name == "gps":
                # GPS less UTC just before this instant: clear of leap seconds themselves.
                moment -= timedelta(seconds=gps_less_utc_at_utc(moment - timedelta(seconds=19)))
                if gps_less_utc_at_utc(moment) != gps_less_utc_at_utc(moment - timedelta(seconds=19)):
                    continue
            texts.append(text)
            expected.append(iso(moment, ns))
            back.append(text)
        status, got, err = run(["--iso", "--precision=ns", f"--epoch={name}"], texts)
        for text, want, line in zip(texts, expected, got):
            if line != want:
                failures += 1
                if failures < 20:
                    print(f"--epoch={name} {text}: got {line}, expected {want}")
        if status != 0 or len(got) != len(texts):
            failures += 1
            print(f"--epoch={name}: status {status}, {len(got)} lines of {len(texts)}: {err[:300]}")
        # Back: the ISO texts to the epoch's count, exactly.
        status, counts, err = run(["--to-seconds", f"--epoch={name}"], expected)
        for text, line in zip(back, counts):
            value = Fraction(text)
            got_value = Fraction(line) if line else None
            if got_value != value:
                failures += 1
                if failures < 20:
                    print(f"--to-seconds --epoch={name}: {text} came back as {line}")
        checked += len(texts)
    for name, start in DAY_EPOCHS.items():
        lo = 1 if name == "excel" else 0 if name == "excel1904" else -693593
        hi = (datetime(9999, 12, 31) - start).days
        texts, expected = [], []
        for _ in range(2000):
            text, value = count_text(rng, lo, hi, 15)
            days = int(text.split(".")[0])
            if name == "excel" and days in (0, 60):
                continue
            fraction = Fraction("0." + text.split(".")[1])
            ns = int(fraction * 86400 * 10**9)
            # Excel's serials before its 1900-02-29 count from 1899-12-31.
            base = datetime(1899, 12, 31) + timedelta(days=days) if name == "excel" and days < 60 else start + timedelta(days=days)
            moment = base + timedelta(seconds=ns // 10**9)
            texts.append(text)
            expected.append(iso(moment, ns % 10**9))
        status, got, err = run(["--iso", "--precision=ns", f"--epoch={name}"], texts)
        for text, want, line in zip(texts, expected, got):
            if line != want:
                failures += 1
                if failures < 20:
                    print(f"--epoch={name} {text}: got {line}, expected {want}")
        if status != 0 or len(got) != len(texts):
            failures += 1
            print(f"--epoch={name}: status {status}, {len(got)} lines of {len(texts)}: {err[:300]}")
        checked += len(texts)
    print(f"{checked} counts, {failures} wrong")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
