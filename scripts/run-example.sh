#!/usr/bin/env bash
# Runs the example project built by the build (build/example/). Until the runtime shows
# pages, this reports that the runtime core is not built yet.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
exec "$dir/app/lumivex"
