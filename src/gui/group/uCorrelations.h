#pragma once

#include "group/CorrelationAnalysis.h"
#include "gui/group/uGroupAnalysis.h"

// "...Korrelationsanalysen": the scales with each other and with every
// numeric criterion, Pearson or Spearman.
class TdlgCorrelations : public TdlgGroupAnalysis {
    Q_OBJECT
public:
    explicit TdlgCorrelations(TSession& session, QWidget* parent = nullptr);

protected:
    TAnalysisTable Compute(TGroupRun& run, bool includeIncomplete) override;

private:
    QCheckBox* cbSpearman;
};
