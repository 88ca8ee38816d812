#!/usr/bin/env bash
# Runs every fuzz target of build-fuzz/ on a copy of its seed corpus.
#   scripts/run_fuzzers.sh SECONDS        each target for SECONDS
#   scripts/run_fuzzers.sh --runs N       each target for N executions, in JOBS parallel jobs
#                                         (default: every core)
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/.."
source scripts/common.sh

limit=(-max_total_time="${1:-30}")
parallel=()
if [ "${1:-}" = "--runs" ]; then
  jobs=$JOBS
  # libFuzzer's -runs counts per job; split the total over the jobs.
  limit=(-runs=$(( (${2:?how many runs} + jobs - 1) / jobs )))
  parallel=(-jobs="$jobs" -workers="$jobs")
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in bmp_reader plot_reader ini_reader pipeline gerber_reply drill_reader resolution \
              grbl_reply grbl_sender; do
  corpus="$work/$target"
  mkdir -p "$corpus"
  seeds=fuzz/corpus/${target%_reader}
  [ "$target" = plot_reader ] && seeds=fuzz/corpus/plot
  cp "$seeds"/* "$corpus"/
  log="$work/$target.log"
  # These two keep one program state across inputs, so every input looks like a leak to
  # libFuzzer and the heap would be scanned each time; the sanitizer pass of the test suite
  # checks for leaks instead.
  leaks=()
  case $target in plot_reader | pipeline) leaks=(-detect_leaks=0) ;; esac
  echo "Fuzzing $target (${limit[*]})"
  if (cd "$work" && "$OLDPWD/build-fuzz/bin/${target}_fuzzer" "${limit[@]}" "${parallel[@]}" "${leaks[@]}" \
        -max_len=65536 -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 "$corpus") \
        >"$log" 2>&1; then
    # With -jobs the main log carries a copy of every job's log, so it alone is counted.
    grep -E '^(Done|stat::number_of_executed_units)' "$log" |
      awk '/number_of_executed_units/ {n += $2} /^Done/ {d = $0} END {print "  " (n ? n " executions" : d)}'
  else
    status=1
    echo "  $target found a failure:"
    tail -n 40 "$log" "$work"/fuzz-*.log 2>/dev/null || true
    mkdir -p fuzz-out
    cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* fuzz-out/ 2>/dev/null || true
  fi
  rm -f "$work"/fuzz-*.log
done
exit $status
