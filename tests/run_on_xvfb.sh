#!/usr/bin/env bash
# Runs a command on an X display of its own (Xvfb) with Qt's xcb platform. The window layer
# meets there what the offscreen platform does not have: native windows made and remade, the
# keyboard focus of the X server, and the hints a window manager reads.
# Xvfb picks a free display number itself (-displayfd), so runs started together never collide.
# With LVX_WINDOW_MANAGER set (a window manager's program, openbox) that manager runs on the
# display too, and the command starts once it has taken the screen.
set -euo pipefail
tmp=$(mktemp -d "${TMPDIR:-/tmp}/lumivex-xvfb.XXXXXX")
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/log" &
xvfb=$!
wm=""
cleanup() {
  if [ -n "$wm" ]; then
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
  fi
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
if [ -n "${LVX_WINDOW_MANAGER:-}" ]; then
  "$LVX_WINDOW_MANAGER" >"$tmp/wm.log" 2>&1 &
  wm=$!
  # A manager that follows the usual hints says so on the root window once it runs.
  for _ in $(seq 400); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    if ! kill -0 "$wm" 2>/dev/null; then
      cat "$tmp/wm.log" >&2
      exit 1
    fi
    sleep 0.05
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
    { echo "run_on_xvfb: $LVX_WINDOW_MANAGER did not take the screen" >&2; exit 1; }
fi
"$@"
