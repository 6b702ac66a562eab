#!/usr/bin/env bash
# Runs the example project. The runtime cannot show pages yet (the main frame and page view are
# still being built), so there is no example project to run; this says so and shows that the
# executable is built.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
test -x "$dir/app/lumivex"
echo "lumivex is built at $dir/app/lumivex; the example project comes with the page view, which is not built yet."
