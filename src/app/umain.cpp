/*
 * The main window constructor keeps the session by reference and names itself.
 */
#include "app/umain.h"

TMain::TMain(TSession& session, QWidget* parent) : QMainWindow(parent), Session(session)
{
    setObjectName(QStringLiteral("Main"));
}

TMain::~TMain() = default;
