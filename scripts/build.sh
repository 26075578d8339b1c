#!/usr/bin/env bash
# Configures and builds the project in build/ (Release). Extra arguments go to cmake.
# TAVLO_WERROR=ON makes every compiler warning an error; CI builds so, a developer's build
# does not (it is set on each configure, so neither choice sticks in the build folder).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
LAUNCHER=()
# A compiler cache, where one is installed, makes rebuilds of a checkout (and of its worktrees)
# cheap; the build does not need it.
if command -v ccache >/dev/null 2>&1; then
    LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "${LAUNCHER[@]}" \
    -DCMAKE_COMPILE_WARNING_AS_ERROR="${TAVLO_WERROR:-OFF}" "$@" >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
