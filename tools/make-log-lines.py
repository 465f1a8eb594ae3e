#!/usr/bin/env python3
"""Log lines with dates inside, one shape a kind, a second or so apart, for
measuring --in-text --dates and for comparing two builds' outputs.

Usage: tools/make-log-lines.py KIND [LINES]   (100,000 lines unless told)
KIND: bench (tools/bench-throughput.py's text-dates lines), log4j (a log4j
date and a syslog one in each line), rfc3339, syslog, apache, rfc5322,
ctime, java, javascript, long-months, iso-basic, clock12 (12-hour numeric,
for --date-order=mdy), all (each kind in turn, a line each).
"""
import datetime
import random
import sys

MONTHS = "January February March April May June July August September October November December".split()
DAYS = "Sunday Monday Tuesday Wednesday Thursday Friday Saturday".split()
LEVELS = ["INFO ", "DEBUG", "WARN ", "ERROR"]
rng = random.Random(20270104)


def mon(t):
    return MONTHS[t.month - 1][:3]


def day(t):
    return DAYS[(t.weekday() + 1) % 7]


def bench(t):
    return (f"{rng.choice(LEVELS)} [pool-{rng.randrange(9)}-thread-{rng.randrange(20)}] c.e.server.Handler - "
            f"request {rng.randrange(100000)} at {mon(t)} {t.day:2d} {t:%H:%M:%S} took {rng.randrange(500)} ms")


def log4j(t):
    return (f"{t:%Y-%m-%d %H:%M:%S},{t.microsecond // 1000:03d} {rng.choice(LEVELS)} [main] c.e.Handler - "
            f"relayed {rng.randrange(100000)} bytes from {mon(t)} {t.day:2d} {t:%H:%M:%S} host{rng.randrange(4)} "
            f"sshd[{rng.randrange(30000)}]: accepted")


def rfc3339(t):
    return f"{t:%Y-%m-%dT%H:%M:%S}.{t.microsecond:06d}Z host app[{rng.randrange(1000)}]: message {rng.randrange(1000)}"


def syslog(t):
    return f"{mon(t)} {t.day:2d} {t:%H:%M:%S} host{rng.randrange(4)} sshd[{rng.randrange(30000)}]: session opened"


def apache(t):
    return (f'10.0.{rng.randrange(256)}.{rng.randrange(256)} - - [{t:%d}/{mon(t)}/{t:%Y:%H:%M:%S} -0500] '
            f'"GET /item/{rng.randrange(9999)} HTTP/1.1" 200 {rng.randrange(99999)}')


def rfc5322(t):
    return f"Received: by mx{rng.randrange(9)}; {day(t)[:3]}, {t.day} {mon(t)} {t:%Y %H:%M:%S} -0500 (EST)"


def ctime(t):
    return f"{day(t)[:3]} {mon(t)} {t.day:2d} {t:%H:%M:%S %Y} job {rng.randrange(999)} done"


def java(t):
    hour = t.hour % 12 or 12
    return (f"{MONTHS[t.month - 1]} {t.day}, {t.year} {hour}:{t:%M:%S} {'PM' if t.hour >= 12 else 'AM'} "
            f"org.example.Main run")


def javascript(t):
    return f"at {day(t)[:3]} {mon(t)} {t:%d %Y %H:%M:%S} GMT+0000 (Coordinated Universal Time) (retry {rng.randrange(5)})"


def long_months(t):
    return f"backup of {t.day} {MONTHS[t.month - 1]} {t:%Y %H:%M:%S} finished in {rng.randrange(90)} s"


def iso_basic(t):
    return f"id={rng.randrange(99999)} stamp={t:%Y%m%dT%H%M%S}Z ok"


def clock12(t):
    hour = t.hour % 12 or 12
    return f"Information,{t.month}/{t.day}/{t.year} {hour}:{t:%M:%S} {'PM' if t.hour >= 12 else 'AM'},Service,7036"


KINDS = {"bench": bench, "log4j": log4j, "rfc3339": rfc3339, "syslog": syslog, "apache": apache,
         "rfc5322": rfc5322, "ctime": ctime, "java": java, "javascript": javascript,
         "long-months": long_months, "iso-basic": iso_basic, "clock12": clock12}


def main():
    kind = sys.argv[1] if len(sys.argv) > 1 else "all"
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100_000
    kinds = list(KINDS.values()) if kind == "all" else [KINDS[kind]]
    t = datetime.datetime(2026, 1, 1, 0, 0, 0)
    out = sys.stdout
    for k in range(count):
        t += datetime.timedelta(seconds=rng.randrange(3), microseconds=rng.randrange(1_000_000))
        out.write(kinds[k % len(kinds)](t) + "\n")


if __name__ == "__main__":
    main()
