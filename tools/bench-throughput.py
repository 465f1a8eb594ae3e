#!/usr/bin/env python3
"""kelvane-convert on 1,000,000 lines (or --lines) against four yardsticks: a copy that
converts nothing (the floor, bench/copy_filter.c), the same copy with one
localtime_r per line (the platform's share, bench/localtime_filter.c), the
plain C filter (bench/c_filter.c) and GNU date -f printing the same fields.

Runs all of a kind's commands alternately, prints the median of each and
kelvane-convert's ratio to each yardstick.
Usage: tools/bench-throughput.py [BUILD_DIR] [RUNS] [KIND] [--lines=N] [--against=OLD_PROGRAM] [--zone=Z]
       tools/bench-throughput.py [BUILD_DIR] [RUNS] threads [PNG] [--against=OLD_PROGRAM] [--lines=N]
--lines=N: N lines instead of 1,000,000.
--against=OLD_PROGRAM: with any KIND, each kelvane-convert command also run
  with OLD_PROGRAM (a build before a change), alternately.
--zone=Z: the zone engine's kinds in Z instead of America/New_York (a POSIX
  rule such as EST5EDT,M3.2.0,M11.1.0 takes the rule's path).
threads: each kind of the zone engine (zone-log, zone-sorted, zone-iso,
  zone-reverse, zone-format, text-log) with --threads=1, 2, 4 and one a core,
  alternately with the copy filter on the same lines (and OLD_PROGRAM, a
  build before threads, with the same options); the medians, the ratios to
  the copy filter, and a plot of lines a second against threads into PNG.
  Under taskset, one a core is the cores it leaves.
KIND:
  mixed    timestamps with 0 to 9 fraction digits, signs, exponents, blanks
  log      log-like lines in random order, such as 1539898300.814
  hard     long digit runs, digits of other scripts, white space, trailing text
  saturating  another mix of hard texts: runs of 20 to 60 digits, fullwidth
           digits, white space, exponents, counts past 2^31 - 1 (saturated)
  sorted   a time-ordered log: about 10 lines a second, 3 fraction digits,
           seconds repeated, crossing days and clock changes
  iso      the sorted lines, --iso (also against the default line)
  iso-log  the log lines, --iso (also against the default line)
  zone-log, zone-sorted, zone-iso, zone-reverse
           log, sorted, iso and reverse through the zone engine
           (--zone America/New_York), also against dateutils' dconv
           converting the same instants as whole seconds
  zone-format  the sorted lines, --zone America/New_York --format with --iso's
           own directives, against --iso
  text-log log lines of 40 to 120 bytes with counts of seconds and
           milliseconds among other numbers and words, --in-text, against
           the copy filter; and lines whose only number is a count of whole
           seconds, against dconv -S (both print %FT%T)
  text-dates  log4j-like lines with a syslog date inside each (Jun 14
           15:16:01, a second or so apart, through the year),
           --in-text --dates --from-zone America/New_York --zone UTC --iso,
           against --in-text without --dates on the same lines (the
           stream's own share), the copy filter and, up to 2,000,000 lines,
           dateutils' dconv -S rewriting the same first date of each line
  reverse  the sorted lines as ISO 8601 local times, --to-seconds (the C
           filter reads the same instants as seconds)
  filetime the sorted instants as 18-digit FILETIME counts, --epoch=filetime
           --iso, against --iso on the same instants as seconds
  uuid7    the sorted instants as UUIDs of version 7, --id=uuid --iso,
           against --iso on the same instants as seconds
  merge    8 files of RFC 3339 lines in UTC (1,250,000 each unless --lines),
           each in time order, --in-text --dates --merge --zone UTC against
           LC_ALL=C sort -m -s -k1,1, which gives the same bytes (checked);
           also each one's peak memory
"""
import datetime
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
against = next((a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--against=")), None)
lines = int(next((a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--lines=")), 1_000_000))
engine_zone = next((a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--zone=")), "America/New_York")
build = arguments[0] if len(arguments) > 0 else "build/native"
runs = int(arguments[1]) if len(arguments) > 1 else 7
kind = arguments[2] if len(arguments) > 2 else "mixed"
plot = arguments[3] if len(arguments) > 3 else None
zone = os.environ.get("TZ", "America/New_York")
env = dict(os.environ, TZ=zone)

rng = random.Random(20081226)
def mixed_text():
    seconds = rng.randrange(0, 2_000_000_000)
    k = rng.randrange(10)
    if k < 6:
        digits = rng.randrange(0, 10)
        return f"{seconds}.{rng.randrange(10**digits):0{digits}d}" if digits else str(seconds)
    if k == 6:
        return f"  {seconds}"
    if k == 7:
        return f"-{rng.randrange(100)}.{rng.randrange(1000)}"
    if k == 8:
        return f"{seconds / 1e9:.6f}e9"
    return str(seconds)

def log_text():
    return f"{rng.randrange(1_500_000_000, 1_700_000_000)}.{rng.randrange(1000):03d}"

FULLWIDTH = "\uFF10\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18\uFF19"
def saturating_text():
    k = rng.randrange(5)
    if k == 0:
        return "".join(rng.choice("0123456789") for _ in range(rng.randrange(20, 61)))
    if k == 1:
        return "".join(rng.choice(FULLWIDTH) for _ in range(10)) + f".{rng.randrange(1000)}"
    if k == 2:
        return f" \t {rng.randrange(2**31)}.{rng.randrange(1000)}  "
    if k == 3:
        return f"{rng.randrange(1, 2000) / 1000:.3f}e{rng.choice([8, 9, 10, 12])}"
    return rng.choice(["99999999999", "2147483647", "1e300", "2147483648.5", "-99999999999"])

def hard_text():
    k = rng.randrange(4)
    if k == 0:  # hundreds of digits
        return f"{rng.randrange(10**9, 2 * 10**9)}.{rng.randrange(10**300):0300d}"
    if k == 1:  # digits of another script
        return "".join(rng.choice(FULLWIDTH) for _ in range(10)) + ".5"
    if k == 2:  # white space around
        return f" \t\u00A0\u3000 {rng.randrange(2 * 10**9)}.{rng.randrange(1000)}   \t"
    return f"{rng.randrange(2 * 10**9)}.{rng.randrange(10**6)} seconds since boot, see log"

# A log's own order: steps of 0 to 0.2 s (10 lines a second on average),
# from a Saturday evening before a clock change in the zones used here, so
# that 1,000,000 lines (about 28 hours) cross midnight and the change.
sorted_start = 1_225_580_400  # 2008-11-01T23:00:00Z
def sorted_instants():
    t = sorted_start * 1000
    for _ in range(lines):
        t += rng.randrange(0, 201)
        yield t

def seconds_line(ms):
    return f"{ms // 1000}.{ms % 1000:03d}"

def iso_line(ms):
    # The local wall time of the instant, as a log in that zone writes it.
    wall = datetime.datetime.fromtimestamp(ms // 1000, tz=ZONE)
    return f"{wall:%Y-%m-%dT%H:%M:%S}.{ms % 1000:03d}"

try:
    import zoneinfo
    ZONE = zoneinfo.ZoneInfo(zone) if "/" in zone else datetime.timezone.utc
except Exception:  # a POSIX rule string: the wall times are then UTC ones
    ZONE = datetime.timezone.utc

WORDS = ["INFO", "WARN", "worker", "request", "done", "GET", "/api/v1/items", "user", "cache", "hit", "miss"]
def text_log_line():
    ms = rng.randrange(1_500_000_000_000, 1_700_000_000_000)
    count = f"{ms // 1000}.{ms % 1000:03d}" if rng.randrange(2) else str(ms)
    parts = [count, rng.choice(WORDS[:2])]
    while len(" ".join(parts)) < rng.randrange(40, 121):
        k = rng.randrange(6)
        parts.append([f"id={rng.randrange(10**6)}", f"port={rng.randrange(1024, 65536)}",
                      f"size={rng.randrange(10**9)}", f"took {rng.randrange(1000)} ms",
                      f"v{rng.randrange(10)}.{rng.randrange(10)}.{rng.randrange(10)}", rng.choice(WORDS)][k])
    rng.shuffle(parts[1:])
    return " ".join(parts)[:120]

MONTHS = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()
def dates_log_lines():
    t = datetime.datetime(2016, 1, 1)
    levels = ["INFO ", "DEBUG", "WARN ", "ERROR"]
    for _ in range(lines):
        t += datetime.timedelta(seconds=rng.randrange(4))
        yield (f"{rng.choice(levels)} [pool-{rng.randrange(9)}-thread-{rng.randrange(20)}] c.e.server.Handler - "
               f"request {rng.randrange(100000)} at {MONTHS[t.month - 1]} {t.day:2d} {t:%H:%M:%S} "
               f"took {rng.randrange(500)} ms")

def dconv_line():
    return f"{rng.randrange(1_500_000_000, 1_700_000_000)} {rng.choice(WORDS)} {rng.choice(WORDS)} done"

def uuid7_line(ms):
    rest = rng.getrandbits(74)
    hex_ = f"{ms:012x}7{rest >> 62 & 0xFFF:03x}{0x8 | rest >> 60 & 0x3:x}{rest >> 48 & 0xFFF:03x}{rest & (2**48 - 1):012x}"
    return f"{hex_[:8]}-{hex_[8:12]}-{hex_[12:16]}-{hex_[16:20]}-{hex_[20:]}"

def make(kind_of_input):
    if kind_of_input == "filetime":
        return [str(ms * 10_000 + 116_444_736_000_000_000) for ms in sorted_instants()]
    if kind_of_input == "uuid7":
        return [uuid7_line(ms) for ms in list(sorted_instants())]  # the instants drawn first, as for seconds
    if kind_of_input == "text-log":
        return [text_log_line() for _ in range(lines)]
    if kind_of_input == "text-dates":
        return list(dates_log_lines())
    if kind_of_input == "zone-format":
        kind_of_input = "sorted"
    kind_of_input = kind_of_input[len("zone-"):] if kind_of_input.startswith("zone-") else kind_of_input
    if kind_of_input in ("sorted", "iso"):
        return [seconds_line(ms) for ms in sorted_instants()]
    if kind_of_input == "reverse":
        return [iso_line(ms) for ms in sorted_instants()]
    generator = {"mixed": mixed_text, "log": log_text, "iso-log": log_text, "hard": hard_text,
                 "saturating": saturating_text}[kind_of_input]
    return [generator() for _ in range(lines)]

kelvane = os.path.join(build, "bin", "kelvane-convert")
copy_filter = os.path.join(build, "bin", "copy_filter")
peak_memory = os.path.join(build, "bin", "peak_memory")


def engine_command(program, kind_of_input):
    """kelvane-convert's options for a kind of the zone engine."""
    if kind_of_input == "zone-format":
        return [program, "--zone", "America/New_York", "--format=%Y-%m-%dT%H:%M:%S.%3N%:z"]
    if kind_of_input == "text-log":
        return [program, "--in-text", "--zone", "America/New_York", "--format=%FT%T"]
    options = {"zone-iso": ["--iso"], "zone-reverse": ["--to-seconds"]}.get(kind_of_input, [])
    return [program, *options, "--zone", "America/New_York"]


def timed(command, path):
    with open(path, "rb") as stdin, open(os.devnull, "wb") as devnull:
        start = time.perf_counter()
        run = subprocess.run(command, stdin=stdin, stdout=devnull, stderr=devnull, env=env)
        took = time.perf_counter() - start
    if run.returncode != 0:
        sys.exit(f"{' '.join(command)} failed with status {run.returncode}")
    return took


def threads_run():
    cores = len(os.sched_getaffinity(0))
    counts = sorted({1, 2, 4, cores} - {0})
    counts = [n for n in counts if n <= max(cores, 4)]
    kinds = ["zone-log", "zone-sorted", "zone-iso", "zone-reverse", "zone-format", "text-log"]
    results = {}
    load = os.getloadavg()
    for k in kinds:
        rng.seed(20081226)
        with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as f:
            f.write("\n".join(make(k)) + "\n")
            path = f.name
        commands = {"copy filter": [copy_filter]}
        if against:
            commands["before"] = engine_command(against, k)
        for n in counts:
            commands[n] = engine_command(kelvane, k) + [f"--threads={n}"]
        times = {name: [] for name in commands}
        try:
            for _ in range(runs):
                for name, command in commands.items():
                    times[name].append(timed(command, path))
        finally:
            os.unlink(path)
        results[k] = {name: statistics.median(t) for name, t in times.items()}
        copy = results[k]["copy filter"]
        row = "  ".join(f"{n} thr {results[k][n] * 1000:6.1f} ms ({results[k][n] / copy:4.2f})" for n in counts)
        before = f"  before {results[k]['before'] * 1000:6.1f} ms" if against else ""
        print(f"{k:13} copy {copy * 1000:6.1f} ms  {row}{before}", flush=True)
    print(f"{cores} cores, {lines:,} lines, medians of {runs}, load average {load[0]:.1f} before, "
          f"{os.getloadavg()[0]:.1f} after")
    if plot:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        figure, axes = plt.subplots(figsize=(8.5, 4.2), dpi=110)
        for k in kinds:
            axes.plot(counts, [lines / results[k][n] / 1e6 for n in counts], marker="o", label=k)
        copy = statistics.median(results[k]["copy filter"] for k in kinds if k != "text-log")
        axes.axhline(lines / copy / 1e6, color="black", linestyle="--", label="copy filter (log lines)")
        axes.set_xscale("log", base=2)
        axes.set_xticks(counts, [str(n) for n in counts])
        axes.set_xlabel("--threads")
        axes.set_ylabel("million lines a second")
        axes.set_ylim(bottom=0)
        axes.set_title(f"kelvane-convert, {lines:,} lines, medians of {runs}, {cores} cores, "
                       f"load average {load[0]:.0f}", fontsize=10)
        axes.grid(True, alpha=0.3)
        axes.legend(fontsize=8, loc="upper left", bbox_to_anchor=(1.01, 1))
        figure.tight_layout()
        figure.savefig(plot, metadata={"Software": None})
        print(f"plot: {plot}")


def merge_run():
    """Alternate runs of the merge and sort -m on the same files: medians and peak memory."""
    count = int(next((a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--lines=")), 1_250_000))
    start = int(datetime.datetime(2027, 1, 4, tzinfo=datetime.timezone.utc).timestamp()) * 1_000_000
    folder = tempfile.mkdtemp()
    paths = []
    for f in range(8):
        t = start
        path = os.path.join(folder, f"host{f}.log")
        with open(path, "w", encoding="ascii") as out:
            for _ in range(count):
                t += rng.randrange(0, 160_000)
                s, us = divmod(t, 1_000_000)
                d = datetime.datetime.fromtimestamp(s, tz=datetime.timezone.utc)
                out.write(f"{d:%Y-%m-%dT%H:%M:%S}.{us:06d}Z host{f} app[{rng.randrange(1000, 9999)}]: "
                          f"{rng.choice(WORDS)} {rng.choice(WORDS)} id={rng.randrange(10**6)}\n")
        paths.append(path)
    commands = {"kelvane-convert --merge --dates": [kelvane, "--in-text", "--dates", "--merge", "--zone", "UTC",
                                                    *paths],
                "sort -m -s -k1,1": ["/usr/bin/sort", "-m", "-s", "-k1,1", *paths]}
    if against:
        commands["kelvane-convert [before]"] = [against, *commands["kelvane-convert --merge --dates"][1:]]
    merge_env = dict(env, LC_ALL="C")
    outputs = {}
    times = {name: [] for name in commands}
    peaks = {name: 0 for name in commands}
    try:
        for run in range(runs):
            for name, command in commands.items():
                out_path = os.path.join(folder, "out") if run == 0 else os.devnull
                with open(out_path, "wb") as out:
                    began = time.perf_counter()
                    done = subprocess.run([peak_memory, *command], stdout=out, stderr=subprocess.PIPE,
                                          env=merge_env)
                    times[name].append(time.perf_counter() - began)
                if done.returncode != 0:
                    sys.exit(f"{name} failed with status {done.returncode}")
                peak = int(done.stderr.decode().rsplit("peak_memory: ", 1)[1])  # KiB
                peaks[name] = max(peaks[name], peak)
                if run == 0:
                    with open(out_path, "rb") as f:
                        outputs[name] = hash(f.read())
        if len(set(outputs.values())) != 1:
            sys.exit("the merge and sort -m gave different bytes")
    finally:
        for path in os.listdir(folder):
            os.unlink(os.path.join(folder, path))
        os.rmdir(folder)
    medians = {name: statistics.median(t) for name, t in times.items()}
    for name, median in medians.items():
        print(f"{name:34} median {median * 1000:8.1f} ms, peak {peaks[name] / 1024:6.1f} MiB, over {runs} runs "
              f"of 8 files of {count:,} lines")
    first, second = list(medians)[:2]
    print(f"merge: {first} / {second}: {medians[first] / medians[second]:.2f} (the same bytes), "
          f"{len(os.sched_getaffinity(0))} cores")


if kind == "threads":
    threads_run()
    sys.exit(0)
if kind == "merge":
    merge_run()
    sys.exit(0)
yardsticks = {
    "copy filter": [os.path.join(build, "bin", "copy_filter")],
    "localtime filter": [os.path.join(build, "bin", "localtime_filter")],
    "C filter": [os.path.join(build, "bin", "c_filter")],
    "date -f": ["/usr/bin/date", "-f", "-", "+%Y-%m-%d, %H:%M:%S.%3N"],
}
base_kind = kind[len("zone-"):] if kind.startswith("zone-") else kind
main = {"iso": [kelvane, "--iso"], "iso-log": [kelvane, "--iso"],
        "reverse": [kelvane, "--to-seconds"]}.get(base_kind, [kelvane])
if kind.startswith("zone-"):
    main = main + ["--zone", "America/New_York"]
if kind == "zone-format":
    main = [kelvane, "--zone", "America/New_York", "--format=%Y-%m-%dT%H:%M:%S.%3N%:z"]
if kind == "text-log":
    main = [kelvane, "--in-text", "--zone", "America/New_York", "--format=%FT%T"]
commands = {" ".join(["kelvane-convert", *main[1:]]): main}
if kind in ("iso", "iso-log"):
    commands["kelvane-convert (default line)"] = [kelvane]
commands.update(yardsticks)
if base_kind == "reverse":
    commands["date -f"] = ["/usr/bin/date", "-f", "-", "+%s.%3N"]
if kind.startswith("zone-") and kind != "zone-format":
    commands["dconv"] = ["/usr/bin/dateutils.dconv", "-i", "%s", "-z", "America/New_York", "-f", "%FT%T%Z"]
if kind == "zone-format":
    commands = {"kelvane-convert --format": main,
                "kelvane-convert --iso": [kelvane, "--zone", "America/New_York", "--iso"],
                "copy filter": yardsticks["copy filter"]}
if kind == "text-log":
    commands = {"kelvane-convert --in-text": main,
                "copy filter": yardsticks["copy filter"],
                "kelvane-convert --in-text (dconv's lines)": main,
                "dconv -S": ["/usr/bin/dateutils.dconv", "-S", "-i", "%s", "-z", "America/New_York", "-f", "%FT%T"]}

if kind == "text-dates":
    commands = {"kelvane-convert --in-text --dates --iso": [kelvane, "--in-text", "--dates", "--from-zone",
                                                            "America/New_York", "--zone", "UTC", "--iso"],
                "kelvane-convert --in-text (no --dates)": [kelvane, "--in-text", "--zone", "UTC", "--iso"],
                "copy filter": yardsticks["copy filter"]}
    if lines <= 2_000_000:
        commands["dconv -S"] = ["/usr/bin/dateutils.dconv", "-S", "-i", "%b %d %H:%M:%S", "--from-zone",
                                "America/New_York", "-z", "UTC", "-f", "%FT%T%Z"]

if kind in ("filetime", "uuid7"):
    option = "--epoch=filetime" if kind == "filetime" else "--id=uuid"
    commands = {f"kelvane-convert {option} --iso": [kelvane, option, "--iso"],
                "kelvane-convert --iso (seconds)": [kelvane, "--iso"],
                "copy filter": yardsticks["copy filter"]}

texts = make(kind)
seconds_texts = texts
if base_kind in ("reverse", "filetime", "uuid7"):
    rng.seed(20081226)
    seconds_texts = [seconds_line(ms) for ms in sorted_instants()]
inputs = {}
def write(name, content):
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as f:
        f.write("\n".join(content) + "\n")
        inputs[name] = f.name

write("texts", texts)
# The C filter reads seconds; date reads "@seconds", or ISO local times.
write("seconds", seconds_texts)
write("date", texts if base_kind == "reverse" else ["@" + t for t in texts])
write("whole", [t.split(".")[0] for t in seconds_texts])
if kind == "text-log":
    write("dconv lines", [dconv_line() for _ in range(lines)])
source = {name: "texts" for name in commands}
source["C filter"] = "seconds"
source["localtime filter"] = "seconds"
source["date -f"] = "date"
source["dconv"] = "whole"
source["kelvane-convert (default line)"] = "texts"
source["kelvane-convert --iso (seconds)"] = "seconds"
source["kelvane-convert --in-text (dconv's lines)"] = "dconv lines"
source["dconv -S"] = "texts" if kind == "text-dates" else "dconv lines"

# Another zone for the engine's kinds: a POSIX rule's, say.
if engine_zone != "America/New_York":
    renamed = {name.replace("America/New_York", engine_zone): name for name in commands}
    commands = {new: [engine_zone if word == "America/New_York" else word for word in commands[old]]
                for new, old in renamed.items()}
    source = {new: source[old] for new, old in renamed.items()}
# The same runs of the build before, alternating with this one's.
if against:
    for name, command in list(commands.items()):
        if command[0] == kelvane:
            commands[f"{name} [before]"] = [against, *command[1:]]
            source[f"{name} [before]"] = source[name]

times = {name: [] for name in commands}
try:
    for _ in range(runs):
        for name, command in commands.items():
            with open(inputs[source[name]], "rb") as stdin, open(os.devnull, "wb") as devnull:
                start = time.perf_counter()
                # date -f reports the lines it cannot read and exits 1: timed all the same.
                run = subprocess.run(command, stdin=stdin, stdout=devnull, stderr=devnull, env=env)
                times[name].append(time.perf_counter() - start)
                if run.returncode != 0 and not name.startswith("date") and not name.startswith("dconv"):
                    sys.exit(f"{name} failed with status {run.returncode}")
finally:
    for path in inputs.values():
        os.unlink(path)

medians = {name: statistics.median(t) for name, t in times.items()}
for name, median in medians.items():
    print(f"{name:32} median {median * 1000:8.1f} ms over {runs} runs of {lines} lines (TZ={zone})")
first = next(iter(medians))
for name in list(medians)[1:]:
    print(f"{kind}: {first} / {name}: {medians[first] / medians[name]:.2f}")
if kind == "text-log":
    a, b = "kelvane-convert --in-text (dconv's lines)", "dconv -S"
    print(f"{kind}: {a} / {b}: {medians[a] / medians[b]:.2f}")
