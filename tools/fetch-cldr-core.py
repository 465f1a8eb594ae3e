#!/usr/bin/env python3
"""Fetches the cldr-core package that third_party/cldr-core/PINNED names
with npm (`npm pack`), checks its tarball against the pinned integrity and
each kept file against its pinned SHA-256. With --update, copies the files in
first (after a new version and its integrity were written to PINNED). The
build never runs this: it reads the files kept in the tree, checking their
digests itself. Needs npm, which the build does not.

usage: fetch-cldr-core.py [--update]"""

import base64
import hashlib
import pathlib
import subprocess
import sys
import tarfile
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
KEPT = ROOT / "third_party" / "cldr-core"


def main():
    update = sys.argv[1:] == ["--update"]
    if sys.argv[1:] and not update:
        sys.exit(__doc__)
    fields, files = {}, []
    for line in (KEPT / "PINNED").read_text().splitlines():
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "file":
            files.append((words[1], words[2], words[4]))  # inside the tarball, kept as, sha256
        else:
            fields[words[0]] = words[1]
    with tempfile.TemporaryDirectory() as work:
        named = f"{fields['package']}@{fields['version']}"
        subprocess.run(["npm", "pack", "--silent", named], cwd=work, check=True, stdout=subprocess.DEVNULL)
        tarball = next(pathlib.Path(work).glob("*.tgz"))
        got = "sha512-" + base64.b64encode(hashlib.sha512(tarball.read_bytes()).digest()).decode()
        if got != fields["integrity"]:
            sys.exit(f"error: {named} is {got}, not the pinned {fields['integrity']}")
        problems = 0
        with tarfile.open(tarball) as tar:
            for inside, kept, digest in files:
                data = tar.extractfile(inside).read()
                if update:
                    (KEPT / kept).write_bytes(data)
                fetched = hashlib.sha256(data).hexdigest()
                have = hashlib.sha256((KEPT / kept).read_bytes()).hexdigest()
                if fetched != digest or have != digest:
                    print(f"error: {kept}: fetched {fetched}, kept {have}, pinned {digest}", file=sys.stderr)
                    problems += 1
    if problems:
        sys.exit(1)
    print(f"{named}: the tarball and every kept file are as pinned")


if __name__ == "__main__":
    main()
