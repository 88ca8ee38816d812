#!/usr/bin/env bash
# The contour follower's deviation bound on real boards, whole processes side by side in one
# run: `talvoren-cli open BOARD outline` (and inline) with MAXABWEICHUNG=1 (the default) and with
# MAXABWEICHUNG=0 (the angle rule alone, the jobs of earlier versions), runs alternating; wall
# time medians and the entries of each job.
#
#   bench/deviation_bound_compare.sh [BUILD_DIR] [OTHER_BIN_DIR]
#
# OTHER_BIN_DIR, when given, is a build of another version (one without the bound, say) whose
# talvoren-cli runs alongside with the shipped settings. Needs gerbv and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build}/bin" && pwd)
other=${2:-}
examples=/usr/share/doc/gerbv/examples
runs=7
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() {
  sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# render NAME GERBER: NAME.bmp at 600 dpi, 1 bit, black copper on white.
render() {
  zcat -f "$2" >"$work/$1.gbr"
  gerbv -x png -D 600 -b '#ffffff' -f '#000000' -o "$work/$1.png" "$work/$1.gbr" >/dev/null 2>&1
  convert "$work/$1.png" -threshold 50% -type bilevel "BMP3:$work/$1.bmp"
}

for bound in 0 1; do
  printf '[BMPCONVERT]\nMAXABWEICHUNG=%s\n[TALVOREN]\nSTARTMSG=Bereit\nPUFFERGROESSE=400000\n' \
    "$bound" >"$work/bound-$bound.ini"
done
printf '[TALVOREN]\nSTARTMSG=Bereit\nPUFFERGROESSE=400000\n' >"$work/other.ini"

render eaglecad1 "$examples/eaglecad1/top-cop.gbx"
render ekf2 "$examples/ekf2/l1.grb"

# ms CLI INI BOARD COMMAND: the wall time of one run in milliseconds.
ms() {
  local start end
  start=${EPOCHREALTIME/./}
  "$1" --ini "$2" open "$3" "$4" >/dev/null 2>&1 || true
  end=${EPOCHREALTIME/./}
  echo $(((end - start) / 1000))
}

echo "| board | command | MAXABWEICHUNG=0 | MAXABWEICHUNG=1 | ratio | entries 0 | entries 1 | more |"
echo "|---|---|---|---|---|---|---|---|"
for board in eaglecad1 ekf2; do
  for command in outline inline; do
    bmp="$work/$board.bmp"
    : >"$work/t0"
    : >"$work/t1"
    : >"$work/to"
    for ((i = 0; i < runs; i++)); do
      ms "$bin/talvoren-cli" "$work/bound-0.ini" "$bmp" "$command" >>"$work/t0"
      ms "$bin/talvoren-cli" "$work/bound-1.ini" "$bmp" "$command" >>"$work/t1"
      if [ -n "$other" ]; then ms "$other/talvoren-cli" "$work/other.ini" "$bmp" "$command" >>"$work/to"; fi
    done
    e0=$("$bin/talvoren-cli" --ini "$work/bound-0.ini" open "$bmp" "$command" dump 2>/dev/null | wc -l)
    e1=$("$bin/talvoren-cli" --ini "$work/bound-1.ini" open "$bmp" "$command" dump 2>/dev/null | wc -l)
    t0=$(median <"$work/t0")
    t1=$(median <"$work/t1")
    awk -v b="$board" -v c="$command" -v t0="$t0" -v t1="$t1" -v e0="$e0" -v e1="$e1" 'BEGIN {
      printf "| %s | %s | %d ms | %d ms | %.2f | %d | %d | %+d (%.1f %%) |\n", b, c, t0, t1,
        t1 / t0, e0, e1, e1 - e0, (e1 - e0) * 100 / e0 }'
    if [ -n "$other" ]; then echo "|   | $command, other build | $(median <"$work/to") ms | | | | | |"; fi
  done
done
