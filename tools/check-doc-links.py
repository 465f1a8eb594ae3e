#!/usr/bin/env python3
"""Fails unless every relative link and picture of the Markdown files named
points at a file that is there: in the source tree, or in a package's
documentation as installed. Links to other sites and to anchors alone are
not looked at.

usage: check-doc-links.py FILE.md ..."""

import os
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    problems = checked = 0
    for path in sys.argv[1:]:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        # Code blocks and spans hold no links.
        text = re.sub(r"```.*?```", "", text, flags=re.S)
        text = re.sub(r"`[^`\n]*`", "", text)
        for target in LINK.findall(text):
            if re.match(r"[a-z]+:", target) or target.startswith("#"):
                continue
            checked += 1
            where = os.path.normpath(os.path.join(os.path.dirname(path), target.split("#", 1)[0]))
            if not os.path.isfile(where):
                print(f"PROBLEM {path}: {target} is not there ({where})")
                problems += 1
    print(f"{len(sys.argv) - 1} files, {checked} links, {problems} problems")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
