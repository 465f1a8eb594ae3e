#!/usr/bin/env python3
"""Runs each PowerShell example of a ZIP's README (or of the template both
come from) with a kelvane-convert and compares its output with the lines
the README shows under it.

The examples are typed as "PS> " lines; those of .\\kelvane-convert are run,
"$env:TZ = '...'" and "Remove-Item Env:TZ" set and clear TZ for the ones
after them. Their words are PowerShell's: bare, or in single quotes.

usage: check_readme_examples.py README KELVANE_CONVERT [RUNNER]"""

import os
import re
import shlex
import subprocess
import sys


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    readme, program = sys.argv[1:3]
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
    i = 0
    while i < len(lines):
        typed = re.match(r"^        PS> (.*)$", lines[i])
        i += 1
        if not typed:
            continue
        command = typed.group(1)
        shown = []
        while i < len(lines) and re.match(r"^            \S", lines[i]):
            shown.append(lines[i][12:])
            i += 1
        zone = re.fullmatch(r"\$env:TZ = '([^']*)'", command)
        if zone:
            env["TZ"] = zone.group(1)
        elif command == "Remove-Item Env:TZ":
            env.pop("TZ", None)
        elif command.startswith(".\\kelvane-convert "):
            args = shlex.split(command[len(".\\kelvane-convert "):])
            run = subprocess.run([*runner, program, *args], capture_output=True, env=env, timeout=600)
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
    print(f"{readme}: {runs} examples run, {problems} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
