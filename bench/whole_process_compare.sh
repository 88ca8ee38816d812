#!/usr/bin/env bash
# What a user waits for, measured on whole processes side by side with potrace in one run:
#   1. outline of real boards: `talvoren-cli open F outline` against `potrace -b svg`, wall time
#      and peak resident memory, on gerbv's example boards in 1 and 24 bits a pixel;
#   2. start-up: `talvoren-cli new` against a C program that does nothing;
#   3. BMP read and write and the picture commands in memory passes (the in-process benchmarks
#      against their own one-pass yardsticks).
# Runs alternate between the two programs; every figure is a median.
#
#   bench/whole_process_compare.sh [BUILD_DIR]      (default: build)
#
# Needs gerbv (its example boards), netpbm (PNG to BMP: ImageMagick's default resource policy
# refuses the 67-megapixel board), potrace, GNU time and a C compiler.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build}/bin" && pwd)
examples=/usr/share/doc/gerbv/examples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# median: the middle of the numbers on standard input (the lower middle of an even count).
median() {
  sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# timed_run OUT COMMAND...: runs the command once; appends "microseconds kilobytes" to OUT.
timed_run() {
  local out=$1 start end
  shift
  start=${EPOCHREALTIME/./}
  /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>&1 || true
  end=${EPOCHREALTIME/./}
  echo "$((end - start)) $(tail -n 1 "$work/rss")" >>"$out"
}

# render NAME GERBER DPI: NAME-1.bmp and NAME-24.bmp, the same black-on-white picture in 1 bit
# and in 24 bits a pixel, as a user makes them from the Gerber file.
render() {
  local name=$1 gerber=$2 dpi=$3
  zcat -f "$gerber" >"$work/$name.gbr"
  gerbv -x png -D "$dpi" -b '#ffffff' -f '#000000' -o "$work/$name.png" "$work/$name.gbr" \
    >/dev/null 2>&1
  pngtopnm "$work/$name.png" | ppmtopgm | pgmtopbm -threshold -value 0.5 >"$work/$name.pbm"
  ppmtobmp "$work/$name.pbm" >"$work/$name-1.bmp" 2>/dev/null
  ppmtobmp -bpp 24 "$work/$name.pbm" >"$work/$name-24.bmp" 2>/dev/null
  rm "$work/$name.png" "$work/$name.gbr" "$work/$name.pbm"
}

# ini ENTRIES: a settings file with a plot buffer of that many entries.
ini() {
  printf '[TALVOREN]\nSTARTMSG=Bereit\nPUFFERGROESSE=%s\n' "$1" >"$work/buffer-$1.ini"
  echo "$work/buffer-$1.ini"
}

# compare_board NAME DEPTH ENTRIES RUNS: one table row.
compare_board() {
  local name=$1 depth=$2 entries=$3 runs=$4
  local bmp="$work/$name-$depth.bmp" settings ours="$work/ours" theirs="$work/theirs"
  settings=$(ini "$entries")
  : >"$ours"
  : >"$theirs"
  # The job must be whole, else the row would time a cut job.
  if ! "$bin/talvoren-cli" --ini "$settings" open "$bmp" outline >/dev/null 2>&1; then
    echo "| $name | $depth bit | talvoren-cli scheitert (Puffer zu klein?) | | | |"
    return
  fi
  for ((i = 0; i < runs; i++)); do
    timed_run "$ours" "$bin/talvoren-cli" --ini "$settings" open "$bmp" outline
    timed_run "$theirs" potrace -b svg -o /dev/null "$bmp"
  done
  local ours_us theirs_us ours_kb theirs_kb pixels
  ours_us=$(cut -d' ' -f1 "$ours" | median)
  theirs_us=$(cut -d' ' -f1 "$theirs" | median)
  ours_kb=$(cut -d' ' -f2 "$ours" | median)
  theirs_kb=$(cut -d' ' -f2 "$theirs" | median)
  pixels=$(od -An -tu4 -j18 -N8 "$bmp" | awk '{ printf "%.1f", $1 * $2 / 1e6 }')
  awk -v n="$name" -v d="$depth" -v px="$pixels" -v e="$entries" -v o="$ours_us" \
    -v t="$theirs_us" -v om="$ours_kb" -v tm="$theirs_kb" 'BEGIN {
    table = (e + 1) * 41 / 1048576
    # 1 bit: the peak of potrace and the table; 24 bits: 4 bytes a pixel and the table, 10 % more.
    limit = d == 1 ? tm / 1024 + table : (px * 1e6 * 4 / 1048576 + table) * 1.1
    printf "| %s (%s M) | %d bit | %d | %.0f ms | %.0f ms | %.2f | %.0f / %.0f MB | %.0f MB |\n",
      n, px, d, e, o / 1000, t / 1000, o / t, om / 1024, tm / 1024, limit
  }'
}

echo "potrace $(potrace --version | head -n 1 | awk '{ print $2 }'), load $(cut -d' ' -f1 /proc/loadavg)"
render eaglecad1 "$examples/eaglecad1/top-cop.gbx" 600
render protel-pnp "$examples/protel-pnp/SE_SG_IF_V2.GTL" 600
render ekf2 "$examples/ekf2/l1.grb" 1200

echo
echo "| board (pixels) | BMP | PUFFERGROESSE | talvoren-cli open F outline | potrace -b svg | ratio | peak memory, ours / potrace | memory goal |"
echo "|---|---|---|---|---|---|---|---|"
for depth in 1 24; do
  compare_board eaglecad1 "$depth" 50000 11
  compare_board protel-pnp "$depth" 300000 7
  compare_board ekf2 "$depth" 300000 5
done

echo
printf 'int main(void) { return 0; }\n' >"$work/nothing.c"
cc -O2 -o "$work/nothing" "$work/nothing.c"
settings=$(ini 50000)
: >"$work/ours"
: >"$work/theirs"
for ((i = 0; i < 41; i++)); do
  timed_run "$work/ours" "$bin/talvoren-cli" --ini "$settings" new
  timed_run "$work/theirs" "$work/nothing"
done
awk -v o="$(cut -d' ' -f1 "$work/ours" | median)" -v t="$(cut -d' ' -f1 "$work/theirs" | median)" \
  -v om="$(cut -d' ' -f2 "$work/ours" | median)" 'BEGIN {
  printf "Start: talvoren-cli new %.1f ms (%.1f MB), C-Programm ohne Arbeit %.1f ms, Abstand %.1f ms\n",
    o / 1000, om / 1024, t / 1000, (o - t) / 1000
}'

# in_passes PROGRAM YARDSTICK: each benchmark's median over the yardstick's median.
in_passes() {
  "$bin/$1" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null |
    awk -F, -v y="$2" '/_median"/ {
      name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
      t[name] = $3; order[++n] = name
    } END {
      for (i = 1; i <= n; i++)
        printf "  %-32s %8.1f ms %6.1f passes\n", order[i], t[order[i]], t[order[i]] / t[y]
    }'
}
echo
echo "BMP in memory (passes: over BM_MemoryPassCopyPixels, one copy of the picture's pixels):"
in_passes talvoren_bench_bmp BM_MemoryPassCopyPixels
echo "Picture commands (passes: over BM_OneMemoryPass):"
in_passes talvoren_bench_image BM_OneMemoryPass
