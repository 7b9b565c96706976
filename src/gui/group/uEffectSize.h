#pragma once

#include "group/EffectSizeAnalysis.h"
#include "gui/group/uGroupAnalysis.h"

class QComboBox;
class QLineEdit;

// "Effektstärke": the change between two measurements of the same persons
// per dimension and cell, with the reliable change when a reliability file
// of the data directory is chosen.
class TdlgEffectSize : public TdlgGroupAnalysis {
    Q_OBJECT
public:
    explicit TdlgEffectSize(TSession& session, QWidget* parent = nullptr);

protected:
    TAnalysisTable Compute(TGroupRun& run, bool includeIncomplete) override;
    // The reliability files of the data directory.
    void RefreshChoices() override;

private:
    QLineEdit* edPre;
    QLineEdit* edPost;
    QComboBox* cbReliabilities;
};
