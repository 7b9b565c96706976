#pragma once

#include <functional>

class TSession;

// Runs the desktop program once the application object exists: builds the
// settings, the case and the report writer, opens the main window and runs
// the event loop. A failure while building them is shown and ends the program.
// prepare, when given, sees the session once it is built and before the main
// window shows (a test run replaces the browser opener there).
int RunProgram(const std::function<void(TSession&)>& prepare = nullptr);

// False where no window can be opened at all (no display on a desktop
// system); the program then says so in one line instead of failing inside Qt.
bool DisplayAvailable();
