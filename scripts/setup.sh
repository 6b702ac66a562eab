#!/usr/bin/env bash
# Installs the packages, builds the runtime and runs the example project.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
exec bash scripts/run-example.sh build
