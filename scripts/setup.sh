#!/usr/bin/env bash
# Installs the packages, builds the runtime (which writes the example project) and runs the
# example. Usage: scripts/setup.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
bash scripts/install-deps.sh
bash scripts/build.sh "$dir"
exec bash scripts/run-example.sh "$dir"
