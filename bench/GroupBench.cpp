// Exporting a large data directory for statistics programs, beside the plain
// catalogue listing of the same directory (what `merla-cli list` does): the
// export may cost at most three times the listing.

#include "BenchSupport.h"

#include "case/DataClass.h"
#include "group/ExportTable.h"
#include "settings/tools.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int CaseCount = 10000;

struct TGroupBenchEnvironment {
    QTemporaryDir Data;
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
            const QString name = QStringLiteral("%1mt%2.itm").arg(n % 1000, 3, 10, QLatin1Char('0')).arg(n / 1000);
            FillFullCase(data, name, n);
            if (n % 10 == 0)
                data.Answers[6][17][4] = NotAnswered;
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
        data.ListCases(items, errors);
        benchmark::DoNotOptimize(items.size());
    }
    state.counters["listed"] = double(items.size());
}

void Export(benchmark::State& state, bool longTable)
{
    TOptionsClass& options = *Environment().Options;
    TExportChoices choices;
    choices.Long = longTable;
    int cases = 0;
    for (auto _ : state) {
        TGroupRun run = SelectGroupRun(options, nullptr);
        const TExportResult result = BuildExport(options, run, choices);
        cases = result.Cases;
        if (!run.Unreadable.isEmpty())
            state.SkipWithError("cases could not be read");
        benchmark::DoNotOptimize(result.Bytes.size());
    }
    state.counters["exported"] = double(cases);
}

void BM_ExportWide(benchmark::State& state) { Export(state, false); }
void BM_ExportLong(benchmark::State& state) { Export(state, true); }

BENCHMARK(BM_GroupListCasesPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportWide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportLong)->Unit(benchmark::kMillisecond);

}  // namespace
