#!/usr/bin/env bash
# A newcomer's first run, over and over: removes the Wine prefix, makes it
# anew (with its 32-bit half, as tools/test.sh does) and at once runs the
# whole windows-x64 suite, then the start-up benchmark; with --load K, K
# busy loops share the cores.
# Prints one line a round and exits 1 when any round failed. A tool, not part
# of CI's run. Logs: build/stress/.
# usage: tools/stress-fresh-prefix.sh ROUNDS [--load K]
set -euo pipefail
cd "$(dirname "$0")/.."
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
rounds=${1:?usage: tools/stress-fresh-prefix.sh ROUNDS [--load K]}
load=0
[ "${2:-}" = --load ] && load=${3:?--load takes a count}
export WINEPREFIX="$PWD/build/wine-prefix"
source tools/display.sh
logs=build/stress
mkdir -p "$logs"

busy=()
stop_busy() { [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true; }
trap 'stop_busy; kill ${kelvane_xvfb:-} 2>/dev/null || true' EXIT
for _ in $(seq "$load"); do
  (while :; do :; done) &
  busy+=($!)
done

failed=0
for round in $(seq "$rounds"); do
  log="$logs/round-$round.log"
  start=$(date +%s)
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
  {
    echo "=== prefix"
    bash tools/wine-prefix.sh --x86
    echo "=== Wine processes as the tests begin"
    ps -eo pid,etimes,args | grep -i '[w]ine\|\.exe' || true
    echo "=== windows-x64"
  } >"$log" 2>&1
  made=$(($(date +%s) - start))
  if ctest --preset windows-x64 --output-on-failure >>"$log" 2>&1; then
    result=passed
  else
    result="FAILED: $(grep -E '^\s+[0-9]+ - ' "$log" | sed 's/^ *//' | tr '\n' ' ')"
    failed=1
  fi
  # Then the start-up benchmark, 44 starts in quick succession: a start the
  # system refuses shows here with its error.
  echo "=== start-up" >>"$log"
  if ! tools/wine-run build/windows-x64/bin/startup_bench.exe 21 >>"$log" 2>&1; then
    result="$result; start-up FAILED: $(grep -m1 'cannot start\|no window' "$log")"
    failed=1
  fi
  result="$result; start-up ratio $(sed -n 's/^ratio //p' "$log")"
  echo "round $round: $result (prefix ${made} s, all $(($(date +%s) - start)) s, load $load) log $log"
done
exit $failed
