#!/usr/bin/env bash
# Builds the Debian package from this checkout: a release build of the module and its two
# programs, laid out under /usr and packed by CPack with the dependencies dpkg-shlibdeps finds.
# Usage: scripts/package.sh; the package lands in build-package/ (KORVA_PACKAGE_DIR names
# another folder), e.g. build-package/korva_0.1_amd64.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${KORVA_PACKAGE_DIR:-build-package}"

scripts/install-deps.sh
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DKORVA_BUILD_TESTS=OFF -DKORVA_BUILD_BENCH=OFF
cmake --build "$build"
rm -f "$build"/korva_*.deb
(cd "$build" && cpack -G DEB)
ls -l "$build"/korva_*.deb
