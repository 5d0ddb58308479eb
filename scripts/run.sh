#!/usr/bin/env bash
# Builds the module and opens it on the embedded demo database (created on first use in the
# user's data folder). Usage: scripts/run.sh [korva-host options, e.g. --language 3]
# The DEMO user's password is asked for at the terminal, or taken from KORVA_PASSWORD.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVA_WARNINGS_AS_ERRORS=ON
cmake --build build --target korva-host
exec build/bin/korva-host --demo "$@"
