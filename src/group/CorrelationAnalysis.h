#pragma once

// "...Korrelationsanalysen": the correlations over cases of the dimension
// sums, the RDQ, the answer level and the differentiation with each other and
// with every numeric external criterion, each over the cases that have both
// values: Pearson's r, or Spearman's rho.

#include "group/AnalysisSample.h"
#include "group/AnalysisTable.h"
#include "group/Statistics.h"

struct TCorrelationAnalysis {
    TAnalysisSample Sample;
    bool Spearman = false;
    std::vector<int> Columns;  // variables of Sample: the scales
    std::vector<int> Rows;     // the scales, then the criteria that have values
    int CriteriaWithoutValues = 0;
    std::vector<std::vector<TCorrelationResult>> Cells;  // [row][column]

    // Per row variable three rows: the coefficients with their marks, p and n.
    TAnalysisTable Table() const;
};

TCorrelationAnalysis AnalyseCorrelations(TOptionsClass& options, TGroupRun run, bool includeIncomplete, bool spearman);
