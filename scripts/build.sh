#!/usr/bin/env bash
# Configures and builds everything into build/ (Ninja, 2 jobs by default).
# SC_WERROR=ON turns compiler warnings into errors and SC_BUILD_BENCHMARKS=ON
# builds the benchmark programs too, as scripts/test.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSC_WERROR="${SC_WERROR:-OFF}" -DSC_BUILD_BENCHMARKS="${SC_BUILD_BENCHMARKS:-OFF}" >/dev/null
cmake --build build -j "${JOBS:-2}" "$@"
