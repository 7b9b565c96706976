#pragma once

// "Varianzanalyse": k groups of cases compared on every dimension sum, the
// RDQ, the answer level and the differentiation: one-way analysis of
// variance (F, df, p, eta squared), Welch's F for unequal variances and the
// Kruskal-Wallis H, with the groups' means and SDs beside.

#include "group/AnalysisSample.h"
#include "group/AnalysisTable.h"
#include "group/Statistics.h"

struct TAnovaRow {
    TVariable Variable;
    std::vector<TDescriptives> Groups;
    TAnovaResult Anova;
    TTestResult Welch;
    TTestResult Kruskal;
};

struct TVarianceAnalysis {
    TAnalysisSample Sample;
    std::vector<int> Groups;  // the groups of Sample that have cases
    QStringList EmptyGroups;  // those that have none
    std::vector<TAnovaRow> Rows;

    TAnalysisTable Table() const;
};

TVarianceAnalysis AnalyseVariance(TOptionsClass& options, TGroupRun run, const TGroupingChoice& grouping,
                                  bool includeIncomplete);
