#pragma once

#include "group/ItemAnalysis.h"
#include "gui/group/uGroupAnalysis.h"

class QLineEdit;

// "Testanalyse": Cronbach's alpha of every cell and dimension, the items of
// the chosen one below, and the alphas written as a reliability file.
class TdlgTestAnalysis : public TdlgGroupAnalysis {
    Q_OBJECT
public:
    explicit TdlgTestAnalysis(TSession& session, QWidget* parent = nullptr);

    // The reliability file of the last write; empty before one.
    const QString& WrittenFile() const { return Written; }
    void ChoicesChanged() override;

protected:
    TAnalysisTable Compute(TGroupRun& run, bool includeIncomplete) override;
    QList<TAnalysisTable> ReportTables() const override;

private:
    std::optional<TItemAnalysis> Analysis;
    QString Written;

    QLineEdit* edReliabilityName;
    QPushButton* btWriteReliabilities;
    QTableWidget* sgItems;

    int SelectedScale() const;
    void sgAnalysisSelectionChanged();
    void btWriteReliabilitiesClick();
};
