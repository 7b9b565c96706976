#pragma once

#include "group/GroupComparison.h"
#include "gui/group/uGroupAnalysis.h"

class QLineEdit;
class QRadioButton;
class TGroupingBox;

// "Paarvergleiche": two groups of cases (Welch's t, Cohen's d, Mann-Whitney
// U), or the two measurements of the same persons (paired t, d_z, Wilcoxon).
class TdlgPairComparison : public TdlgGroupAnalysis {
    Q_OBJECT
public:
    explicit TdlgPairComparison(TSession& session, QWidget* parent = nullptr);

protected:
    TAnalysisTable Compute(TGroupRun& run, bool includeIncomplete) override;

private:
    QRadioButton* rbGroups;
    QRadioButton* rbPairs;
    TGroupingBox* gbGrouping;
    QLineEdit* edPre;
    QLineEdit* edPost;

    void EnableChoices();
};
