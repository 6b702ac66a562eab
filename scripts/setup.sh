#!/usr/bin/env bash
# Installs the packages, builds what the example needs (the runtime, its modules and the example
# project; scripts/build.sh) and runs the example. The tests are built by scripts/test.sh.
# Usage: scripts/setup.sh [build-dir]
#
# On a machine without a display the set-up ends after the build (exit code 0) and says how to
# run the example offscreen; the example itself needs a window to show.
# LUMIVEX_SETUP_INSTALL and LUMIVEX_SETUP_BUILD replace the install and build commands (the test
# of this script uses them).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
${LUMIVEX_SETUP_INSTALL:-bash scripts/install-deps.sh}
# Release: without debug information, which costs a good part of the compile time and which a
# package strips anyway.
${LUMIVEX_SETUP_BUILD:-bash scripts/build.sh} "$dir" -DCMAKE_BUILD_TYPE=Release
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "setup: installed and built in $dir. There is no display here, so the example is not started."
  echo "To run it without a display (it prints each page it shows; stop it with Ctrl+C):"
  echo "  QT_QPA_PLATFORM=offscreen scripts/run-example.sh $dir"
  exit 0
fi
exec bash scripts/run-example.sh "$dir"
