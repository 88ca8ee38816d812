#!/usr/bin/env bash
# Reads CTest's closing lines ("95% tests passed, 3 tests failed out of 60"), one per suite, on
# standard input and prints the sum as one line: "test.sh: 57 passed, 3 failed".
set -euo pipefail
awk '
  match($0, /[0-9]+ tests failed out of [0-9]+/) {
    split(substr($0, RSTART, RLENGTH), words, " ")
    failed += words[1]
    total += words[6]
  }
  END { print "test.sh: " total - failed " passed, " failed " failed" }
'
