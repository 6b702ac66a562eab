#!/usr/bin/env bash
# Runs the example project that the build writes: <build>/example/Example, a link to the
# runtime, with its data file Lumivex/Example.cdd beside it (the runtime finds the data file by
# the name it was started by). Usage: scripts/run-example.sh [build-dir]
#
# The example runs until its window is closed or Esc is pressed; it prints each page it shows.
# Without a display the runtime says so and exits with 1. To run it without one:
#   QT_QPA_PLATFORM=offscreen scripts/run-example.sh [build-dir]    (stop it with Ctrl+C)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
if [ ! -x "$dir/example/Example" ] || [ ! -f "$dir/example/Lumivex/Example.cdd" ]; then
  echo "run-example: no example project in $dir/example; build first: scripts/build.sh $dir" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "run-example: there is no display here. To run the example without one:" >&2
  echo "  QT_QPA_PLATFORM=offscreen $0 $dir   (it then runs until Ctrl+C)" >&2
fi
cd "$dir/example"
exec "$PWD/Example"
