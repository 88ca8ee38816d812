#!/usr/bin/env bash
# Prints the line coverage of src/ that the suite of an instrumented build reached
# (TALVOREN_COVERAGE=ON, the suite already run), and fails when it is below the floor.
#   scripts/check_coverage.sh [BUILD_DIR]   default build-asan/, as test.sh builds it
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

# The figure recorded in README.md, less a margin for the odd branch that a change removes.
floor=96.0

dir=${1:-build-asan}
# gcovr replaces its output file rather than writing into it, so the report goes to a file of
# our own: given /dev/null, it would replace the device (as root) with a regular file.
report=$(mktemp)
trap 'rm -f "$report"' EXIT
figure=$(gcovr --root . --filter 'src/' --object-directory "$dir" -j "$JOBS" \
  --print-summary --output "$report" "$dir" | awk '/^lines:/ {sub("%", "", $2); print $2}')
if [ -z "$figure" ]; then
  echo "check_coverage: gcovr found no coverage data in $dir" >&2
  exit 1
fi
echo "check_coverage: line coverage of src/ is $figure % (floor $floor %)"
if awk -v f="$figure" -v m="$floor" 'BEGIN {exit !(f < m)}'; then
  echo "check_coverage: coverage fell below the floor" >&2
  exit 1
fi
