// Random use of the whole program: a seeded monkey starts the real program
// on a copy of a data directory and, step by step, clicks enabled buttons,
// menu entries, list and grid cells and types keys in whichever window is
// open, answering the message boxes at random. The data directory lies in a
// folder of the sandbox to which the data-directory dialog is confined, so
// the monkey may change to any directory there and make new ones. Afterwards
// every case file of the data directory still reads without a problem, and
// nothing was written outside that folder, the anonymised and rewritten
// siblings of its directories, the trash and the settings store.
//
//   MONKEY_SEED   run only this seed (when the test program is run by hand)
//   MONKEY_STEPS  steps per seed (default 300; scripts/sanitize.sh runs more)
//   MONKEY_DATA   the data directory that is copied (default tests/fixtures/cli)
//   MONKEY_LOG=1  print every step to stderr (to follow a crash)
//   MONKEY_CHECK=1 read back every changed case file before the next step
//   MONKEY_KEEP=1 keep the sandbox (data directory, home, settings)

#include "gui/main/uStartup.h"
#include "gui/settings/uDataDirDialog.h"
#include "support/ui/WindowTestSupport.h"
#include "tablet/TabletSettings.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iterator>
#include <ostream>
#include <random>

namespace {

// A seed and its number of steps; 0 steps take MONKEY_STEPS.
struct TRun {
    unsigned Seed = 0;
    int Steps = 0;
};

// The seeds that once found a fault stay, each with the steps that reached
// it and what it found.
const std::vector<TRun> RegressionRuns = {
    // "Umbennen" in the list opened by "Aus Liste" of the case-data dialog
    // reused that open dialog; its OK then wrote to a case that no longer
    // existed (crash at step 285).
    {7, 300},
    // Letters typed into a free criterion's value (step 441) were saved as
    // "Z1 Z", read back as an empty value, and the next save of the case
    // (step 706) dropped the criteria block: the case lost its criteria.
    {6, 500},
};
const std::vector<unsigned> DefaultSeeds = {1, 2, 3};

// Readable test names in ctest's output.
void PrintTo(const TRun& run, std::ostream* out)
{
    *out << "seed " << run.Seed;
    if (run.Steps > 0)
        *out << ", " << run.Steps << " steps";
}

int EnvironmentNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

std::vector<TRun> RunsToDo()
{
    bool ok = false;
    const unsigned seed = qEnvironmentVariable("MONKEY_SEED").toUInt(&ok);
    if (ok)
        return {{seed, 0}};
    std::vector<TRun> runs = RegressionRuns;
    for (unsigned seed : DefaultSeeds)
        runs.push_back({seed, 0});
    return runs;
}

QString SourceDataDirectory()
{
    const QString chosen = qEnvironmentVariable("MONKEY_DATA");
    return chosen.isEmpty() ? FixturePath(QStringLiteral("cli")) : chosen;
}

bool CopyDirectory(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !CopyDirectory(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

// Every file below root (relative path) with its size and modification time.
using TSnapshot = QMap<QString, QString>;
TSnapshot Snapshot(const QString& root)
{
    TSnapshot files;
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        files.insert(QDir(root).relativeFilePath(info.filePath()),
                     info.isDir()
                         ? QStringLiteral("dir")
                         : QStringLiteral("%1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch()));
    }
    return files;
}

// --- the message boxes, answered at random ------------------------------------------

class TMonkeyDialogs : public TDialogService {
public:
    TMonkeyDialogs(std::mt19937& random, QString dataDirectory, QString reachable,
                   std::function<void(const QString&)> log)
        : Random(random), DataDirectory(std::move(dataDirectory)), Reachable(std::move(reachable)), Log(std::move(log))
    {
    }

    void Inform(const QString& text, const QString&) override { Log(QStringLiteral("  Inform: ") + text); }
    void ShowError(const QString& text, const QString&) override { Log(QStringLiteral("  Error: ") + text); }
    bool AskYesNo(const QString& text, const QString&) override { return Answer(QStringLiteral("YesNo"), text); }
    bool AskOkCancel(const QString& text, const QString&) override { return Answer(QStringLiteral("OkCancel"), text); }
    // Only the data directory itself or nothing: a directory elsewhere would
    // let the program write outside the sandbox.
    QString ChooseDirectory(const QString&, const QString&) override
    {
        const bool chosen = Random() % 2 == 0;
        Log(QStringLiteral("  Directory: %1").arg(chosen ? DataDirectory : QStringLiteral("(cancel)")));
        return chosen ? DataDirectory : QString();
    }
    // A real modal loop: the monkey's steps keep coming inside it and work
    // the dialog like a user.
    int RunModal(QDialog& dialog) override
    {
        Log(QStringLiteral("  Modal: ") + dialog.objectName());
        // The data-directory dialog browses and makes directories: only in
        // the sandbox's folder, which holds the data directory.
        if (auto* directories = qobject_cast<TDataDirDialog*>(&dialog))
            directories->SetRoots({Reachable});
        return dialog.exec();
    }

private:
    std::mt19937& Random;
    QString DataDirectory;
    QString Reachable;
    std::function<void(const QString&)> Log;

    bool Answer(const QString& kind, const QString& text)
    {
        const bool yes = Random() % 2 == 0;
        Log(QStringLiteral("  %1 %2: %3").arg(kind, yes ? QStringLiteral("yes") : QStringLiteral("no"), text));
        return yes;
    }
};

// --- the monkey ------------------------------------------------------------------------

// Takes one step per timer shot. The next shot is scheduled before the step
// acts, so the steps go on inside every modal loop the step opens. Once the
// steps are used up it closes the open windows from the top down, which ends
// the program's event loop.
class TMonkey : public QObject {
public:
    TMonkey(unsigned seed, int steps, std::mt19937& random) : Seed(seed), StepsLeft(steps), Random(random)
    {
        Verbose = qEnvironmentVariableIntValue("MONKEY_LOG") != 0;
    }

    void Start() { Schedule(); }
    // Runs before every step (to find the step that broke something).
    std::function<void()> BeforeStep;
    bool Finished() const { return StepsLeft <= 0; }
    bool GaveUp() const { return GiveUp; }
    int Steps() const { return Taken; }

    void Log(const QString& line)
    {
        const QString entry = QStringLiteral("[seed %1 step %2] %3").arg(Seed).arg(Taken).arg(line);
        if (Verbose)
            std::fprintf(stderr, "%s\n", qPrintable(entry));
        Recent.push_back(entry);
        if (Recent.size() > 60)
            Recent.pop_front();
    }
    QString RecentSteps() const
    {
        QStringList lines(Recent.begin(), Recent.end());
        return lines.join(QLatin1Char('\n'));
    }

private:
    unsigned Seed;
    int StepsLeft;
    std::mt19937& Random;
    int Taken = 0;
    int ClosingTicks = 0;
    bool GiveUp = false;
    bool Verbose = false;
    std::deque<QString> Recent;

    void Schedule()
    {
        QTimer::singleShot(0, this, [this] { Tick(); });
    }

    int Pick(int count) { return int(Random() % unsigned(count)); }

    void Tick()
    {
        if (GiveUp)
            return;
        Schedule();
        if (BeforeStep)
            BeforeStep();
        if (StepsLeft <= 0) {
            CloseSomething();
            return;
        }
        --StepsLeft;
        ++Taken;
        Act();
    }

    void CloseSomething()
    {
        if (++ClosingTicks > 2000) {
            // Something refuses to close; the test reports it.
            GiveUp = true;
            Log(QStringLiteral("windows do not close"));
            QCoreApplication::exit(2);
            return;
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
            Log(QStringLiteral("closing ") + modal->objectName());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            return;
        }
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows)
            if (window->isVisible() && qobject_cast<QMainWindow*>(window)) {
                Log(QStringLiteral("closing ") + window->objectName());
                window->close();
                return;
            }
    }

    // The window the user would be working in: the open modal dialog, else
    // the main window.
    QWidget* CurrentWindow() const
    {
        if (QWidget* modal = QApplication::activeModalWidget())
            return modal;
        if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
            return active;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && qobject_cast<QMainWindow*>(window))
                return window;
        return nullptr;
    }

    static bool Usable(const QWidget* widget, const QWidget* window)
    {
        return widget->isVisible() && widget->isEnabled() && widget->window() == window;
    }

    // Menu entries below a menu bar or a menu, recursively; submenus are
    // entered, never triggered.
    void CollectActions(const QList<QAction*>& actions, QList<QAction*>& into) const
    {
        for (QAction* action : actions) {
            if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
                continue;
            if (QMenu* menu = action->menu())
                CollectActions(menu->actions(), into);
            else
                into.append(action);
        }
    }

    void Act()
    {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QList<QAction*> actions;
            CollectActions(popup->actions(), actions);
            popup->close();
            if (!actions.isEmpty() && Pick(4) != 0) {
                QAction* action = actions.at(Pick(int(actions.size())));
                Log(QStringLiteral("popup entry ") + action->text());
                action->trigger();
            } else {
                Log(QStringLiteral("popup closed"));
            }
            return;
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
            Log(QStringLiteral("popup closed"));
            popup->close();
            return;
        }
        QWidget* window = CurrentWindow();
        if (!window) {
            Log(QStringLiteral("no window"));
            return;
        }

        QList<QAbstractButton*> buttons;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (Usable(button, window) && !qobject_cast<QTabBar*>(button->parentWidget()))
                buttons.append(button);
        QList<QAction*> actions;
        if (auto* main = qobject_cast<QMainWindow*>(window))
            CollectActions(main->menuBar()->actions(), actions);
        QList<QAbstractItemView*> views;
        for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
            if (Usable(view, window) && view->model() && view->model()->rowCount(view->rootIndex()) > 0
                && view->model()->columnCount(view->rootIndex()) > 0)
                views.append(view);
        QList<QLineEdit*> edits;
        for (QLineEdit* edit : window->findChildren<QLineEdit*>())
            if (Usable(edit, window) && !edit->isReadOnly())
                edits.append(edit);
        QList<QComboBox*> combos;
        for (QComboBox* combo : window->findChildren<QComboBox*>())
            if (Usable(combo, window) && combo->count() > 0)
                combos.append(combo);
        QList<QTabWidget*> tabs;
        for (QTabWidget* tab : window->findChildren<QTabWidget*>())
            if (Usable(tab, window) && tab->count() > 1)
                tabs.append(tab);

        // Weighted kinds of step; a kind without a target falls through to keys.
        const int roll = Pick(100);
        if (roll < 30 && !buttons.isEmpty())
            return ClickButton(buttons.at(Pick(int(buttons.size()))));
        if (roll < 45 && !actions.isEmpty())
            return Trigger(actions.at(Pick(int(actions.size()))));
        if (roll < 65 && !views.isEmpty())
            return WorkView(views.at(Pick(int(views.size()))));
        if (roll < 72 && !edits.isEmpty())
            return TypeText(edits.at(Pick(int(edits.size()))));
        if (roll < 77 && !combos.isEmpty())
            return ChooseInCombo(combos.at(Pick(int(combos.size()))));
        if (roll < 80 && !tabs.isEmpty()) {
            QTabWidget* tab = tabs.at(Pick(int(tabs.size())));
            const int index = Pick(tab->count());
            Log(QStringLiteral("tab %1 of %2").arg(index).arg(tab->objectName()));
            tab->tabBar()->setCurrentIndex(index);
            return;
        }
        if (roll == 99) {
            Log(QStringLiteral("close window ") + window->objectName());
            window->close();
            return;
        }
        PressKey(window);
    }

    void ClickButton(QAbstractButton* button)
    {
        Log(QStringLiteral("click %1 \"%2\" in %3")
                .arg(button->objectName(), button->text(), button->window()->objectName()));
        button->click();
    }

    void Trigger(QAction* action)
    {
        Log(QStringLiteral("menu %1 \"%2\"").arg(action->objectName(), action->text()));
        action->trigger();
    }

    void WorkView(QAbstractItemView* view)
    {
        // A header sorts or selects by its sections.
        if (auto* header = qobject_cast<QHeaderView*>(view)) {
            if (header->count() == 0)
                return;
            const int section = Pick(header->count());
            const int middle = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
            const QPoint point = header->orientation() == Qt::Horizontal ? QPoint(middle, header->height() / 2)
                                                                         : QPoint(header->width() / 2, middle);
            Log(QStringLiteral("header of %1 section %2").arg(header->parentWidget()->objectName()).arg(section));
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, point);
            return;
        }
        QAbstractItemModel* model = view->model();
        const QModelIndex index = model->index(Pick(model->rowCount(view->rootIndex())),
                                               Pick(model->columnCount(view->rootIndex())), view->rootIndex());
        view->scrollTo(index);
        const QRect rect = view->visualRect(index);
        if (!rect.isValid() || !view->viewport()->rect().intersects(rect)) {
            Log(QStringLiteral("view %1: cell %2,%3 not visible")
                    .arg(view->objectName())
                    .arg(index.row())
                    .arg(index.column()));
            return;
        }
        QPointer<QAbstractItemView> guard(view);
        const QPoint point = rect.center();
        const int how = Pick(10);
        Log(QStringLiteral("view %1 cell %2,%3 %4")
                .arg(view->objectName())
                .arg(index.row())
                .arg(index.column())
                .arg(how < 6   ? QStringLiteral("click")
                     : how < 9 ? QStringLiteral("double click")
                               : QStringLiteral("context menu")));
        if (how < 6) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        } else if (how < 9) {
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        } else {
            QContextMenuEvent event(QContextMenuEvent::Mouse, point, view->viewport()->mapToGlobal(point));
            QApplication::sendEvent(view->viewport(), &event);
        }
        Q_UNUSED(guard);
    }

    QString RandomText()
    {
        static const QString characters = QStringLiteral("abcxyzABCXYZ0123456789012345.,-/\\:;*?\"<>|&§äöüÄÖÜß ");
        const int length = Pick(3) == 0 ? 40 + Pick(300) : 1 + Pick(8);
        QString text;
        for (int n = 0; n < length; ++n)
            text.append(characters.at(Pick(int(characters.size()))));
        return text;
    }

    void TypeText(QLineEdit* edit)
    {
        if (Pick(3) == 0) {
            Log(QStringLiteral("clear %1").arg(edit->objectName()));
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            return;
        }
        const QString text = RandomText();
        Log(QStringLiteral("type into %1: %2").arg(edit->objectName(), text));
        edit->setFocus();
        QPointer<QLineEdit> guard(edit);
        for (const QChar c : text) {
            if (!guard)
                return;
            TypeCharacter(edit, c);
        }
    }

    // QTest knows only ASCII keys; German letters arrive as text the way a
    // keyboard delivers them.
    static void TypeCharacter(QWidget* widget, QChar c)
    {
        const int key = c.unicode() < 128 ? QChar(c).toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }

    void ChooseInCombo(QComboBox* combo)
    {
        const Qt::Key key = Pick(2) == 0 ? Qt::Key_Down : Qt::Key_Up;
        Log(QStringLiteral("combo %1 %2")
                .arg(combo->objectName(), key == Qt::Key_Down ? QStringLiteral("down") : QStringLiteral("up")));
        combo->setFocus();
        QTest::keyClick(combo, key);
    }

    void PressKey(QWidget* window)
    {
        static const Qt::Key keys[] = {
            Qt::Key_Return,   Qt::Key_Enter, Qt::Key_Escape,    Qt::Key_Tab,    Qt::Key_Backtab, Qt::Key_Up,
            Qt::Key_Down,     Qt::Key_Left,  Qt::Key_Right,     Qt::Key_Home,   Qt::Key_End,     Qt::Key_PageUp,
            Qt::Key_PageDown, Qt::Key_Space, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Insert,  Qt::Key_0,
            Qt::Key_1,        Qt::Key_2,     Qt::Key_3,         Qt::Key_4,      Qt::Key_5,       Qt::Key_6,
            Qt::Key_7,        Qt::Key_8,     Qt::Key_9,         Qt::Key_A,      Qt::Key_J,       Qt::Key_N,
            Qt::Key_X,        Qt::Key_Minus, Qt::Key_Period,    Qt::Key_Comma,  Qt::Key_Slash,   Qt::Key_F1,
            Qt::Key_F2,       Qt::Key_F5,
        };
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != window)
            target = window;
        const Qt::Key key = keys[Pick(int(std::size(keys)))];
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        const int modifier = Pick(20);
        if (modifier == 0)
            modifiers = Qt::ShiftModifier;
        else if (modifier == 1)
            modifiers = Qt::ControlModifier;
        else if (modifier == 2)
            modifiers = Qt::AltModifier;
        Log(QStringLiteral("key %1 (mod %2) to %3 in %4")
                .arg(QKeySequence(key).toString())
                .arg(int(modifiers))
                .arg(target->objectName(), window->objectName()));
        QTest::keyClick(target, key, modifiers);
    }
};

// --- the test ------------------------------------------------------------------------------

class MonkeyTest : public ::testing::TestWithParam<TRun> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Sandbox.isValid());
        // MONKEY_KEEP=1 leaves the sandbox for a look afterwards.
        if (qEnvironmentVariableIntValue("MONKEY_KEEP") != 0) {
            Sandbox.setAutoRemove(false);
            std::printf("sandbox: %s\n", qPrintable(Sandbox.path()));
        }
        Root = Sandbox.path();
        Reachable = Root + QStringLiteral("/files");
        Data = Reachable + QStringLiteral("/data");
        ASSERT_TRUE(CopyDirectory(SourceDataDirectory(), Data)) << SourceDataDirectory().toStdString();

        // Everything the program may reach lies in the sandbox: home and the
        // standard locations below it, both settings scopes, and the current
        // directory, which has to stay empty.
        const QString home = Root + QStringLiteral("/home");
        QDir().mkpath(home);
        QDir().mkpath(Root + QStringLiteral("/cwd"));
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            Saved.insert(QString::fromLatin1(name), qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
        qputenv("XDG_STATE_HOME", QFile::encodeName(home + QStringLiteral("/.local/state")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Root + QStringLiteral("/settings/user"));
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, Root + QStringLiteral("/settings/system"));
        SavedDirectory = QDir::currentPath();
        QDir::setCurrent(Root + QStringLiteral("/cwd"));
        SetDataDirectory(Data);
        // A questionnaire offered to a second device stays on this machine.
        TTabletSettings loopback;
        loopback.Address = QHostAddress(QHostAddress::LocalHost);
        loopback.Port = 0;
        loopback.Save();

        ExpectCasesReadBeforeTheRun();
    }

    void TearDown() override
    {
        QDir::setCurrent(SavedDirectory);
        for (auto it = Saved.cbegin(); it != Saved.cend(); ++it)
            if (it.value().isNull())
                qunsetenv(qPrintable(it.key()));
            else
                qputenv(qPrintable(it.key()), it.value());
    }

    QStringList CaseFiles() const { return QDir(Data).entryList({QStringLiteral("*.itm")}, QDir::Files); }

    // The read problems of a case in a fresh session on the data directory.
    static QStringList ReadProblems(const QString& name)
    {
        TSession session;
        TErrorListClass errors;
        const QString failure = MerlaErrorOf([&] { session.Data->LoadCase(name, &errors); });
        if (!failure.isEmpty())
            errors.append(failure);
        return errors;
    }

    void ExpectCasesReadBeforeTheRun()
    {
        const QStringList cases = CaseFiles();
        EXPECT_FALSE(cases.isEmpty()) << "no case files in the data directory";
        for (const QString& name : cases) {
            const QStringList problems = ReadProblems(name);
            EXPECT_TRUE(problems.isEmpty()) << "before the run: " << problems.join(QLatin1Char('\n')).toStdString();
        }
    }

    // Every case file of the data directory loads into a fresh session
    // without a read problem. The options file fixes the layout of the
    // answers, and the monkey may have saved other layouts in between: a
    // case must read cleanly under one of the options files of the run, the
    // one it was written with, or under none when the monkey changed to a
    // directory without one and back without reading the options again
    // (NoteOptionVersions). A case may lack its criteria or biographical
    // data (a new case, or the user emptied them); that they were not lost
    // unasked is checked through the lines of the blocks (BlocksUnderstood).
    void ExpectCasesReadAfterTheRun(const QList<QByteArray>& optionVersions)
    {
        static const QStringList incomplete = {
            QStringLiteral("Zusatzkriterien für diesen Fall noch nicht angegeben."),
            QStringLiteral("Es fehlen die biografischen Angaben!"),
        };
        const QString optionsPath = Data + QStringLiteral("/optio.dll");
        QFile finalFile(optionsPath);
        ASSERT_TRUE(finalFile.open(QIODevice::ReadOnly));
        const QByteArray finalOptions = finalFile.readAll();
        finalFile.close();

        QList<QByteArray> versions = optionVersions;
        if (!versions.contains(finalOptions))
            versions.append(finalOptions);
        QMap<QString, QStringList> failing;
        for (const QString& name : CaseFiles())
            failing.insert(name, {QStringLiteral("unread")});
        for (const QByteArray& options : versions) {
            if (options.isNull())
                QFile::remove(optionsPath);
            else
                WriteFile(optionsPath, options);
            for (auto it = failing.begin(); it != failing.end();) {
                QStringList problems = ReadProblems(it.key());
                for (const QString& notice : incomplete)
                    problems.removeIf([&](const QString& line) { return line.endsWith(notice); });
                if (problems.isEmpty()) {
                    it = failing.erase(it);
                } else {
                    it.value() = problems;
                    ++it;
                }
            }
        }
        WriteFile(optionsPath, finalOptions);
        for (auto it = failing.cbegin(); it != failing.cend(); ++it)
            ADD_FAILURE() << "after the run: " << it.key().toStdString() << ": "
                          << it.value().join(QLatin1Char('\n')).toStdString();
    }

    // Every line of a block ("Name:" up to the empty line) is a key and
    // numbers, as the readers take them: a value they cannot read is read as
    // empty, and the next save of the case drops it with its whole block.
    void ExpectBlocksUnderstood()
    {
        static const QRegularExpression row(QStringLiteral("^\\S+( -?\\d*[.,]?\\d*)*\\s*$"));
        for (const QString& name : CaseFiles()) {
            QFile file(Data + QLatin1Char('/') + name);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QStringList lines = OemToAnsi(file.readAll()).split(QStringLiteral("\r\n"));
            bool inBlock = false;
            for (int n = 1; n < lines.size(); ++n) {
                const QString& line = lines[n];
                if (line.isEmpty())
                    inBlock = false;
                else if (line.endsWith(QLatin1Char(':')))
                    inBlock = true;
                else if (inBlock)
                    EXPECT_TRUE(row.match(line).hasMatch())
                        << name.toStdString() << " line " << n + 1 << " cannot be read back: " << line.toStdString();
            }
        }
    }

    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
    }

    // Every options file the run saved, in whichever directory, for reading
    // the cases back; the settings of a directory travel with the program
    // when it changes directories without reading the options again. Once
    // it left the data directory, the defaults of a directory without an
    // options file (a null entry) count too.
    void NoteOptionVersions()
    {
        QDirIterator it(Reachable, {QStringLiteral("optio.dll")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            const QString stamp = QStringLiteral("%1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
            if (OptionStamps.value(info.filePath()) == stamp)
                continue;
            OptionStamps.insert(info.filePath(), stamp);
            QFile file(info.filePath());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            if (!OptionVersions.contains(bytes))
                OptionVersions.append(bytes);
        }
        if (!LeftDataDirectory && QDir::fromNativeSeparators(GetDataDirectory()) != Data) {
            LeftDataDirectory = true;
            OptionVersions.append(QByteArray());
        }
    }

    QList<QByteArray> OptionVersions;
    QMap<QString, QString> OptionStamps;
    bool LeftDataDirectory = false;

    // Outside the folder the data-directory dialog reaches and the settings
    // store the program may write only its own outputs: the anonymised and
    // rewritten copies beside its directories and the trash that deleted
    // cases go to.
    static bool Allowed(const QString& relative)
    {
        static const QStringList allowed = {
            QStringLiteral("files/"),
            QStringLiteral("settings/"),
            QStringLiteral("files_anonym"),
            QStringLiteral("files_rewrite"),
            QStringLiteral("home/.local/share/Trash"),
            QStringLiteral("home/.qttest/share/Trash"),
        };
        for (const QString& prefix : allowed)
            if (relative == prefix || relative.startsWith(prefix))
                return true;
        // The parent folders of the trash appear with it.
        return relative == QLatin1String("home/.local") || relative == QLatin1String("home/.local/share")
               || relative == QLatin1String("home/.qttest") || relative == QLatin1String("home/.qttest/share");
    }

    QTemporaryDir Sandbox;
    QString Root;
    QString Reachable;  // the data-directory dialog's only root
    QString Data;
    QString SavedDirectory;
    QMap<QString, QByteArray> Saved;
};

TEST_P(MonkeyTest, RandomUseLeavesTheDataReadableAndWritesNothingElsewhere)
{
    const unsigned seed = GetParam().Seed;
    const int steps = GetParam().Steps > 0 ? GetParam().Steps : EnvironmentNumber("MONKEY_STEPS", 300);
    std::mt19937 random(seed);
    TMonkey monkey(seed, steps, random);
    QStringList opened;

    const TSnapshot before = Snapshot(Root);
    std::unique_ptr<TDialogService> previous = SetDialogService(std::make_unique<TMonkeyDialogs>(
        random, QDir::toNativeSeparators(Data), Reachable, [&monkey](const QString& line) { monkey.Log(line); }));

    // MONKEY_CHECK=1: every case file that changed is read back before the
    // next step, so the log ends at the step that wrote a broken file.
    TSnapshot lastData = Snapshot(Data);
    const bool checkEachStep = qEnvironmentVariableIntValue("MONKEY_CHECK") != 0;
    monkey.BeforeStep = [&] {
        NoteOptionVersions();
        if (!checkEachStep)
            return;
        {
            const TSnapshot now = Snapshot(Data);
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                if (!it.key().endsWith(QLatin1String(".itm"), Qt::CaseInsensitive)
                    || lastData.value(it.key()) == it.value())
                    continue;
                TSession session;
                TErrorListClass errors;
                const QString failure = MerlaErrorOf([&] { session.Data->LoadCase(it.key(), &errors); });
                monkey.Log(QStringLiteral("  changed %1: %2 %3").arg(it.key(), failure, errors.join(QLatin1Char(' '))));
            }
            lastData = now;
        }
    };
    monkey.Start();
    int runs = 0;
    while (!monkey.Finished() && !monkey.GaveUp()) {
        ++runs;
        monkey.Log(QStringLiteral("program start %1").arg(runs));
        const int result = RunProgram([&](TSession& session) {
            // Reports are recorded, never handed to a browser.
            session.Report->SetOpener([&](const QUrl& url) {
                monkey.Log(QStringLiteral("  report opened: ") + url.toString());
                opened.append(url.toLocalFile());
                return true;
            });
        });
        if (result != 0 && !monkey.GaveUp()) {
            ADD_FAILURE() << "the program did not start again (run " << runs << ")\n"
                          << monkey.RecentSteps().toStdString();
            break;
        }
    }
    SetDialogService(std::move(previous));
    // The checks read the data directory of the run, wherever the monkey left the program.
    SetDataDirectory(Data);
    EXPECT_FALSE(monkey.GaveUp()) << "the windows would not close\n" << monkey.RecentSteps().toStdString();
    std::printf("seed %u: %d steps, %d program starts, %lld reports opened\n", seed, monkey.Steps(), runs,
                static_cast<long long>(opened.size()));

    for (const QString& report : opened)
        EXPECT_TRUE(QFileInfo(report).absoluteFilePath().startsWith(Reachable + QLatin1Char('/')))
            << "report outside the data directories: " << report.toStdString();

    const TSnapshot after = Snapshot(Root);
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!Allowed(it.key()) && before.value(it.key()) != it.value())
            ADD_FAILURE() << "written outside the data directory: " << it.key().toStdString() << "\n"
                          << monkey.RecentSteps().toStdString();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!Allowed(it.key()) && !after.contains(it.key()))
            ADD_FAILURE() << "removed outside the data directory: " << it.key().toStdString();
    EXPECT_TRUE(QDir(Root + QStringLiteral("/cwd")).isEmpty()) << "files in the current directory";

    ExpectCasesReadAfterTheRun(OptionVersions);
    ExpectBlocksUnderstood();
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest, ::testing::ValuesIn(RunsToDo()),
                         [](const ::testing::TestParamInfo<TRun>& info) {
                             return "Seed" + std::to_string(info.param.Seed)
                                    + (info.param.Steps > 0 ? "Steps" + std::to_string(info.param.Steps)
                                                            : std::string());
                         });

}  // namespace
