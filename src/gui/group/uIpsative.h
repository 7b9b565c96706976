#pragma once

#include "group/IpsativeScores.h"
#include "gui/group/uGroupAnalysis.h"

// "Ipsative Messwerte": each case's dimension sums against the person's own
// mean (and SD), one row per case.
class TdlgIpsative : public TdlgGroupAnalysis {
    Q_OBJECT
public:
    explicit TdlgIpsative(TSession& session, QWidget* parent = nullptr);

protected:
    TAnalysisTable Compute(TGroupRun& run, bool includeIncomplete) override;

private:
    QCheckBox* cbStandardise;
};
