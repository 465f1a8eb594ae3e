#!/usr/bin/env python3
"""Makes the Windows ZIPs' manual, one HTML page that a browser opens beside
the programs, from docs/kelvane-convert.md with python3-markdown. Links to
the other documents of the tree become their text: the ZIP holds none of
them. The same Markdown gives the same bytes.

usage: make-manual-html.py MANUAL.md OUTPUT.html"""

import html
import re
import sys

import markdown

STYLE = """body { font-family: Segoe UI, sans-serif; max-width: 50em; margin: 1em auto; padding: 0 1em; line-height: 1.45; }
pre, code { font-family: Consolas, monospace; }
pre { background: #f4f4f4; padding: 0.6em; overflow-x: auto; }
table { border-collapse: collapse; }
th, td { border: 1px solid #bbb; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }"""


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, output = sys.argv[1:]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    title = re.search(r"^# (.+)$", text, re.M)
    # A relative link outside code leads nowhere in the ZIP; its words stay.
    parts = re.split(r"(```.*?```|`[^`\n]*`)", text, flags=re.S)
    for i in range(0, len(parts), 2):
        parts[i] = re.sub(r"(?<!!)\[([^\]]*)\]\((?![a-z]+:|#)[^)\s]*\)", r"\1", parts[i])
    body = markdown.markdown("".join(parts), extensions=["extra", "toc"], output_format="html")
    page = (
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        f"<title>{html.escape(title.group(1) if title else 'kelvane-convert')}</title>\n"
        f"<style>\n{STYLE}\n</style>\n</head>\n<body>\n{body}\n</body>\n</html>\n"
    )
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write(page)


if __name__ == "__main__":
    main()
