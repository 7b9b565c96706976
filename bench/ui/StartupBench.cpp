// The start of the program up to its first painted main window, against a
// Qt main window with one label on the same machine in the same run. The
// label makes the yardstick fair: a window that draws any text first reads
// the system's font configuration and catalogue, which a window without
// text never does, and the program cannot show anything without text.
//
// Two measures. The in-process pair builds the window on the running
// application: the label window, against the session (settings and the
// options file of a data directory) and the program's main window with its
// menus and the windows it reaches. The process pair starts a process each
// time, as a user does: the label one creates the application object and a
// QMainWindow with its label; the program's one runs StartProgram, the
// start-up of merla. Both end at the first paint of their window, on the
// offscreen platform: the child says so on its output, and its exit is not
// timed (a Qt application's teardown can cost as much as its start).

#include "StartupBench.h"

#include "gui/main/uStartup.h"
#include "gui/main/umain.h"
#include "session/Session.h"
#include "settings/OptionsClass.h"
#include "settings/tools.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

const char* const ChildVariable = "MERLA_BENCH_START_CHILD";
const QByteArray PaintedLine = QByteArrayLiteral("painted\n");

// Notes the first paint of any widget of one window (of any window when
// none is given).
class TFirstPaint : public QObject {
public:
    explicit TFirstPaint(QWidget* window) : Window(window) { QCoreApplication::instance()->installEventFilter(this); }
    ~TFirstPaint() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Runs the event loop until the window has painted; false after 10 s.
    bool Wait()
    {
        const QDeadlineTimer deadline(10000);
        while (!Painted && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return Painted;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !Painted)
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && (!Window || widget->window() == Window))
                Painted = true;
        return false;
    }

private:
    QWidget* Window;
    bool Painted = false;
};

// A data directory with the options file of the standard layout, registered
// in a settings store of its own.
struct TStartDirectory {
    QTemporaryDir Folder;
    QString Data;

    TStartDirectory()
    {
        Data = Folder.path() + QStringLiteral("/data");
        QDir().mkpath(Data);
        QDir().mkpath(Folder.path() + QStringLiteral("/home/.config/MERLA"));
        QSettings store(Folder.path() + QStringLiteral("/home/.config/MERLA/Merla_Data.ini"), QSettings::IniFormat);
        store.setValue(QStringLiteral("Dir"), Data + QLatin1Char('/'));
        store.sync();
        UseStore();
        TOptionsClass options;
        options.WriteOptions();
    }

    // The settings store of this process points here (another benchmark
    // may have pointed it elsewhere).
    void UseStore() const
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Folder.path() + QStringLiteral("/home/.config"));
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, Folder.path() + QStringLiteral("/xdg"));
        SetDataDirectory(Data);
    }
};

TStartDirectory& StartDirectory()
{
    static TStartDirectory directory;
    return directory;
}

void TimeFirstPaint(benchmark::State& state, const std::function<std::unique_ptr<QWidget>()>& build)
{
    for (auto _ : state) {
        std::unique_ptr<QWidget> window = build();
        TFirstPaint paint(window.get());
        window->showMaximized();
        if (!paint.Wait()) {
            state.SkipWithError("the window was not painted");
            return;
        }
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The yardstick of both starts.
std::unique_ptr<QMainWindow> LabelWindow()
{
    auto window = std::make_unique<QMainWindow>();
    window->setCentralWidget(new QLabel(QStringLiteral("Keine Falldaten gewählt!")));
    return window;
}

void BM_FirstPaintLabelWindow(benchmark::State& state)
{
    TimeFirstPaint(state, [] { return LabelWindow(); });
}
BENCHMARK(BM_FirstPaintLabelWindow)->Unit(benchmark::kMillisecond);

void BM_FirstPaintMainWindow(benchmark::State& state)
{
    StartDirectory().UseStore();
    for (auto _ : state) {
        auto session = std::make_unique<TSession>();
        auto window = std::make_unique<TMain>(*session);
        TFirstPaint paint(window.get());
        window->showMaximized();
        if (!paint.Wait()) {
            state.SkipWithError("the main window was not painted");
            return;
        }
        state.PauseTiming();
        window.reset();
        session.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPaintMainWindow)->Unit(benchmark::kMillisecond);

// The parts of the program's start, to see where its time goes: the session
// alone, and the main window built on a session without being shown.
void BM_StartPartSession(benchmark::State& state)
{
    StartDirectory().UseStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(std::make_unique<TSession>());
}
BENCHMARK(BM_StartPartSession)->Unit(benchmark::kMillisecond);

void BM_StartPartMainWindow(benchmark::State& state)
{
    StartDirectory().UseStore();
    TSession session;
    for (auto _ : state) {
        TMain window(session);
        benchmark::DoNotOptimize(&window);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartPartMainWindow)->Unit(benchmark::kMillisecond);

void TimeStartedProcess(benchmark::State& state, const char* kind)
{
    const TStartDirectory& directory = StartDirectory();
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), directory.Folder.path() + QStringLiteral("/home"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), directory.Folder.path() + QStringLiteral("/home/.config"));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), directory.Folder.path() + QStringLiteral("/xdg"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), directory.Folder.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QString::fromLatin1(ChildVariable), QString::fromLatin1(kind));
    for (auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QByteArray output;
        while (!output.contains(PaintedLine) && child.waitForReadyRead(30000))
            output += child.readAllStandardOutput();
        state.PauseTiming();
        const bool finished = child.waitForFinished(30000);
        state.ResumeTiming();
        if (!output.contains(PaintedLine) || !finished || child.exitStatus() != QProcess::NormalExit
            || child.exitCode() != 0) {
            // The offscreen platform's chatter is dropped unless the start failed.
            std::fprintf(stderr, "%s", child.readAllStandardError().constData());
            state.SkipWithError("the started process failed");
            return;
        }
    }
}

void BM_StartLabelWindowProcess(benchmark::State& state) { TimeStartedProcess(state, "label"); }
BENCHMARK(BM_StartLabelWindowProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartProgramProcess(benchmark::State& state) { TimeStartedProcess(state, "program"); }
BENCHMARK(BM_StartProgramProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int RunStartChild(int argc, char** argv)
{
    const QByteArray kind = qgetenv(ChildVariable);
    if (kind.isEmpty())
        return -1;
    // The program's own main starts reading the fonts before its
    // application object; the Qt windows' starts have no such step.
    if (kind == "program")
        StartReadingSystemFonts();
    QApplication app(argc, argv);
    // StartProgram shows its window itself; the only window either start
    // opens is its main window.
    TFirstPaint paint(nullptr);
    std::unique_ptr<QMainWindow> label;
    TProgram program;
    if (kind == "label") {
        label = LabelWindow();
        label->showMaximized();
    } else if (!StartProgram(program)) {
        return 1;
    }
    if (!paint.Wait())
        return 1;
    std::fputs(PaintedLine.constData(), stdout);
    std::fflush(stdout);
    return 0;
}
