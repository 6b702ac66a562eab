#!/usr/bin/env bash
# scripts/setup.sh on a machine without a display: once install and build succeed it ends with 0
# and says how to run the example offscreen; a failed build still fails the set-up.
# Usage: tests/check_setup.sh <source-dir> <build-dir>
set -u
root=$1; build=$2
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LUMIVEX_SETUP_INSTALL=true LUMIVEX_SETUP_BUILD=true \
      bash "$root/scripts/setup.sh" "$build" 2>&1)
rc=$?
if [ $rc -ne 0 ]; then echo "setup without a display ended with $rc:"; echo "$out"; exit 1; fi
case "$out" in
  *"QT_QPA_PLATFORM=offscreen scripts/run-example.sh $build"*) ;;
  *) echo "setup did not say how to run the example offscreen:"; echo "$out"; exit 1 ;;
esac
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LUMIVEX_SETUP_INSTALL=true LUMIVEX_SETUP_BUILD=false \
  bash "$root/scripts/setup.sh" "$build" >/dev/null 2>&1
if [ $? -eq 0 ]; then echo "a failed build did not fail the set-up"; exit 1; fi
echo "set-up without a display ends well"
