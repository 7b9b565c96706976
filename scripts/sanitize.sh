#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs it; any finding fails the run.
#
#   scripts/sanitize.sh            build in build-sanitize and run every test
#   BUILD_DIR=dir scripts/sanitize.sh
#   scripts/sanitize.sh -R Report  extra arguments go to ctest
#   TARGETS="test_uMonkeyTest" scripts/sanitize.sh -R Monkey
#                                  build only these targets
#
# The monkey test (random use of the whole program) takes many more steps
# here than in ./test.sh: MONKEY_STEPS, 3000 unless set.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup-deps.sh
BUILD_DIR=${BUILD_DIR:-build-sanitize}
mkdir -p "$BUILD_DIR"

# LeakSanitizer stops the process with ptrace to scan its memory; where that
# is not allowed (some containers, a run under a debugger) every test would
# die with "LeakSanitizer has encountered a fatal error". A tiny probe tells
# in advance, and only then are leaks left out, loudly.
detect_leaks=1
probe="$BUILD_DIR/lsan-probe"
printf 'int main() { return 0; }\n' | c++ -x c++ -fsanitize=address - -o "$probe"
if ! ASAN_OPTIONS=detect_leaks=1 "$probe" >/dev/null 2>&1; then
    detect_leaks=0
    echo "WARNING: LeakSanitizer cannot run here (ptrace not permitted); leak checks are off." >&2
fi

# Qt itself is not instrumented; the few reports that belong to it and not to
# us are listed, each with its reason, in the suppression files.
export ASAN_OPTIONS="detect_leaks=$detect_leaks:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The options are exported before the build as well: test discovery runs the
# instrumented test programs while building.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMERLA_SANITIZE=ON -DMERLA_BUILD_TESTS=ON >/dev/null
export MONKEY_STEPS=${MONKEY_STEPS:-3000}
if [ -n "${TARGETS:-}" ]; then
    # shellcheck disable=SC2086
    cmake --build "$BUILD_DIR" --target $TARGETS
else
    cmake --build "$BUILD_DIR"
fi
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 900 -j"$(nproc)" "$@"
