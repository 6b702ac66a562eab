#!/usr/bin/env bash
# Runs a command on an X display of its own (Xvfb) with Qt's xcb platform. The window layer
# meets there what the offscreen platform does not have: native windows made and remade, the
# keyboard focus of the X server, and the hints a window manager reads.
# Xvfb picks a free display number itself (-displayfd), so runs started together never collide.
set -euo pipefail
tmp=$(mktemp -d "${TMPDIR:-/tmp}/lumivex-xvfb.XXXXXX")
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/log" &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
for _ in $(seq 400); do
  [ -s "$tmp/display" ] && break
  if ! kill -0 "$xvfb" 2>/dev/null; then
    cat "$tmp/log" >&2
    exit 1
  fi
  sleep 0.05
done
[ -s "$tmp/display" ] || { echo "run_on_xvfb: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$tmp/display")"
export QT_QPA_PLATFORM=xcb
"$@"
