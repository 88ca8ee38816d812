#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

install_missing_packages
build_into build
if [ -x build/bin/talvoren ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/talvoren "$@"
fi
[ -x build/bin/talvoren ] && echo "Keine Anzeige gefunden (DISPLAY ist leer): Vorführung mit talvoren-cli."
build/bin/talvoren-cli --trace new info dump
