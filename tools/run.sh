#!/usr/bin/env bash
# Installs, builds and opens Kelvane under Wine: the 64-bit build, or with
# --x86 the 32-bit release. On the X display when there is one, otherwise on
# a virtual one, where it waits for the dialog, saves a screenshot and closes
# the dialog again.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's own programs, whatever else the caller's PATH holds.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
bash tools/install-deps.sh
export WINEPREFIX="$PWD/build/wine-prefix"

preset=windows-x64
run=tools/wine-run
if [ "${1:-}" = --x86 ]; then
  preset=windows-x86
  run=tools/wine-run-x86
  echo "the 32-bit release runs with its 32-bit half emulated: its first start takes about a minute"
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target Kelvane >/dev/null
# The waiter is 64-bit whatever runs: it starts at once.
cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64 --target wait-window >/dev/null
exe="build/$preset/bin/Kelvane.exe"
waiter="build/windows-x64/bin/wait-window.exe"

had_display=${DISPLAY:-}
source tools/display.sh
bash tools/wine-prefix.sh $([ "$preset" = windows-x86 ] && echo --x86)

if [ -n "$had_display" ] && [ "$had_display" = "$DISPLAY" ]; then
  echo "running $exe on $DISPLAY"
  exec "$run" "$exe"
fi

caption="Kelvane-Type-1 (ver.0.1.0)"
limit_ms=300000
shown=no
for attempt in 1 2 3; do
  "$run" "$exe" &
  app=$!
  tools/wine-run "$waiter" "$caption" "$limit_ms" &
  waiter_pid=$!
  # Wine now and then refuses a start; the program then ends at once.
  while kill -0 "$waiter_pid" 2>/dev/null && kill -0 "$app" 2>/dev/null; do
    sleep 0.2
  done
  if ! kill -0 "$app" 2>/dev/null; then
    kill "$waiter_pid" 2>/dev/null || true
    wait "$waiter_pid" 2>/dev/null || true
  elif wait "$waiter_pid"; then
    shown=yes
    break
  else
    break
  fi
  echo "Wine refused the start of $exe (try $attempt), starting it again"
done
if [ "$shown" != yes ]; then
  kill "$app" 2>/dev/null || true
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  echo "error: the main dialog did not appear within $((limit_ms / 1000)) s" >&2
  exit 1
fi
mkdir -p build/screenshots
shot="$PWD/build/screenshots/main-dialog.png"
settled_screenshot "$shot" 1024x768+0+0
echo "Kelvane ran on the virtual display $DISPLAY; screenshot saved to $shot"
kill $app 2>/dev/null || true
/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
