#!/usr/bin/env bash
# Pictures of every window built so far, on a fresh demo database, into
# docs/screenshots/ (NAME.png, NAME being the window's class). Windows join
# by registering themselves (SC_REGISTER_WINDOW in their own folder); to
# photograph only some, name their classes:
#   ./scripts/screenshots.sh TfrmSenha TfrmPrincipal
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
shots=$root/docs/screenshots

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "${JOBS:-2}" \
    --target sistema-comercial sistema-comercial-admin sistema-comercial-screenshots

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$build/sistema-comercial-admin" demo "$data/DADOS.FDB" >/dev/null
mkdir -p "$shots"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
    "$build/sistema-comercial-screenshots" --bd "$data" "$shots" "$@"
