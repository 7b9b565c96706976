#pragma once

#include "group/SampleDescription.h"
#include "session/Session.h"

#include <QDialog>

#include <optional>

class QPushButton;
class QTableWidget;
class TGroupSelectionBox;

// "Stichprobencharakteristik": the description of the chosen cases as a
// table that can be added to the report.
class TdlgSample : public QDialog {
    Q_OBJECT
public:
    explicit TdlgSample(TSession& session, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    TSession& Session;
    std::optional<TSampleDescription> Sample;

    TGroupSelectionBox* gbCases;
    QTableWidget* sgSample;
    QPushButton* btReport;
    QPushButton* btClose;

    void FormShow();
    void FillTable();
    void btReportClick();
};
