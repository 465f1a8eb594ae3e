#!/usr/bin/env bash
# Creates the project's own Wine prefix under build/ on first use (without the
# Mono and Gecko installers) and keeps a wine server running for the tests.
# With --x86 the prefix also gets its 32-bit half, made with 32-bit programs
# that run emulated (tools/wine-run-x86): about three minutes, once.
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
x86=no
[ "${1:-}" = --x86 ] && x86=yes
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "creating Wine prefix $WINEPREFIX"
  if [ $x86 = yes ]; then
    KELVANE_WINE=/usr/lib/wine/wine64 "$root/tools/wine-run-x86" wineboot -i >/dev/null 2>&1 || true
  else
    "$root/tools/wine-run" wineboot -i >/dev/null 2>&1 || true
  fi
fi
if [ $x86 = yes ] && [ ! -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
  echo "adding the 32-bit half to $WINEPREFIX"
  # Without the time stamp wineboot installs everything again, now with
  # the 32-bit programs it needs able to run.
  rm -f "$WINEPREFIX/.update-timestamp"
  KELVANE_WINE=/usr/lib/wine/wine64 "$root/tools/wine-run-x86" wineboot -u >/dev/null 2>&1 || true
  "$server" -w >/dev/null 2>&1 || true
fi
if [ $x86 = yes ] && [ ! -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
  echo "error: the 32-bit half of $WINEPREFIX was not made" >&2
  exit 1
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
