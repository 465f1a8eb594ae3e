#!/usr/bin/env bash
# Installs, builds every preset and runs every test: native, 32-bit x86 code
# under qemu-i386, 64-bit Windows under Wine (on Xvfb when there is no
# display), the 32-bit release's resources, and the sanitizers with the
# fuzzer. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
export WINEPREFIX="$PWD/build/wine-prefix"

for preset in native linux-x86 windows-x64 windows-x86 sanitize; do
  echo "=== build $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

echo "=== package windows-x86"
cmake --build --preset windows-x86 --target package

source tools/display.sh
bash tools/wine-prefix.sh

status=0
for preset in native linux-x86 windows-x64 windows-x86 sanitize; do
  echo "=== test $preset"
  # Real input under Wine on a virtual display now and then loses an event;
  # a GUI case gets one more try, and CTest reports every failed try.
  retry=()
  [ "$preset" = windows-x64 ] && retry=(--repeat until-pass:2)
  ctest --preset "$preset" "${retry[@]}" || status=1
done

/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
exit $status
