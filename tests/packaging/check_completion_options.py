#!/usr/bin/env python3
"""Holds the bash, zsh and PowerShell completion scripts to --help, so that
none drifts: the options each names are those of --help (bash takes them
from --help itself, so only the options its cases name are looked at), and
the values each offers for --unit, --precision, --disambiguation, --epoch
and --id are the same in all three and named in --help.

usage: check_completion_options.py KELVANE_CONVERT BASH ZSH POWERSHELL"""

import re
import subprocess
import sys


def bash_values(text, option):
    """The words of compgen -W in the case whose labels name the option."""
    for labels, body in re.findall(r"^\s*((?:--[a-z-]+)(?:\s*\|\s*--[a-z-]+)*)\)\n(.*?);;", text, re.M | re.S):
        if option in re.split(r"\s*\|\s*", labels.strip()):
            words = re.search(r"compgen -W '([^'$]*)'", body)
            return words.group(1).split() if words else []
    return None


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    program, bash_path, zsh_path, ps1_path = sys.argv[1:]
    help_text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    help_options = set(re.findall(r"^  (?:-h, )?(--[a-z-]+)", help_text, re.M))
    bash, zsh, ps1 = (open(p, encoding="utf-8").read() for p in (bash_path, zsh_path, ps1_path))
    problems = []

    zsh_options = set(re.findall(r"(--[a-z-]+)=?\[", zsh))
    for group in re.findall(r"\{([^}]*)\}'\[", zsh):  # '(- *)'{-h,--help}'[...]'
        zsh_options |= {o for o in group.split(",") if o.startswith("--")}
    ps1_list = re.search(r"\$kelvaneConvertOptions = @\((.*?)\)", ps1, re.S).group(1)
    ps1_options = {o.rstrip("=") for o in re.findall(r"'(--[a-z-]+=?)'", ps1_list)}
    bash_cases = set(re.findall(r"--[a-z-]+", " ".join(re.findall(r"^\s*(--[^)\n]*)\)$", bash, re.M))))
    for name, options in (("zsh", zsh_options), ("PowerShell", ps1_options)):
        for option in sorted(help_options - options):
            problems.append(f"{name} does not complete {option}")
        for option in sorted(options - help_options):
            problems.append(f"{name} completes {option}, which --help does not have")
    for option in sorted(bash_cases - help_options):
        problems.append(f"bash has a case for {option}, which --help does not have")
    # Options that take a value are written with "=" in PowerShell's list.
    for option in sorted(help_options):
        takes = re.search(rf"^  (?:-h, )?{re.escape(option)}=", help_text, re.M) is not None
        if takes != (f"'{option}='" in ps1_list):
            problems.append(f"PowerShell writes {option} {'without' if takes else 'with'} '='")

    for option in ("--unit", "--precision", "--disambiguation", "--epoch", "--id"):
        ps1_values = re.search(rf"'{option}'\s*=\s*@\((.*?)\)", ps1, re.S)
        zsh_values = re.search(rf"'{option}=\[[^]]*\]:[a-z]+:\(([^)]*)\)'", zsh)
        lists = {
            "bash": bash_values(bash, option),
            "zsh": zsh_values.group(1).split() if zsh_values else None,
            "PowerShell": re.findall(r"'([^']*)'", ps1_values.group(1)) if ps1_values else None,
        }
        for name, values in lists.items():
            if not values:
                problems.append(f"{name} offers no values for {option}")
        if len({tuple(v or []) for v in lists.values()}) != 1:
            problems.append(f"the values for {option} differ: {lists}")
        for value in lists["bash"] or []:
            if not re.search(rf"(?<![\w-]){re.escape(value.rstrip('='))}(?![\w-])", help_text):
                problems.append(f"{option} value {value} is not in --help")

    for problem in problems:
        print("PROBLEM", problem)
    print(f"{len(help_options)} options of --help: {len(problems)} problems")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
