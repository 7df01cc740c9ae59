#!/usr/bin/env bash
# Builds the benchmarks in Release, generates the large database once (kept
# in a cache folder), runs every benchmark on a fresh copy of it, embedded
# and through a private Firebird server started for the run (and stopped at
# its end; a server already running here is left alone), and saves the table in
# bench/results/latest.csv and latest.md.
#
#   bench/run.sh [BUILD_DIR]        (default: build-bench)
#
# SC_BENCH_SCALE   volume, 1 = 10,000 products, 1,000,000 sale lines (default 1)
# SC_BENCH_SEED    generator seed (default 1)
# SC_BENCH_CACHE   where generated databases are kept (default /tmp/sc-bench)
# SC_BENCH_SERVER  0 skips the rows through the server
# SC_BENCH_ONLY    comma-separated action keys to run (default: all)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(realpath -m "${1:-$ROOT/build-bench}")
SCALE=${SC_BENCH_SCALE:-1}
SEED=${SC_BENCH_SEED:-1}
CACHE=${SC_BENCH_CACHE:-/tmp/sc-bench}
# The private server runs as this user and opens the copy where it lies.
WORK_DIR=$BUILD/bench-work
WORK=$WORK_DIR/sc-bench-work-$$.fdb
RESULTS=$ROOT/bench/results

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSC_BUILD_BENCHMARKS=ON >/dev/null
# Every bench_* target is built and run: a new benchmark needs no change here.
mapfile -t BENCHES < <(cmake --build "$BUILD" --target help |
                       sed -n 's/^\(bench_[A-Za-z0-9_]*\):.*/\1/p' | grep -v _autogen | sort -u)
cmake --build "$BUILD" -j "${JOBS:-2}" --target sistema-comercial-admin "${BENCHES[@]}"

# A database made by an older schema or generator is made again.
KEY=$(cat "$ROOT"/data/migrations/*.sql "$ROOT"/bench/datagenerator.cpp \
          "$ROOT"/bench/generate*.cpp | sha1sum | cut -c1-10)
DATABASE=$CACHE/scale$SCALE-seed$SEED-$KEY.fdb
mkdir -p "$CACHE"
if [[ ! -f $DATABASE ]]; then
    rm -f "$CACHE/scale$SCALE-seed$SEED-"*.fdb "$CACHE/scale$SCALE-seed$SEED-"*.new
    echo "Generating $DATABASE (scale $SCALE, seed $SEED)..."
    "$BUILD/sistema-comercial-admin" generate "$DATABASE.new" --scale "$SCALE" --seed "$SEED"
    mv "$DATABASE.new" "$DATABASE"
fi

# Benchmarks write (sales, cash rows, costs): they get a copy, the cache stays as made.
mkdir -p "$WORK_DIR"
trap 'rm -f "$WORK"' EXIT
cp "$DATABASE" "$WORK"

# Qt wants a runtime folder of its own for the offscreen windows.
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
export BUILD WORK RESULTS SCALE
export BENCH_LIST="${BENCHES[*]}"

# Runs beside the private server, when there is one (SC_TEST_SERVER).
run_benchmarks() {
    set -euo pipefail
    local args=(--database "$WORK" --csv "$RESULTS/latest.csv" --markdown "$RESULTS/latest.md")
    if [[ -n ${SC_TEST_SERVER:-} ]]; then
        args+=(--server-database "$SC_TEST_SERVER:$WORK")
    fi
    if [[ -n ${SC_BENCH_ONLY:-} ]]; then
        args+=(--only "$SC_BENCH_ONLY")
    fi
    echo
    echo "Benchmarks at scale $SCALE ($(nproc) cores), medians of several runs:"
    "$BUILD/bench/bench_actions" "${args[@]}"

    # The other benchmarks find the same database here.
    export SC_BENCH_DATABASE=$WORK
    local bench
    for bench in $BENCH_LIST; do
        if [[ $bench != bench_actions ]]; then
            echo
            echo "$bench:"
            (cd "$BUILD/bench" && "./$bench")
        fi
    done
}
export -f run_benchmarks

if [[ ${SC_BENCH_SERVER:-1} != 0 ]]; then
    "$ROOT/scripts/firebird-server.sh" --in "$BUILD" bash -c run_benchmarks
else
    run_benchmarks
fi
