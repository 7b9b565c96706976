/*
 * Gives every benchmark the same private process and a filled case. The first PrepareBenchProcess
 * call builds one static TBenchProcess, which points HOME, the INI settings scopes and the
 * standard locations at a temporary folder, creates a QCoreApplication if none exists, and counts
 * each message instead of showing it. A second static list holds release callbacks that
 * RunBenchEndReleases calls in the order they were added. FillFullCase fills a TDataClass from a
 * seed, and WriteCaseDirectly writes its bytes to disk.
 */
#include "BenchSupport.h"

#include "case/DataClass.h"
#include "extra/ZAClass.h"
#include "settings/tools.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Atomic, so increments from the handler and reads in ShownMessageCount cannot race, whichever
// thread each runs on.
std::atomic<int> MessageCount{0};

// The members are destroyed in reverse order, so Application goes first, while Argc and Argv are
// still valid (QCoreApplication needs both for its whole life), and Store goes last.
struct TBenchProcess {
    QTemporaryDir Store;
    int Argc = 1;
    // A writable array, because argv needs char*; the 11 characters and the terminator fit in 16.
    char Name[16] = "merla_bench";
    char* Argv[2] = {Name, nullptr};
    std::unique_ptr<QCoreApplication> Application;

    TBenchProcess()
    {
        // Checked first, since every path set below is built from Store.path().
        if (!Store.isValid())
            BenchSetupFailed(QStringLiteral("no temporary folder"));
        // The default data directory lives below HOME; a benchmark must never
        // create it in the real user's home.
        qputenv("HOME", QFile::encodeName(Store.path() + "/home"));
        QDir().mkpath(Store.path() + "/home");
        // Only creates an application when none exists, so a caller that already made one keeps
        // it.
        if (!QCoreApplication::instance())
            Application = std::make_unique<QCoreApplication>(Argc, Argv);
        QStandardPaths::setTestModeEnabled(true);
        // Only affects QSettings in IniFormat, one folder per scope inside Store.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Store.path() + "/user");
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, Store.path() + "/system");
        SetMessageHandler([](const QString&) { ++MessageCount; });
        ApplyProcessConventions();
    }
};

}  // namespace

// A function-local static: the first call builds it and every later call does nothing.
void PrepareBenchProcess() { static TBenchProcess process; }

namespace {

// Built on first use, so ReleaseAtBenchEnd works no matter which static calls it first.
std::vector<std::function<void()>>& BenchEndReleases()
{
    static std::vector<std::function<void()>> releases;
    return releases;
}

}  // namespace

void WriteCaseDirectly(const TDataClass& data)
{
    QFile file(data.CaseFilePath());
    // The write is only tried when open succeeds, and only a result of -1 counts as failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(data.CaseFileBytes()) < 0)
        BenchSetupFailed(QStringLiteral("cannot write ") + file.fileName());
}

void ReleaseAtBenchEnd(std::function<void()> release) { BenchEndReleases().push_back(std::move(release)); }

void RunBenchEndReleases()
{
    for (const auto& release : BenchEndReleases())
        release();
    // Cleared after the loop, so a second call runs nothing.
    BenchEndReleases().clear();
}

int ShownMessageCount() { return MessageCount; }

void BenchSetupFailed(const QString& text)
{
    std::fprintf(stderr, "benchmark set-up failed: %s\n", qPrintable(text));
    // exit still runs the static destructors, TBenchProcess included.
    std::exit(1);
}

void FillFullCase(TDataClass& data, const QString& fileName, int seed)
{
    constexpr int PSSI = 1, STAXI = 2, FKK = 3, Intelligence = 4;
    // Cleared first, so nothing from an earlier fill with another seed is left over.
    data.ClearCase();
    data.PersData.FileName = fileName;
    data.PersData.SourceFileName = fileName;
    data.PersData.LastName = QStringLiteral("Müller-%1").arg(seed);
    data.PersData.FirstName = QStringLiteral("Jörg");
    data.PersData.Gender = 1;
    // The date of birth moves 37 days per seed: seed 42 gives 1970-01-01 plus 1554 days.
    data.PersData.DoB = DateToDays(QDate(1970, 1, 1).addDays(seed * 37));
    data.PersData.DoI = DateToDays(QDate(2004, 3, 1).addDays(seed));
    // Answers that differ between situations and dimensions, so that every
    // correlation and test has a spread to work on.
    for (int s = 1; s <= data.GetSituationCount(); ++s)
        for (int d = 1; d <= data.GetDimensionCount(); ++d)
            for (int i = 1; i <= data.GetItemCount(); ++i)
                data.Answers[s][d][i] = std::int8_t((seed + s * d + i * s + d / 3) % 4);
    // Criterion c gets a text from 1 to 7; seed 42 and c = 1 give 43 % 7 + 1 = 2.
    for (int c = 1; c <= StoredCriteria; ++c) {
        data.CriterionTexts[c] = QString::number((seed + c) % 7 + 1);
        data.CriterionPresent[c] = true;
    }
    // Each table cell gets a value from 1 to 50; seed 42, kind 1, row 0, column 0 give 43 % 50 + 1
    // = 44.
    for (int kind : {PSSI, STAXI, FKK, Intelligence}) {
        TZAClass& table = data.Questionnaire(kind);
        for (std::size_t row = 0; row < table.Texts.size(); ++row)
            for (std::size_t column = 0; column < table.Texts[row].size(); ++column)
                table.Texts[row][column] = QString::number(int(seed + kind + row * 3 + column) % 50 + 1);
    }
}
