#!/usr/bin/env python3
"""Runs each PowerShell example of a ZIP's README (or of the template both
come from) with a kelvane-convert and compares its output with the lines
the README shows under it.

The examples are typed as "PS> " lines; those of .\\kelvane-convert are run,
"$env:TZ = '...'" and "Remove-Item Env:TZ" set and clear TZ for the ones
after them. Their words are PowerShell's: bare, or in single quotes; a line
that ends in " `" goes on in the next, typed after PowerShell's ">> ". A
string piped into the program ('TEXT', 'TEXT' | .\\kelvane-convert ...)
reaches its standard input as PowerShell sends it, each string a line
ending in CR LF; "Set-Content NAME 'TEXT', ..." writes such a file, and
"Remove-Item NAME, ..." removes it, in a folder of the check's own where
every example runs.

usage: check_readme_examples.py README KELVANE_CONVERT [RUNNER]"""

import os
import re
import shlex
import subprocess
import sys
import tempfile

STRINGS = r"'(?:[^']|'')*'(?:, '(?:[^']|'')*')*"


def strings(text):
    """The values of PowerShell's single-quoted strings, in order."""
    return [value.replace("''", "'") for value in re.findall(r"'((?:[^']|'')*)'", text)]


def piped_lines(values):
    return "".join(value + "\r\n" for value in values).encode("utf-8")


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    readme, program = sys.argv[1], os.path.abspath(sys.argv[2])
    runner = sys.argv[3:]
    with open(readme, encoding="utf-8", newline="") as f:
        text = re.sub(r"^(?:32|64)\|", "", f.read().replace("\r\n", "\n"), flags=re.M)
    section = re.search(r"^EXAMPLES\n((?:(?:    .*)?\n)*)", text, re.M)
    if not section:
        print("PROBLEM no EXAMPLES section")
        return 1
    lines = section.group(1).splitlines()
    env = {k: v for k, v in os.environ.items() if k != "TZ"}
    problems = runs = 0
    folder = tempfile.TemporaryDirectory(prefix="readme-")
    i = 0
    while i < len(lines):
        typed = re.match(r"^        PS> (.*)$", lines[i])
        i += 1
        if not typed:
            continue
        command = typed.group(1)
        while command.endswith(" `") and i < len(lines) and lines[i].startswith("        >> "):
            command = command[:-1] + lines[i][11:].lstrip()
            i += 1
        shown = []
        while i < len(lines) and re.match(r"^            \S", lines[i]):
            shown.append(lines[i][12:])
            i += 1
        zone = re.fullmatch(r"\$env:TZ = '([^']*)'", command)
        piped = re.fullmatch(rf"({STRINGS}) \| (\.\\kelvane-convert .*)", command)
        written = re.fullmatch(rf"Set-Content ([\w.-]+) ({STRINGS})", command)
        removed = re.fullmatch(r"Remove-Item ([\w.-]+(?:, [\w.-]+)*)", command)
        if zone:
            env["TZ"] = zone.group(1)
        elif command == "Remove-Item Env:TZ":
            env.pop("TZ", None)
        elif written:
            with open(os.path.join(folder.name, written.group(1)), "wb") as f:
                f.write(piped_lines(strings(written.group(2))))
        elif removed:
            for name in removed.group(1).split(", "):
                os.remove(os.path.join(folder.name, name))
        elif command.startswith(".\\kelvane-convert ") or piped:
            typed = piped.group(2) if piped else command
            given = piped_lines(strings(piped.group(1))) if piped else b""
            args = shlex.split(typed[len(".\\kelvane-convert "):])
            run = subprocess.run([*runner, program, *args], input=given, capture_output=True, env=env,
                                 cwd=folder.name, timeout=600)
            got = run.stdout.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()
            runs += 1
            if run.returncode != 0 or got != shown:
                print(f"PROBLEM {command!r}: status {run.returncode}, gave {got!r}, the README shows {shown!r}")
                problems += 1
            continue
        else:
            print(f"PROBLEM {command!r} is no example this check knows how to run")
            problems += 1
        if shown:
            print(f"PROBLEM {command!r} shows output")
            problems += 1
    if runs < 8:
        print(f"PROBLEM only {runs} examples of kelvane-convert found")
        problems += 1
    left = sorted(os.listdir(folder.name))
    if left:
        print(f"PROBLEM the examples leave {left} behind")
        problems += 1
    folder.cleanup()
    print(f"{readme}: {runs} examples run, {problems} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
