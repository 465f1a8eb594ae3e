#!/usr/bin/env bash
# Installs what Kelvane needs from Debian's packages; quick when all is there.
set -euo pipefail

packages=(
  cmake ninja-build g++ g++-multilib
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  googletest libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  wine64 qemu-user tzdata python3 file
  xvfb xauth x11-utils xdotool imagemagick fonts-nanum python3-pefile
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
