#!/usr/bin/env bash
# Installs the Debian package as a user would (apt-get install ./FILE), uses
# it (a conversion, its manual page, the completion of a zone name), removes
# it and fails unless every path it brought is gone again.
#
#   tools/check-deb-install.sh DEB             in this system: a throwaway root
#                                              only (KELVANE_THROWAWAY_ROOT=yes)
#   tools/check-deb-install.sh --root DIR DEB  in a copy of DIR (a Debian root,
#                                              such as CI's), entered with bwrap
set -euo pipefail
export PATH=/usr/sbin:/usr/bin:/sbin:/bin

if [ "${1:-}" = --root ]; then
  base=$2 deb=$(realpath "$3")
  work=$(mktemp -d /var/tmp/kelvane-deb-check.XXXXXX)
  trap 'rm -rf "$work"' EXIT
  cp -a "$base" "$work/root"
  cp /etc/resolv.conf "$work/root/etc/resolv.conf"
  mkdir -p "$work/root/check"
  cp "$deb" "$0" "$work/root/check/"
  bwrap --bind "$work/root" / --proc /proc --dev /dev --unshare-pid --die-with-parent \
    --setenv KELVANE_THROWAWAY_ROOT yes --setenv HOME /root --chdir /check \
    bash /check/check-deb-install.sh "/check/$(basename "$deb")"
  exit
fi

if [ "${KELVANE_THROWAWAY_ROOT:-}" != yes ]; then
  echo "check-deb-install: this installs into the running system; set KELVANE_THROWAWAY_ROOT=yes only in a throwaway root, or use --root DIR" >&2
  exit 2
fi
deb=$(realpath "$1")
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

export DEBIAN_FRONTEND=noninteractive
# What the checks use, there first, so that only the package comes and goes.
[ -n "$(ls /var/lib/apt/lists/ 2>/dev/null | grep -v -e '^lock$' -e '^partial$' -e '^auxfiles$')" ] || apt-get update -q
apt-get install -y -q --no-install-recommends man-db bash-completion >/dev/null

echo "=== apt-get install $deb"
apt-get install -y -q --no-install-recommends "$deb"
mapfile -t paths < <(dpkg -L kelvane-convert)
# The folders that were there before stay; everything else must go.
new=()
for path in "${paths[@]}"; do
  [ -d "$path" ] && [ "$(dpkg -S "$path" 2>/dev/null | cut -d: -f1 | tr ', ' '\n' | grep -cvx -e kelvane-convert -e '')" -gt 0 ] && continue
  new+=("$path")
done
echo "${#paths[@]} paths, ${#new[@]} of them the package's own"

got=$(kelvane-convert --zone Europe/Paris --iso 1700000000)
[ "$got" = 2023-11-14T23:13:20.000+01:00 ] || fail "kelvane-convert --zone Europe/Paris --iso 1700000000 gave '$got'"
echo "kelvane-convert --zone Europe/Paris --iso 1700000000: $got"

page=$(man -w kelvane-convert)
[ "$page" = /usr/share/man/man1/kelvane-convert.1.gz ] || fail "man -w kelvane-convert gave '$page'"
echo "man -w kelvane-convert: $page"
man kelvane-convert 2>&1 | grep -c 'COUNTS IN TEXT' >/dev/null || fail "man kelvane-convert does not show the page"

# bash-completion loads the command's file on its first Tab, as in a shell.
got=$(bash -c '
  source /usr/share/bash-completion/bash_completion
  _completion_loader kelvane-convert
  function=$(complete -p kelvane-convert | sed -E "s/.*-F ([^ ]+).*/\1/")
  COMP_WORDS=(kelvane-convert --zone Europe/Pa) COMP_CWORD=2
  COMP_LINE="kelvane-convert --zone Europe/Pa" COMP_POINT=${#COMP_LINE}
  "$function" kelvane-convert Europe/Pa --zone 2>/dev/null
  echo "${COMPREPLY[*]}"')
[ "$got" = Europe/Paris ] || fail "the completion of 'kelvane-convert --zone Europe/Pa' gave '$got'"
echo "kelvane-convert --zone Europe/Pa<Tab>: $got"

echo "=== apt-get purge kelvane-convert"
apt-get purge -y -q kelvane-convert
for path in "${new[@]}"; do
  [ -e "$path" ] && fail "$path is left behind"
done
[ "$(dpkg-query -W -f='${db:Status-Status}' kelvane-convert 2>/dev/null || true)" != installed ] || fail "still installed"
command -v kelvane-convert >/dev/null && fail "kelvane-convert is still on PATH"

echo "check-deb-install: $failures failures"
[ "$failures" -eq 0 ]
