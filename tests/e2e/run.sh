#!/usr/bin/env bash
# Runs one window-test program under Wine (a prefix of the window tests) on an X
# display and takes the screenshots it asks for: the program writes
# "x y width height name" to screenshot.request in the artefact folder, this
# script saves that part of the screen as screenshot-<name>.png and answers
# "ok" or "failed" in screenshot.done.
# Usage: run.sh <artefact folder> <copy folder or "none"> <test program> [arguments...]
# screenshot-main.png is also copied into <copy folder>.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
out=$1 copy=$2 exe=$3
shift 3
mkdir -p "$out"
own_x=
if [ -z "${DISPLAY:-}" ]; then
  # The server picks a free display itself and names it, so two runs started
  # at once never share one (and end it under each other).
  rm -f "$out/xvfb.display"
  Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.display" 2>/dev/null &
  own_x=$!
  for _ in $(seq 100); do grep -q '^[0-9]' "$out/xvfb.display" 2>/dev/null && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$out/xvfb.display")"
fi
# A prefix of their own: window tests need a wineserver that talks to this
# display, whatever other Wine tests are running at the same time. One left
# from an earlier run may still talk to a display that is gone: end it.
export VEL_WINEPREFIX="${VEL_E2E_WINEPREFIX:-$top/build/wineprefix-e2e}"
"$top/scripts/wine-prefix"
. "$top/scripts/wine-env"
wineserver -k 2>/dev/null
export VEL_E2E_SCREENSHOTS="$out"
request="$out/screenshot.request" done="$out/screenshot.done"
rm -f "$request" "$done" "$done.part"

serve() {
  while :; do
    if [ -f "$request" ]; then
      read -r x y w h name <"$request"
      rm -f "$request"
      # The program has painted; give the X server a moment to show it.
      sleep 0.5
      if import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out/screenshot-$name.png" 2>"$out/screenshot.log"; then
        echo ok >"$done.part"
      else
        echo failed >"$done.part"
      fi
      mv -f "$done.part" "$done"
    fi
    sleep 0.1
  done
}
serve &
server=$!

cd "$out"
wine "$exe" "$@"
rc=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
if [ -f "$out/screenshot-main.png" ] && [ -d "$copy" ]; then
  cp -f "$out/screenshot-main.png" "$copy/screenshot-main.png"
fi
# Nothing of this run stays behind: no program, no server on a dead display.
wineserver -k 2>/dev/null
[ -n "$own_x" ] && kill "$own_x" 2>/dev/null
exit $rc
