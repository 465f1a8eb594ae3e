#!/usr/bin/env python3
"""Fails unless every figure the README quotes about speed is one that
docs/speed.md's tables hold.

The README's paragraphs that link to docs/speed.md are read clause by clause
(split at "." and ";"). A clause names rows of speed.md's tables by their
first cell: a kind in backticks (`text-log`) or a count of lines
(10,000,000). Each decimal figure of the clause (1.8, 296.5) must be a
number of one of those rows, rounded to the figure's digits; each whole
number (8 threads) must stand somewhere in speed.md. Figures written in
words ("a thirtieth") cannot be checked and are refused.

usage: check-speed-figures.py README.md docs/speed.md"""

import re
import sys
from decimal import ROUND_HALF_UP, Decimal

NUMBER = re.compile(r"(?<![\w.,])\d{1,3}(?:,\d{3})+(?:\.\d+)?(?![\w,]*\d)|(?<![\w.,])\d+(?:\.\d+)?(?![\w])")
WORDS = re.compile(
    r"\b(?:half|third|quarter|fifth|sixth|seventh|eighth|ninth|tenth|twentieth|thirtieth|fortieth|fiftieth"
    r"|hundredth|twice|thrice|three times|four times|five times|ten times)s?\b",
    re.I,
)


def numbers(text):
    return [m.group(0) for m in NUMBER.finditer(text)]


def rows(speed):
    """(label, numbers of the row) of each row of speed.md's tables."""
    found = []
    for line in speed.splitlines():
        if not line.startswith("|") or re.match(r"^\|[-| ]+\|$", line):
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        kind = re.match(r"`([^`]+)`", cells[0])
        label = "`" + kind.group(1) + "`" if kind else cells[0]
        found.append((label, [n for cell in cells[1:] for n in numbers(cell)]))
    return found


def rounds_to(value, figure):
    digits = len(figure.split(".")[1])
    exact = Decimal(value.replace(",", ""))
    return exact.quantize(Decimal(1).scaleb(-digits), rounding=ROUND_HALF_UP) == Decimal(figure.replace(",", ""))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    readme = open(sys.argv[1], encoding="utf-8").read()
    speed = open(sys.argv[2], encoding="utf-8").read()
    table = rows(speed)
    everywhere = {n.replace(",", "") for n in numbers(speed)}
    paragraphs = [p for p in re.split(r"\n\s*\n", readme) if "(docs/speed.md)" in p and not p.startswith(("|", "```"))]
    problems = checked = 0
    for paragraph in paragraphs:
        text = " ".join(paragraph.split())
        # Link targets hold no figures.
        text = re.sub(r"\]\([^)]*\)", "]", text)
        for clause in re.split(r"(?<=[.;])\s+", text):
            words = WORDS.findall(clause)
            if words:
                print(f"PROBLEM: '{clause}' gives a figure in words ({', '.join(words)}): write the tables' number")
                problems += 1
            plain = re.sub(r"`[^`]*`", " ", clause)
            named = [r for r in table if (r[0] in clause if r[0].startswith("`") else r[0] in numbers(plain))]
            for figure in numbers(plain):
                checked += 1
                if "." not in figure:
                    if figure.replace(",", "") not in everywhere:
                        print(f"PROBLEM: {figure} in '{clause}' is nowhere in {sys.argv[2]}")
                        problems += 1
                    continue
                if not any(rounds_to(n, figure) for _, values in named for n in values if "." in n):
                    labels = ", ".join(dict.fromkeys(label for label, _ in named)) or "none"
                    print(f"PROBLEM: {figure} in '{clause}' is in no row it names (rows named: {labels})")
                    problems += 1
    if not checked:
        print(f"PROBLEM: no figure found in the paragraphs of {sys.argv[1]} that link to docs/speed.md")
        problems += 1
    print(f"{checked} figures, {problems} problems")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
