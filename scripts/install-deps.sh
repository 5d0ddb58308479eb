#!/usr/bin/env bash
# Installs the Debian packages the module needs to build, run and test; does nothing when
# they are all there already.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config ccache
    qt6-base-dev libqt6sql6-sqlite libsqlite3-dev
    libqt6sql6-psql libpq-dev postgresql-15 postgresql-15-orafce
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    qt6-charts-dev libqt6opengl6-dev libxlsxwriter-dev libgsf-1-dev
    python3-openpyxl python3-xlrd poppler-utils
    fonts-dejavu-core
    libsodium-dev
    dpkg-dev desktop-file-utils
    clang-14 libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
