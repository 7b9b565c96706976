#pragma once

// The choice of cases shared by the group windows: every case of the data
// directory, or those the case-selection filter selects.

#include "group/GroupCases.h"
#include "session/Session.h"

#include <QGroupBox>

class QCheckBox;
class QLabel;
class QPushButton;
class TdlgFilter;

class TGroupSelectionBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TGroupSelectionBox(TSession& session, QWidget* parent = nullptr);

    // The selected case files (nothing is loaded yet).
    TGroupRun SelectRun() const;
    bool UsesFilter() const;
    // Which cases are chosen, as the box says it.
    QString SelectionText() const;
    // The text that says which cases are chosen.
    void Refresh();

Q_SIGNALS:
    void SelectionChanged();

private:
    TSession& Session;
    QCheckBox* cbUseFilter;
    QPushButton* btFilter;
    QLabel* lbSelection;
    TdlgFilter* dlgFilter = nullptr;

    void btFilterClick();
    void cbUseFilterClick();
};
