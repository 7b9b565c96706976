#include "gui/main/uStartup.h"

#include "gui/common/uDialogService.h"
#include "gui/main/umain.h"
#include "gui/reports/uReportselection.h"
#include "session/Session.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

#include <memory>

TProgram::TProgram() = default;
TProgram::~TProgram() = default;

bool DisplayAvailable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // An explicitly chosen platform (offscreen, vnc, ...) needs no display.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

bool InstallQtTranslations(const QString& directory)
{
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                          directory))
        return false;
    return QCoreApplication::installTranslator(translator.release());
}

bool InstallQtTranslations()
{
    if (InstallQtTranslations(QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return true;
    // A deployed copy (windeployqt and the like) carries them beside itself.
    return InstallQtTranslations(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")));
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString file = QStringLiteral(":/icons/merla-%1.png").arg(size);
        if (QFileInfo::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    return icon;
}

bool StartProgram(TProgram& program, const std::function<void(TSession&)>& prepare)
{
    QApplication::setApplicationDisplayName(QString());
    // The desktop entry's name, so a Wayland desktop shows its icon for our windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("merla"));
    QApplication::setWindowIcon(ProgramIcon());
    InstallQtTranslations();
    ApplyProcessConventions();
    RouteCoreMessagesToDialogs();

    // Settings, case, report writer and the main window with its menus are
    // built as one block: whichever part fails, the program cannot go on.
    try {
        program.Session = std::make_unique<TSession>();
        UseDesktopBrowser(*program.Session->Report);
        if (prepare)
            prepare(*program.Session);
        program.Window = std::make_unique<TMain>(*program.Session);
    } catch (const EMerlaError& error) {
        Dialogs().AskOkCancel(error.Message());
        return false;
    } catch (const std::exception& error) {
        Dialogs().AskOkCancel(QString::fromUtf8(error.what()));
        return false;
    }
    program.Window->showMaximized();
    return true;
}

int RunProgram(const std::function<void(TSession&)>& prepare)
{
    TProgram program;
    if (!StartProgram(program, prepare))
        return 1;
    return QApplication::exec();
}
