#!/usr/bin/env python3
"""Checks kelvane-convert(1) as man renders it, against the program itself.

The page renders with no warning from man or groff (-ww); every option of
--help is on it; each example of --help gives the output it shows.

With MANUAL_MD (docs/kelvane-convert.md), the options it names are those of
--help, no more and no fewer.

usage: check_manual.py KELVANE_CONVERT MANUAL_PAGE [MANUAL_MD]"""
import os
import re
import shlex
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
for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "COUNTS IN TEXT", "READING FILES", "ZONES", "EXAMPLES", "SEE ALSO"):
    if not re.search(rf"^{section}$", text, re.M):
        problems.append(f"no section {section}")

help_text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
options = re.findall(r"^  ((?:-[a-zA-Z], )?--[a-z-]*(?:=[A-Z]+)?)", help_text, re.M)
if len(options) < 12:
    problems.append(f"only {len(options)} options found in --help")
for option in options:
    if option not in shown:
        problems.append(f"{option} of --help is not on the page")



def help_examples(text):
    """(command lines, output lines) of each "  $ COMMAND" of --help: a line
    that ends in "\\" goes on in the next, indented further, as does the
    output after the command."""
    found = []
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        if not lines[i].startswith("  $ "):
            i += 1
            continue
        command = [lines[i][4:]]
        i += 1
        while command[-1].endswith("\\") and i < len(lines) and lines[i].startswith("      "):
            command.append(lines[i][6:])
            i += 1
        output = []
        while i < len(lines) and lines[i].startswith("      "):
            output.append(lines[i][6:])
            i += 1
        found.append((command, output))
    return found


examples = help_examples(help_text)
if len(examples) < 4:
    problems.append(f"only {len(examples)} examples found in --help")
path = os.path.dirname(os.path.abspath(program)) + os.pathsep + os.environ.get("PATH", "")
for command, output in examples:
    expected = "".join(line + "\n" for line in output)
    typed = "\n".join(command)
    with tempfile.TemporaryDirectory(prefix="manual-") as folder:
        # One that shows no output reads files: each it names is made, empty,
        # so that the example runs as typed and shows nothing.
        if not output:
            for word in shlex.split(typed.replace("\\\n", " ")):
                if "." in word and not re.match(r"[-\d]", word) and not re.search(r"[/=]", word):
                    open(os.path.join(folder, word), "w").close()
        run = subprocess.run(["/bin/sh", "-c", typed], capture_output=True, text=True, cwd=folder,
                             env=dict(os.environ, PATH=path))
    if run.stdout != expected or run.stderr or run.returncode != 0:
        problems.append(f"example {typed!r} gave {run.stdout!r} and {run.stderr!r} (status {run.returncode}), "
                        f"--help shows {expected!r}")

# Each example on a line of its own, exactly as typed, however wide the
# terminal; and no pointer to the page on the page itself.
for width in ("60", "80", "120"):
    narrow = subprocess.run(["man", "-l", page], capture_output=True, text=True,
                            env=dict(env, MANWIDTH=width)).stdout
    lines = {line.strip() for line in re.sub(r".\x08", "", narrow).replace("\u2010", "-").replace("\u2212", "-").splitlines()}
    for command, output in examples:
        for k, line in enumerate(command):
            if ("$ " if k == 0 else "") + line not in lines:
                problems.append(f"example {line!r} is not one line as typed at {width} columns")
        for line in output:
            if line not in lines:
                problems.append(f"output {line!r} is not one line as shown at {width} columns")
    if "Full documentation" in narrow:
        problems.append("the page points to itself")

if manual_md:
    md = open(manual_md, encoding="utf-8").read()
    # GNU parallel's own options, from its name to the command it runs, are
    # not the converter's.
    md = re.sub(r"\bparallel(?:\s+-{1,2}[A-Za-z][\w-]*(?:\s+(?!-|kelvane-convert\b)[^\s`]+)?)*", "parallel", md)
    named = set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", md))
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
