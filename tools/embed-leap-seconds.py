#!/usr/bin/env python3
"""Writes the C++ source of the leap-second list built into the Windows
converter: the entries and the expiry line of tzdata's leap-seconds.list, as
text the converter reads as it reads the system's file on Linux.

usage: embed-leap-seconds.py LEAP_SECONDS_LIST OUTPUT.cpp"""

import sys


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, output = sys.argv[1:]
    with open(source, encoding="ascii") as f:
        lines = [line.rstrip("\n") for line in f if line.startswith("#@") or not line.startswith("#")]
    body = "".join(f'    "{line}\\n"\n' for line in lines if line.strip())
    with open(output, "w", encoding="ascii", newline="\n") as f:
        f.write("// Made by tools/embed-leap-seconds.py from " + source.rsplit("/", 1)[-1] + ".\n")
        f.write("extern const char kEmbeddedLeapSeconds[];\n")
        f.write("const char kEmbeddedLeapSeconds[] =\n" + body + "    \"\";\n")


if __name__ == "__main__":
    main()
