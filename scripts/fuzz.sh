#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs every target, or the ones named, for a chosen
# time. Each run starts from a copy of the target's seeds in tests/fuzz/corpus/<target>; new
# corpus entries, crash inputs and logs go to an output folder outside the checkout, never into
# the repository.
#
# Usage: scripts/fuzz.sh [-t seconds] [-o folder] [-b build-folder] [-j build-jobs] [-p | -P n] [-l]
#                        [target...] [-- libFuzzer arguments]
#   -t  seconds per target (default 60)
#   -o  output folder (default: a new temporary folder); it must lie outside the checkout
#   -b  build folder (default build-fuzz, ignored by git); a folder already configured with
#       LUMIVEX_FUZZ=ON (the test build of scripts/test.sh) is used as it is
#   -j  build jobs (default 3)
#   -p  run all the targets at once instead of one after the other
#   -P  run n targets at a time
#   -l  list the targets and exit
# The exit code is 1 when any target failed; the report names its crash input and log.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=60 out="" build=build-fuzz jobs=3 parallel=0 list=0
targets=() extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    -t) seconds=$2; shift 2 ;;
    -o) out=$2; shift 2 ;;
    -b) build=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    -p) parallel=1000; shift ;;
    -P) parallel=$2; shift 2 ;;
    -l) list=1; shift ;;
    -h|--help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    --) shift; extra=("$@"); break ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
case "$seconds" in ''|*[!0-9]*) echo "fuzz.sh: -t needs a whole number of seconds" >&2; exit 2 ;; esac
case "$parallel" in ''|*[!0-9]*) echo "fuzz.sh: -P needs a whole number" >&2; exit 2 ;; esac

all=()
for src in tests/fuzz/*.cpp; do all+=("$(basename "$src" .cpp)"); done
if [ "$list" = 1 ]; then printf '%s\n' "${all[@]}"; exit 0; fi
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
for t in "${targets[@]}"; do
  [ -f "tests/fuzz/$t.cpp" ] || { echo "fuzz.sh: no fuzz target '$t' (have: ${all[*]})" >&2; exit 2; }
done

if [ -z "$out" ]; then
  out=$(mktemp -d "${TMPDIR:-/tmp}/lumivex-fuzz.XXXXXX")
else
  out=$(realpath -m "$out")
  case "$out/" in "$root"/*) echo "fuzz.sh: the output folder must lie outside the checkout ($root)" >&2; exit 2 ;; esac
  mkdir -p "$out"
fi

command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is needed (scripts/install-deps.sh)" >&2; exit 2; }
if ! grep -qs '^LUMIVEX_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DLUMIVEX_FUZZ=ON -DLUMIVEX_TESTS=OFF >"$out/build.log" 2>&1 \
    || { tail -30 "$out/build.log"; exit 2; }
fi
build_targets=()
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
cmake --build "$build" -j"$jobs" --target "${build_targets[@]}" >>"$out/build.log" 2>&1 \
  || { tail -30 "$out/build.log"; exit 2; }

bin=$(cd "$build/tests" && pwd)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Runs one target; its folder holds the working corpus, the crash inputs and the log.
run_one() {
  local t=$1 dir="$out/$1"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  [ -d "tests/fuzz/corpus/$t" ] && cp -r "tests/fuzz/corpus/$t/." "$dir/corpus/"
  local start=$SECONDS rc=0
  # Run inside the target's folder: with -jobs or -fork libFuzzer writes its worker logs into the
  # working folder.
  (cd "$dir" && "$bin/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/" ${extra[@]+"${extra[@]}"} "$dir/corpus" >"$dir/log" 2>&1) || rc=$?
  echo "$rc $((SECONDS - start))" >"$dir/result"
}

echo "fuzzing ${targets[*]} for $seconds s each; output in $out"
if [ "$parallel" -gt 1 ]; then
  running=0
  for t in "${targets[@]}"; do
    run_one "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then wait -n || true; running=$((running - 1)); fi
  done
  wait
else
  for t in "${targets[@]}"; do run_one "$t"; done
fi

failed=0
for t in "${targets[@]}"; do
  read -r rc took <"$out/$t/result"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t/log" | grep -o '[0-9]*$' | tail -1 || true)
  if [ "$rc" = 0 ]; then
    echo "$t: ran ${took} s, ${runs:-?} inputs, no failure"
  else
    failed=1
    echo "$t: FAILED after ${took} s (exit $rc); log $out/$t/log"
    for a in "$out/$t/artifacts"/*; do [ -e "$a" ] && echo "  input: $a"; done
    grep -m1 -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|terminate called' "$out/$t/log" \
      | sed 's/^/  /' || true
  fi
done
exit "$failed"
