#!/usr/bin/env bash
# Builds the releases twice, from two clones of the last commit in folders of
# different names, a moment apart, and fails unless both give the same
# programs and packages byte for byte: the 32-bit ZIP and its programs, the
# 64-bit ZIP and its converter, and the Debian package.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/kelvane-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
files=(windows-x86/bin/Kelvane.exe windows-x86/bin/kelvane-convert.exe windows-x86/Kelvane-0.1.0-win32.zip
       windows-x64/bin/kelvane-convert.exe windows-x64/Kelvane-0.1.0-win64.zip
       deb/kelvane-convert_0.1.0_amd64.deb)
for clone in "$work/one" "$work/a-second-folder/two"; do
  mkdir -p "$(dirname "$clone")"
  git clone -q "$root" "$clone"
  (
    cd "$clone"
    cmake --preset windows-x86 >/dev/null
    cmake --build --preset windows-x86 --target Kelvane kelvane-convert >/dev/null
    cmake --build --preset windows-x86 --target package >/dev/null
    cmake --preset windows-x64 -DKELVANE_UNIT_TESTS=OFF -DKELVANE_SHIPPED_TESTS=OFF >/dev/null
    cmake --build --preset windows-x64 --target kelvane-convert >/dev/null
    cmake --build --preset windows-x64 --target package >/dev/null
    bash tools/package-deb.sh >/dev/null
  )
  sleep 2
done
status=0
for f in "${files[@]}"; do
  a=$(sha256sum <"$work/one/build/$f" | cut -d' ' -f1)
  b=$(sha256sum <"$work/a-second-folder/two/build/$f" | cut -d' ' -f1)
  if [ "$a" = "$b" ]; then
    echo "same   $a  $f"
  else
    echo "DIFFER $a / $b  $f"
    status=1
  fi
done
exit $status
