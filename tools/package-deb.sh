#!/usr/bin/env bash
# Builds the Debian package of kelvane-convert, build/deb/kelvane-convert_VERSION_ARCH.deb
# (the deb preset: linked dynamically, with Debian's hardening flags), shows
# what it holds and fails unless lintian finds no error and no warning in it.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's own programs, whatever else the caller's PATH holds.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
# On a fresh machine too: quick when all is there.
bash tools/install-deps.sh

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
