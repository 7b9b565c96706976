#include "cli/CliReport.h"

#include "gui/common/uDialogService.h"
#include "cli/CliCommands.h"
#include "cli/CliEvaluate.h"
#include "evaluation/EvaluationTable.h"
#include "gui/results/uErgebnisse.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace {

// What the window would put in a message box ends the call instead: there is
// nobody to answer it, and a report without the step asked for is no report.
class TBatchDialogs : public TDialogService {
public:
    QString Message;

    void Inform(const QString& text, const QString&) override { Record(text); }
    void ShowError(const QString& text, const QString&) override { Record(text); }
    bool AskYesNo(const QString& text, const QString&) override { return Record(text), false; }
    bool AskOkCancel(const QString& text, const QString&) override { return Record(text), false; }
    QString ChooseDirectory(const QString& caption, const QString&) override { return Record(caption), QString(); }
    int RunModal(QDialog&) override { return Record(QStringLiteral("Unerwarteter Dialog.")), 0; }

    void Check()
    {
        if (!Message.isEmpty())
            throw EMerlaError(std::exchange(Message, QString()));
    }

private:
    void Record(const QString& text)
    {
        if (Message.isEmpty())
            Message = text;
    }
};

class TDialogsInstalled {
public:
    explicit TDialogsInstalled(TBatchDialogs*& service)
    {
        auto owned = std::make_unique<TBatchDialogs>();
        service = owned.get();
        Previous = SetDialogService(std::move(owned));
    }
    ~TDialogsInstalled() { SetDialogService(std::move(Previous)); }

private:
    std::unique_ptr<TDialogService> Previous;
};

QString ResolvePath(const QString& path, const QString& dataDir)
{
    if (path.isEmpty() || QFileInfo(path).isAbsolute())
        return path;
    return QDir::toNativeSeparators(dataDir + path);
}

QString SamePathKey(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Drives the results window the way a user clicks through it.
class TWindowDriver {
public:
    TWindowDriver(TErgebnisse& window, TBatchDialogs& dialogs)
        : Window(window), Dialogs(dialogs), lbMethod(Child<QListWidget>("lbMethod")),
          lvHelpFiles(Child<QTreeWidget>("lvHelpFiles")), lbPrePostFuncts(Child<QListWidget>("lbPrePostFuncts")),
          lbCriteriaSelection(Child<QListWidget>("lbCriteriaSelection")),
          cbShowGraphic(Child<QCheckBox>("cbShowGraphic")), btPrePost(Child<QPushButton>("btPrePost")),
          PageControl1(Child<QTabWidget>("PageControl1")), tsKriterien(Child<QWidget>("tsKriterien"))
    {
    }

    void ChooseMethod(int method)
    {
        // Clicking the method on screen again would not run it anew: the
        // user clicks another one first, and so do we.
        if (Window.GetMethodIndex() == method)
            Select(method == 0 ? 2 : 0);
        Select(method);
    }

    void PickFile(const QString& path)
    {
        if (path.isEmpty())
            throw EMerlaError(QStringLiteral("Für diesen Schritt fehlt die Vergleichsdatei."));
        if (lvHelpFiles->isHidden() || lvHelpFiles->topLevelItemCount() == 0)
            throw EMerlaError(QStringLiteral("Für diesen Schritt wird keine Vergleichsdatei gewählt: %1").arg(path));
        const QString wanted = SamePathKey(path);
        for (int i = 0; i < lvHelpFiles->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = lvHelpFiles->topLevelItem(i);
            if (SamePathKey(item->text(1)) != wanted)
                continue;
            lvHelpFiles->clearSelection();
            lvHelpFiles->setCurrentItem(item);
            item->setSelected(true);
            Window.lvHelpFilesClick();
            Dialogs.Check();
            return;
        }
        throw EMerlaError(QStringLiteral("Die Datei %1 steht nicht in der Liste \"%2\".")
                              .arg(path, Child<QWidget>("gbHelpFileList")->property("title").toString()));
    }

    void StartComparison(int method, bool otherIsPost, const QString& otherCase)
    {
        ChooseMethod(method);
        if (!btPrePost->isEnabled())
            throw EMerlaError(
                QStringLiteral("Die Auswertung %1 lässt keinen Datenvergleich zu.").arg(MethodOf(method).Caption));
        Window.btPrePostClick();
        Dialogs.Check();
        Child<QRadioButton>(otherIsPost ? "rbPost" : "rbPre")->setChecked(true);
        PickFile(otherCase);
    }

    void ChooseFunction(int function)
    {
        if (!lbPrePostFuncts->isEnabled())
            throw EMerlaError(QStringLiteral("Bitte führen Sie zuerst einen Datenvergleich durch!"));
        {
            const QSignalBlocker blocker(lbPrePostFuncts);
            lbPrePostFuncts->setCurrentRow(function);
        }
        Window.lbPrePostFunctsClick();
        Dialogs.Check();
    }

    // Before a run: without pictures the results are shown as tables, so
    // no chart waits for the report. (Profile comparisons still open as a
    // chart, as in the window; their picture is the result.)
    void PrepareRun(const TReportChartChoice& chart)
    {
        if (!chart.Draw && cbShowGraphic->isChecked()) {
            cbShowGraphic->setChecked(false);
            Window.cbShowGraphicClick();
        }
    }

    // Table, chart picture and every criteria group of the result on screen,
    // through the window's own report buttons.
    void WriteResult(const TReportChartChoice& chart)
    {
        if (chart.Draw && cbShowGraphic->isEnabled()) {
            Click(chart.Situations ? "rbSituationen" : "rbDimensionen");
            Window.rgShowSituationsClick();
            Click(chart.Relative ? "rbRelativ" : "rbAbsolut");
            Window.rgGraphMaximumClick();
            if (!cbShowGraphic->isChecked()) {
                cbShowGraphic->setChecked(true);
                Window.cbShowGraphicClick();
            }
        }
        Window.btwriteReportClick();
        Dialogs.Check();
        const int criteriaTab = PageControl1->indexOf(tsKriterien);
        if (!PageControl1->isTabVisible(criteriaTab) || !lbCriteriaSelection->isEnabled())
            return;
        for (int row = 0; row < lbCriteriaSelection->count(); ++row) {
            {
                const QSignalBlocker blocker(lbCriteriaSelection);
                lbCriteriaSelection->setCurrentRow(row);
            }
            Window.lbCriteriaSelectionClick();
            Window.btWriteCriteriaReportClick();
            Dialogs.Check();
        }
    }

private:
    TErgebnisse& Window;
    TBatchDialogs& Dialogs;
    QListWidget* lbMethod;
    QTreeWidget* lvHelpFiles;
    QListWidget* lbPrePostFuncts;
    QListWidget* lbCriteriaSelection;
    QCheckBox* cbShowGraphic;
    QPushButton* btPrePost;
    QTabWidget* PageControl1;
    QWidget* tsKriterien;

    template <typename T>
    T* Child(const char* name) const
    {
        T* child = Window.findChild<T*>(QString::fromLatin1(name));
        if (!child)
            throw EMerlaError(QStringLiteral("Das Ergebnisfenster hat kein Element %1.").arg(QLatin1String(name)));
        return child;
    }

    void Click(const char* radio) { Child<QRadioButton>(radio)->setChecked(true); }

    void Select(int method)
    {
        {
            const QSignalBlocker blocker(lbMethod);
            lbMethod->setCurrentRow(method);
        }
        Window.lbMethodClick();
        Dialogs.Check();
    }
};

bool IsMainMethod(int n) { return n >= 0 && n < MethodCount; }
bool IsComparison(int n) { return n >= 100 && n < 100 + MethodCount; }
bool IsFollowUp(int n) { return n >= 150 && n <= 157 && n != 154; }

}  // namespace

TReportChartChoice ParseChartChoice(const QString& value)
{
    TReportChartChoice choice;
    const QStringList parts = value.split(QLatin1Char(','));
    const QString view = parts.value(0);
    if (view == QLatin1String("keine") && parts.size() == 1) {
        choice.Draw = false;
        return choice;
    }
    if (view == QLatin1String("situationen"))
        choice.Situations = true;
    else if (view != QLatin1String("dimensionen"))
        throw EUsageError(
            QStringLiteral("--chart erwartet dimensionen, situationen (je mit \",relativ\") oder keine, nicht \"%1\".")
                .arg(value));
    if (parts.size() == 2 && parts[1] == QLatin1String("relativ"))
        choice.Relative = true;
    else if (parts.size() != 1)
        throw EUsageError(QStringLiteral("--chart erwartet dimensionen, situationen (je mit \",relativ\") oder "
                                         "keine, nicht \"%1\".")
                              .arg(value));
    return choice;
}

TJson ReportCommand(TCliSession& session, const QString& caseFile, bool otherIsPost, const QStringList& compareFiles,
                    const QStringList& runs, const TReportChartChoice& chart)
{
    const QString dataDir = session.Options.DataDir;
    QList<QPair<int, QString>> requests;
    for (const QString& run : runs) {
        const qsizetype colon = run.indexOf(QLatin1Char(':'));
        const int n = run.left(colon < 0 ? run.size() : colon).toInt();
        if (!IsMainMethod(n) && !IsComparison(n) && !IsFollowUp(n))
            throw EMerlaError(QStringLiteral("Die gewählte Methode Nr. %1 ist nicht implementiert!").arg(n));
        requests.append({n, colon < 0 ? QString() : ResolvePath(run.mid(colon + 1), dataDir)});
    }
    QStringList files;
    for (const QString& file : compareFiles)
        files.append(ResolvePath(file.trimmed(), dataDir));

    TErrorListClass errors;
    session.LoadCase(caseFile, errors);
    session.Report(errors);
    session.Data->ScoreCase();
    TReportClass& report = *session.TSession::Report;
    report.StartReport(*session.Data);

    TBatchDialogs* dialogs = nullptr;
    const TDialogsInstalled installed(dialogs);
    try {
        TErgebnisse window(session);
        window.resize(1200, 860);
        window.show();
        dialogs->Check();
        TWindowDriver driver(window, *dialogs);
        for (const auto& [n, path] : requests) {
            driver.PrepareRun(chart);
            if (IsMainMethod(n)) {
                driver.ChooseMethod(n);
                if (MethodOf(n).NeedsComparisonFile())
                    driver.PickFile(path);
            } else if (IsComparison(n)) {
                driver.StartComparison(n - 100, otherIsPost, path);
            } else {
                const int function = n - 150;
                driver.ChooseFunction(function);
                if (n == 150 || n == 155) {
                    // The files of the steps in turn, as --compare-files names
                    // them after the other case.
                    const int steps = n == 150 ? 3 : 2;
                    for (int step = 1; step <= steps; ++step)
                        driver.PickFile(files.value(step));
                } else if (n == 151 || n == 152 || n == 157) {
                    driver.PickFile(path);
                }
            }
            if (window.GetLastEvaluation() != n)
                throw EMerlaError(QStringLiteral("Die Auswertung %1 wurde nicht ausgeführt.").arg(n));
            driver.WriteResult(chart);
        }
        window.hide();
    } catch (...) {
        // A failed call leaves no half report behind.
        if (!report.GetCurrentReportDir().isEmpty() && QFileInfo(report.GetCurrentReportDir()).isDir())
            QDir(report.GetCurrentReportDir()).removeRecursively();
        throw;
    }

    const QString directory = report.GetCurrentReportDir();
    TJson pictures = TJson::EmptyArray();
    const QStringList names = QDir(directory).entryList({QStringLiteral("grf_*.bmp")}, QDir::Files, QDir::Name);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.mid(4).section(QLatin1Char('.'), 0, 0).toInt() < b.mid(4).section(QLatin1Char('.'), 0, 0).toInt();
    });
    for (const QString& name : sorted)
        pictures.Append(name);
    TJson log = TJson::EmptyArray();
    // The writer keeps its log newest first; the document lists it in order.
    const QStringList entries = report.GetReportLog();
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry)
        log.Append(*entry);
    TJson document;
    document.Set("report", directory);
    document.Set("page", directory + QStringLiteral("index.html"));
    document.Set("pictures", std::move(pictures));
    document.Set("contents", std::move(log));
    document.Set("errors", JsonTextArray(errors));
    return document;
}
