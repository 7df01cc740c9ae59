#!/usr/bin/env bash
# Sets up what is missing, builds and opens the program on its embedded
# default database (the data folder ~/BD unless --bd DIR or
# SISTEMA_COMERCIAL_BD says otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh --target sistema-comercial
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display found: opening the program under Xvfb." >&2
    exec xvfb-run -a -s "-screen 0 1280x800x24" ./build/sistema-comercial "$@"
fi
exec ./build/sistema-comercial "$@"
