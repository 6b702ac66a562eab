#!/usr/bin/env bash
# Configures and builds what running the example needs: the runtime, its modules, the example's
# writer and the example project (no tests, no benchmarks, no layer link check: scripts/test.sh
# builds those). Install with `cmake --install <build-dir> --prefix <folder>`, package with
# `cpack -G DEB` in the build folder (README, "Install").
# Usage: scripts/build.sh [build-dir] [extra cmake args...]
#   e.g. scripts/build.sh build -DLUMIVEX_TESTS=ON -DLUMIVEX_BENCH=ON   (tests and benchmarks too)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}; shift || true
# Release: -O2 without debug information, which costs a good part of the compile time and which a
# package strips anyway (-DCMAKE_BUILD_TYPE=RelWithDebInfo keeps it).
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVEX_TESTS=OFF -DLUMIVEX_BENCH=OFF \
  -DLUMIVEX_LINK_CHECK=OFF "$@"
cmake --build "$dir" -j"$(nproc)"
