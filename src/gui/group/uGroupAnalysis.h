#pragma once

#include "group/AnalysisTable.h"
#include "group/GroupCases.h"
#include "session/Session.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class TGroupSelectionBox;

// What the windows of the group analyses share: the choice of cases, whether
// incomplete cases count, a place for the analysis's own choices, "Berechnen",
// the result table in the colours of the results window, its notes, and
// "In den Report". A kind computes its analysis and hands back its table.
class TdlgGroupAnalysis : public QDialog {
    Q_OBJECT
public:
    TdlgGroupAnalysis(TSession& session, const QString& name, const QString& caption, QWidget* parent = nullptr);

    // The table shown; empty before the first computation.
    const std::optional<TAnalysisTable>& Shown() const { return Table; }
    // Any change of the choices makes the table stale.
    virtual void ChoicesChanged();

protected:
    TSession& Session;
    // The form the kinds add their choices to, above the table.
    QFormLayout* Choices;

    void showEvent(QShowEvent* event) override;
    // Runs the analysis over the chosen cases and gives its table; run comes
    // back with the cases that could not be read.
    virtual TAnalysisTable Compute(TGroupRun& run, bool includeIncomplete) = 0;
    // The tables that go into the report; the shown one by default.
    virtual QList<TAnalysisTable> ReportTables() const;
    // Fills the kind's choices from the data directory when the window opens.
    virtual void RefreshChoices() {}
    // The field of the pre or the post measurement (a record tag or a
    // pattern of case file names); editing it makes the table stale.
    QLineEdit* NewMeasurementEdit(bool pre);
    // Adds a widget below the table (a second table, a button row).
    void AddBelowTable(QWidget* widget);
    void ShowTable(QTableWidget* grid, const TAnalysisTable& table);
    QTableWidget* ResultGrid() const { return sgAnalysis; }

private:
    std::optional<TAnalysisTable> Table;

    TGroupSelectionBox* gbCases;
    QCheckBox* cbIncludeIncomplete;
    QPushButton* btCompute;
    QTableWidget* sgAnalysis;
    QPlainTextEdit* memNotes;
    QPushButton* btReport;
    QPushButton* btClose;
    QVBoxLayout* Layout;

    void FormShow();
    void btComputeClick();
    void btReportClick();
};
