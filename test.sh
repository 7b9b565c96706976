#!/usr/bin/env bash
# Builds MERLA and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
# Clones in other folders share the compiler cache.
export CCACHE_BASEDIR="$PWD"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERLA_BUILD_TESTS=ON >/dev/null
cmake --build "$BUILD_DIR"
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
