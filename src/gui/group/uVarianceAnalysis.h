#pragma once

#include "group/VarianceAnalysis.h"
#include "gui/group/uGroupAnalysis.h"

class TGroupingBox;

// "Varianzanalyse": k groups of cases, one-way and Welch's ANOVA and the
// Kruskal-Wallis H.
class TdlgVarianceAnalysis : public TdlgGroupAnalysis {
    Q_OBJECT
public:
    explicit TdlgVarianceAnalysis(TSession& session, QWidget* parent = nullptr);

protected:
    TAnalysisTable Compute(TGroupRun& run, bool includeIncomplete) override;

private:
    TGroupingBox* gbGrouping;
};
