#!/usr/bin/env python3
"""Fails when the builds, the tests or the scripts use a program or file that
no package of tools/install-deps.sh brings in.

What is used: the compilers, resource compiler, archiver and build tool that
each configured preset's CMake cache names; the program and the file
arguments of every CTest command; every command the shell scripts start; the
modules the Python tools import. Each is traced to its Debian package with
dpkg -S and must lie in the dependency closure of the install list or among
the packages every Debian system has (Essential or Priority required).
tools/package-deb.sh installs a short list of its own: each of its packages
must be in the install list too, and what the deb preset, that script and
the Python tool it runs use must lie in that short list's closure alone.
Run after the presets are configured."""

import json
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PRESETS = ["native", "linux-x86", "windows-x64", "windows-x86", "sanitize", "deb"]
CACHE_TOOLS = [
    "CMAKE_C_COMPILER",
    "CMAKE_CXX_COMPILER",
    "CMAKE_RC_COMPILER",
    "CMAKE_AR",
    "CMAKE_RANLIB",
    "CMAKE_LINKER",
    "CMAKE_MAKE_PROGRAM",
    "CMAKE_CROSSCOMPILING_EMULATOR",
]
SCRIPTS = sorted((ROOT / "tools").glob("*.sh")) + [
    ROOT / "tools" / "wine-run",
    ROOT / "tools" / "wine-run-x86",
    ROOT / ".ci" / "run",
]
# Words that start a command in a shell line; not a variable set (name=...).
COMMAND_START = re.compile(r"(?:^|[|;&(]|\$\(|\b(?:then|do|else|exec|sudo|\$sudo|!)\s)\s*([A-Za-z0-9_./-]+)(?![\w./=-])")
# CI makes the clean root with these before any install list exists.
HOST_ONLY = {"debootstrap", "bwrap", "git"}


def install_list(script="install-deps.sh"):
    text = (ROOT / "tools" / script).read_text()
    body = re.search(r"packages=\((.*?)\n\)", text, re.S).group(1)
    words = []
    for line in body.splitlines():
        words += line.split("#", 1)[0].split()
    return words


def installed_packages():
    """name:arch -> (depends, provides, base), from the dpkg database."""
    fields = "${Package}\t${Architecture}\t${db:Status-Status}\t${Essential}\t${Priority}\t${Pre-Depends}\t${Depends}\t${Provides}\n"
    out = subprocess.run(["dpkg-query", "-W", "-f", fields], capture_output=True, text=True, check=True).stdout
    packages, providers = {}, {}
    for line in out.splitlines():
        name, arch, status, essential, priority, pre, dep, provides = line.split("\t")
        if status != "installed":
            continue
        key = f"{name}:{arch}"
        packages[key] = (", ".join(x for x in (pre, dep) if x), essential == "yes" or priority == "required")
        providers.setdefault(name, []).append(key)
        for p in provides.split(","):
            if p.strip():
                providers.setdefault(p.split("(")[0].strip(), []).append(key)
    return packages, providers


def resolve(name, arch, providers):
    """Installed packages that satisfy a dependency on name from a package of arch."""
    name, _, qualifier = name.partition(":")
    found = providers.get(name, [])
    if qualifier and qualifier != "any":
        found = [k for k in found if k.endswith(":" + qualifier) or k.endswith(":all")]
    elif not qualifier:
        same = [k for k in found if k.endswith(":" + arch) or k.endswith(":all")]
        found = same or found
    return found


def closure(roots, packages, providers):
    seen, todo = set(), list(roots)
    while todo:
        key = todo.pop()
        if key in seen or key not in packages:
            continue
        seen.add(key)
        arch = key.split(":")[1]
        for clause in packages[key][0].split(","):
            for alternative in clause.split("|"):
                name = alternative.split("(")[0].strip()
                if not name:
                    continue
                found = resolve(name, arch, providers)
                if found:
                    todo += found
                    break
    return seen


def file_owners():
    """Every file of every installed package -> the package, from dpkg's lists."""
    owners = {}
    for listing in Path("/var/lib/dpkg/info").glob("*.list"):
        package = listing.stem
        for line in listing.read_text(errors="replace").splitlines():
            owners.setdefault(line, package)
    return owners


def owner(path, owners):
    """The package that holds a file, or None; merged /usr lets one file go by two names."""
    for candidate in dict.fromkeys([os.path.abspath(path), os.path.realpath(path)]):
        for name in (candidate, candidate[4:] if candidate.startswith("/usr/") else "/usr" + candidate):
            if name in owners:
                return owners[name]
    return None


def used_files():
    """(file, where it is used)."""
    used = []
    for preset in PRESETS:
        cache = ROOT / "build" / preset / "CMakeCache.txt"
        if not cache.exists():
            sys.exit(f"check-deps: {cache} is missing; configure the presets first")
        values = {}
        for line in cache.read_text().splitlines():
            m = re.match(r"([A-Za-z_]+):[A-Z]+=(.*)", line)
            if m:
                values[m.group(1)] = m.group(2)
        for name in CACHE_TOOLS:
            value = values.get(name, "")
            if value and not value.endswith("-NOTFOUND"):
                program = value if os.path.isabs(value) else shutil.which(value)
                used.append((program or value, f"{preset}: {name}"))
        # Every header the compilers read, as Ninja recorded it.
        deps = subprocess.run(
            ["ninja", "-C", str(ROOT / "build" / preset), "-t", "deps"], capture_output=True, text=True, check=True
        )
        headers = {w.strip() for w in deps.stdout.splitlines() if w.startswith("    /")}
        used += [(h, f"{preset}: compiled in") for h in sorted(headers)]
        shown = subprocess.run(
            ["ctest", "--show-only=json-v1"], cwd=ROOT / "build" / preset, capture_output=True, text=True, check=True
        )
        for test in json.loads(shown.stdout).get("tests", []):
            for word in test.get("command", []):
                if os.path.isabs(word) and os.path.exists(word):
                    used.append((word, f"{preset}: test {test['name']}"))
    for script in SCRIPTS:
        for number, line in enumerate(script.read_text().splitlines(), 1):
            code = line.split(" #", 1)[0]
            if code.lstrip().startswith("#"):
                continue
            words = COMMAND_START.findall(code) + re.findall(r"(?<![\w.$/-])(/usr/[\w./+-]+)", code)
            for word in words:
                if word in HOST_ONLY and script.name == "run" and script.parent.name == ".ci":
                    continue
                program = word if word.startswith("/") else shutil.which(word)
                if program and os.path.isfile(program):
                    used.append((os.path.abspath(program), f"{script.relative_to(ROOT)}:{number}"))
    modules = set()
    for tool in (ROOT / "tools").glob("*.py"):
        for m in re.finditer(r"^\s*(?:import|from)\s+([A-Za-z_]\w*)", tool.read_text(), re.M):
            modules.add((m.group(1), tool.name))
    for module, tool in sorted(modules):
        found = subprocess.run(
            [sys.executable, "-c", f"import {module}, sys; print(getattr(sys.modules['{module}'], '__file__', '') or '')"],
            capture_output=True,
            text=True,
        )
        if found.returncode != 0:
            used.append((f"python module {module}", f"tools/{tool}"))
        elif found.stdout.strip():
            used.append((found.stdout.strip(), f"tools/{tool}: import {module}"))
    used.append((sys.executable, "the Python tools"))
    return used


def for_the_deb(where):
    """Whether a use is the Debian package's, which tools/package-deb.sh's own list must cover."""
    # The deb preset's tests are not run by that script.
    if where.startswith("deb: test "):
        return False
    return where.startswith(("deb: ", "tools/package-deb.sh:", "tools/check-doc-links.py", "tools/embed-windows-zones.py",
                              "the Python tools"))


def main():
    packages, providers = installed_packages()
    essential = [k for k, v in packages.items() if v[1]]
    full, deb = install_list(), install_list("package-deb.sh")
    bad = [f"tools/package-deb.sh lists {word}, which tools/install-deps.sh does not" for word in deb if word not in full]
    lists = []
    for words in (full, deb):
        listed = []
        for word in words:
            found = resolve(word, "amd64", providers)
            if not found:
                print(f"check-deps: listed package {word} is not installed")
                return 1
            listed += found
        lists.append(listed)
    listed = lists[0]
    allowed_names = {k.split(":")[0] for k in closure(listed + essential, packages, providers)}
    deb_names = {k.split(":")[0] for k in closure(lists[1] + essential, packages, providers)}
    owners = file_owners()
    checked = 0
    for path, where in used_files():
        if path == str(ROOT) or path.startswith(str(ROOT) + "/"):
            # Ours, unless it leads out of the tree (fast_float's headers).
            path = os.path.realpath(path)
            if path == str(ROOT) or path.startswith(str(ROOT) + "/"):
                continue
        if not os.path.exists(path):
            bad.append(f"{where}: {path} does not exist")
            continue
        package = owner(path, owners)
        checked += 1
        if package is None:
            bad.append(f"{where}: {path} belongs to no package")
        elif package.split(":")[0] not in allowed_names:
            bad.append(f"{where}: {path} comes from {package}, which the install list does not bring in")
        elif for_the_deb(where) and package.split(":")[0] not in deb_names:
            bad.append(f"{where}: {path} comes from {package}, which tools/package-deb.sh's list does not bring in")
    for line in dict.fromkeys(bad):
        print("check-deps:", line)
    if bad:
        return 1
    print(f"check-deps: {checked} uses, all from {len(listed)} listed packages and their dependencies;"
          f" the Debian package's from the {len(lists[1])} of tools/package-deb.sh")
    return 0


if __name__ == "__main__":
    sys.exit(main())
