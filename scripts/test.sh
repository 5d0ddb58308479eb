#!/usr/bin/env bash
# Builds the module and runs every test; the PostgreSQL tests run on a throwaway server that
# this script starts on loopback and stops at the end, whatever the outcome.
# Usage: scripts/test.sh [ctest arguments]; KORVA_BUILD_DIR names the build folder (build).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${KORVA_BUILD_DIR:-build}"

scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVA_WARNINGS_AS_ERRORS=ON
cmake --build "$build"

cluster="$(mktemp -d "${TMPDIR:-/tmp}/korva-pg.XXXXXX")"
trap 'scripts/pg-cluster.sh stop "$cluster"' EXIT
scripts/pg-cluster.sh start "$cluster"
# KORVA_TEST_PG_URL and KORVA_TEST_PG_PASSWORD, for the tests only
. "$cluster/env"

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
