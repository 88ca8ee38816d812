#!/usr/bin/env bash
# Fails on an include that the layering does not allow. Each folder of src/ may include its own
# headers and those of the folders it depends on:
#   platform <- plot <- {vector, raster, image, pathopt, output} <- app <- {gui, cli}
# and platform <- gerber (talvoren-gerber, the helper that links libgerbv).
# The five middle folders never include each other, and only gui/ includes Qt headers. Our own
# headers are included as "layer/name.h": never in angle brackets, never through "../".
# The build holds the same table (cmake/layer_headers.cmake): there a forbidden include finds no
# file, here it is named with its line, headers included by nothing too.
#   scripts/check_layers.sh           checks the tracked sources
#   scripts/check_layers.sh FILE...   checks these files, each in the layer of the folder after
#                                     the last src/ of its path
set -euo pipefail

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

# check_includes FILE LAYER: every include of FILE against the table.
check_includes() {
  local file=$1 layer=$2 line text bracket path target
  while IFS=: read -r line text; do
    [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]*) ]] || continue
    bracket=${BASH_REMATCH[1]}
    path=${BASH_REMATCH[2]}
    target=${path%%/*}
    text=${text#"${text%%[![:space:]]*}"}
    if [[ /$path/ == */../* ]]; then
      fault "$file:$line: an include never climbs out of its folder with ../ ($text)"
    elif [[ $path == */* && -n ${allowed[$target]+set} && $bracket == '<' ]]; then
      fault "$file:$line: our own headers are included in quotes, not angle brackets ($text)"
    elif [[ $path == */* && $bracket == '"' ]] &&
      [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      fault "$file:$line: $layer/ may not include $target/ ($text)"
    elif [[ $path == Q* && $bracket == '<' && $layer != gui ]]; then
      fault "$file:$line: only gui/ includes Qt headers ($text)"
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
}

if (($# > 0)); then
  files=("$@")
else
  cd "$(dirname "$0")/.."
  mapfile -t files < <(git ls-files 'src/*.h' 'src/*.cpp')
fi

for file in "${files[@]}"; do
  layer=${file##*/src/}
  layer=${layer#src/}
  layer=${layer%%/*}
  if [ -z "${allowed[$layer]+set}" ]; then
    fault "$file: src/$layer/ is not in the layer table of scripts/check_layers.sh"
    continue
  fi
  check_includes "$file" "$layer"
done

if ((faults > 0)); then
  echo "check_layers: $faults include(s) break the layering" >&2
  exit 1
fi
echo "check_layers: every include keeps to the layering"
