#!/usr/bin/env bash
# Builds in release mode and prints the benchmark table.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh libbenchmark-dev
BUILD_DIR=${BUILD_DIR:-build-release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMERLA_BUILD_TESTS=OFF -DMERLA_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" --target merla_bench
"$BUILD_DIR/merla_bench" "$@"
