#include "app/uStartup.h"

#include "app/uDialogService.h"
#include "app/umain.h"
#include "reports/uReportselection.h"
#include "session/Session.h"

#include <QApplication>
#include <QtGlobal>

#include <memory>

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

int RunProgram(const std::function<void(TSession&)>& prepare)
{
    QApplication::setApplicationDisplayName(QString());
    ApplyProcessConventions();
    RouteCoreMessagesToDialogs();

    // Settings, case, report writer and the main window with its menus are
    // built as one block: whichever part fails, the program cannot go on.
    std::unique_ptr<TSession> session;
    std::unique_ptr<TMain> window;
    try {
        session = std::make_unique<TSession>();
        UseDesktopBrowser(*session->Report);
        if (prepare)
            prepare(*session);
        window = std::make_unique<TMain>(*session);
    } catch (const EMerlaError& error) {
        Dialogs().AskOkCancel(error.Message());
        return 1;
    } catch (const std::exception& error) {
        Dialogs().AskOkCancel(QString::fromUtf8(error.what()));
        return 1;
    }
    window->showMaximized();
    return QApplication::exec();
}
