// Listing a large data directory: the plain catalogue (first lines only) and
// the content filter (every case loaded), each beside a baseline that only
// reads the bytes of the same files.

#include "case/DataClass.h"
#include "extra/ZAClass.h"
#include "settings/tools.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int CaseCount = 10000;
constexpr int PSSI = 1;
constexpr int FKK = 3;

// The settings store and the standard locations point at a private folder,
// so a benchmark run never touches the real user's registration.
struct TBenchEnvironment {
    QTemporaryDir Store;
    QTemporaryDir Data;
    std::unique_ptr<TOptionsClass> Options;
    QStringList Paths;

    TBenchEnvironment()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Store.path() + "/user");
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, Store.path() + "/system");
        SetMessageHandler([](const QString&) {});
        ApplyProcessConventions();
        const QString directory = WithSeparator(QDir::toNativeSeparators(Data.path()));
        SetDataDirectory(WithoutSeparator(directory));
        Options = std::make_unique<TOptionsClass>();
        Options->DataDir = directory;
        WriteCases();
        for (const QString& name : ListFiles(directory, {QStringLiteral("*.itm")}))
            Paths.append(directory + name);
    }

    // Realistic cases of the built-in layout (6 situations, 17 dimensions,
    // 4 items): biographical data, PSSI and FKK; some answers, criteria and
    // tables missing so that the filter has something to find.
    void WriteCases()
    {
        TDataClass data(*Options);
        for (int n = 0; n < CaseCount; ++n) {
            data.ClearCase();
            data.PersData.FileName = QStringLiteral("%1mt%2.itm").arg(n % 1000, 3, 10, QLatin1Char('0')).arg(n / 1000);
            data.PersData.SourceFileName = data.PersData.FileName;
            data.PersData.LastName = QStringLiteral("Müller-%1").arg(n);
            data.PersData.FirstName = QStringLiteral("Jörg");
            data.PersData.DoB = DateToDays(QDate(1980, 1, 1).addDays(n));
            data.PersData.DoI = DateToDays(QDate(2004, 1, 1).addDays(n % 700));
            for (int s = 1; s <= data.GetSituationCount(); ++s)
                for (int d = 1; d <= data.GetDimensionCount(); ++d)
                    for (int i = 1; i <= data.GetItemCount(); ++i)
                        data.Answers[s][d][i] = std::int8_t((n + s * d + i) % 4);
            if (n % 10 == 0)
                data.Answers[6][17][4] = NotAnswered;
            for (int c = 1; c <= 20; ++c) {
                data.CriterionTexts[c] = QString::number((n + c) % 7);
                data.CriterionPresent[c] = c != 5 || n % 7 != 0;
            }
            for (int kind : {PSSI, FKK})
                for (auto& row : data.Questionnaire(kind).Texts)
                    for (QString& cell : row)
                        cell = QString::number((n + kind) % 50);
            if (n % 13 == 0)
                data.Questionnaire(FKK).Texts[0][0].clear();
            QFile file(data.CaseFilePath());
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(file.fileName()));
            file.write(data.CaseFileBytes());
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

void ListCases(benchmark::State& state, bool filtered)
{
    TDataClass data(*Environment().Options);
    TFilterClass& filter = *data.Filter;
    filter.Active = filtered;
    filter.CheckAnswers = filtered;
    filter.CheckCriteria = filtered;
    filter.CheckQuestionnaires = filtered;
    filter.CriteriaSelection.fill(true);
    filter.QuestionnaireSelection[PSSI] = true;
    filter.QuestionnaireSelection[FKK] = true;
    TCaseListItems items;
    for (auto _ : state) {
        data.ListCases(items);
        benchmark::DoNotOptimize(items.size());
    }
    state.counters["listed"] = double(items.size());
}

void BM_BaselineReadBytes(benchmark::State& state) { ReadEveryFile(state); }
void BM_ListCasesPlain(benchmark::State& state) { ListCases(state, false); }
void BM_ListCasesFiltered(benchmark::State& state) { ListCases(state, true); }

BENCHMARK(BM_BaselineReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListCasesPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListCasesFiltered)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
