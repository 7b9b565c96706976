// Pictures of the program for its documentation. Builds the session on the
// registered data directory exactly as the program does, opens a case, shows
// each main window non-modally and saves what it painted:
//
//   merla-screenshots OUTPUT_DIR CASE_FILE OTHER_CASE_FILE DIFFERENCE_NORMS
//
// The pre/post panel compares CASE_FILE with OTHER_CASE_FILE and shows the
// T-values of the differences against DIFFERENCE_NORMS (file names of the
// data directory).
//
// The caller points HOME and the settings store at a private copy of a data
// directory (scripts/screenshots.sh), so no user's settings are touched.

#include "gui/case/uFileselection.h"
#include "gui/common/uDialogService.h"
#include "gui/extra/uPersDataExt.h"
#include "gui/main/uStartup.h"
#include "gui/main/umain.h"
#include "gui/questionnaire/uQuestions.h"
#include "gui/results/uErgebnisse.h"
#include "gui/settings/uOptionsForm.h"
#include "gui/tablet/uTablet.h"
#include "session/Session.h"
#include "tablet/TabletSettings.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPixmap>
#include <QTabWidget>
#include <QThread>
#include <QTreeWidget>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

// No window may wait for an answer here: every box is written to the
// console and answered with its cancelling button.
class TConsoleDialogs : public TDialogService {
public:
    void Inform(const QString& text, const QString&) override { Say("Information", text); }
    void ShowError(const QString& text, const QString&) override { Say("Fehler", text); }
    bool AskYesNo(const QString& text, const QString&) override { return Say("Frage", text), false; }
    bool AskOkCancel(const QString& text, const QString&) override { return Say("Frage", text), false; }
    QString ChooseDirectory(const QString&, const QString&) override { return {}; }
    int RunModal(QDialog& dialog) override { return Say("Dialog", dialog.objectName()), 0; }
    int Count = 0;

private:
    void Say(const char* kind, const QString& text)
    {
        ++Count;
        std::fprintf(stderr, "%s: %s\n", kind, qPrintable(text));
    }
};

// Lets the window system map, lay out and paint the window.
void Settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

bool Save(QWidget& window, const QString& directory, const QString& name)
{
    window.raise();
    window.activateWindow();
    Settle(600);
    const QString path = QDir(directory).filePath(name + QStringLiteral(".png"));
    const bool saved = window.grab().save(path);
    std::fprintf(stderr, "%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
    return saved;
}

// Picks the comparison file whose path ends in name, as a click would.
bool PickComparisonFile(TErgebnisse& results, const QString& name)
{
    auto* files = results.findChild<QTreeWidget*>(QStringLiteral("lvHelpFiles"));
    for (int i = 0; files && i < files->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = files->topLevelItem(i);
        if (item->text(1).endsWith(name, Qt::CaseInsensitive)) {
            files->setCurrentItem(item);
            results.lvHelpFilesClick();
            return true;
        }
    }
    std::fprintf(stderr, "no comparison file %s listed\n", qPrintable(name));
    return false;
}

// The comparison with the later measurement of the same person, then the
// T-values of the differences against the norms of the differences.
bool ShowPrePostComparison(TErgebnisse& results, const QString& otherCase, const QString& norms)
{
    results.btPrePostClick();
    if (!PickComparisonFile(results, otherCase))
        return false;
    auto* functions = results.findChild<QListWidget*>(QStringLiteral("lbPrePostFuncts"));
    functions->setCurrentRow(1);  // "T-Werte"
    results.lbPrePostFunctsClick();
    return PickComparisonFile(results, norms);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: merla-screenshots OUTPUT_DIR CASE_FILE OTHER_CASE_FILE DIFFERENCE_NORMS\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString caseFile = QString::fromLocal8Bit(argv[2]);
    const QString otherCase = QString::fromLocal8Bit(argv[3]);
    const QString differenceNorms = QString::fromLocal8Bit(argv[4]);
    QDir().mkpath(out);
    InstallQtTranslations();
    ApplyProcessConventions();
    auto console = std::make_unique<TConsoleDialogs>();
    TConsoleDialogs& boxes = *console;
    SetDialogService(std::move(console));
    RouteCoreMessagesToDialogs();

    bool ok = true;
    try {
        TSession session;
        session.OpenAndScoreCase(caseFile);
        session.Report->StartReport(*session.Data);

        TMain main(session);
        main.SetCaseState(1);
        main.resize(1280, 800);
        main.show();
        ok &= Save(main, out, QStringLiteral("main-window"));

        TFileselection selection(session, &main);
        selection.resize(1000, 640);
        selection.show();
        ok &= Save(selection, out, QStringLiteral("case-selection"));
        selection.hide();

        TErgebnisse results(session, &main);
        results.setWindowState(Qt::WindowNoState);
        results.resize(1280, 800);
        results.show();
        ok &= Save(results, out, QStringLiteral("results-window"));
        results.hide();

        TErgebnisse prePost(session, &main);
        prePost.setWindowState(Qt::WindowNoState);
        prePost.resize(1280, 800);
        prePost.show();
        ok &= ShowPrePostComparison(prePost, otherCase, differenceNorms);
        ok &= Save(prePost, out, QStringLiteral("prepost-panel"));
        prePost.hide();

        TPersDataExt biography(session, &main);
        biography.show();
        ok &= Save(biography, out, QStringLiteral("biographical-window"));
        biography.hide();

        TOptionsForm options(session, &main);
        options.show();
        // The form opens maximised; the dimension page shows the most.
        options.setWindowState(Qt::WindowNoState);
        options.resize(1100, 700);
        if (auto* pages = options.findChild<QTabWidget*>(QStringLiteral("pcOptions")))
            pages->setCurrentIndex(2);
        ok &= Save(options, out, QStringLiteral("options-window"));
        options.hide();

        // The last situation offered to a tablet on this computer's own
        // address; the answers are given back afterwards.
        const tpAnswers answers = session.Data->Answers;
        const int last = session.Data->GetSituationCount();
        for (auto& dimension : session.Data->Answers[last])
            dimension.fill(NotAnswered);
        TTabletSettings loopback;
        loopback.Address = QHostAddress(QHostAddress::LocalHost);
        loopback.Save();
        TdlgTablet tablet(session, &main);
        tablet.Start();
        ok &= Save(tablet, out, QStringLiteral("second-device"));
        tablet.close();
        session.Data->Answers = answers;

        // Last: the run takes the case's lock and is left unanswered.
        TdlgQuestions questions(session, &main);
        questions.setWindowState(Qt::WindowNoState);
        questions.resize(1280, 800);
        questions.show();
        ok &= Save(questions, out, QStringLiteral("questionnaire"));
        questions.hide();
    } catch (const EMerlaError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
    if (boxes.Count)
        ok = false;  // a picture of a window that complained is not wanted
    return ok ? 0 : 1;
}
