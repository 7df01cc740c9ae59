#!/usr/bin/env bash
# Sets up what is missing, checks the formatting, builds with warnings as
# errors and runs every test; the tests labelled "server" go through a private
# Firebird server started for this run and must not be skipped. Arguments go
# to ctest.
#
# A Firebird server already running on this machine is left alone; the run
# fails if one that ran before it has stopped by the end. With
# SC_SYSTEM_SERVER_PASSWORD set, it also checks that the server on port 3050
# still takes that SYSDBA password.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh --tests

failed=()
./scripts/check-format.sh || failed+=("formatting (scripts/check-format.sh)")

# The benchmarks are built, not run: CI sees them compile cleanly.
SC_WERROR=ON SC_BUILD_BENCHMARKS=ON ./scripts/build.sh

# Process ids of the Firebird servers running before the tests, read from
# /proc so nothing here depends on process tools. The private servers of
# other test runs of this user come and go on their own and are left out.
firebird_pids() {
    local comm pid
    for comm in /proc/[0-9]*/comm; do
        case $(cat "$comm" 2>/dev/null) in
        firebird | fbguard)
            pid=${comm#/proc/}
            pid=${pid%/comm}
            if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null |
                grep -q '^FIREBIRD=.*/firebird-server\.[^/]*$'; then
                continue
            fi
            echo "$pid"
            ;;
        esac
    done
}
system_server_takes_password() {
    ISC_USER=SYSDBA ISC_PASSWORD=$SC_SYSTEM_SERVER_PASSWORD \
        fbsvcmgr localhost:service_mgr info_server_version >/dev/null 2>&1
}
before=$(firebird_pids)
if [[ -n ${SC_SYSTEM_SERVER_PASSWORD:-} ]] && ! system_server_takes_password; then
    echo "The system Firebird server does not take SC_SYSTEM_SERVER_PASSWORD before the tests" >&2
    exit 1
fi

cd build
SC_REQUIRE_SERVER=1 QT_QPA_PLATFORM=offscreen ../scripts/firebird-server.sh \
    ctest --output-on-failure -j "${JOBS:-2}" "$@" || failed+=("tests")

for pid in $before; do
    if [[ ! -d /proc/$pid ]]; then
        failed+=("the Firebird server $pid that ran before the tests has stopped")
    fi
done
if [[ -n ${SC_SYSTEM_SERVER_PASSWORD:-} ]] && ! system_server_takes_password; then
    failed+=("the system Firebird server no longer takes SC_SYSTEM_SERVER_PASSWORD")
fi

if [[ -n $before ]]; then
    echo "Firebird servers running before the tests: $(echo $before)"
fi
if [[ -n ${SC_SYSTEM_SERVER_PASSWORD:-} ]]; then
    echo "The system Firebird server was checked for its SYSDBA password before and after"
fi
if ((${#failed[@]} > 0)); then
    printf 'FAILED: %s\n' "${failed[@]}" >&2
    exit 1
fi
