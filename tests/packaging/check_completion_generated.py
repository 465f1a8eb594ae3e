#!/usr/bin/env python3
"""The completion scripts in the tree are what the program makes of its own
table of options (--generate=complete-SHELL): an option added to the table
and not to the scripts fails here. To make them anew:
  kelvane-convert --generate=complete-bash > packaging/completion/kelvane-convert.bash
and alike for zsh (_kelvane-convert) and powershell (kelvane-convert.ps1).

usage: check_completion_generated.py KELVANE_CONVERT BASH ZSH POWERSHELL"""

import difflib
import subprocess
import sys


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    program = sys.argv[1]
    problems = 0
    for shell, path in zip(("bash", "zsh", "powershell"), sys.argv[2:]):
        made = subprocess.run([program, f"--generate=complete-{shell}"], capture_output=True, check=True).stdout
        kept = open(path, "rb").read()
        if made != kept:
            problems += 1
            print(f"PROBLEM {path} is not what --generate=complete-{shell} makes:")
            sys.stdout.writelines(difflib.unified_diff(kept.decode().splitlines(True), made.decode().splitlines(True),
                                                       path, f"--generate=complete-{shell}"))
    print(f"3 completion scripts: {problems} problems")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
