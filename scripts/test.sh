#!/usr/bin/env bash
# The test run of CI and of the README: one clang build with AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer's coverage (the tests, the benchmarks, which are only started, and the fuzz targets all
# come from it), every test (the house checks of format and commit messages among them), clang-tidy's
# small set over the changed files, then the tests that use threads under ThreadSanitizer, then the
# product as users build, install and package it, then each fuzz target for a short, bounded time
# (scripts/fuzz.sh), two at a time per core pair.
# Each phase's wall and CPU time is printed at the end (scripts/ci-budget.sh collects them).
set -euo pipefail
cd "$(dirname "$0")/.."
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

phases=()
# Runs a phase and records its wall time and the CPU time of everything it started.
phase() {
  local name=$1; shift
  local start=$SECONDS cpu0 cpu1
  cpu0=$(awk '{print $14 + $15 + $16 + $17}' /proc/$$/stat)
  "$@"
  cpu1=$(awk '{print $14 + $15 + $16 + $17}' /proc/$$/stat)
  phases+=("$(printf 'ci-phase %-10s %5d s wall %6d s cpu' "$name" $((SECONDS - start)) \
    $(((cpu1 - cpu0) / $(getconf CLK_TCK))))")
}
report() { printf '%s\n' "${phases[@]}"; }
trap report EXIT

command -v clang++ >/dev/null || { echo "test.sh: clang++ is needed (scripts/install-deps.sh)" >&2; exit 2; }
# A compiler warning stops the build (LUMIVEX_WERROR): clang's here, gcc's in the product's build.
configure() {
  CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DLUMIVEX_SANITIZE=ON -DLUMIVEX_FUZZ=ON -DLUMIVEX_BENCH=ON \
    -DLUMIVEX_WERROR=ON
}
build() { cmake --build build-asan -j"$jobs"; }
run_tests() { ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 300; }
phase configure configure
phase build build
phase tests run_tests

# clang-tidy's small set (.clang-tidy) over the files changed under the house rules; it reads the
# build's compile_commands.json (tests/check_tidy.sh).
tidy() {
  local rc=0
  bash tests/check_tidy.sh . build-asan || rc=$?
  [ "$rc" = 0 ] || [ "$rc" = 77 ]
}
phase tidy tidy

# ThreadSanitizer: one small test program (tests labelled "threads").
tsan() {
  CC=clang CXX=clang++ bash scripts/build.sh build-tsan -DLUMIVEX_TSAN=ON
  TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp} \
    ctest --test-dir build-tsan -L threads --output-on-failure -j"$jobs" --timeout 300
}
phase tsan tsan

# The product as users build it (scripts/setup.sh's build: scripts/build.sh with the default
# compiler, Release, no tests), installed into a temporary prefix and made into a Debian package,
# each run offscreen on the example (tests/check_install.sh). product_args and LUMIVEX_PRODUCT_ARGS
# add configure arguments. A gcc warning stops it, as a clang one stops the build above; its
# libraries compile in unity batches (LUMIVEX_UNITY, as in every product build), where a warning in
# a batched file stops the build as well.
product_args=(-DCMAKE_BUILD_TYPE=Release -DLUMIVEX_WERROR=ON -DLUMIVEX_UNITY=ON)
product() {
  # shellcheck disable=SC2086
  bash scripts/build.sh build-release ${product_args[@]+"${product_args[@]}"} ${LUMIVEX_PRODUCT_ARGS:-}
  bash tests/check_install.sh build-release
}
phase product product

fuzz() {
  # Corpus entries, crash inputs and logs go to a temporary folder, never into the checkout; it
  # is kept (and named) when a target fails. Every target gets its full time on a core of its own.
  local fuzz_out
  fuzz_out=$(mktemp -d "${TMPDIR:-/tmp}/lumivex-fuzz.XXXXXX")
  if bash scripts/fuzz.sh -b build-asan -P "$jobs" -t "${LUMIVEX_FUZZ_SECONDS:-20}" -o "$fuzz_out"; then
    rm -rf "$fuzz_out"
  else
    for log in "$fuzz_out"/*/log; do [ -f "$log" ] && tail -50 "$log"; done
    echo "fuzz run failed; inputs and logs are in $fuzz_out"
    return 1
  fi
}
if [ "${LUMIVEX_SKIP_FUZZ:-0}" != 1 ]; then phase fuzz fuzz; fi
