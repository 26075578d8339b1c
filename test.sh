#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh
# A private sound server with a null sink for the player's sound tests, stopped by its id.
PULSE_DIR="$PWD/build/test-pulse"
if out=$(./scripts/test-pulse.sh start "$PULSE_DIR"); then
    eval "$out"
    trap './scripts/test-pulse.sh stop "$PULSE_DIR"' EXIT
else
    echo "test.sh: no private sound server; the sound tests will say why they skip" >&2
fi
cd build
ctest --output-on-failure --timeout 300 -j "$(nproc)"
