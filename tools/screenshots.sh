#!/usr/bin/env bash
# Takes the README's screenshots on a virtual display: the main dialog after
# a conversion, and the About box over it, both reached by keyboard. With
# --x86, the 32-bit release after a conversion (its first start takes about
# a minute). Each step waits for what it is to show.
set -euo pipefail
cd "$(dirname "$0")/.."
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
export WINEPREFIX="$PWD/build/wine-prefix"
preset=windows-x64 run=tools/wine-run shot=docs/main-dialog.png
if [ "${1:-}" = --x86 ]; then
  preset=windows-x86 run=tools/wine-run-x86 shot=docs/main-dialog-x86.png
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target Kelvane >/dev/null
cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64 --target wait-window >/dev/null
unset DISPLAY
source tools/display.sh
bash tools/wine-prefix.sh $([ "$preset" = windows-x86 ] && echo --x86)
mkdir -p docs
caption="Kelvane-Type-1 (ver.0.1.0)"
wait_for() { tools/wine-run build/windows-x64/bin/wait-window.exe "$@"; }
TZ=JST-9 "$run" "build/$preset/bin/Kelvane.exe" &
app=$!
wait_for "$caption" 300000
xdotool key ctrl+a
xdotool type --delay 30 "1203990000.7"
wait_for "$caption" 10000 "1203990000.7"
xdotool key alt+c
wait_for "$caption" 10000 "2008- 2-26, 10:40: 0.700"
settled_screenshot "$shot" 560x260+240+270
if [ "$preset" = windows-x64 ]; then
  # Wine puts its own "About Wine" before our entry, so A would open that
  # one: the entry is reached as the menu's last item.
  xdotool key alt+space
  wait_for "#32768" 10000
  xdotool key Up Return
  wait_for "About Kelvane" 10000
  settled_screenshot docs/about-box.png 560x260+240+270
fi
kill $app 2>/dev/null || true
/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
echo "saved $shot$([ "$preset" = windows-x64 ] && echo " and docs/about-box.png")"
