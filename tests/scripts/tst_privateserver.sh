#!/usr/bin/env bash
# The private Firebird server of scripts/firebird-server.sh beside another
# one: run under that script (the first server), it starts a second and checks
# that each takes only its own password and serves from its own process, that
# the command's exit status comes back, and that stopping the second, also
# after a failing command, leaves the first one serving.
#
#   tests/scripts/tst_privateserver.sh SCRATCH_DIR
set -euo pipefail

SCRIPTS=$(cd "$(dirname "$0")/../../scripts" && pwd)
SCRATCH=$1
if [[ -z ${SC_TEST_SERVER:-} ]]; then
    if [[ ${SC_REQUIRE_SERVER:-} == 1 ]]; then
        echo "FAIL: the private Firebird server is required but SC_TEST_SERVER is not set"
        exit 1
    fi
    echo "SKIP: no private Firebird server (run through scripts/firebird-server.sh)"
    exit 77
fi
mkdir -p "$SCRATCH"
WORK=$(mktemp -d "$SCRATCH/privateserver.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

failures=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "PASS: $what"
    else
        echo "FAIL: $what"
        failures=$((failures + 1))
    fi
}

# The process id of the server that answers on SERVER to PASSWORD, after
# making DATABASE there when it does not exist yet; empty when refused.
serving_pid() {
    local server=$1 password=$2 database=$3
    if [[ ! -f $database ]]; then
        echo "create database '$server:$database';" |
            ISC_USER=SYSDBA ISC_PASSWORD=$password isql-fb -q >/dev/null 2>&1 || return 0
    fi
    printf 'set list on;\nselect mon$server_pid as pid from mon$attachments where mon$attachment_id = current_connection;\n' |
        ISC_USER=SYSDBA ISC_PASSWORD=$password isql-fb -q "$server:$database" 2>/dev/null |
        sed -n 's/^PID *\([0-9][0-9]*\).*/\1/p'
}
# Nothing listens on the port of SERVER (host/port, or a port).
silent() { ! (exec 3<>"/dev/tcp/127.0.0.1/${1#*/}") 2>/dev/null; }

FIRST=$SC_TEST_SERVER
FIRST_PASSWORD=$SC_TEST_SERVER_PASSWORD
first_pid=$(serving_pid "$FIRST" "$FIRST_PASSWORD" "$WORK/first.fdb")
check "the first server answers to its password" test -n "$first_pid"

# Everything the second server's command saw, for the checks after it stopped.
export FIRST FIRST_PASSWORD WORK
export -f serving_pid
"$SCRIPTS/firebird-server.sh" --in "$WORK" bash -c '
    set -euo pipefail
    second_pid=$(serving_pid "$SC_TEST_SERVER" "$SC_TEST_SERVER_PASSWORD" "$WORK/second.fdb")
    {
        echo "SECOND=$SC_TEST_SERVER"
        echo "SECOND_PASSWORD=$SC_TEST_SERVER_PASSWORD"
        echo "SECOND_PID=$second_pid"
        echo "FIRST_PID_SEEN=$(serving_pid "$FIRST" "$FIRST_PASSWORD" "$WORK/first.fdb")"
        echo "FIRST_TAKES_SECOND=$(serving_pid "$FIRST" "$SC_TEST_SERVER_PASSWORD" "$WORK/first.fdb")"
        echo "SECOND_TAKES_FIRST=$(serving_pid "$SC_TEST_SERVER" "$FIRST_PASSWORD" "$WORK/second.fdb")"
    } >"$WORK/seen"
' 2>/dev/null
# shellcheck disable=SC1091
source "$WORK/seen"

check "the second server answers to its own password" test -n "$SECOND_PID"
check "the second server is another process" test "$SECOND_PID" != "$first_pid"
check "the second server listens on another port" test "$SECOND" != "$FIRST"
check "each run has a password of its own" test "$SECOND_PASSWORD" != "$FIRST_PASSWORD"
check "the first server refuses the second's password" test -z "$FIRST_TAKES_SECOND"
check "the second server refuses the first's password" test -z "$SECOND_TAKES_FIRST"
check "the first server kept serving while the second ran" test "$FIRST_PID_SEEN" = "$first_pid"
check "the second server stopped with its command" test ! -d "/proc/$SECOND_PID"
check "nothing answers on the second server's port" silent "$SECOND"
check "the first server still serves" \
    test "$(serving_pid "$FIRST" "$FIRST_PASSWORD" "$WORK/first.fdb")" = "$first_pid"

# A failing command: its status comes back and its server still stops.
status=0
"$SCRIPTS/firebird-server.sh" --in "$WORK" bash -c \
    'echo "${SC_TEST_SERVER#*/}" >"$WORK/failing-port"; exit 7' 2>/dev/null || status=$?
check "the command's exit status comes back" test "$status" = 7
check "the server of a failing command stops" silent "$(cat "$WORK/failing-port")"
check "the server's own folder is removed" \
    test -z "$(find "$WORK" -maxdepth 1 -name 'firebird-server.*')"

if ((failures > 0)); then
    exit 1
fi
