#!/usr/bin/env bash
# Installs what Kelvane's build, tests and run command need from Debian's
# packages; quick when all is there. tools/check-deps.py holds this list
# against what the builds and scripts really use.
set -euo pipefail

packages=(
  # builds
  cmake ninja-build g++ g++-multilib
  g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  googletest libgtest-dev libbenchmark-dev libfast-float-dev
  # zlib, which reads gzip'd input: for the host, the 32-bit x86 build and
  # the Windows ones (linked in there)
  zlib1g-dev zlib1g-dev:i386 libz-mingw-w64-dev
  clang libclang-rt-14-dev
  # running what was built: 32-bit code, Windows programs of both widths.
  # The 64-bit preloader reserves Windows' fixed addresses before anything
  # else maps there: without it about 1 start in 5,000 failed ("failed to
  # map the shared user data"), which a test saw as a refused CreateProcess.
  wine64 wine64-preloader wine32:i386 fonts-wine qemu-user util-linux tzdata
  # the display, input and screenshots of the GUI tests
  xvfb xauth x11-utils xdotool imagemagick fonts-nanum
  # scripts and checks; locales for the EUC-KR terminal of the console test
  python3 python3-pefile file dpkg-dev git locales
  # the copyright file read as Debian reads it; the ZIPs' manual made from Markdown
  python3-debian python3-markdown
  # the Debian package: its manual page, completion, checks (lintian; the
  # install in a throwaway root, entered with bubblewrap)
  help2man man-db groff-base bash-completion pkg-config lintian bubblewrap
  # a yardstick of tools/bench-throughput.py, and its plot of threads
  dateutils python3-matplotlib
  # the manual's examples of GNU parallel, which the docs check runs
  parallel
)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

# wine32 is the i386 half of Wine, which runs the shipped 32-bit release;
# zlib1g-dev:i386 is the 32-bit x86 build's zlib.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
