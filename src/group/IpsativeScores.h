#pragma once

// "Ipsative Messwerte": each case's dimension sums as deviations from the
// person's own mean over the dimensions, or, standardised, divided by the
// person's own SD over them (n - 1). A case with a missing sum has none.

#include "group/AnalysisSample.h"
#include "group/AnalysisTable.h"

struct TIpsativeCase {
    QString FileName;
    double Mean = 0;
    double Sd = 0;
    std::vector<double> Values;  // NaN throughout when Missing says why
    QString Missing;
};

// The ipsative values of one person's sums; false (and the reason) when a
// sum is missing or, standardised, when the sums do not vary.
bool IpsativeValues(const std::vector<double>& sums, bool standardise, TIpsativeCase& out);

struct TIpsativeScores {
    TAnalysisSample Sample;
    bool Standardised = false;
    std::vector<TIpsativeCase> Cases;

    // One row per case.
    TAnalysisTable Table() const;
};

TIpsativeScores AnalyseIpsative(TOptionsClass& options, TGroupRun run, bool includeIncomplete, bool standardise);
