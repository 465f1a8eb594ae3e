#!/usr/bin/env bash
# Creates the project's own Wine prefix under build/ on first use (without the
# Mono and Gecko installers) and keeps a wine server running for the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${KELVANE_WINEPREFIX:-$root/build/wine-prefix}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
server=/usr/lib/wine/wineserver
mkdir -p "$(dirname "$WINEPREFIX")"
# A server left from an earlier run may hold a desktop on another display.
"$server" -k >/dev/null 2>&1 || true
"$server" -w >/dev/null 2>&1 || true
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "creating Wine prefix $WINEPREFIX"
  "$root/tools/wine-run" wineboot -i >/dev/null 2>&1 || true
fi
# Wine looks for its own fonts only in the prefix: without Marlett the
# caption buttons show the letters that stand for their glyphs.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
for font in /usr/share/wine/fonts/*; do
  [ -e "$fonts/$(basename "$font")" ] || cp "$font" "$fonts/"
done
# A Korean font for "굴림", and one virtual desktop in which windows come
# and go quickly and input reaches the foreground window.
stamp="$WINEPREFIX/kelvane-settings"
if ! cmp -s "$root/tools/wine-settings.reg.txt" "$stamp" 2>/dev/null; then
  reg="$WINEPREFIX/drive_c/kelvane-settings.reg"
  iconv -f UTF-8 -t UTF-16 "$root/tools/wine-settings.reg.txt" >"$reg"
  "$root/tools/wine-run" regedit /S 'C:\kelvane-settings.reg' >/dev/null 2>&1
  cp "$root/tools/wine-settings.reg.txt" "$stamp"
fi
# The server that created the prefix or took the settings ends a moment
# after its last client; a test process that starts just then is refused
# ("Internal error") or loses its connection ("Connection reset by peer").
# So that server is ended here, and a persistent one takes its place.
"$server" -k >/dev/null 2>&1 || true
"$server" -w >/dev/null 2>&1 || true
# Its services start here, with no output of ours open: started by a test,
# they would hold its output pipe, and CTest would wait for them.
"$server" -p >/dev/null 2>&1 </dev/null
"$root/tools/wine-run" wineboot >/dev/null 2>&1 </dev/null || true
