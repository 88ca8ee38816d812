#!/usr/bin/env bash
# Installs what the program needs, builds the programs (no tests, no benchmarks) into build/
# and starts the program: ./run.sh [--ini DATEI] [DATEI]
# JOBS=N builds with N parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

install_missing_packages program
build_into build -DBUILD_TESTING=OFF
if [ -x build/bin/talvoren ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/talvoren "$@"
fi
[ -x build/bin/talvoren ] && echo "Keine Anzeige gefunden (DISPLAY ist leer): Vorführung mit talvoren-cli."
build/bin/talvoren-cli --trace new info dump
