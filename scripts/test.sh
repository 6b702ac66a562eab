#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test (the
# benchmarks are built too and only started), then builds the tests that use threads with
# ThreadSanitizer and runs them, then runs each fuzz target for a short, bounded time
# (scripts/fuzz.sh) when clang is there.
set -euo pipefail
cd "$(dirname "$0")/.."
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
bash scripts/build.sh build-asan -DLUMIVEX_SANITIZE=ON -DLUMIVEX_BENCH=ON
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 300

# ThreadSanitizer: one small test program (tests labelled "threads").
bash scripts/build.sh build-tsan -DLUMIVEX_TSAN=ON
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp} \
  ctest --test-dir build-tsan -L threads --output-on-failure -j"$(nproc)" --timeout 300

if command -v clang++ >/dev/null 2>&1 && [ "${LUMIVEX_SKIP_FUZZ:-0}" != 1 ]; then
  # Corpus entries, crash inputs and logs go to a temporary folder, never into the checkout; it
  # is kept (and named) when a target fails.
  fuzz_out=$(mktemp -d "${TMPDIR:-/tmp}/lumivex-fuzz.XXXXXX")
  if bash scripts/fuzz.sh -t "${LUMIVEX_FUZZ_SECONDS:-20}" -j "$(nproc)" -o "$fuzz_out"; then
    rm -rf "$fuzz_out"
  else
    for log in "$fuzz_out"/*/log; do [ -f "$log" ] && tail -50 "$log"; done
    echo "fuzz run failed; inputs and logs are in $fuzz_out"
    exit 1
  fi
fi
