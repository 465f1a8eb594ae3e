#!/usr/bin/env python3
"""Checks the Debian package's copyright file: that Debian's own parser
(python3-debian) reads it as the machine-readable format 1.0, that every
licence it names has its text, and that it carries the terms of what the
program holds: ours as LICENSE states them, CLDR's as the pinned package's
LICENSE does, fast_float's and tzdata's.

usage: check-copyright.py COPYRIGHT SOURCE_DIR [FOLDER...]
Each Files pattern but '*' must match a file in SOURCE_DIR or a FOLDER (the
build's view of the fast_float headers)."""

import glob
import io
import os
import re
import sys

from debian import copyright as dep5

# The format Debian's own parser reads, as it names it.
FORMAT = dep5._CURRENT_FORMAT


def words(text):
    """A text as its words, so that wrapping and field indentation do not count."""
    return " ".join(text.split())


def parse(text):
    return dep5.Copyright(io.StringIO(text), strict=True)


def licence_names(expression):
    return [name.strip() for name in re.split(r"\s+(?:or|and)\s+", expression)]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    path, source, *folders = sys.argv[1:]
    with open(path, encoding="utf-8") as f:
        text = f.read()
    problems = []

    # The parser itself must refuse a file that is not in the format.
    try:
        parse("Format: " + FORMAT + "\n\nFiles: *\nCopyright: someone\n")
        problems.append("the parser takes a Files paragraph without a License")
    except (dep5.Error, ValueError):
        pass

    try:
        copyright = parse(text)
    except (dep5.Error, ValueError) as error:
        print(f"PROBLEM {path} is not in the machine-readable format: {error}")
        print(f"{path}: 1 problems")
        return 1
    if copyright.header.format != FORMAT:
        problems.append(f"Format is {copyright.header.format!r}, not {FORMAT!r}")
    if re.search(r"all rights (are )?reserved", text, re.I):
        problems.append("it still says all rights are reserved")

    files = {paragraph.files: paragraph for paragraph in copyright.all_files_paragraphs()}
    texts = {}
    for paragraph in copyright.all_license_paragraphs():
        name = paragraph.license.synopsis
        if name in texts:
            problems.append(f"licence {name} has two stand-alone paragraphs")
        texts[name] = paragraph.license.text
    for paragraph in files.values():
        if paragraph.license.text:
            texts.setdefault(paragraph.license.synopsis, paragraph.license.text)
    for patterns, paragraph in files.items():
        if not paragraph.copyright or not paragraph.copyright.strip():
            problems.append(f"Files {' '.join(patterns)} names no copyright holder")
        for name in licence_names(paragraph.license.synopsis):
            if not (texts.get(name) or "").strip():
                problems.append(f"Files {' '.join(patterns)}: licence {name} has no text")
        for pattern in patterns:
            if pattern == "*":
                continue
            found = any(glob.glob(os.path.join(root, pattern)) for root in [source, *folders])
            if not found:
                problems.append(f"Files pattern {pattern} matches no file")

    # Ours: the holder and the terms of LICENSE.
    with open(os.path.join(source, "LICENSE"), encoding="utf-8") as f:
        licence = f.read()
    holder = re.search(r"^Copyright \(c\) (.+)$", licence, re.M)
    ours = files.get(("*",))
    if not ours or not holder:
        problems.append("no Files: * paragraph, or LICENSE names no holder")
    else:
        if ours.copyright.strip() != holder.group(1):
            problems.append(f"our copyright is {ours.copyright!r}, LICENSE says {holder.group(1)!r}")
        if ours.license.synopsis != "Expat" or not licence.startswith("MIT License\n"):
            problems.append(f"our licence is {ours.license.synopsis!r}; LICENSE is the MIT licence (Expat)")
        body = licence[holder.end():]
        if words(texts.get("Expat", "")) != words(body):
            problems.append("the text of Expat is not LICENSE's")

    # CLDR's table: the pinned package's own notice, whole.
    with open(os.path.join(source, "third_party", "cldr-core", "LICENSE"), encoding="utf-8") as f:
        cldr = f.read()
    spdx = re.search(r"^SPDX-License-Identifier: (\S+)$", cldr, re.M)
    paragraph = files.get(("third_party/cldr-core/*",))
    if not paragraph or not spdx:
        problems.append("no paragraph for third_party/cldr-core/*, or its LICENSE has no SPDX name")
    else:
        if paragraph.license.synopsis != spdx.group(1):
            problems.append(f"CLDR's licence is {paragraph.license.synopsis!r}, its LICENSE says {spdx.group(1)!r}")
        if words(texts.get(spdx.group(1), "")) != words(cldr):
            problems.append(f"the text of {spdx.group(1)} is not CLDR's LICENSE")
        if "Unicode, Inc." not in paragraph.copyright:
            problems.append(f"CLDR's copyright is {paragraph.copyright!r}")

    # fast_float's code and tzdata's abbreviations, as Debian states them.
    paragraph = files.get(("fast_float/*",))
    if not paragraph or licence_names(paragraph.license.synopsis) != ["Expat", "Apache-2.0"]:
        problems.append("fast_float/* is not under Expat or Apache-2.0")
    elif "Daniel Lemire" not in paragraph.copyright:
        problems.append("fast_float's copyright does not name Daniel Lemire")
    if "/usr/share/common-licenses/Apache-2.0" not in texts.get("Apache-2.0", "") or not os.path.isfile(
            "/usr/share/common-licenses/Apache-2.0"):
        problems.append("Apache-2.0 does not point at /usr/share/common-licenses/Apache-2.0")
    paragraph = files.get(("text/zone_abbreviations.inc",))
    if not paragraph or paragraph.license.synopsis != "public-domain" or "public domain" not in paragraph.license.text:
        problems.append("the tz database's abbreviations are not in the public domain")

    for problem in problems:
        print("PROBLEM", problem)
    print(f"{path}: {len(files)} Files paragraphs, {len(texts)} licence texts, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
