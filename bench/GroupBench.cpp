// Exporting a large data directory for statistics programs, beside the plain
// catalogue listing of the same directory (what `merla-cli list` does): the
// export may cost at most three times the listing. The group analyses of the
// same directory, each with its table, may cost at most one and a half times
// the export per case they read.

#include "BenchSupport.h"

#include "case/DataClass.h"
#include "group/CorrelationAnalysis.h"
#include "group/EffectSizeAnalysis.h"
#include "group/ExportTable.h"
#include "group/GroupComparison.h"
#include "group/IpsativeScores.h"
#include "group/ItemAnalysis.h"
#include "group/VarianceAnalysis.h"
#include "settings/tools.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Named below as 1000 persons times 10 measurements.
constexpr int CaseCount = 10000;

struct TGroupBenchEnvironment {
    QTemporaryDir Data;
    // Held by pointer, so the options object is only made after PrepareBenchProcess has run in the
    // constructor.
    std::unique_ptr<TOptionsClass> Options;

    TGroupBenchEnvironment()
    {
        PrepareBenchProcess();
        if (!Data.isValid())
            BenchSetupFailed(QStringLiteral("no temporary data directory"));
        const QString directory = WithSeparator(QDir::toNativeSeparators(Data.path()));
        Options = std::make_unique<TOptionsClass>();
        Options->DataDir = directory;
        // Complete cases of the built-in layout with four questionnaires,
        // every tenth with an unanswered item.
        TDataClass data(*Options);
        for (int n = 0; n < CaseCount; ++n) {
            // Three zero-padded digits from n % 1000, then "mt", then n / 1000: n = 1234 gives
            // "234mt1.itm" and n = 0 gives "000mt0.itm".
            const QString name = QStringLiteral("%1mt%2.itm").arg(n % 1000, 3, 10, QLatin1Char('0')).arg(n / 1000);
            FillFullCase(data, name, n);
            // n = 0, 10, 20 and so on: 1000 of the 10000 cases.
            if (n % 10 == 0)
                data.Answers[6][17][4] = NotAnswered;
            // Written directly, so writing 10000 files stays quick; the environment is built
            // before any timed loop starts.
            WriteCaseDirectly(data);
        }
    }
};

TGroupBenchEnvironment& Environment()
{
    static TGroupBenchEnvironment environment;
    return environment;
}

void BM_GroupListCasesPlain(benchmark::State& state)
{
    TDataClass data(*Environment().Options);
    // The yardstick is the listing that reads every file, as an export does.
    data.UseCatalogue = false;
    TCaseListItems items;
    for (auto _ : state) {
        TErrorListClass errors;
        // The errors list is filled but not checked here.
        data.ListCases(items, errors);
        benchmark::DoNotOptimize(items.size());
    }
    // Records the size from the last iteration; each iteration lists the same directory.
    state.counters["listed"] = double(items.size());
}

void Export(benchmark::State& state, bool longTable)
{
    TOptionsClass& options = *Environment().Options;
    TExportChoices choices;
    choices.Long = longTable;
    int cases = 0;
    for (auto _ : state) {
        // Selecting the cases is inside the timed loop, so each iteration pays for choosing the
        // run as well as building the export.
        TGroupRun run = SelectGroupRun(options, nullptr);
        const TExportResult result = BuildExport(options, run, choices);
        cases = result.Cases;
        // Any unreadable case marks the benchmark as failed rather than reporting a time for a
        // partial export.
        if (!run.Unreadable.isEmpty())
            state.SkipWithError("cases could not be read");
        benchmark::DoNotOptimize(result.Bytes.size());
    }
    // Records the exported count from the last iteration.
    state.counters["exported"] = double(cases);
}

void BM_ExportWide(benchmark::State& state) { Export(state, false); }
void BM_ExportLong(benchmark::State& state) { Export(state, true); }

// Runs an analysis over every case of the directory; analyse returns how
// many cases it read, the yardstick against the export.
template <typename TAnalyse>
void Analyse(benchmark::State& state, TAnalyse analyse)
{
    TOptionsClass& options = *Environment().Options;
    int cases = 0;
    for (auto _ : state) {
        // As in the export, the run is selected again in every timed iteration and moved into the
        // analysis.
        cases = analyse(options, SelectGroupRun(options, nullptr));
        benchmark::DoNotOptimize(cases);
    }
    state.counters["cases"] = double(cases);
}

// Counts the cases used plus those left out: 9000 used and 1000 left out give 10000.
int CasesRead(const TAnalysisSample& sample) { return sample.Used() + sample.IncompleteLeftOut; }
// Counts two cases for each pair and for each left-out entry: 990 pairs and 10 left out give 2000.
int CasesRead(const TPairedSample& sample) { return 2 * (int(sample.Pairs.size()) + sample.IncompleteLeftOut); }

void BM_AnalyseItems(benchmark::State& state)
{
    Analyse(state, [](TOptionsClass& options, TGroupRun run) {
        const TItemAnalysis analysis = AnalyseItems(options, std::move(run), false);
        benchmark::DoNotOptimize(analysis.Table().Rows.size());
        // The item analysis reports its own counts, so they are added here instead of going
        // through CasesRead.
        return analysis.Cases + analysis.IncompleteLeftOut;
    });
}

void BM_AnalyseCorrelations(benchmark::State& state)
{
    // Registered with Arg(0) and Arg(1), so both settings of the flag run: a non-zero argument
    // sets spearman to true.
    const bool spearman = state.range(0) != 0;
    Analyse(state, [spearman](TOptionsClass& options, TGroupRun run) {
        const TCorrelationAnalysis analysis = AnalyseCorrelations(options, std::move(run), false, spearman);
        benchmark::DoNotOptimize(analysis.Table().Rows.size());
        return CasesRead(analysis.Sample);
    });
}

void BM_AnalyseCompare(benchmark::State& state)
{
    Analyse(state, [](TOptionsClass& options, TGroupRun run) {
        const TGroupComparison comparison =
            CompareGroups(options, std::move(run), ParseGrouping(options, QStringLiteral("criterion:3>=4"), {}), false);
        benchmark::DoNotOptimize(comparison.Table().Rows.size());
        return CasesRead(comparison.Sample);
    });
}

// The directory holds ten measurements of a thousand persons: the pairs of
// the first two.
void BM_AnalyseComparePaired(benchmark::State& state)
{
    Analyse(state, [](TOptionsClass& options, TGroupRun run) {
        const TPairedComparison comparison =
            ComparePairs(options, std::move(run), QStringLiteral("t0"), QStringLiteral("t1"), false);
        benchmark::DoNotOptimize(comparison.Table().Rows.size());
        return CasesRead(comparison.Sample);
    });
}

void BM_AnalyseAnova(benchmark::State& state)
{
    Analyse(state, [](TOptionsClass& options, TGroupRun run) {
        const TVarianceAnalysis analysis =
            AnalyseVariance(options, std::move(run), ParseGrouping(options, QStringLiteral("criterion:3"), {}), false);
        benchmark::DoNotOptimize(analysis.Table().Rows.size());
        return CasesRead(analysis.Sample);
    });
}

void BM_AnalyseEffect(benchmark::State& state)
{
    Analyse(state, [](TOptionsClass& options, TGroupRun run) {
        const TEffectSizeAnalysis analysis =
            AnalyseEffectSizes(options, std::move(run), QStringLiteral("t0"), QStringLiteral("t1"), false, QString());
        benchmark::DoNotOptimize(analysis.Table().Rows.size());
        return CasesRead(analysis.Sample);
    });
}

void BM_AnalyseIpsative(benchmark::State& state)
{
    Analyse(state, [](TOptionsClass& options, TGroupRun run) {
        const TIpsativeScores scores = AnalyseIpsative(options, std::move(run), false, true);
        benchmark::DoNotOptimize(scores.Table().Rows.size());
        return CasesRead(scores.Sample);
    });
}

BENCHMARK(BM_GroupListCasesPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportWide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportLong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseItems)->Unit(benchmark::kMillisecond);
// Registered twice, once for each argument, so one run gives two results.
BENCHMARK(BM_AnalyseCorrelations)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseCompare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseComparePaired)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseAnova)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseEffect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseIpsative)->Unit(benchmark::kMillisecond);

}  // namespace
