#!/usr/bin/env bash
# Builds MERLA and runs the command-line tool with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" >/dev/null
if [[ -x "$BUILD_DIR/merla-cli" ]]; then
    exec "$BUILD_DIR/merla-cli" "$@"
fi
echo "merla: es gibt noch kein Programm zum Starten (merla-cli folgt)." >&2
exit 1
