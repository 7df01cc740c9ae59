#!/usr/bin/env bash
# Runs a command next to a private Firebird server of its own:
#
#   scripts/firebird-server.sh [--in DIR] COMMAND [ARGS...]
#
# The server is the packaged /usr/sbin/firebird, started as the invoking user
# with a root folder of its own under DIR (default: build/): its own
# firebird.conf (a free port on localhost only), security database with a
# password made for this run, and lock and temporary folders. COMMAND sees
#   SC_TEST_SERVER           host/port, to be written before ":path"
#   SC_TEST_SERVER_PASSWORD  the SYSDBA password of this server
# The server is stopped by its own process id when COMMAND ends, also on
# failure or interruption, and the exit status is COMMAND's. A server that
# already runs on this machine (the system's on port 3050, say) is never
# touched: ports in use are skipped, and nothing here stops, configures or
# logs in to any server but the one it started.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
PARENT=${BUILD_DIR:-$ROOT/build}
if [[ ${1:-} == --in ]]; then
    PARENT=$2
    shift 2
fi
if (($# == 0)); then
    echo "usage: $0 [--in DIR] COMMAND [ARGS...]" >&2
    exit 2
fi

PACKAGED=$(echo /usr/lib/*/firebird/3.0)
if [[ ! -x /usr/sbin/firebird || ! -f $PACKAGED/firebird.msg ]]; then
    echo "The Firebird server is not installed (firebird3.0-server): run scripts/setup.sh" >&2
    exit 1
fi

mkdir -p "$PARENT"
SERVER_ROOT=$(mktemp -d "$PARENT/firebird-server.XXXXXX")
SERVER_PID=

# Asked to end by its process id, and killed by it when it has not ended
# three seconds later: this server now and then leaves its listener waiting
# after the request, and everything it served is thrown away with its folder.
running() {
    local state
    state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) && [[ $state != Z ]]
}
stop_server() {
    if [[ -n $SERVER_PID ]]; then
        kill -TERM "$SERVER_PID" 2>/dev/null || true
        for _ in $(seq 30); do
            running "$SERVER_PID" || break
            sleep 0.1
        done
        if running "$SERVER_PID"; then
            kill -KILL "$SERVER_PID" 2>/dev/null || true
        fi
        wait "$SERVER_PID" 2>/dev/null || true
    fi
    SERVER_PID=
}
cleanup() {
    stop_server
    rm -rf "$SERVER_ROOT"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

for item in firebird.msg intl plugins UDF; do
    ln -s "$PACKAGED/$item" "$SERVER_ROOT/$item"
done
mkdir -m 700 "$SERVER_ROOT/lock" "$SERVER_ROOT/tmp"
cat >"$SERVER_ROOT/databases.conf" <<EOF
security.db = $SERVER_ROOT/security3.fdb
EOF

write_conf() {
    cat >"$SERVER_ROOT/firebird.conf" <<EOF
RemoteServicePort = $1
RemoteBindAddress = localhost
RemoteAuxPort = 0
SecurityDatabase = $SERVER_ROOT/security3.fdb
ServerMode = Super
GuardianOption = 0
EOF
}
# Written before the security database is made: without it, "create user"
# would go to the system's security database.
write_conf 0

# Letters and digits only: the password travels inside an SQL text below.
PASSWORD=$(tr -dc 'A-Za-z0-9' </dev/urandom | head -c 24 || true)
(
    export FIREBIRD=$SERVER_ROOT FIREBIRD_LOCK=$SERVER_ROOT/lock FIREBIRD_TMP=$SERVER_ROOT/tmp
    umask 077
    printf "create database '%s';\ncreate user SYSDBA password '%s';\ncommit;\n" \
        "$SERVER_ROOT/security3.fdb" "$PASSWORD" | isql-fb -q -user SYSDBA >/dev/null
)

# The process id the server reports for our own login: a server on the same
# port that is not ours never gives it, since it does not know our password.
server_pid_seen() {
    printf 'set list on;\nselect mon$server_pid as pid from mon$attachments where mon$attachment_id = current_connection;\n' |
        ISC_USER=SYSDBA ISC_PASSWORD=$PASSWORD isql-fb -q "localhost/$1:$SERVER_ROOT/security3.fdb" 2>/dev/null |
        sed -n 's/^PID *\([0-9][0-9]*\).*/\1/p'
}

# Ports below the kernel's range for outgoing connections; another run may
# take the same port between the check and the bind, so a start that does
# not answer as ours is stopped and tried again on another port.
PORT=
for _ in $(seq 20); do
    candidate=$((20000 + RANDOM % 12000))
    if in_use "$candidate"; then
        continue
    fi
    write_conf "$candidate"
    FIREBIRD=$SERVER_ROOT FIREBIRD_LOCK=$SERVER_ROOT/lock FIREBIRD_TMP=$SERVER_ROOT/tmp \
        /usr/sbin/firebird </dev/null >>"$SERVER_ROOT/server.log" 2>&1 &
    SERVER_PID=$!
    for _ in $(seq 50); do
        kill -0 "$SERVER_PID" 2>/dev/null || break
        if in_use "$candidate" && [[ $(server_pid_seen "$candidate") == "$SERVER_PID" ]]; then
            PORT=$candidate
            break
        fi
        sleep 0.1
    done
    [[ -n $PORT ]] && break
    stop_server
done
if [[ -z $PORT ]]; then
    echo "The private Firebird server did not start:" >&2
    cat "$SERVER_ROOT/server.log" >&2 || true
    exit 1
fi

echo "Private Firebird server $SERVER_PID on localhost/$PORT ($SERVER_ROOT)" >&2
status=0
SC_TEST_SERVER=localhost/$PORT SC_TEST_SERVER_PASSWORD=$PASSWORD "$@" || status=$?
exit "$status"
