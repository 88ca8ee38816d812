#!/usr/bin/env bash
# Installs what is missing, checks the layering and the format, builds into build/ and runs every
# test; then clang-tidy over src/, the same suite built with AddressSanitizer,
# UndefinedBehaviorSanitizer and line coverage (with its floor), and a short run of every fuzz
# target. Each check is a script of scripts/ that runs alone too.
#   ./test.sh              all of it
#   ./test.sh --quick      the layering, the format, the normal build and its tests
#   ./test.sh --fuzz-long  only the fuzz targets, 10 million executions each
# JOBS=N limits every step to N parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

mode=${1:-all}
install_missing_packages
scripts/check_layers.sh
scripts/check_format.sh

build_fuzzers() {
  CC=clang CXX=clang++ build_into build-fuzz -DTALVOREN_FUZZ=ON -DTALVOREN_GUI=OFF \
    -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
}

if [ "$mode" = --fuzz-long ]; then
  build_fuzzers
  scripts/run_fuzzers.sh --runs 10000000
  exit
fi

summary=$(mktemp)
trap 'rm -f "$summary"' EXIT

# run_suite DIR: the CTest suite of one build; its counts go into the summary.
run_suite() {
  local log
  log=$(mktemp)
  local status=0
  ctest --test-dir "$1" --output-on-failure -j"$JOBS" --timeout 600 2>&1 | tee "$log" || status=1
  grep -E 'tests passed, [0-9]+ tests failed out of' "$log" >>"$summary" || status=1
  rm -f "$log"
  return $status
}

build_into build -DBUILD_TESTING=ON
run_suite build

if [ "$mode" != --quick ]; then
  echo "== clang-tidy =="
  scripts/check_tidy.sh build

  echo "== Sanitizer pass (AddressSanitizer + UndefinedBehaviorSanitizer), with line coverage =="
  build_into build-asan -DTALVOREN_SANITIZE=ON -DTALVOREN_COVERAGE=ON -DCMAKE_BUILD_TYPE=Debug
  find build-asan -name '*.gcda' -delete
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp" run_suite build-asan
  scripts/check_coverage.sh build-asan

  echo "== Fuzz targets, 30 s each =="
  build_fuzzers
  scripts/run_fuzzers.sh 30
fi

scripts/suite_summary.sh <"$summary"
