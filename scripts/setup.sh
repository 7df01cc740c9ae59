#!/usr/bin/env bash
# Installs the Debian packages the project needs, only when something is missing.
#
#   scripts/setup.sh           what building and running the program needs
#   scripts/setup.sh --tests   that, plus what only the tests, benchmarks and
#                              screenshots need
#
# Root is used for apt-get alone. An installed Firebird service is left as it
# is: the tests start a private server of their own (scripts/firebird-server.sh).
set -euo pipefail

RUNTIME=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libgl-dev libvulkan-dev
    # The toolkit's own dialogs and buttons in Brazilian Portuguese.
    qt6-translations-l10n
    # The client library and the engine it runs in-process for the embedded database.
    libfbclient2 firebird-dev firebird3.0-server-core
    libcurl4-openssl-dev libzint-dev
    # The program opens under a virtual display where there is none.
    xvfb xauth fonts-dejavu-core
)
TESTS=(
    # The server binary for the private test server, isql-fb and gbak.
    firebird3.0-server firebird3.0-utils
    # Reading barcodes and PDF text back in tests.
    zbar-tools poppler-utils
    # The formatting check.
    clang-format
)

PACKAGES=("${RUNTIME[@]}")
case ${1:-} in
--tests) PACKAGES+=("${TESTS[@]}") ;;
"") ;;
*)
    echo "usage: $0 [--tests]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

SUDO=()
if [[ $(id -u) -ne 0 ]]; then
    SUDO=(sudo DEBIAN_FRONTEND=noninteractive)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
