#!/usr/bin/env python3
"""kelvane-convert --in-text --dates against Python's datetime and zoneinfo:
random dates of every built-in shape, many of them near the clock changes of
the zones they are read or written in, 1970 to 2037, read in one zone and
written in another, in their own shape, as --iso and through --format. Each
(zone, options) pair is one run with every line on standard input.

The repeated hour is compared under --disambiguation=earlier and =later, where
the answer does not hang on the lines before; without the option a repeated
wall time may be either of its two instants, and a skipped one must be read
as zoneinfo's fold=0 reads it. A +hh offset written where the new one has
minutes is left out: which notation stands in is the converter's choice.
Exits 1 when a line differs.

usage: check_dates_against_zoneinfo.py KELVANE_CONVERT"""

import random
import subprocess
import sys
import time
from datetime import datetime, timedelta, timezone
from zoneinfo import ZoneInfo

PROGRAM = sys.argv[1]
ZONES = ["UTC", "America/New_York", "Europe/Paris", "Australia/Lord_Howe", "Asia/Kolkata", "America/Sao_Paulo",
         "Pacific/Chatham"]
EPOCH = datetime(1970, 1, 1)
FIRST_YEAR, LAST_YEAR = 1970, 2037
MONTHS = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()
WEEKDAYS = "Mon Tue Wed Thu Fri Sat Sun".split()
# RFC 5322's names, which mean these offsets whatever the zone.
FIXED_NAMES = {"UT": 0, "GMT": 0, "UTC": 0, "EST": -5, "EDT": -4, "CST": -6, "CDT": -5, "MST": -7, "MDT": -6,
               "PST": -8, "PDT": -7}
OFFSET_MINUTES = [-720, -600, -570, -480, -420, -300, -240, -210, -180, -120, -60, 0, 60, 120, 180, 210, 270, 300,
                  330, 345, 480, 525, 540, 570, 600, 630, 660, 720, 765, 780, 840]
FORMAT = "%a %Y-%m-%d %H:%M:%S.%N %:z %Z %s"
MAIN_LINES = 520

rng = random.Random(19700101)
zone_of = {name: ZoneInfo(name) for name in ZONES}


def offset_at_wall(wall, zone, fold):
    return int(wall.replace(tzinfo=zone, fold=fold).utcoffset().total_seconds())


def local(utc, zone):
    """Wall time, offset in seconds and abbreviation of a naive UTC instant in zone."""
    aware = utc.replace(tzinfo=timezone.utc).astimezone(zone)
    return aware.replace(tzinfo=None), int(aware.utcoffset().total_seconds()), aware.tzname()


def transitions(zone):
    """(UTC seconds, offset before, offset after) of every change from mid-1969 to mid-2038."""
    def offset(t):
        return int(datetime.fromtimestamp(t, zone).utcoffset().total_seconds())
    found = []
    t = int((datetime(1969, 6, 1) - EPOCH).total_seconds())
    end = int((datetime(2038, 6, 1) - EPOCH).total_seconds())
    before = offset(t)
    while t < end:
        after = offset(t + 86400)
        if after != before:
            lo, hi = t, t + 86400
            while hi - lo > 1:
                mid = (lo + hi) // 2
                lo, hi = (mid, hi) if offset(mid) == before else (lo, mid)
            found.append((hi, before, after))
        t, before = t + 86400, after
    return found


CHANGES = {name: transitions(zone_of[name]) for name in ZONES}
ALL_CHANGES = [c for name in ZONES for c in CHANGES[name]]


def signed(seconds, colon, hours_only=False):
    assert seconds % 60 == 0
    minutes = abs(seconds) // 60
    text = f"{'-' if seconds < 0 else '+'}{minutes // 60:02d}"
    return text if hours_only else text + (":" if colon else "") + f"{minutes % 60:02d}"


def cased(word, case):
    return word.upper() if case == "upper" else word.lower() if case == "lower" else word


def padded(number, pad):
    return f"{number:02d}" if pad == "0" else f"{number:2d}" if pad == " " else str(number)


def in_years(wall):
    return FIRST_YEAR <= wall.year <= LAST_YEAR


class Written:
    """One date as the line carries it: its shape's choices, the wall time and what stands for its zone."""

    def __init__(self, kind, wall, style, zone, frac="", prefix="", suffix=""):
        self.kind, self.wall, self.style, self.zone = kind, wall, style, zone
        self.frac, self.prefix, self.suffix = frac, prefix, suffix

    def pad_key(self):
        """The shape as the converter tells shapes apart for their padding: its fields."""
        s = self.style
        if self.kind == "rfc":
            return ("rfc", s["weekday"], s.get("seconds", True), self.zone[0])
        if self.kind == "ctime":
            return ("ctime", self.zone is not None)
        return (self.kind,)

    def pads(self, learned):
        """The day's and hour's padding on output: their own where their digits show it, else the
        last one the shape showed in the stream, else the shape's usual one (the style's)."""
        s = self.style
        if "day_pad" not in s:
            return {}
        hour = self.wall.hour % 12 or 12
        out = {"day": s["day_pad"] if self.wall.day < 10 else learned.get(self.pad_key() + ("day",), s["day_pad"])}
        if "hour_pad" in s:
            out["hour"] = s["hour_pad"] if hour < 10 else learned.get(self.pad_key() + ("hour",), s["hour_pad"])
        return out

    def learn(self, learned):
        s = self.style
        if "day_pad" in s and self.wall.day < 10:
            learned[self.pad_key() + ("day",)] = s["day_pad"]
        if "hour_pad" in s and (self.wall.hour % 12 or 12) < 10:
            learned[self.pad_key() + ("hour",)] = s["hour_pad"]

    def text(self, wall, zone_text, after_comma=None, rfc_day_pad=None, pads=None):
        s, w = self.style, wall
        if pads:
            s = dict(s, day_pad=pads["day"], **({"hour_pad": pads["hour"]} if "hour" in pads else {}))
        hms = f"{w.hour:02d}:{w.minute:02d}" + (f":{w.second:02d}" if s.get("seconds", True) else "")
        if self.kind in ("iso", "slash"):
            dash = "-" if self.kind == "iso" else "/"
            out = f"{w.year:04d}{dash}{w.month:02d}{dash}{w.day:02d}{s['sep']}{hms}"
            return out + (s["fracsep"] + self.frac if self.frac else "") + zone_text
        month = cased(MONTHS[w.month - 1], s["month_case"])
        if self.kind == "syslog":
            return f"{month} {padded(w.day, s['day_pad'])} {hms}"
        weekday = cased(WEEKDAYS[w.weekday()], s.get("weekday_case", "title"))
        if self.kind == "ctime":
            return f"{weekday} {month} {padded(w.day, s['day_pad'])} {hms}{zone_text} {w.year}"
        if self.kind == "clf":
            return f"{w.day:02d}/{month}/{w.year}:{hms}{zone_text}"
        if self.kind == "rfc":
            comma = s["after_comma"] if after_comma is None else after_comma
            head = f"{weekday},{comma}" if s["weekday"] else ""
            return f"{head}{padded(w.day, rfc_day_pad if rfc_day_pad is not None else s['day_pad'])} {month} " \
                   f"{w.year} {hms}{zone_text}"
        hour = w.hour % 12 or 12
        noon = cased("PM" if w.hour >= 12 else "AM", s["ampm_case"])
        return f"{month} {padded(w.day, s['day_pad'])}, {w.year} {padded(hour, s['hour_pad'])}:" \
               f"{w.minute:02d}:{w.second:02d} {noon}"

    def zone_text(self, offset, abbreviation, given=False):
        """What stands for the zone, written for offset; None where the notation cannot say it. Only the
        given text writes a zero offset with a minus."""
        if self.zone is None:
            return ""
        how = self.zone[0]
        if how in ("named", "fixed"):
            return " " + abbreviation
        notation = self.zone[2]
        if notation in ("Z", "z"):
            return notation if offset == 0 else signed(offset, True)
        if notation == "hours":
            # +hh cannot carry minutes, and zoneinfo has no say in what stands in for it.
            return signed(offset, False, True) if offset % 3600 == 0 else None
        sign = self.zone[3] if given and offset == 0 else ""
        text = signed(offset, notation == "ext")
        space = " " if self.kind in ("clf", "rfc") else ""
        return space + (sign + text[1:] if sign else text)

    def input_line(self):
        how = self.zone[0] if self.zone else None
        if how == "offset":
            text = self.zone_text(self.zone[1], "", given=True)
        elif how in ("named", "fixed"):
            text = " " + self.zone[1]
        else:
            text = ""
        return self.prefix + self.text(self.wall, text) + self.suffix

    def instants(self, zone, rule):
        """The UTC instants the date may stand for in its zone under rule (None: no --disambiguation)."""
        if self.zone and self.zone[0] == "offset":
            return [self.wall - timedelta(seconds=self.zone[1])]
        if self.zone and self.zone[0] == "fixed":
            return [self.wall - timedelta(hours=FIXED_NAMES[self.zone[1]])]
        first = self.wall - timedelta(seconds=offset_at_wall(self.wall, zone, 0))
        second = self.wall - timedelta(seconds=offset_at_wall(self.wall, zone, 1))
        if self.zone:
            return [x for x in (first, second) if local(x, zone)[2] == self.zone[1]][:1]
        if first == second:
            return [first]
        if first < second:
            return {"earlier": [first], "later": [second], None: [first, second]}[rule]
        # A skipped wall time: fold=0 reads it with the offset before the change.
        return {"earlier": [second], "later": [first], None: [first]}[rule]

    def clock_change(self, zone):
        """'repeated' or 'skipped' for a wall time read in zone at a change, else ''."""
        if self.zone:
            return ""
        first, second = (self.wall - timedelta(seconds=offset_at_wall(self.wall, zone, f)) for f in (0, 1))
        return "" if first == second else "repeated" if first < second else "skipped"

    def expected(self, utc, zone, mode, pads=None):
        """The texts the whole line may become; None where the comparison leaves it out."""
        wall, offset, abbreviation = local(utc, zone)
        if mode == "iso":
            # --iso keeps the date's precision, in --precision's steps.
            digits = len(self.frac)
            frac = "" if digits == 0 else "." + self.frac.ljust(3 if digits <= 3 else 6 if digits <= 6 else 9, "0")
            body = f"{wall.year:04d}-{wall.month:02d}-{wall.day:02d}T{wall.hour:02d}:{wall.minute:02d}:" \
                   f"{wall.second:02d}{frac}{signed(offset, True)}"
            bodies = [body]
        elif mode == "format":
            seconds = int((utc - EPOCH).total_seconds())
            bodies = [f"{WEEKDAYS[wall.weekday()]} {wall.year:04d}-{wall.month:02d}-{wall.day:02d} "
                      f"{wall.hour:02d}:{wall.minute:02d}:{wall.second:02d}.{self.frac.ljust(9, '0')} "
                      f"{signed(offset, True)} {abbreviation} {seconds}"]
        else:
            zone_text = self.zone_text(offset, abbreviation)
            if zone_text is None:
                return None
            bodies = [self.text(wall, zone_text, pads=pads)]
            # Folding white space after the comma may be read as the day's padding too.
            if self.kind == "rfc" and self.style["weekday"] and self.style["after_comma"] == "  ":
                bodies.append(self.text(wall, zone_text, after_comma=" ", rfc_day_pad=" "))
        return [self.prefix + b + self.suffix for b in bodies]


def random_wall(zone_name):
    """A wall time of zone_name: uniform, or close to one of its changes (an edge of one now and then)."""
    changes = CHANGES[zone_name]
    while True:
        if not changes or rng.random() < 0.35:
            wall = datetime(rng.randint(FIRST_YEAR, LAST_YEAR), 1, 1) + timedelta(seconds=rng.randrange(366 * 86400))
        else:
            at, before, after = rng.choice(changes)
            edges = [-1, 0, 1, after - before, after - before - 1, before - after, before - after - 1, -60, 60]
            delta = rng.choice(edges) if rng.random() < 0.3 else rng.randint(-3 * 3600, 3 * 3600)
            wall = EPOCH + timedelta(seconds=at + rng.choice((before, after)) + delta)
        if in_years(wall):
            return wall


def random_instant_wall(offset):
    """A wall time at offset whose instant is near some zone's change, or anywhere."""
    while True:
        if rng.random() < 0.35:
            utc = datetime(rng.randint(FIRST_YEAR, LAST_YEAR), 1, 1) + timedelta(seconds=rng.randrange(366 * 86400))
        else:
            at = rng.choice(ALL_CHANGES)[0]
            utc = EPOCH + timedelta(seconds=at + rng.randint(-3 * 3600, 3 * 3600))
        wall = utc + timedelta(seconds=offset)
        if in_years(wall):
            return wall


def day_pad(wall, usual, others):
    # A two-digit day shows no padding: a one-digit result takes what the shape showed last, or its usual one.
    return usual if wall.day >= 10 else rng.choice(others)


def case():
    return rng.choice(("title", "title", "upper", "lower"))


def fraction():
    digits = rng.choice((0, 0, 3, 6, 9, 0, 3, 6, 9, 1, 2, 5, 7))
    return "".join(rng.choice("0123456789") for _ in range(digits))


def zone_name_for(wall, zone_name):
    """A name the zone gives wall, where it picks one instant; else None."""
    zone = zone_of[zone_name]
    names = []
    for fold in (0, 1):
        utc = wall - timedelta(seconds=offset_at_wall(wall, zone, fold))
        back, _, name = local(utc, zone)
        if back == wall:
            names.append(name)
    if not names or not names[0].isalpha() or (len(names) == 2 and names[0] == names[1]):
        return None
    return rng.choice(names)


def random_offset_zone():
    minutes = rng.choice(OFFSET_MINUTES)
    notation = rng.choice(("ext", "ext", "basic", "Z", "hours", "z"))
    if notation in ("Z", "z"):
        minutes = 0
    elif notation == "hours":
        minutes -= minutes % 60
    sign = rng.choice(("+", "+", "-")) if minutes == 0 else ""
    return ("offset", minutes * 60, notation, sign)


def random_date(from_zone):
    kind = rng.choice(("iso", "iso", "iso", "slash", "ctime", "clf", "rfc", "rfc", "java"))
    if kind == "iso":
        style = {"sep": rng.choice(("T", "T", " ", "t")), "fracsep": rng.choice((".", ".", ",")),
                 "seconds": rng.random() < 0.9}
        frac = fraction() if style["seconds"] else ""
        whole = (lambda wall: wall) if style["seconds"] else (lambda wall: wall.replace(second=0))
        pick = rng.random()
        if pick < 0.4:
            return Written(kind, whole(random_wall(from_zone)), style, None, frac, rng.choice(("", "ts=", "at ", "[")),
                           rng.choice(("", " ok", "]", ";")))
        if pick < 0.55:
            wall = whole(random_wall(from_zone))
            name = zone_name_for(wall, from_zone)
            if name:
                style["sep"] = rng.choice(("T", " "))
                return Written(kind, wall, style, ("named", name), frac, rng.choice(("", "at ")),
                               rng.choice(("", " ok")))
        zone = random_offset_zone()
        return Written(kind, whole(random_instant_wall(zone[1])), style, zone, frac, rng.choice(("", "ts=", "\"", "[")),
                       rng.choice(("", " ok", "\"", "]", ",")))
    if kind == "slash":
        style = {"sep": " ", "fracsep": ".", "seconds": True}
        return Written(kind, random_wall(from_zone), style, None, fraction() if rng.random() < 0.3 else "",
                       rng.choice(("", "at ")), rng.choice(("", " ok", ";")))
    if kind == "ctime":
        wall = random_wall(from_zone)
        style = {"month_case": case(), "weekday_case": case(), "day_pad": day_pad(wall, " ", ("0", " "))}
        zone = None
        if rng.random() < 0.3:
            name = zone_name_for(wall, from_zone) if rng.random() < 0.7 else "UTC"
            zone = None if name is None else ("fixed", name) if name == "UTC" else ("named", name)
        return Written(kind, wall, style, zone, "", rng.choice(("", "(")), rng.choice(("", ")", " ok")))
    if kind == "clf":
        zone = ("offset", rng.choice(OFFSET_MINUTES) * 60, "basic", "")
        wall = random_instant_wall(zone[1])
        return Written(kind, wall, {"month_case": case()}, zone, "", "10.0.0.1 - - [", "] \"GET / HTTP/1.1\" 200 512")
    if kind == "rfc":
        if rng.random() < 0.25:
            name = rng.choice(list(FIXED_NAMES))
            zone = ("fixed", name)
            wall = random_instant_wall(FIXED_NAMES[name] * 3600)
        else:
            zone = ("offset", rng.choice(OFFSET_MINUTES) * 60, "basic", rng.choice(("+", "-")))
            wall = random_instant_wall(zone[1])
        style = {"month_case": case(), "weekday_case": case(), "weekday": rng.random() < 0.8,
                 "day_pad": day_pad(wall, "", ("", "", "0")), "seconds": rng.random() < 0.9,
                 "after_comma": rng.choice(("  ", "")) if rng.random() < 0.04 else " "}
        if not style["seconds"]:
            wall = wall.replace(second=0)
        # RFC 5322's folding white space after the comma: none, or more than one space.
        if style["after_comma"] != " ":
            style["day_pad"] = ""
        return Written(kind, wall, style, zone, "", rng.choice(("", "Date: ")), rng.choice(("", " (comment)")))
    wall = random_wall(from_zone)
    hour = wall.hour % 12 or 12
    style = {"month_case": case(), "ampm_case": rng.choice(("upper", "upper", "lower")),
             "day_pad": day_pad(wall, "", ("", "", "0")), "hour_pad": "" if hour >= 10 else rng.choice(("", "", "0"))}
    return Written("java", wall, style, None, "", rng.choice(("", "INFO ")), rng.choice(("", " org.example.Main run")))


def syslog_dates(from_zone):
    """Dates in order over the years, so that each year follows from --year=1970 and the 180-day rule."""
    walls = []
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        year_walls = [datetime(year, 1, rng.randint(1, 31), rng.randrange(24), rng.randrange(60), rng.randrange(60)),
                      datetime(year, 12, rng.randint(1, 31), rng.randrange(24), rng.randrange(60), rng.randrange(60))]
        year_walls += [datetime(year, 1, 1) + timedelta(seconds=rng.randrange(365 * 86400)) for _ in range(3)]
        for at, before, after in CHANGES[from_zone]:
            near = EPOCH + timedelta(seconds=at + before)
            if near.year == year:
                for _ in range(2):
                    edges = [-1, 0, 1, after - before, after - before - 1, before - after - 1]
                    delta = rng.choice(edges) if rng.random() < 0.3 else rng.randint(-3 * 3600, 3 * 3600)
                    wall = near + timedelta(seconds=delta)
                    if wall.year == year:
                        year_walls.append(wall)
        walls += sorted(year_walls)
    year, before = FIRST_YEAR, None
    for wall in walls:
        guess = wall.replace(year=year) if not (wall.month == 2 and wall.day == 29) else wall
        if before is not None and guess < before - timedelta(days=180):
            year += 1
        if year != wall.year:
            raise RuntimeError(f"the dates in order give {year} for {wall}")
        before = wall
    dates = []
    for wall in walls:
        style = {"month_case": case(), "day_pad": day_pad(wall, " ", (" ", " ", "0"))}
        dates.append(Written("syslog", wall, style, None, "", rng.choice(("", "<13>")), " host sshd[7]: ok"))
    return dates


def run(from_zone, to_zone, options, dates):
    done = subprocess.run([PROGRAM, "--in-text", "--dates", f"--from-zone={from_zone}", f"--zone={to_zone}",
                           *options], input="".join(d.input_line() + "\n" for d in dates), capture_output=True,
                          text=True, timeout=60)
    return done.returncode, done.stdout.split("\n")[:-1], done.stderr


started = time.monotonic()
batches = []
for name in ZONES:
    batches.append((name, [random_date(name) for _ in range(MAIN_LINES)], []))
    batches.append((name, syslog_dates(name), ["--year=1970"]))

MODES = {"shape": [], "iso": ["--iso"], "format": [f"--format={FORMAT}"]}
RULES = ["earlier", "later", None]
failures = []
runs = compared = left_out = either = dates_total = 0
changes_read = {"repeated": 0, "skipped": 0, "": 0}
for from_name, dates, extra in batches:
    dates_total += len(dates)
    from_zone = zone_of[from_name]
    for d in dates:
        changes_read[d.clock_change(from_zone)] += 1
    where = ZONES.index(from_name)
    for to_name in (ZONES[(where + 1) % len(ZONES)], ZONES[(where + 3) % len(ZONES)]):
        to_zone = zone_of[to_name]
        for rule in RULES:
            instants = [d.instants(from_zone, rule) for d in dates]
            for mode, mode_options in MODES.items():
                options = [*extra, *mode_options] + ([f"--disambiguation={rule}"] if rule else [])
                runs += 1
                status, lines, errors = run(from_name, to_name, options, dates)
                label = f"--from-zone={from_name} --zone={to_name} {' '.join(options)}"
                if status != 0 or errors or len(lines) != len(dates):
                    failures.append((label, f"exit status {status}, {len(lines)} lines for {len(dates)}",
                                     "", errors.strip()[:400]))
                learned = {}
                for d, candidates, got in zip(dates, instants, lines):
                    if not candidates:
                        raise RuntimeError(f"no instant for {d.input_line()!r} in {from_name}")
                    wanted = []
                    pads = d.pads(learned)
                    d.learn(learned)
                    for utc in candidates:
                        texts = d.expected(utc, to_zone, mode, pads)
                        if texts is None:
                            break
                        for text in texts:
                            if text not in wanted:
                                wanted.append(text)
                    else:
                        compared += 1
                        either += len(candidates) > 1
                        if got not in wanted:
                            failures.append((label, d.input_line(), " or ".join(wanted), got))
                        continue
                    left_out += 1

elapsed = time.monotonic() - started
print(f"{dates_total} dates in {len(ZONES)} zones ({changes_read['repeated']} at a repeated wall time, "
      f"{changes_read['skipped']} at a skipped one), {runs} runs: {compared} lines compared "
      f"({either} repeated wall times without --disambiguation, either instant taken), "
      f"{left_out} left out (+hh written for an offset with minutes), {elapsed:.1f} s")
if failures:
    print(f"{len(failures)} disagreements; the first ones:")
    for label, given, wanted, got in failures[:12]:
        print(f"  options:  {label}\n  input:    {given}\n  expected: {wanted}\n  got:      {got}")
    sys.exit(1)
print("every line agrees")
