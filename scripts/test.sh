#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test, then runs
# each fuzz target for a short, bounded time when clang is there.
set -euo pipefail
cd "$(dirname "$0")/.."
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
bash scripts/build.sh build-asan -DLUMIVEX_SANITIZE=ON -DLUMIVEX_BENCH=OFF
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 300

if command -v clang++ >/dev/null 2>&1 && [ "${LUMIVEX_SKIP_FUZZ:-0}" != 1 ]; then
  CC=clang CXX=clang++ bash scripts/build.sh build-fuzz -DLUMIVEX_FUZZ=ON -DLUMIVEX_TESTS=OFF
  for f in build-fuzz/tests/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f"); name=${name#fuzz_}
    corpus=$(mktemp -d)
    [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name/." "$corpus/"
    echo "fuzzing $name for ${LUMIVEX_FUZZ_SECONDS:-20} s"
    "$f" -max_total_time="${LUMIVEX_FUZZ_SECONDS:-20}" -rss_limit_mb=2048 -print_final_stats=0 "$corpus" 2>"$corpus.log" \
      || { tail -50 "$corpus.log"; echo "fuzz target $name failed"; exit 1; }
    rm -rf "$corpus" "$corpus.log"
  done
fi
