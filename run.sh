#!/usr/bin/env bash
# Builds MERLA and starts it: without arguments the desktop program, with
# arguments the command-line tool merla-cli with those arguments.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
# Clones in other folders share the compiler cache.
export CCACHE_BASEDIR="$PWD"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" >/dev/null
if (($# == 0)); then
    exec "$BUILD_DIR/merla"
fi
exec "$BUILD_DIR/merla-cli" "$@"
