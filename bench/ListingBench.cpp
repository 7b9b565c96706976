// Listing a large data directory: the plain catalogue (first lines only) and
// the content filter (every case scanned), each beside a baseline that only
// reads the bytes of the same files; then the same listings again, answered
// from the catalogue that the first one kept.

#include "BenchSupport.h"

#include "case/CaseCatalogue.h"
#include "case/DataClass.h"
#include "extra/ZAClass.h"
#include "settings/tools.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int CaseCount = 10000;
constexpr int PSSI = 1;
constexpr int FKK = 3;

struct TBenchEnvironment {
    QTemporaryDir Data;
    std::unique_ptr<TOptionsClass> Options;
    QStringList Paths;

    TBenchEnvironment()
    {
        PrepareBenchProcess();
        if (!Data.isValid())
            BenchSetupFailed(QStringLiteral("no temporary data directory"));
        const QString directory = WithSeparator(QDir::toNativeSeparators(Data.path()));
        SetDataDirectory(WithoutSeparator(directory));
        Options = std::make_unique<TOptionsClass>();
        Options->DataDir = directory;
        WriteCases();
        // Cases of a directory in use were written some time ago; a file
        // changed a moment before a listing is not kept by the catalogue.
        const QDateTime written = QDateTime::currentDateTimeUtc().addSecs(-3600);
        for (const QString& name : ListFiles(directory, {QStringLiteral("*.itm")})) {
            Paths.append(directory + name);
            QFile file(Paths.last());
            if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(written, QFileDevice::FileModificationTime))
                BenchSetupFailed(QStringLiteral("cannot set the time of ") + name);
        }
    }

    // Complete cases of the built-in layout (6 situations, 17 dimensions,
    // 4 items), some with an answer, a criterion or an FKK value missing so
    // that the filter has something to find.
    void WriteCases()
    {
        TDataClass data(*Options);
        for (int n = 0; n < CaseCount; ++n) {
            const QString name = QStringLiteral("%1mt%2.itm").arg(n % 1000, 3, 10, QLatin1Char('0')).arg(n / 1000);
            FillFullCase(data, name, n);
            if (n % 10 == 0)
                data.Answers[6][17][4] = NotAnswered;
            if (n % 7 == 0)
                data.CriterionPresent[5] = false;
            if (n % 13 == 0)
                data.Questionnaire(FKK).Texts[0][0].clear();
            WriteCaseDirectly(data);
        }
    }
};

TBenchEnvironment& Environment()
{
    static TBenchEnvironment environment;
    return environment;
}

void ReadEveryFile(benchmark::State& state)
{
    const QStringList& paths = Environment().Paths;
    for (auto _ : state) {
        qint64 bytes = 0;
        for (const QString& path : paths) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll().size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void ChooseFilter(TDataClass& data, bool filtered)
{
    TFilterClass& filter = *data.Filter;
    filter.Active = filtered;
    filter.CheckAnswers = filtered;
    filter.CheckCriteria = filtered;
    filter.CheckQuestionnaires = filtered;
    filter.CriteriaSelection.fill(true);
    filter.QuestionnaireSelection[PSSI] = true;
    filter.QuestionnaireSelection[FKK] = true;
}

// The listing as it was before the catalogue: every file read every time.
void ListCases(benchmark::State& state, bool filtered)
{
    TDataClass data(*Environment().Options);
    data.UseCatalogue = false;
    ChooseFilter(data, filtered);
    TCaseListItems items;
    const int shown = ShownMessageCount();
    for (auto _ : state) {
        data.ListCases(items);
        benchmark::DoNotOptimize(items.size());
    }
    if (ShownMessageCount() != shown)
        state.SkipWithError("the listing reported read problems");
    state.counters["listed"] = double(items.size());
}

QString CatalogueFile() { return Environment().Options->DataDir + TCaseCatalogue::FileName; }

// A listing with the catalogue, by a program started afresh (it takes the
// catalogue file) or by the running desktop program (it keeps it in memory).
// Without a catalogue file to start from every listing is a first one.
enum class TCatalogueStart { None, File, Memory };

void ListCasesWithCatalogue(benchmark::State& state, bool filtered, TCatalogueStart start)
{
    TOptionsClass& options = *Environment().Options;
    TCaseListItems items;
    TDataClass desktop(options);
    ChooseFilter(desktop, filtered);
    TCaseCatalogue::Remove(options.DataDir);
    desktop.ListCases(items);
    const int shown = ShownMessageCount();
    int filesRead = 0;
    for (auto _ : state) {
        if (start == TCatalogueStart::Memory) {
            desktop.ListCases(items);
            filesRead = desktop.Catalogue()->FilesRead();
            continue;
        }
        if (start == TCatalogueStart::None) {
            state.PauseTiming();
            TCaseCatalogue::Remove(options.DataDir);
            state.ResumeTiming();
        }
        TDataClass data(options);
        ChooseFilter(data, filtered);
        data.ListCases(items);
        filesRead = data.Catalogue()->FilesRead();
        benchmark::DoNotOptimize(items.size());
    }
    if (ShownMessageCount() != shown)
        state.SkipWithError("the listing reported read problems");
    state.counters["listed"] = double(items.size());
    state.counters["files_read"] = double(filesRead);
    state.counters["catalogue_bytes_per_case"] = double(QFileInfo(CatalogueFile()).size()) / CaseCount;
}

void BM_BaselineReadBytes(benchmark::State& state) { ReadEveryFile(state); }
void BM_ListCasesPlain(benchmark::State& state) { ListCases(state, false); }
void BM_ListCasesFiltered(benchmark::State& state) { ListCases(state, true); }
void BM_ListCasesCatalogueFirst(benchmark::State& state)
{
    ListCasesWithCatalogue(state, false, TCatalogueStart::None);
}
void BM_ListCasesCatalogueSecond(benchmark::State& state)
{
    ListCasesWithCatalogue(state, false, TCatalogueStart::File);
}
void BM_ListCasesCatalogueInMemory(benchmark::State& state)
{
    ListCasesWithCatalogue(state, false, TCatalogueStart::Memory);
}
void BM_ListCasesFilteredCatalogueSecond(benchmark::State& state)
{
    ListCasesWithCatalogue(state, true, TCatalogueStart::File);
}

BENCHMARK(BM_BaselineReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListCasesPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListCasesFiltered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListCasesCatalogueFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListCasesCatalogueSecond)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListCasesCatalogueInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListCasesFilteredCatalogueSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
