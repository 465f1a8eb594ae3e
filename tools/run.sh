#!/usr/bin/env bash
# Installs, builds and runs kelvane-convert on the given texts (or on a sample
# of the current time when none is given).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native --target kelvane-convert >/dev/null
if [ $# -eq 0 ]; then
  set -- "$(date +%s).123" "1203990000.7"
  echo "kelvane-convert $*"
fi
exec build/native/bin/kelvane-convert "$@"
