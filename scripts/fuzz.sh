#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer, UndefinedBehavior-
# Sanitizer) and runs each of them for SECONDS (default 60), one after another,
# on a copy of its seed corpus and of its crash regressions. Prints one line
# per target; fails when any target found a crash, a hang or ran out of memory.
# A crash's input, once fixed, goes to fuzz/regressions/<target>/ (see
# fuzz/README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-60}
BUILD_DIR=${BUILD_DIR:-build-fuzz}
WORK_DIR=${WORK_DIR:-$BUILD_DIR/fuzz-work}

scripts/setup-deps.sh clang libclang-rt-14-dev
CXX=${CXX:-clang++} cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMERLA_BUILD_FUZZ=ON -DMERLA_BUILD_TESTS=OFF >/dev/null
targets=()
for source in fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$source" .cpp)")
done
cmake --build "$BUILD_DIR" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:quarantine_size_mb=64:max_malloc_fill_size=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 TZ=Europe/Berlin

failed=0
summary=()
for target in "${targets[@]}"; do
    work="$WORK_DIR/$target"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    # The repository's seeds and the inputs of crashes found before stay as
    # they are; new inputs go to the copy.
    for seeds in fuzz/corpus/"$target" fuzz/regressions/"$target"; do
        if [[ -d $seeds ]]; then
            cp "$seeds"/* "$work/corpus/"
        fi
    done
    log="$work/fuzz.log"
    dict=()
    [[ -f fuzz/dict/$target.dict ]] && dict=(-dict="fuzz/dict/$target.dict")
    set +e
    "$BUILD_DIR/fuzz/$target" -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=2048 -timeout=10 \
        -print_final_stats=1 "${dict[@]}" -artifact_prefix="$work/artifacts/" "$work/corpus" >"$log" 2>&1
    status=$?
    set -e
    executions=$(grep -o '^stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    if [[ -z $executions ]]; then
        executions=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
    fi
    crashes=$(find "$work/artifacts" -type f | wc -l)
    if ((status != 0 && crashes == 0)); then
        crashes=1  # the target died without leaving an input behind
    fi
    line=$(printf '%-20s executions %10s   crashes %d' "$target" "${executions:-0}" "$crashes")
    if ((crashes > 0)); then
        failed=1
        line+="   (see $log)"
    fi
    summary+=("$line")
    echo "$line"
done

echo
echo "Fuzzing, $SECONDS_PER_TARGET s per target:"
printf '%s\n' "${summary[@]}"
exit $failed
