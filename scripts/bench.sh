#!/usr/bin/env bash
# Builds in release mode, runs the benchmarks and prints one table: time per
# iteration (median of the repetitions), the ratio of each listing to the
# byte-reading baseline of the same run, of the export to the plain listing of
# the same directory, of each group analysis to the export (per case read),
# and the targets.
#
#   scripts/bench.sh [extra merla_bench options, e.g. --benchmark_filter=Evaluat]
#
# REPETITIONS (default 3) sets how often each benchmark is repeated. Ratios and
# targets use CPU time, which other processes on a busy machine disturb less
# than wall time; both are shown.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh libbenchmark-dev
BUILD_DIR=${BUILD_DIR:-build-release}
REPETITIONS=${REPETITIONS:-3}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMERLA_BUILD_TESTS=OFF -DMERLA_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" --target merla_bench merla_ui_bench

results="$BUILD_DIR/bench-results.json"
ui_results="$BUILD_DIR/bench-ui-results.json"
log="$BUILD_DIR/bench-console.txt"
echo "Running merla_bench and merla_ui_bench ($REPETITIONS repetitions; console output in $log) ..."
"$BUILD_DIR/merla_bench" --benchmark_repetitions="$REPETITIONS" --benchmark_report_aggregates_only=true \
    --benchmark_out="$results" --benchmark_out_format=json "$@" >"$log"
"$BUILD_DIR/merla_ui_bench" --benchmark_repetitions="$REPETITIONS" --benchmark_report_aggregates_only=true \
    --benchmark_out="$ui_results" --benchmark_out_format=json "$@" >>"$log"

python3 - "$results" "$ui_results" <<'PY'
import json
import sys

benchmarks = []
for path in sys.argv[1:]:
    with open(path) as f:
        text = f.read()
    # A program none of whose benchmarks matches the filter writes nothing.
    if text.strip():
        benchmarks += json.loads(text)["benchmarks"]

to_ns = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
rows = {}  # name -> (real ns, cpu ns), median where repeated
counters = {}  # name -> the benchmark's entry, for its counters
cases = {}  # name -> cases a group benchmark read (its "cases" or "exported" counter)
order = []
for b in benchmarks:
    name = b.get("run_name", b["name"])
    aggregate = b.get("aggregate_name")
    if b.get("run_type") == "aggregate" and aggregate != "median":
        continue
    if name in rows and aggregate != "median":
        continue
    scale = to_ns[b.get("time_unit", "ns")]
    if name not in rows:
        order.append(name)
    rows[name] = (b["real_time"] * scale, b["cpu_time"] * scale)
    counters[name] = b
    for counter in ("cases", "exported"):
        if counter in b:
            cases[name] = b[counter]


def show(ns):
    for unit, factor in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= factor:
            return f"{ns / factor:.3g} {unit}"
    return f"{ns:.3g} ns"


baseline = rows.get("BM_BaselineReadBytes")
# name -> (description, measured text, met)
targets = {}
if "BM_ListCasesPlain" in rows and baseline:
    ratio = rows["BM_ListCasesPlain"][1] / baseline[1]
    targets["BM_ListCasesPlain"] = ("<= 2 x baseline", f"{ratio:.2f} x", ratio <= 2.0)
# The filtered listing opens and reads the same files as the plain one, so
# the plain listing is its yardstick; its ratio to the byte-reading baseline
# is shown beside it.
plain = rows.get("BM_ListCasesPlain")
if "BM_ListCasesFiltered" in rows and plain:
    ratio = rows["BM_ListCasesFiltered"][1] / plain[1]
    second = f" ({rows['BM_ListCasesFiltered'][1] / baseline[1]:.2f} x baseline)" if baseline else ""
    targets["BM_ListCasesFiltered"] = ("<= 1.5 x plain listing", f"{ratio:.2f} x plain{second}", ratio <= 1.5)
# Listing again with the catalogue kept by the first listing, against the
# listing that reads every file.
for name, limit in (("BM_ListCasesCatalogueSecond", 0.25), ("BM_ListCasesCatalogueInMemory", 0.25),
                    ("BM_ListCasesCatalogueFirst", None)):
    if name in rows and plain:
        ratio = rows[name][1] / plain[1]
        if limit is None:
            targets[name] = ("", f"{ratio:.2f} x plain", None)
        else:
            targets[name] = (f"<= {limit:g} x plain listing", f"{ratio:.2f} x plain", ratio <= limit)
filtered = rows.get("BM_ListCasesFiltered")
if "BM_ListCasesFilteredCatalogueSecond" in rows and filtered:
    ratio = rows["BM_ListCasesFilteredCatalogueSecond"][1] / filtered[1]
    targets["BM_ListCasesFilteredCatalogueSecond"] = ("", f"{ratio:.2f} x filtered", None)
group_list = rows.get("BM_GroupListCasesPlain")
for name in ("BM_ExportWide", "BM_ExportLong"):
    # Exporting 10,000 cases against `merla-cli list` over the same directory.
    if name in rows and group_list:
        ratio = rows[name][1] / group_list[1]
        targets[name] = ("<= 3 x list", f"{ratio:.2f} x", ratio <= 3.0)
# Each group analysis against the wide export, per case read: the paired
# analyses read the measurements of a thousand persons, the others every case.
export = rows.get("BM_ExportWide")
if export and cases.get("BM_ExportWide"):
    per_exported_case = export[1] / cases["BM_ExportWide"]
    for name in order:
        if name.startswith("BM_Analyse") and cases.get(name):
            ratio = rows[name][1] / cases[name] / per_exported_case
            targets[name] = ("<= 1.5 x export per case", f"{ratio:.2f} x", ratio <= 1.5)
for name in ("BM_ResultsMethodClick/4", "BM_ResultsMethodClick/20", "BM_ResultsComparisonFileClick/4",
             "BM_ResultsComparisonFileClick/20"):
    if name in rows:
        cpu = rows[name][1]
        targets[name] = ("<= 30 ms", show(cpu), cpu <= 30e6)
if "BM_EvaluateCaseComplete" in rows:
    cpu = rows["BM_EvaluateCaseComplete"][1]
    targets["BM_EvaluateCaseComplete"] = ("< 2 ms", show(cpu), cpu < 2e6)
answer_bench = "BM_QuestionsAnswerToNextItem/real_time"
if answer_bench in rows:
    # Key press to the next item on screen with the case file saved: the
    # test person waits on the wall clock, so real time counts here.
    real = rows[answer_bench][0]
    targets[answer_bench] = ("< 50 ms", show(real), real < 50e6)
for name in order:
    if name.startswith("BM_TabletAnswerPostedSavedConfirmed"):
        # An answer the second device posts, to its confirmation with the case
        # file saved in between: the test person waits on the wall clock too.
        real = rows[name][0]
        targets[name] = ("<= 50 ms", show(real), real <= 50e6)

# The start of the program to its first painted main window against a Qt
# main window with one label: started processes (what a user waits for, wall
# clock) carry the target; the in-process pair (window building alone) is
# shown beside it.
start_pairs = (("BM_StartProgramProcess/real_time", "BM_StartLabelWindowProcess/real_time", 0, 1.5),
               ("BM_FirstPaintMainWindow", "BM_FirstPaintLabelWindow", 1, None))
for name, label, column, limit in start_pairs:
    if name in rows and label in rows:
        ratio = rows[name][column] / rows[label][column]
        if limit is None:
            targets[name] = ("", f"{ratio:.2f} x", None)
        else:
            targets[name] = (f"<= {limit:g} x label window", f"{ratio:.2f} x", ratio <= limit)

header = ("Benchmark", "Real time", "CPU time", "Ratio", "Target", "Met")
table = []
for name in order:
    real, cpu = rows[name]
    ratio, target, met = "", "", ""
    if name in targets:
        target, measured, ok = targets[name]
        ratio = measured if " x" in measured else ""
        met = "" if ok is None else "yes" if ok else "NO"
    table.append((name, show(real), show(cpu), ratio, target, met))
widths = [max(len(r[i]) for r in [header] + table) for i in range(len(header))]
line = lambda r: "  ".join(c.ljust(w) if i == 0 else c.rjust(w) for i, (c, w) in enumerate(zip(r, widths)))
print()
print(line(header))
print("  ".join("-" * w for w in widths))
for r in table:
    print(line(r))
for name, what in (("BM_ListCasesCatalogueSecond", "rows only"),
                   ("BM_ListCasesFilteredCatalogueSecond", "rows and check inputs")):
    size = counters.get(name, {}).get("catalogue_bytes_per_case")
    if size is not None:
        print(f"Catalogue file ({what}): {size:.0f} bytes per case")
missed = [n for n, t in targets.items() if t[2] is False]
measured = sum(1 for t in targets.values() if t[2] is not None)
print()
print(f"Targets measured: {measured}, met: {measured - len(missed)}"
      + (f", missed: {', '.join(missed)}" if missed else ""))
PY
