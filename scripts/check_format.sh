#!/usr/bin/env bash
# Fails when a tracked C++ source is not formatted as the repository's .clang-format says.
# Fix with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
git ls-files -z '*.h' '*.cpp' | xargs -0 -P "$JOBS" -n 20 clang-format --dry-run -Werror
echo "check_format: every tracked source is formatted"
