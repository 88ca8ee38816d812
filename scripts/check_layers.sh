#!/usr/bin/env bash
# Fails on an include that the layering does not allow. Each folder of src/ may include its own
# headers and those of the folders it depends on:
#   platform <- plot <- {vector, raster, image, pathopt, output} <- app <- {gui, cli}
# and platform <- gerber (talvoren-gerber, the helper that links libgerbv).
# The five middle folders never include each other, and only gui/ includes Qt headers.
#   scripts/check_layers.sh        checks the tracked sources
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [platform]="platform"
  [plot]="platform plot"
  [vector]="platform plot vector"
  [raster]="platform plot raster"
  [image]="platform plot image"
  [pathopt]="platform plot pathopt"
  [output]="platform plot output"
  [app]="platform plot vector raster image pathopt output app"
  [gui]="platform plot vector raster image pathopt output app gui"
  [cli]="platform plot vector raster image pathopt output app cli"
  [gerber]="platform gerber"
)

faults=0
fault() {
  echo "check_layers: $*" >&2
  faults=$((faults + 1))
}

while IFS= read -r file; do
  layer=${file#src/}
  layer=${layer%%/*}
  if [ -z "${allowed[$layer]+set}" ]; then
    fault "$file: src/$layer/ is not in the layer table of scripts/check_layers.sh"
    continue
  fi
  while IFS=: read -r line text; do
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([a-z_]+)/ ]]; then
      target=${BASH_REMATCH[1]}
      [[ " ${allowed[$layer]} " == *" $target "* ]] ||
        fault "$file:$line: $layer/ may not include $target/ (${text#"${text%%[![:space:]]*}"})"
    elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<Q ]] && [ "$layer" != gui ]; then
      fault "$file:$line: only gui/ includes Qt headers (${text#"${text%%[![:space:]]*}"})"
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(git ls-files 'src/*.h' 'src/*.cpp')

if ((faults > 0)); then
  echo "check_layers: $faults include(s) break the layering" >&2
  exit 1
fi
echo "check_layers: every include keeps to the layering"
