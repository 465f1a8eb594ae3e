#!/usr/bin/env bash
# Takes the README's screenshots on a virtual display: the main dialog after
# a conversion, and the About box over it, both reached by keyboard.
set -euo pipefail
cd "$(dirname "$0")/.."
export WINEPREFIX="$PWD/build/wine-prefix"
unset DISPLAY
source tools/display.sh
bash tools/wine-prefix.sh
mkdir -p docs
TZ=JST-9 tools/wine-run build/windows-x64/bin/Kelvane.exe &
app=$!
sleep 4
xdotool key ctrl+a
xdotool type --delay 30 "1203990000.7"
xdotool key alt+c
sleep 1
import -window root -crop 560x260+240+270 docs/main-dialog.png
# Wine puts its own "About Wine" before our entry, so A would open that
# one: the entry is reached as the menu's last item.
xdotool key alt+space
sleep 0.5
xdotool key Up Return
sleep 2
import -window root -crop 560x260+240+270 docs/about-box.png
kill $app 2>/dev/null || true
/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
echo "saved docs/main-dialog.png and docs/about-box.png"
