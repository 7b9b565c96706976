// From the key press of an answer to the next item on screen, the save of the
// case file included: the questionnaire dialog driven like a test person
// does, on the full layout (6 situations, 17 dimensions of 20 items).

#include "gui/common/uDialogService.h"
#include "gui/questionnaire/uQuestions.h"
#include "session/Session.h"
#include "settings/tools.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const QString& text)
{
    std::fprintf(stderr, "benchmark failed: %s\n", qPrintable(text));
    std::abort();
}

// A box during a benchmark means it measures a failing path (and a real box
// would wait for ever on the offscreen platform).
class TFailingDialogs : public TDialogService {
public:
    void Inform(const QString& text, const QString&) override { Fail(text); }
    void ShowError(const QString& text, const QString&) override { Fail(text); }
    bool AskYesNo(const QString& text, const QString&) override { Fail(text); }
    bool AskOkCancel(const QString& text, const QString&) override { Fail(text); }
    QString ChooseDirectory(const QString& caption, const QString&) override { Fail(caption); }
    int RunModal(QDialog&) override { Fail(QStringLiteral("nested dialog")); }
};

// HOME, the settings store and the standard locations in a private folder,
// so the benchmark never registers a data directory for the real user.
struct TPrivateEnvironment {
    QTemporaryDir Store;
    TPrivateEnvironment()
    {
        if (!Store.isValid())
            Fail(QStringLiteral("no temporary folder"));
        qputenv("HOME", QFile::encodeName(Store.path() + "/home"));
        QDir().mkpath(Store.path() + "/home");
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Store.path() + "/user");
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, Store.path() + "/system");
        SetMessageHandler([](const QString& text) { Fail(text); });
        SetDialogService(std::make_unique<TFailingDialogs>());
    }
};

void StartNewCase(TDataClass& data)
{
    data.ClearCase();
    data.PersData.FileName = QStringLiteral("001mben.itm");
    data.PersData.SourceFileName = data.PersData.FileName;
    data.PersData.LastName = QStringLiteral("Prüfling");
    data.PersData.FirstName = QStringLiteral("Jörg");
    data.PersData.Gender = 1;
    data.PersData.DoB = DateToDays(QDate(1990, 2, 1));
    data.PersData.DoI = DateToDays(QDate(2024, 3, 1));
    data.SaveCase();
}

void BM_QuestionsAnswerToNextItem(benchmark::State& state)
{
    static TPrivateEnvironment environment;
    QTemporaryDir dataDir;
    SetDataDirectory(dataDir.path());
    TSession session;
    session.Options.SituationCount = MaxSituations;
    session.Options.DimensionCount = MaxDimensions;
    session.Options.ItemCount = MaxItems;
    session.Options.Bipolar = true;
    session.Data->ApplyOptions();
    StartNewCase(*session.Data);

    TdlgQuestions dialog(session);
    dialog.show();
    const int total = MaxSituations * MaxDimensions * MaxItems;
    int answered = 0;
    for (auto _ : state) {
        // The last answer would close the dialog; start a new case instead.
        if (answered == total - 1) {
            state.PauseTiming();
            dialog.hide();
            StartNewCase(*session.Data);
            dialog.show();
            answered = 0;
            state.ResumeTiming();
        }
        QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        QTest::keyClick(target, Qt::Key(Qt::Key_1 + answered % 4));
        // The next item painted, not only set.
        dialog.repaint();
        ++answered;
    }
    if (!dialog.Run() || !QFile::exists(session.Data->CaseFilePath()))
        Fail(QStringLiteral("the run did not go on"));
    dialog.hide();
}
// The test person waits on the wall clock (the save includes the disk).
BENCHMARK(BM_QuestionsAnswerToNextItem)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
