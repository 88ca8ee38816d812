#!/usr/bin/env bash
# The isolation's time on the machine, two builds side by side: for gerbv's example layers and
# KiCad's demo boards (plotted by KiCad itself), `open LAYER isolate save nc` with the shipped
# settings (0.2 mm tool, two passes, 25 % overlap), and for the build before also with
# `optimise`. From each G-code program: the plunges (each one a lift), the length cut and the
# length moved in the air, counted by awk, not by the program; then the program's own estimate
# and the median wall time of the whole process.
#
#   bench/isolation_travel.sh BEFORE_BIN_DIR [AFTER_BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
before=$(cd "$1" && pwd)
after=$(cd "${2:-build}/bin" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

examples=/usr/share/doc/gerbv/examples
zcat -f "$examples/ekf2/l1.grb" >"$work/ekf2-l1.grb"
cp "$examples/protel-pnp/SE_SG_IF_V2.GTL" "$work/protel-pnp.gtl"
cp "$examples/eaglecad1/top-cop.gbx" "$work/eaglecad1.gbx"
cp "$examples/hellboard/hellboard.front.gbr" "$work/hellboard.gbr"
for board in pic_programmer/pic_programmer stickhub/StickHub; do
  name=$(basename "$board")
  /usr/bin/python3 tests/support/plot_kicad_board.py "/usr/share/kicad/demos/$board.kicad_pcb" \
    "$work/$name" >/dev/null 2>&1
  cp "$work/$name/$name-F_Cu.gbr" "$work/$name-front.gbr"
done
printf '[TALVOREN]\nPUFFERGROESSE=4000000\n' >"$work/big.ini"

# figures PROGRAM: lifts, cut mm and air mm of a G-code program.
figures() {
  awk '
    function go(nx, ny) { d = sqrt((nx - x) ^ 2 + (ny - y) ^ 2); x = nx; y = ny; return d }
    /^G1 Z-/ { lifts++; down = 1; next }
    /^G0 Z/ { down = 0; next }
    /^G[01] X/ {
      nx = x; ny = y
      for (i = 2; i <= NF; i++) {
        if ($i ~ /^X/) nx = substr($i, 2) + 0
        if ($i ~ /^Y/) ny = substr($i, 2) + 0
      }
      if ($1 == "G1" && down) cut += go(nx, ny); else air += go(nx, ny)
    }
    END { printf "%d | %.0f | %.0f", lifts, cut, air }' "$1"
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# run BIN CHAIN LAYER TAG: the whole process 5 times; prints the program's figures, the
# estimate the program gives when it opens it, and the median wall time.
run() {
  local start end estimate
  for _ in 1 2 3 4 5; do
    start=${EPOCHREALTIME/./}
    "$1/talvoren-cli" --ini "$work/big.ini" open "$3" $2 save nc "$work/$4.nc" \
      >"$work/$4.out" 2>"$work/$4.err" || true
    end=${EPOCHREALTIME/./}
    echo $((end - start))
  done >"$work/$4.times"
  estimate=$("$after/talvoren-cli" --ini "$work/big.ini" open "$work/$4.nc" 2>&1 |
    sed -n 's/.*, \(etwa [^)]*\))$/\1/p')
  echo "$(figures "$work/$4.nc") | $estimate |" \
    "$(median <"$work/$4.times" | awk '{ printf "%.2f", $1 / 1e6 }') s"
}

echo "| layer | build | lifts | cut mm | air mm | estimate | whole process |"
echo "|---|---|---|---|---|---|---|"
for layer in ekf2-l1.grb protel-pnp.gtl eaglecad1.gbx hellboard.gbr pic_programmer-front.gbr \
  StickHub-front.gbr; do
  name=${layer%.*}
  echo "| $name | before, isolate | $(run "$before" isolate "$work/$layer" "$name-b") |"
  echo "| $name | before, isolate optimise | $(run "$before" "isolate optimise" "$work/$layer" "$name-bo") |"
  echo "| $name | after, isolate | $(run "$after" isolate "$work/$layer" "$name-a") |"
done
