#!/usr/bin/env python3
"""Runs the shell examples of the documents and fails unless each prints what
the document shows.

An example is a line that starts with "$ " inside a fenced code block, with
the lines that continue its command (after a line ending in "\\" or "|"),
then the lines it shows as output, up to the next "$ " or the end of the
block. Each runs with `bash -c` in a new temporary folder, with the folder of
the program under test first on PATH and TZ unset, and its standard output
and error together are compared with the lines shown. An example whose
command is `cat FILE` shows a file the next ones read: the file is made in
that folder from the output shown. With --files DIR, every file of DIR is
copied into each folder first, for the examples that read files the
document does not show whole (docs/examples/).

Output that depends on the day the example runs is marked on the line just
before the block's fence, as an HTML comment, which Markdown does not show:

  <!-- example: skip -->              the block's examples are not run (they
                                      show another system, such as Windows)
  <!-- example: varies now tzdata --> in this block, a line shown that starts
                                      with one of these words matches any
                                      line that starts with the same word

usage: check-examples.py [--files DIR] PROGRAM FILE.md ..."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^(\s*)```")
MARKER = re.compile(r"^\s*<!--\s*example:\s*(.*?)\s*-->\s*$")
CAT = re.compile(r"^cat ([\w.-]+)$")


def blocks(path):
    """(marker words, examples) of each fenced block; an example is (line
    number, command, shown lines)."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    found = []
    i = 0
    while i < len(lines):
        fence = FENCE.match(lines[i])
        if not fence:
            i += 1
            continue
        marker = MARKER.match(lines[i - 1]) if i > 0 else None
        words = marker.group(1).split() if marker else []
        indent = len(fence.group(1))
        first = i + 2
        i += 1
        block = []
        while i < len(lines) and not FENCE.match(lines[i]):
            # A block inside a list item is indented with its fence.
            line = lines[i]
            block.append(line[indent:] if line[:indent].strip() == "" else line)
            i += 1
        i += 1
        runs = []
        j = 0
        while j < len(block):
            if not block[j].startswith("$ "):
                j += 1
                continue
            number = first + j
            command = [block[j][2:]]
            while command[-1].rstrip().endswith(("\\", "|")) and j + 1 < len(block):
                j += 1
                command.append(block[j])
            j += 1
            shown = []
            while j < len(block) and not block[j].startswith("$ "):
                shown.append(block[j])
                j += 1
            runs.append((number, "\n".join(command), shown))
        if runs:
            found.append((words, runs))
    return found


def matches(shown, got, varying):
    if len(shown) != len(got):
        return False
    for want, line in zip(shown, got):
        if want == line:
            continue
        word = want.split(" ", 1)[0]
        if word in varying and line.split(" ", 1)[0] == word:
            continue
        return False
    return True


def main():
    args = sys.argv[1:]
    files = None
    if args[:1] == ["--files"] and len(args) > 1:
        files = os.path.abspath(args[1])
        args = args[2:]
        if not os.path.isdir(files):
            sys.exit(f"check-examples: {files} is not a folder")
    if len(args) < 2:
        sys.exit(__doc__)
    program = os.path.abspath(args[0])
    if not os.access(program, os.X_OK):
        sys.exit(f"check-examples: {program} is not a program")
    env = dict(os.environ)
    env.pop("TZ", None)
    env["PATH"] = os.path.dirname(program) + os.pathsep + env.get("PATH", "/usr/bin:/bin")
    run = skipped = failed = 0
    for path in args[1:]:
        found = blocks(path)
        if not found:
            print(f"PROBLEM {path}: no example found")
            failed += 1
        for words, runs in found:
            if words[:1] == ["skip"]:
                skipped += len(runs)
                continue
            if words and words[0] != "varies":
                print(f"PROBLEM {path}:{runs[0][0]}: unknown marker 'example: {' '.join(words)}'")
                failed += 1
                continue
            # Each block in a folder of its own, where its files are made.
            with tempfile.TemporaryDirectory(prefix="examples-") as folder:
                for name in sorted(os.listdir(files)) if files else []:
                    if os.path.isfile(os.path.join(files, name)):
                        shutil.copyfile(os.path.join(files, name), os.path.join(folder, name))
                for number, command, shown in runs:
                    cat = CAT.match(command)
                    if cat:
                        with open(os.path.join(folder, cat.group(1)), "w", encoding="utf-8") as f:
                            f.write("".join(line + "\n" for line in shown))
                    done = subprocess.run(["bash", "-c", command], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
                    got = done.stdout.decode("utf-8", "replace").split("\n")
                    if got[-1] == "":
                        got.pop()
                    run += 1
                    if not matches(shown, got, set(words[1:])):
                        failed += 1
                        print(f"FAILED {path}:{number}:")
                        print("$ " + command)
                        print("--- expected")
                        print("\n".join(shown))
                        print("--- got")
                        print("\n".join(got))
                        print()
    print(f"{run} examples run, {skipped} skipped, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
