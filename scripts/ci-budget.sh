#!/usr/bin/env bash
# The CI budget: runs what .ci/run runs (the package install, then scripts/test.sh) on a fresh clone
# of HEAD, cold (no compiler cache, no build folder), pinned to two cores, and prints each phase's
# wall and CPU time. CI must stay well within 90 minutes on a two-core machine; the figures belong
# in docs/PERFORMANCE.md ("CI budget").
# Usage: scripts/ci-budget.sh [cores, default 0,1] [-- extra environment, e.g. LUMIVEX_FUZZ_SECONDS=20]
set -euo pipefail
cd "$(dirname "$0")/.."
cores=${1:-0,1}
work=$(mktemp -d "${TMPDIR:-/tmp}/lumivex-ci-budget.XXXXXX")
trap 'rm -rf "$work"' EXIT
git clone -q --no-local . "$work/src"
git -C "$work/src" checkout -q "$(git rev-parse HEAD)"
cd "$work/src"
export CCACHE_DISABLE=1
echo "ci-budget: $(git rev-parse --short HEAD) on cores $cores ($(taskset -c "$cores" nproc) cores), load $(cut -d' ' -f1-3 /proc/loadavg)"
start=$SECONDS
install_start=$SECONDS
taskset -c "$cores" bash scripts/install-deps.sh >"$work/install.log" 2>&1
install_wall=$((SECONDS - install_start))
rc=0
taskset -c "$cores" bash scripts/test.sh >"$work/test.log" 2>&1 || rc=$?
total=$((SECONDS - start))
printf 'ci-phase %-10s %5d s wall\n' install "$install_wall"
grep '^ci-phase' "$work/test.log" || true
printf 'ci-phase %-10s %5d s wall (%d min), exit %d\n' total "$total" $(((total + 59) / 60)) "$rc"
if [ "$rc" != 0 ]; then tail -40 "$work/test.log"; fi
exit "$rc"
