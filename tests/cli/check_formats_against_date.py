#!/usr/bin/env python3
"""kelvane-convert --format against GNU date, byte for byte: every directive
with every sequence of up to two flags and widths none, 1, 2, 5 and 12, on
instants from the years 1 to 9999 with fractions, in zones with offsets of
seconds, negative offsets and "-00". All of them in one format, so that
each program runs once a zone on all the instants.

Usage: check_formats_against_date.py KELVANE_CONVERT
       check_formats_against_date.py --write-cases FILE
The second writes the smaller table that builds without GNU date (Windows)
are checked against, from GNU date alone.
"""
import os
import random
import subprocess
import sys

DIRECTIVES = ["Y", "C", "y", "G", "g", "m", "d", "e", "j", "u", "w", "U", "W", "V", "H", "I", "k", "l", "M",
              "S", "p", "P", "a", "A", "b", "B", "h", "F", "T", "R", "D", "r", "c", "x", "X", "s", "N", "z",
              ":z", "::z", ":::z", "Z", "n", "t"]
FLAGS = ["-", "_", "0", "+", "^", "#"]
FLAG_RUNS = [""] + FLAGS + [a + b for a in FLAGS for b in FLAGS]
WIDTHS = ["", "1", "2", "5", "12"]
END = "#END#"  # after each instant: %n writes line ends of its own

EARLIEST = -62135596800 + 86400  # 0001-01-02: a local date in year 1 in every zone
LATEST = 253402300799 - 86400    # 9999-12-30


def format_of(directive, flag_runs=FLAG_RUNS):
    pieces = ["%" + flags + width + directive for flags in flag_runs for width in WIDTHS]
    if directive == "Y":
        pieces.append("%%")  # the one form of %% GNU date reads as itself
    return "|".join(pieces) + END


def instants(rng, count):
    """Edges of the calendar and random instants, with and without fractions."""
    days = 86400
    fixed = [EARLIEST, EARLIEST + 43200, LATEST, -1, 0, 951782400, 1704067199, 1735603200,
             -59042995200,  # 0099-01-01
             -59011459200,  # 0100-01-01
             -30610224000,  # 1000-01-01
             -30641760001,  # the last second of 999
             -61851600000 + 13 * days]  # in 0010
    out = []
    for t in fixed:
        out.append(f"{t}")
        out.append(f"{t}.5")
    while len(out) < count:
        t = rng.randrange(EARLIEST, LATEST)
        digits = rng.choice([0, 1, 3, 6, 9])
        out.append(f"{t}.{rng.randrange(10 ** digits):0{digits}d}" if digits else f"{t}")
    return out


def run_date(zone, fmt, times):
    env = dict(os.environ, TZ=zone, LC_ALL="C")
    text = "".join(f"@{t}\n" for t in times)
    done = subprocess.run(["/usr/bin/date", "-f", "-", "+" + fmt], input=text.encode(), env=env,
                          capture_output=True, check=True)
    return done.stdout.split((END + "\n").encode())[:-1]


def run_kelvane(program, zone, fmt, times):
    text = "".join(f"{t}\n" for t in times)
    done = subprocess.run([program, "--zone", zone, "--format", fmt], input=text.encode(), capture_output=True,
                          env=dict(os.environ, TZ="UTC0"))
    if done.returncode != 0:
        sys.exit(f"kelvane-convert --zone {zone} --format '{fmt}' failed ({done.returncode}): "
                 f"{done.stderr.decode(errors='replace')}")
    return done.stdout.split((END + "\n").encode())[:-1]


# Zones with seconds in their offsets, negative and positive, the unknown
# offset "-00", and zone files with their history.
ZONES = ["UTC0", "XXX5:30:15", "ABC-0:00:30", "<-00>0", "<+1245>-12:45", "America/New_York",
         "Africa/Monrovia", "Asia/Kolkata"]
STORED_ZONES = ["XXX5:30:15", "<-00>0", "America/New_York", "Africa/Monrovia"]


def escape(data):
    return data.decode().replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def write_cases(path):
    """Each directive with every single flag and some pairs, two instants a zone."""
    rng = random.Random(3004)
    lines = ["# GNU date's output of each format, made by tests/cli/check_formats_against_date.py",
             "# --write-cases. A format's line, then its zone, instant and output (\\n, \\t, \\\\),",
             "# by tabs."]
    for directive in DIRECTIVES:
        runs = [""] + FLAGS + rng.sample(FLAG_RUNS[len(FLAGS) + 1:], 8)
        fmt = format_of(directive, runs)
        lines.append(f"format\t{fmt[:-len(END)]}")
        for zone in STORED_ZONES:
            times = rng.sample(instants(rng, 40), 2)
            for t, got in zip(times, run_date(zone, fmt, times)):
                lines.append(f"{zone}\t{t}\t{escape(got)}")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def check(program):
    rng = random.Random(20260101)
    times = instants(rng, 200)
    compared = 0
    failures = []
    # Every directive in one format: two processes a zone.
    fmt = "|".join(format_of(directive)[:-len(END)] for directive in DIRECTIVES) + END
    pieces = fmt[:-len(END)].split("|")
    for zone in ZONES:
        want = run_date(zone, fmt, times)
        got = run_kelvane(program, zone, fmt, times)
        if len(want) != len(times) or len(got) != len(times):
            failures.append(f"{zone}: {len(got)} results, GNU date {len(want)}, of {len(times)}")
            continue
        for t, w, g in zip(times, want, got):
            compared += w.count(b"|") + 1
            if w != g:
                ws, gs = w.split(b"|"), g.split(b"|")
                for k, piece in enumerate(pieces):
                    if k >= len(ws) or k >= len(gs) or ws[k] != gs[k]:
                        failures.append(f"TZ={zone} {piece} @{t}: ours {gs[k] if k < len(gs) else None!r}, "
                                        f"GNU date {ws[k] if k < len(ws) else None!r}")
                        break
    for line in failures[:40]:
        print(line)
    print(f"{compared} pieces compared ({len(ZONES)} zones, {len(times)} instants), {len(failures)} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--write-cases":
        write_cases(sys.argv[2])
        sys.exit(0)
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(check(sys.argv[1]))
