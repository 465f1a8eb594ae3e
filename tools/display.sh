# Sourced: makes sure DISPLAY names an X server, starting Xvfb on a free
# display when there is none; the server ends with the calling shell.
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  # Xvfb picks the display itself: a lock file tells only of servers that
  # share this /tmp, a clean root beside the machine's own sees none.
  kelvane_xvfb_number=$(mktemp)
  Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$kelvane_xvfb_number" 2>/dev/null &
  kelvane_xvfb=$!
  trap 'kill $kelvane_xvfb 2>/dev/null || true' EXIT
  for _ in $(seq 300); do
    if [ -s "$kelvane_xvfb_number" ]; then
      export DISPLAY=":$(head -n1 "$kelvane_xvfb_number")"
      xdpyinfo >/dev/null 2>&1 && break
    fi
    sleep 0.1
  done
  rm -f "$kelvane_xvfb_number"
  if ! xdpyinfo >/dev/null 2>&1; then
    echo "error: Xvfb did not start" >&2
    exit 1
  fi
fi

# Saves a screenshot once the screen has settled: two shots in a row alike
# and more than one colour in them. Arguments: file, crop geometry.
settled_screenshot() {
  local out=$1 crop=$2 previous="" current tries
  for tries in $(seq 100); do
    current=$(import -window root -crop "$crop" rgb:- | md5sum)
    if [ "$current" = "$previous" ] &&
      [ "$(import -window root -crop "$crop" -format %k info:)" -gt 1 ]; then
      import -window root -crop "$crop" "$out"
      return 0
    fi
    previous=$current
    sleep 0.2
  done
  echo "the screen did not settle" >&2
  return 1
}
