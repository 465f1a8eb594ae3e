#!/usr/bin/env bash
# Installs, builds every preset and runs every test: native, 32-bit x86 code
# under qemu-i386, 64-bit Windows under Wine (on Xvfb when there is no
# display), the 32-bit release's resources, the sanitizers with the fuzzer,
# and ThreadSanitizer on the stream; builds the Debian package and checks it
# with lintian. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's own programs, whatever else the caller's PATH holds.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin

bash tools/install-deps.sh
export WINEPREFIX="$PWD/build/wine-prefix"

for preset in native linux-x86 windows-x64 windows-x86 sanitize tsan; do
  echo "=== build $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

echo "=== package for Debian: build/deb/kelvane-convert_*.deb, lintian"
bash tools/package-deb.sh

echo "=== every program and file used comes from the install list"
python3 tools/check-deps.py

echo "=== package windows-x86, windows-x64"
cmake --build --preset windows-x86 --target package
cmake --build --preset windows-x64 --target package

source tools/display.sh
bash tools/wine-prefix.sh --x86

status=0
for preset in native linux-x86 windows-x64 windows-x86 sanitize tsan; do
  echo "=== test $preset"
  # The shipped 32-bit programs start slowly (emulated); the converter's
  # runs go on beside the end-to-end ones.
  parallel=1
  [ "$preset" = windows-x86 ] && parallel=3
  ctest --preset "$preset" --parallel $parallel || status=1
done

echo "=== the release built again elsewhere is the same"
bash tools/check-reproducible.sh || status=1

/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
exit $status
