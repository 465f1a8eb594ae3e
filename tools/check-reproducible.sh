#!/usr/bin/env bash
# Builds the 32-bit release twice, from two clones of the last commit in
# folders of different names, a moment apart, and fails unless both give the
# same Kelvane.exe, kelvane-convert.exe and ZIP, byte for byte.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/kelvane-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
files=(bin/Kelvane.exe bin/kelvane-convert.exe Kelvane-0.1.0-win32.zip)
for clone in "$work/one" "$work/a-second-folder/two"; do
  mkdir -p "$(dirname "$clone")"
  git clone -q "$root" "$clone"
  (
    cd "$clone"
    cmake --preset windows-x86 >/dev/null
    cmake --build --preset windows-x86 --target Kelvane kelvane-convert >/dev/null
    cmake --build --preset windows-x86 --target package >/dev/null
  )
  sleep 2
done
status=0
for f in "${files[@]}"; do
  a=$(sha256sum <"$work/one/build/windows-x86/$f" | cut -d' ' -f1)
  b=$(sha256sum <"$work/a-second-folder/two/build/windows-x86/$f" | cut -d' ' -f1)
  if [ "$a" = "$b" ]; then
    echo "same   $a  $f"
  else
    echo "DIFFER $a / $b  $f"
    status=1
  fi
done
exit $status
