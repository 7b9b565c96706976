// The results window, driven as a user drives it: from a click on a method or
// on a comparison file to the finished display (evaluation, table or chart,
// criteria tab), for the default layout and for the largest one.

#include "BenchSupport.h"

#include "gui/common/uDialogService.h"
#include "case/DataClass.h"
#include "evaluation/EvaluationTable.h"
#include "gui/results/uErgebnisse.h"
#include "session/Session.h"
#include "settings/tools.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// The case is filled, saved and then opened under this one name, so all three steps reach the same
// file.
const QString CaseName = QStringLiteral("042mpre0.itm");
const QChar Field = QChar(0xA7);  // "§"

// Any box during a measurement would wait for a user: stop instead.
class TNoDialogs : public TDialogService {
public:
    void Inform(const QString& text, const QString&) override { BenchSetupFailed(text); }
    void ShowError(const QString& text, const QString&) override { BenchSetupFailed(text); }
    bool AskYesNo(const QString& text, const QString&) override { BenchSetupFailed(text); }
    bool AskOkCancel(const QString& text, const QString&) override { BenchSetupFailed(text); }
    QString ChooseDirectory(const QString& caption, const QString&) override { BenchSetupFailed(caption); }
    int RunModal(QDialog&) override { BenchSetupFailed(QStringLiteral("modal dialog")); }
};

// A data directory of one layout with a full case and two norm pairs, and
// the results window open on the case.
struct TResultsEnvironment {
    QTemporaryDir Data;
    std::unique_ptr<TSession> Session;
    // Declared after Session, so it is destroyed before the session it is built on.
    std::unique_ptr<TErgebnisse> Window;

    explicit TResultsEnvironment(int items)
    {
        PrepareBenchProcess();
        SetDialogService(std::make_unique<TNoDialogs>());
        // The directory keeps a trailing separator, so the norm base names below are appended to
        // it directly.
        const QString directory = WithSeparator(QDir::toNativeSeparators(Data.path()));
        {
            // Written before the session exists: the session built below reads these options, and
            // the item count check right after it fails the setup if they were not taken over.
            TOptionsClass options;
            options.DataDir = directory;
            options.ItemCount = items;
            options.WriteOptions();
        }
        SetDataDirectory(Data.path());
        Session = std::make_unique<TSession>();
        if (Session->Options.ItemCount != items)
            BenchSetupFailed(QStringLiteral("layout not taken over"));
        FillFullCase(*Session->Data, CaseName, 42);
        Session->Data->SaveCase();
        WriteNorm(directory + QStringLiteral("tw_eins"), QStringLiteral("Normen eins"), 8.0);
        WriteNorm(directory + QStringLiteral("tw_zwei"), QStringLiteral("Normen zwei"), 12.0);

        // Any message shown while the case is opened and scored, the report started or the window
        // shown raises the count and fails the setup, as does a window that does not start on
        // evaluation 0.
        const int before = ShownMessageCount();
        Session->OpenAndScoreCase(CaseName);
        Session->Report->StartReport(*Session->Data);
        Window = std::make_unique<TErgebnisse>(*Session);
        Window->setWindowState(Qt::WindowNoState);
        Window->resize(1400, 950);
        Window->show();
        if (ShownMessageCount() != before || Window->GetLastEvaluation() != 0)
            BenchSetupFailed(QStringLiteral("the results window did not open on the raw scores"));
    }

    void WriteNorm(const QString& base, const QString& caption, double mean) const
    {
        // Each norm is a pair of files, ".mea" with the given mean and ".dev" with 2.5. Each holds
        // a header line, an empty line and "$RDQ 1", then 18 rows of 18 values. A value is value +
        // (r + c) % 7; for mean 8.0 at r = 3, c = 5 that is 8.0 + 1, written "9.00".
        for (const auto& [extension, value] : {std::pair{".mea", mean}, {".dev", 2.5}}) {
            QStringList lines{QString(Field) + "2" + Field + "frei" + Field + caption, QString(),
                              QStringLiteral("$RDQ 1")};
            for (int r = 0; r <= 17; ++r) {
                QString line = QStringLiteral("Zeile %1").arg(r);
                for (int c = 0; c <= 17; ++c)
                    line += Field + QString::number(value + (r + c) % 7, 'f', 2);
                lines << line;
            }
            QFile file(base + QLatin1String(extension));
            const QByteArray bytes = JoinOemLines(lines);
            // A file that cannot be opened, or a write shorter than the bytes, fails the setup.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                BenchSetupFailed(QStringLiteral("cannot write ") + file.fileName());
        }
    }

    template <typename T>
    T* Widget(const char* name) const
    {
        // Searches all descendants of the window by object name; a missing widget fails the setup
        // instead of returning null.
        T* widget = Window->findChild<T*>(QLatin1String(name));
        if (!widget)
            BenchSetupFailed(QStringLiteral("no widget ") + QLatin1String(name));
        return widget;
    }

    // The display is finished once the grid has painted itself.
    void Finish() const { Widget<QTableWidget>("sgErgebnisse")->viewport()->repaint(); }
};

TResultsEnvironment& Environment(int items)
{
    // One environment per item count, built on first request and shared by both benchmarks. The
    // release is registered only on the first call, while the map is still empty.
    static std::map<int, std::unique_ptr<TResultsEnvironment>> environments;
    if (environments.empty())
        ReleaseAtBenchEnd([] { environments.clear(); });
    // operator[] inserts an empty pointer for a new count, which is then filled.
    auto& environment = environments[items];
    if (!environment)
        environment = std::make_unique<TResultsEnvironment>(items);
    return *environment;
}

// Every method that needs no comparison file, in turn.
void BM_ResultsMethodClick(benchmark::State& state)
{
    TResultsEnvironment& environment = Environment(static_cast<int>(state.range(0)));
    auto* methods = environment.Widget<QListWidget>("lbMethod");
    QList<int> order;
    // Only methods without a comparison file are cycled; next wraps around with the modulo.
    for (int index = 0; index < MethodCount; ++index)
        if (!MethodOf(index).NeedsComparisonFile())
            order << index;
    int next = 0;
    for (auto _ : state) {
        methods->setCurrentRow(order[next]);
        environment.Finish();
        next = (next + 1) % order.size();
    }
    if (environment.Window->GetLastEvaluation() < 0)
        state.SkipWithError("no result shown");
}

// T-values: the two norm files picked in turn.
void BM_ResultsComparisonFileClick(benchmark::State& state)
{
    TResultsEnvironment& environment = Environment(static_cast<int>(state.range(0)));
    // Row 1 is selected first; the check after the loop expects evaluation 1.
    environment.Widget<QListWidget>("lbMethod")->setCurrentRow(1);
    auto* files = environment.Widget<QTreeWidget>("lvHelpFiles");
    // Exactly the two norm pairs written by the environment must be listed.
    if (files->topLevelItemCount() != 2)
        BenchSetupFailed(QStringLiteral("norm files not listed"));
    int next = 0;
    for (auto _ : state) {
        QTreeWidgetItem* item = files->topLevelItem(next);
        files->setCurrentItem(item);
        // setCurrentItem does not emit itemClicked, so the signal is emitted by hand to run the
        // same handler as a mouse click.
        Q_EMIT files->itemClicked(item, 0);
        environment.Finish();
        // Alternates between item 0 and item 1.
        next = 1 - next;
    }
    if (environment.Window->GetLastEvaluation() != 1)
        state.SkipWithError("T-values not shown");
}

}  // namespace

// Argument: items per dimension (4 the default layout, 20 the largest).
BENCHMARK(BM_ResultsMethodClick)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);
// Each argument reuses the environment that an earlier benchmark with the same argument built.
BENCHMARK(BM_ResultsComparisonFileClick)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);
