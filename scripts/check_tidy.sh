#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the sources of src/, one process per
# job of JOBS (default: every core); fails on any finding (warnings are errors there).
#   scripts/check_tidy.sh [BUILD_DIR]   the build whose compile commands to use (default build/,
#                                       configured and built when it has none)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

dir=${1:-build}
[ -f "$dir/compile_commands.json" ] || build_into "$dir"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! git ls-files -z 'src/*.cpp' |
  xargs -0 -P "$JOBS" -n 1 clang-tidy -p "$dir" --quiet >"$log" 2>&1; then
  grep -E -A4 '(warning|error):' "$log" >&2 || cat "$log" >&2
  echo "check_tidy: clang-tidy found faults in src/" >&2
  exit 1
fi
echo "check_tidy: clang-tidy found nothing in src/"
