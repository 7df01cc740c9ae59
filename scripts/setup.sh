#!/usr/bin/env bash
# Installs every Debian package the project needs, only when something is missing.
set -euo pipefail

PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libgl-dev libvulkan-dev
    libfbclient2 firebird-dev firebird3.0-server firebird3.0-utils
    libcurl4-openssl-dev libzint-dev
    xvfb xauth zbar-tools poppler-utils fonts-dejavu-core
)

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
    SUDO=(sudo -E)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

# The packaged server starts on install; tests start their own instance, and
# the embedded engine does not need it.
if command -v systemctl >/dev/null 2>&1; then
    "${SUDO[@]}" systemctl disable --now firebird3.0 >/dev/null 2>&1 || true
fi
