#pragma once

#include "session/Session.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QWidget;

// Lets the program's report writer open pages in the system's web browser.
void UseDesktopBrowser(TReportClass& report);

// The reports of the current data directory; "Anzeigen" opens the chosen
// one in the web browser.
class TReportselection : public QDialog {
    Q_OBJECT
public:
    explicit TReportselection(TSession& session, QWidget* parent = nullptr);

    void lvFilesClick();
    void lvFilesDblClick();
    void btOkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TSession& Session;
    QTreeWidget* lvFiles;
    QWidget* Panel1;
    QWidget* Panel2;
    QPushButton* btOk;
    QPushButton* btCancel;

    void FormActivate();
};
