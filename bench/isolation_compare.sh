#!/usr/bin/env bash
# Isolation milling beside the outline, as whole processes in one run: `talvoren-cli open F
# isolate` (0.2 mm tool, two passes, 25 % overlap) against `talvoren-cli open F outline`, and
# `open F` alone as the floor, on the benchmark board (600 dpi), on gerbv's eaglecad1 top copper
# at 1000 dpi and on gerbv's ekf2 layer 1 opened as a Gerber layer (about 1000 dpi). Runs
# alternate; every figure is the median of 7, in milliseconds.
#
#   bench/isolation_compare.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build}/bin" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() {
  sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# millis COMMAND...: the wall time of one run in milliseconds.
millis() {
  local start end
  start=${EPOCHREALTIME/./}
  "$@" >/dev/null 2>&1
  end=${EPOCHREALTIME/./}
  echo $(((end - start) / 1000))
}

"$bin/talvoren_board_bitmap_writer" "$work/board.pbm" "$work/bench.bmp"
gerbv -x png -D 1000 -b '#ffffff' -f '#000000' -o "$work/eagle.png" \
  /usr/share/doc/gerbv/examples/eaglecad1/top-cop.gbx 2>/dev/null
convert "$work/eagle.png" -threshold 50% -type bilevel -density 1000 -units PixelsPerInch \
  "BMP3:$work/eagle.bmp"
zcat -f /usr/share/doc/gerbv/examples/ekf2/l1.grb >"$work/ekf2.grb"
printf '[TALVOREN]\nSTARTMSG=Bereit\nPUFFERGROESSE=2000000\n' >"$work/big.ini"

echo "| board | open | outline | isolate | isolate / outline | isolate − open / outline − open |"
echo "|---|---|---|---|---|---|"
for board in bench.bmp eagle.bmp ekf2.grb; do
  : >"$work/open" ; : >"$work/outline" ; : >"$work/isolate"
  for _ in 1 2 3 4 5 6 7; do
    millis "$bin/talvoren-cli" --ini "$work/big.ini" open "$work/$board" >>"$work/open"
    millis "$bin/talvoren-cli" --ini "$work/big.ini" open "$work/$board" outline >>"$work/outline"
    millis "$bin/talvoren-cli" --ini "$work/big.ini" open "$work/$board" isolate >>"$work/isolate"
  done
  o=$(median <"$work/open") l=$(median <"$work/outline") i=$(median <"$work/isolate")
  echo "| ${board%.*} | $o | $l | $i | $(awk "BEGIN { printf \"%.1f\", $i / $l }") |" \
    "$(awk "BEGIN { printf \"%.1f\", ($i - $o) / ($l - $o) }") |"
done
