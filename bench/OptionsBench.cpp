// Reading the largest options file (17 dimensions of 20 items) and saving a
// complete case file.

#include "BenchSupport.h"

#include "case/DataClass.h"
#include "settings/OptionsClass.h"
#include "settings/tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The options file is written once by the program itself, with every item
// text of the full layout filled.
struct TOptionsEnvironment {
    // Members are built in declaration order, so this runs before Options is constructed.
    bool Prepared = (PrepareBenchProcess(), true);  // before any options object
    QTemporaryDir Data;
    TOptionsClass Options;

    TOptionsEnvironment()
    {
        Options.DataDir = WithSeparator(QDir::toNativeSeparators(Data.path()));
        Options.DimensionCount = MaxDimensions;
        Options.ItemCount = MaxItems;
        // Dimensions and items start at index 1; index 0 of ItemTexts holds each dimension's
        // heading.
        for (int d = 1; d <= MaxDimensions; ++d) {
            Options.ItemTexts[d][0] = QStringLiteral("Dimension %1: Überschrift").arg(d);
            Options.DimensionShorts[d] = QStringLiteral("D%1").arg(d);
            for (int i = 1; i <= MaxItems; ++i)
                Options.ItemTexts[d][i] =
                    QStringLiteral("Item %1 der Dimension %2, ausführlich beschrieben").arg(i).arg(d);
        }
        Options.WriteOptions();
        // The file's existence is the only proof that WriteOptions succeeded.
        if (!QFile::exists(Options.OptionsFileName()))
            BenchSetupFailed(QStringLiteral("no options file written"));
    }
};

TOptionsEnvironment& OptionsEnvironment()
{
    static TOptionsEnvironment environment;
    return environment;
}

void BM_ReadOptions(benchmark::State& state)
{
    const QString directory = OptionsEnvironment().Options.DataDir;
    // A fresh object, sharing only the directory, so everything it holds comes from reading the
    // file.
    TOptionsClass options;
    options.DataDir = directory;
    // The first read is outside the timer and checks the counts, so the loop is known to reread
    // the full 17 × 20 file.
    options.ReadOptions();
    if (options.DimensionCount != MaxDimensions || options.ItemCount != MaxItems)
        BenchSetupFailed(QStringLiteral("the options file did not read back as 17 x 20"));
    for (auto _ : state) {
        options.ReadOptions();
        benchmark::DoNotOptimize(options.ItemCount);
    }
}

void BM_SaveCase(benchmark::State& state)
{
    PrepareBenchProcess();
    // A folder local to this benchmark; it is removed when the function returns.
    QTemporaryDir directory;
    TOptionsClass options;
    options.DataDir = WithSeparator(QDir::toNativeSeparators(directory.path()));
    TDataClass data(options);
    FillFullCase(data, QStringLiteral("007wpre0.itm"), 7);
    // Each iteration overwrites the same case file.
    for (auto _ : state)
        data.SaveCase();
    // Throughput is taken as iterations times the size CaseFileBytes gives for the filled case.
    state.SetBytesProcessed(state.iterations() * data.CaseFileBytes().size());
}

BENCHMARK(BM_ReadOptions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveCase)->Unit(benchmark::kMicrosecond);

}  // namespace
