#!/usr/bin/env bash
# Builds the Debian package of kelvane-convert, build/deb/kelvane-convert_VERSION_ARCH.deb
# (the deb preset: linked dynamically, with Debian's hardening flags), shows
# what it holds and fails unless lintian finds no error and no warning in it.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's own programs, whatever else the caller's PATH holds.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
# What this build, its manual page and its checks need, and no more (not
# Wine, i386 nor the cross compilers of tools/install-deps.sh, which holds
# every package listed here); installed only where missing, so that a fresh
# machine works too and a ready one is not touched. tools/check-deps.py holds
# this list against what the deb preset and this script use.
packages=(
  # the deb preset's build: compiler, build tool, fast_float's headers,
  # zlib, the zone data and its notice, the table of Windows zones made by
  # Python, git for the entries' time
  cmake ninja-build g++ libfast-float-dev zlib1g-dev tzdata python3 git
  # the manual page, bash-completion's folder (pkg-config)
  help2man pkg-config bash-completion
  # cpack's DEB (dpkg-shlibdeps, file), dpkg-buildflags, lintian and the
  # manual page's rendering it checks
  dpkg-dev file lintian man-db groff-base
)
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The flags dpkg-buildpackage would give a package's build, all hardening on.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake --preset deb -DCMAKE_C_FLAGS="$CPPFLAGS $CFLAGS" -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >/dev/null
cmake --build --preset deb
rm -f build/deb/kelvane-convert_*.deb
(cd build/deb && cpack -G DEB >/dev/null)
deb=$(ls build/deb/kelvane-convert_*.deb)
echo "=== $deb"
dpkg-deb --info "$deb" control
dpkg-deb --contents "$deb"
echo "=== lintian $deb"
lintian --fail-on error,warning --display-info "$deb"
echo "lintian: no error, no warning"
echo "=== the package's documents: no dead link"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked"
docs="$unpacked/usr/share/doc/kelvane-convert"
python3 tools/check-doc-links.py "$docs/README.md" "$docs"/docs/*.md
echo "=== the package's copyright: machine-readable, with every notice"
python3 tools/check-copyright.py "$docs/copyright" . build/deb/fast_float_include
