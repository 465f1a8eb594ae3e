#!/usr/bin/env python3
"""Checks kelvane-convert(1) as man renders it, against the program itself.

The page renders with no warning from man or groff (-ww); every option of
--help is on it; each example of --help gives the output it shows.

With MANUAL_MD (docs/kelvane-convert.md), the options it names are those of
--help, no more and no fewer.

usage: check_manual.py KELVANE_CONVERT MANUAL_PAGE [MANUAL_MD]"""
import os
import re
import subprocess
import sys
import tempfile

program, page = sys.argv[1], sys.argv[2]
manual_md = sys.argv[3] if len(sys.argv) > 3 else None
problems = []
env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80", MAN_KEEP_FORMATTING="")


def render(path):
    run = subprocess.run(["man", "--warnings=w", "-l", path], capture_output=True, text=True, env=env)
    return run.returncode, run.stdout, run.stderr


# The check itself must see a warning where there is one.
with tempfile.NamedTemporaryFile("w", suffix=".1") as broken:
    broken.write('.TH BROKEN 1\n.SH NAME\nbroken \\- a page\n.XYZZY\n\\fBopen\n')
    broken.flush()
    status, _, said = render(broken.name)
    if not said.strip():
        problems.append("man reports no warning even for an undefined macro")

status, text, said = render(page)
if status != 0 or said.strip():
    problems.append(f"man -l {page}: status {status}, said {said.strip()!r}")
shown = re.sub(r".\x08", "", text)
shown = re.sub(r"\s+", " ", shown.replace("\u2010", "-").replace("\u2212", "-"))
for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "COUNTS IN TEXT", "ZONES", "EXAMPLES", "SEE ALSO"):
    if not re.search(rf"^{section}$", text, re.M):
        problems.append(f"no section {section}")

help_text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
options = re.findall(r"^  ((?:-h, )?--[a-z-]*(?:=[A-Z]+)?)", help_text, re.M)
if len(options) < 12:
    problems.append(f"only {len(options)} options found in --help")
for option in options:
    if option not in shown:
        problems.append(f"{option} of --help is not on the page")

# "  $ COMMAND" then its output, indented further.
examples = re.findall(r"^  \$ (.*)\n((?:      .*\n)+)", help_text, re.M)
if len(examples) < 4:
    problems.append(f"only {len(examples)} examples found in --help")
path = os.path.dirname(os.path.abspath(program)) + os.pathsep + os.environ.get("PATH", "")
for command, output in examples:
    expected = "".join(line[6:] + "\n" for line in output.splitlines())
    run = subprocess.run(["/bin/sh", "-c", command], capture_output=True, text=True,
                         env=dict(os.environ, PATH=path))
    if run.stdout != expected or run.returncode != 0:
        problems.append(f"example {command!r} gave {run.stdout!r} (status {run.returncode}), --help shows {expected!r}")

# Each example on a line of its own, exactly as typed, however wide the
# terminal; and no pointer to the page on the page itself.
for width in ("60", "80", "120"):
    narrow = subprocess.run(["man", "-l", page], capture_output=True, text=True,
                            env=dict(env, MANWIDTH=width)).stdout
    lines = {line.strip() for line in re.sub(r".\x08", "", narrow).replace("\u2010", "-").replace("\u2212", "-").splitlines()}
    for command, output in examples:
        if "$ " + command not in lines:
            problems.append(f"example {command!r} is not one line as typed at {width} columns")
        for line in output.splitlines():
            if line[6:] not in lines:
                problems.append(f"output {line[6:]!r} is not one line as shown at {width} columns")
    if "Full documentation" in narrow:
        problems.append("the page points to itself")

if manual_md:
    named = set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", open(manual_md, encoding="utf-8").read()))
    in_help = set(re.findall(r"--[a-z][a-z-]*", help_text))
    for option in sorted(in_help - named):
        problems.append(f"{option} of --help is not in {manual_md}")
    for option in sorted(named - in_help):
        # A long option's start is a spelling of it (--zon), or an ambiguous one the manual shows (--d).
        if any(o.startswith(option) for o in in_help):
            continue
        problems.append(f"{manual_md} names {option}, which --help does not")

for problem in problems:
    print("PROBLEM", problem)
print(f"{page}: {len(options)} options, {len(examples)} examples, {len(problems)} problems")
sys.exit(1 if problems else 0)
