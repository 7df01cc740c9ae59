#!/usr/bin/env bash
# Starts the local Firebird server that the tests labelled "server" use, with
# the SYSDBA password they expect (SC_TEST_SERVER_PASSWORD, default quillfern).
set -euo pipefail

PASSWORD="${SC_TEST_SERVER_PASSWORD:-quillfern}"
SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
SUDO=()
if [[ $(id -u) -ne 0 ]]; then
    SUDO=(sudo)
fi

listening() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

accepts_password() {
    echo "select 1 from rdb\$database;" |
        ISC_USER=SYSDBA ISC_PASSWORD="$PASSWORD" isql-fb -q "localhost:employee" >/dev/null 2>&1 ||
    echo "select 1 from rdb\$database;" |
        ISC_USER=SYSDBA ISC_PASSWORD="$PASSWORD" isql-fb -q "localhost:$SECURITY_DB" >/dev/null 2>&1
}

if listening && accepts_password; then
    exit 0
fi

if listening; then
    # Running with another password: set ours while it is stopped.
    "${SUDO[@]}" pkill -x fbguard || true
    "${SUDO[@]}" pkill -x firebird || true
    for _ in $(seq 50); do listening || break; sleep 0.1; done
fi

echo "create or alter user SYSDBA password '$PASSWORD'; commit;" |
    "${SUDO[@]}" isql-fb -q -user SYSDBA "$SECURITY_DB" >/dev/null

"${SUDO[@]}" mkdir -p /tmp/sc-server-tests
"${SUDO[@]}" chmod 1777 /tmp/sc-server-tests
"${SUDO[@]}" sh -c 'nohup /usr/sbin/firebird >/tmp/sc-firebird-server.log 2>&1 &'
for _ in $(seq 100); do
    if listening; then
        exit 0
    fi
    sleep 0.1
done
echo "The Firebird server did not start; see /tmp/sc-firebird-server.log" >&2
exit 1
