#!/usr/bin/env bash
# Installs, builds and opens Kelvane under Wine: the 32-bit release where this
# machine's Wine runs 32-bit programs, the 64-bit build otherwise. On the X
# display when there is one, otherwise on a virtual one, where it saves a
# screenshot and closes the dialog again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
export WINEPREFIX="$PWD/build/wine-prefix"

preset=windows-x64
if [ -x /usr/lib/wine/wine ] && [ "$(uname -m)" != x86_64 -o -n "$(dpkg --print-foreign-architectures | grep i386 || true)" ]; then
  preset=windows-x86
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target Kelvane >/dev/null
exe="build/$preset/bin/Kelvane.exe"

had_display=${DISPLAY:-}
source tools/display.sh
bash tools/wine-prefix.sh

if [ -n "$had_display" ] && [ "$had_display" = "$DISPLAY" ]; then
  echo "running $exe on $DISPLAY"
  exec tools/wine-run "$exe"
fi

tools/wine-run "$exe" &
app=$!
sleep 4
mkdir -p build/screenshots
shot="$PWD/build/screenshots/main-dialog.png"
import -window root -crop 1024x768+0+0 "$shot"
echo "Kelvane ran on the virtual display $DISPLAY; screenshot saved to $shot"
kill $app 2>/dev/null || true
/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
