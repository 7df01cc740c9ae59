#!/usr/bin/env bash
# Sets up what is missing, builds, starts the local Firebird server and runs
# every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
./scripts/firebird-server.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "${JOBS:-2}" "$@"
