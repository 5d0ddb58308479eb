#!/usr/bin/env bash
# Builds the module and runs every test; the PostgreSQL tests run on a throwaway server that
# this script starts on loopback and stops at the end, whatever the outcome.
# Usage: scripts/test.sh [ctest arguments]; KORVA_BUILD_DIR names the build folder (build);
# KORVA_SANITIZE=1 builds and runs under the sanitizers instead (folder build-sanitize).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${KORVA_BUILD_DIR:-build}"

scripts/install-deps.sh
# Compiler cache hits whatever folder the checkout is in.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
if [ "${KORVA_SANITIZE:-0}" = 1 ]; then
    # The address and undefined-behaviour sanitizer build (preset "sanitize").
    build=build-sanitize
    cmake --preset sanitize
    cmake --build --preset sanitize
    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
else
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVA_WARNINGS_AS_ERRORS=ON
    cmake --build "$build"
fi

cluster="$(mktemp -d "${TMPDIR:-/tmp}/korva-pg.XXXXXX")"
trap 'scripts/pg-cluster.sh stop "$cluster"' EXIT
scripts/pg-cluster.sh start "$cluster"
# KORVA_TEST_PG_URL and KORVA_TEST_PG_PASSWORD, for the tests only
. "$cluster/env"

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
