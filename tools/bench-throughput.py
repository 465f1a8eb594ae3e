#!/usr/bin/env python3
"""kelvane-convert against the plain C filter on 1,000,000 lines.

Runs the commands of a kind alternately, prints the median of each and the
ratio that matters for the kind.
Usage: tools/bench-throughput.py [BUILD_DIR] [RUNS] [KIND]
KIND: mixed (the default), log (log-like lines such as 1539898300.814),
hard (long runs of digits, digits of other scripts, white space, trailing
text), iso (log-like lines, --iso against the default line), reverse
(--to-seconds on ISO 8601 local times such as 2018-10-18T17:31:40.814,
against the C filter on log-like lines).
"""
import datetime
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build/native"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
kind_name = sys.argv[3] if len(sys.argv) > 3 else "mixed"
lines = 1_000_000

# Typical input: timestamps of the last decades with 0 to 9 fraction digits,
# some signs, exponents and blanks.
rng = random.Random(20081226)
def text():
    seconds = rng.randrange(0, 2_000_000_000)
    kind = rng.randrange(10)
    if kind < 6:
        digits = rng.randrange(0, 10)
        return f"{seconds}.{rng.randrange(10**digits):0{digits}d}" if digits else str(seconds)
    if kind == 6:
        return f"  {seconds}"
    if kind == 7:
        return f"-{rng.randrange(100)}.{rng.randrange(1000)}"
    if kind == 8:
        return f"{seconds / 1e9:.6f}e9"
    return str(seconds)

def log_text():
    return f"{rng.randrange(1_500_000_000, 1_700_000_000)}.{rng.randrange(1000):03d}"

FULLWIDTH = "\uFF10\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18\uFF19"
def hard_text():
    kind = rng.randrange(4)
    if kind == 0:  # hundreds of digits
        return f"{rng.randrange(10**9, 2 * 10**9)}.{rng.randrange(10**300):0300d}"
    if kind == 1:  # digits of another script
        return "".join(rng.choice(FULLWIDTH) for _ in range(10)) + ".5"
    if kind == 2:  # white space around
        return f" \t\u00A0\u3000 {rng.randrange(2 * 10**9)}.{rng.randrange(1000)}   \t"
    return f"{rng.randrange(2 * 10**9)}.{rng.randrange(10**6)} seconds since boot, see log"

# Wall times of the same span, written as a log writes local time; which
# zone they are read in changes only the few near a clock change.
EPOCH = datetime.datetime(1970, 1, 1)
def iso_text():
    wall = EPOCH + datetime.timedelta(seconds=rng.randrange(1_500_000_000, 1_700_000_000))
    return f"{wall:%Y-%m-%dT%H:%M:%S}.{rng.randrange(1000):03d}"

generators = {"mixed": text, "log": log_text, "hard": hard_text, "iso": log_text, "reverse": iso_text}
kelvane = os.path.join(build, "bin", "kelvane-convert")
c_filter = os.path.join(build, "bin", "c_filter")
# name: (command, input); the ratio printed is of the first two.
kinds = {
    "iso": {"kelvane-convert --iso": ([kelvane, "--iso"], "iso"), "kelvane-convert": ([kelvane], "iso"),
            "c_filter": ([c_filter], "iso")},
    "reverse": {"kelvane-convert --to-seconds": ([kelvane, "--to-seconds"], "reverse"),
                "c_filter (log-like)": ([c_filter], "log")},
}
commands = kinds.get(kind_name, {"kelvane-convert": ([kelvane], kind_name), "c_filter": ([c_filter], kind_name)})

env = dict(os.environ, TZ=os.environ.get("TZ", "America/New_York"))
paths = {}
try:
    for _, source in commands.values():
        if source not in paths:
            make = generators[source]
            with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as f:
                for _ in range(lines):
                    f.write(make() + "\n")
                paths[source] = f.name
    times = {name: [] for name in commands}
    for _ in range(runs):
        for name, (command, source) in commands.items():
            with open(paths[source], "rb") as stdin, open(os.devnull, "wb") as stdout:
                start = time.perf_counter()
                subprocess.run(command, stdin=stdin, stdout=stdout, env=env, check=True)
                times[name].append(time.perf_counter() - start)
finally:
    for path in paths.values():
        os.unlink(path)

medians = {name: statistics.median(t) for name, t in times.items()}
for name, median in medians.items():
    print(f"{name:30} median {median * 1000:8.1f} ms over {runs} runs of {lines} lines (TZ={env['TZ']})")
first, second = list(medians)[:2]
print(f"{kind_name} lines: ratio {first} / {second}: {medians[first] / medians[second]:.2f}")
