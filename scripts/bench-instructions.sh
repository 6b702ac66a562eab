#!/usr/bin/env bash
# Instructions per call (or per step) of benchmark cases, counted by callgrind: each case runs
# alone twice, with the benchmark's count variable at LOW and at HIGH; the difference of the two
# totals over twice the difference of the counts (every case runs one unmeasured round before
# its measured one), so start-up and set-up fall out. Repeat a few times: Lua seeds its string
# hashes per run, so figures that look names up move by a few tens.
# Usage: scripts/bench-instructions.sh BENCH_EXE VARIABLE LOW HIGH CASE...
#   e.g. scripts/bench-instructions.sh build-rel/bench/bench_action_call LVX_ACTION_CALLS 100000 300000 \
#          BM_Action_StringLength BM_Bare_string_len
set -euo pipefail
exe=$1 var=$2 low=$3 high=$4
shift 4
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
total() {  # case count
  env "$var=$2" QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$out/cg" \
    "$exe" --benchmark_filter="^$1(/|\$)" >/dev/null 2>&1
  sed -n 's/^totals: *\([0-9]*\).*/\1/p; s/^summary: *\([0-9]*\).*/\1/p' "$out/cg" | head -1
}
for c in "$@"; do
  a=$(total "$c" "$low")
  b=$(total "$c" "$high")
  echo "$c $(( (b - a) / (2 * (high - low)) ))"
done
