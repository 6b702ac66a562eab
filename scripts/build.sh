#!/usr/bin/env bash
# Configures and builds what running the example needs: the runtime, its modules, the example's
# writer and the example project (no tests, no benchmarks, no layer link check: scripts/test.sh
# builds those). Install with `cmake --install <build-dir> --prefix <folder>`, package with
# `cpack -G DEB` in the build folder (README, "Install").
# Usage: scripts/build.sh [build-dir] [extra cmake args...]
#   e.g. scripts/build.sh build -DLUMIVEX_TESTS=ON -DLUMIVEX_BENCH=ON   (tests and benchmarks too)
#   The build type is CMake's default here (RelWithDebInfo); scripts/setup.sh asks for Release.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}; shift || true
cmake -S . -B "$dir" -G Ninja -DLUMIVEX_TESTS=OFF -DLUMIVEX_BENCH=OFF -DLUMIVEX_LINK_CHECK=OFF "$@"
cmake --build "$dir" -j"$(nproc)"
