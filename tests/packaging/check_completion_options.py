#!/usr/bin/env python3
"""Holds the bash, zsh and PowerShell completion scripts to --help, so that
none drifts: the options each names are those of --help (bash takes them
from --help itself, so only the options its cases name are looked at), and
the values each offers for --unit, --precision, --disambiguation, --epoch
and --id are the same in all three and named in --help. The short options
and "--" are completed too. PowerShell's completer is held, by its text, to
reading the line only as far as the cursor and to running the program by
its path without the quotes it was typed in. With --in-text, the words that
are no option complete as file names: zsh's and PowerShell's scripts are
held, by their text, to doing so only where --in-text, or a start of it that
no other option of --help shares, comes before (bash's runs in
check_completion.sh).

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


def powershell_cursor_problems(ps1):
    """PowerShell hands a native completer the whole line: the script must
    cut it at $cursorPosition, by the elements' extents, and take the
    program's path without the quotes it was typed in. Without pwsh here,
    the script's text is what can be checked."""
    problems = []
    block = re.search(r"Register-ArgumentCompleter -Native\b.*?-ScriptBlock \{\s*param\(([^)]*)\)(.*)\}\s*$", ps1, re.S)
    if not block:
        return ["PowerShell registers no native completer with a param() block"]
    params = [p.strip() for p in block.group(1).split(",")]
    body = re.sub(r"#[^\n]*", "", block.group(2))
    if params != ["$wordToComplete", "$commandAst", "$cursorPosition"]:
        problems.append(f"PowerShell's completer takes {params}, not a native completer's three")
        return problems
    # Each element placed against the cursor by its extent, and the word
    # under the cursor cut there.
    for pattern, what in (
        (r"\$\w+(?:\.Extent)?\.EndOffset\s+-lt\s+\$cursorPosition", "the words wholly before the cursor"),
        (r"\$\w+(?:\.Extent)?\.StartOffset\s+-le\s+\$cursorPosition", "the word the cursor is in"),
        (r"\.Substring\(0,\s*\$cursorPosition\s*-\s*\$\w+(?:\.Extent)?\.StartOffset\)", "that word cut at the cursor"),
    ):
        if not re.search(pattern, body):
            problems.append(f"PowerShell's completer does not find {what} by $cursorPosition")
    # The whole line, or its words as typed, would bring what follows the
    # cursor and the quotes of a path.
    for pattern, what in (
        (r"\$commandAst\.ToString\(\)|\$commandAst\.Extent\.Text", "reads the whole line"),
        (r"CommandElements\s*\|\s*ForEach-Object\s*\{\s*\$_\.ToString\(\)", "takes every word as typed, quotes too"),
        (r"\$wordToComplete", "uses $wordToComplete, not the word as far as the cursor"),
    ):
        if re.search(pattern, body):
            problems.append(f"PowerShell's completer {what}")
    if not re.search(r"StringConstantExpressionAst\]\)\s*\{\s*\$\w+\.Value\s*\}", body):
        problems.append("PowerShell's completer does not take a quoted word's value without its quotes")
    if not re.search(r"\$program\s*=\s*&\s*\$textOf\s+\$elements\[0\]", body):
        problems.append("PowerShell's completer does not take the program's path as a value")
    if not re.search(r"-contains\s+'--'\)\s*\{\s*return\s*\}", body):
        problems.append("PowerShell's completer offers options after '--'")
    return problems


def spellings(help_options, option):
    """The words the program takes for an option: its name, and each start
    of it that no other option shares, down to "--x"."""
    return {option[:n] for n in range(3, len(option) + 1)
            if [o for o in help_options if o.startswith(option[:n])] == [option]}


def zsh_file_problems(zsh, help_options):
    """zsh's words after the options go to a function that offers _files
    only where the line's words hold a spelling of --in-text."""
    rest = re.search(r"^\s*'\*:[^:']*:(\w+)'\s*$", zsh, re.M)
    if not rest:
        return ["zsh's words after the options go to no function"]
    body = re.search(rf"^{rest.group(1)}\(\) \{{\n(.*?)^\}}", zsh, re.M | re.S)
    if not body:
        return [f"zsh's script has no function {rest.group(1)}"]
    guard = re.search(r"if \(\( \$\{words\[\(I\)([^\]]+)\]\} \)\); then\s+_files\b", body.group(1))
    if not guard:
        return ["zsh does not complete file names where the words hold --in-text"]
    # The glob's alternatives as a regular expression: "--in(|-|-t)".
    pattern = re.compile(re.escape(guard.group(1)).replace(r"\(", "(?:").replace(r"\|", "|").replace(r"\)", ")"))
    problems = []
    takes = spellings(help_options, "--in-text")
    for option in sorted({o[:n] for o in help_options for n in range(3, len(o) + 1)}):
        if bool(pattern.fullmatch(option)) != (option in takes):
            problems.append(f"zsh {'takes' if option not in takes else 'misses'} {option!r} for --in-text")
    return problems


def powershell_file_problems(ps1, help_options):
    """PowerShell completes file names (CompleteFilename) where a word
    before, up to "--", is a spelling of --in-text: after "--" too, and for
    a word that is no option."""
    spelled = re.search(r"if \(\$typed -like '([^'*]+)\*' -and '([^']+)'\.StartsWith\(\$typed\)\) \{ \$files = \$true \}", ps1)
    if not spelled:
        return ["PowerShell does not tell --in-text among the words before"]
    problems = []
    start, name = spelled.groups()
    if name != "--in-text" or start not in spellings(help_options, "--in-text") or start[:-1] in spellings(
            help_options, "--in-text"):
        problems.append(f"PowerShell takes the starts of {name!r} from {start!r}, not the shortest of --in-text")
    if not re.search(r"if \(\$typed -eq '--'\) \{ break \}", ps1):
        problems.append("PowerShell reads --in-text after '--'")
    files = r"\s*return \[System\.Management\.Automation\.CompletionCompleters\]::CompleteFilename\(\$word\)"
    if not re.search(r"if \(\$files -and \$before -contains '--'\) \{" + files, ps1):
        problems.append("PowerShell completes no file name after '--' with --in-text")
    if not re.search(r"\} elseif \(-not \$option -and \$files\) \{" + files, ps1):
        problems.append("PowerShell completes no file name for a word with --in-text")
    return problems


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    program, bash_path, zsh_path, ps1_path = sys.argv[1:]
    help_text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    help_options = set(re.findall(r"^  (?:-[a-zA-Z], )?(--[a-z-]+)", help_text, re.M))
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
    # The short options and "--" of --help: PowerShell lists them, zsh names
    # the short ones and ends the options at "--" (_arguments -S).
    short = set(re.findall(r"^  (-[a-zA-Z]),", help_text, re.M))
    ends = re.search(r"^  --\s", help_text, re.M) is not None
    if not short or not ends:
        problems.append(f"--help has no short option or no '--' (found {sorted(short)}, '--': {ends})")
    ps1_words = set(re.findall(r"'(-[^']*)'", ps1_list))
    for option in sorted(short | ({"--"} if ends else set())):
        if option not in ps1_words:
            problems.append(f"PowerShell does not complete {option}")
    zsh_groups = set()
    for group in re.findall(r"\{([^}]*)\}'\[", zsh):
        zsh_groups |= set(group.split(","))
    for option in sorted(short - zsh_groups):
        problems.append(f"zsh does not complete {option}")
    if ends and not re.search(r"^_arguments -S\b", zsh, re.M):
        problems.append("zsh does not end the options at '--' (_arguments -S)")
    problems += powershell_cursor_problems(ps1)
    problems += zsh_file_problems(zsh, help_options)
    problems += powershell_file_problems(ps1, help_options)
    # Options that take a value are written with "=" in PowerShell's list.
    for option in sorted(help_options):
        takes = re.search(rf"^  (?:-[a-zA-Z], )?{re.escape(option)}=", help_text, re.M) is not None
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
