#pragma once

#include <functional>
#include <memory>

class QIcon;
class QString;
class TMain;
class TSession;

// What runs while the program is open.
struct TProgram {
    TProgram();
    ~TProgram();
    std::unique_ptr<TSession> Session;
    std::unique_ptr<TMain> Window;  // destroyed before the session it uses
};

// Everything up to the main window on the screen: Qt's translations and the
// process conventions, the session and the main window, shown maximised. A
// failure is shown and gives false. prepare, when given, sees the session
// once it is built and before the main window is made (a test run replaces
// the browser opener there).
bool StartProgram(TProgram& program, const std::function<void(TSession&)>& prepare = nullptr);

// Runs the desktop program once the application object exists: builds the
// settings, the case and the report writer, opens the main window and runs
// the event loop. A failure while building them is shown and ends the program.
int RunProgram(const std::function<void(TSession&)>& prepare = nullptr);

// False where no window can be opened at all (no display on a desktop
// system); the program then says so in one line instead of failing inside Qt.
bool DisplayAvailable();

// Installs Qt's own German texts for its standard buttons and dialogs
// ("Ja", "Nein", "Abbrechen") from Qt's translations directory, or from
// "translations" beside the program where Qt is deployed with it. Returns
// false when they are not there; the program then works with Qt's English
// texts.
bool InstallQtTranslations();
// The same from one directory.
bool InstallQtTranslations(const QString& directory);

// The program's icon in every size it ships, for the title bar and the task
// bar; empty where the program was built without its pictures.
QIcon ProgramIcon();
