#pragma once

#include "session/Session.h"

#include <QMainWindow>

// The main window: which case is open, its answers as a tableau, the short
// selection of the most used commands, and the menus that reach every other
// window. Closing it ends the program.
class TMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TMain(TSession& session, QWidget* parent = nullptr);
    ~TMain() override;

private:
    TSession& Session;
};
