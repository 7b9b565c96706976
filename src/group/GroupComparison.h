#pragma once

// "Paarvergleiche": two groups of cases, or the two measurements of the same
// persons, compared on every dimension sum, the RDQ, the answer level and the
// differentiation.

#include "group/AnalysisSample.h"
#include "group/AnalysisTable.h"
#include "group/Statistics.h"

struct TComparisonRow {
    TVariable Variable;
    TDescriptives First;
    TDescriptives Second;
    TTestResult Welch;  // of first - second
    TEstimate D;        // Cohen's d, pooled SD
    TTestResult U;      // Mann-Whitney, U of the first group
};

struct TGroupComparison {
    TAnalysisSample Sample;  // its two groups
    std::vector<TComparisonRow> Rows;

    TAnalysisTable Table() const;
};

// A grouping into other than two groups raises EMerlaError.
TGroupComparison CompareGroups(TOptionsClass& options, TGroupRun run, const TGroupingChoice& grouping,
                               bool includeIncomplete);

struct TPairedComparisonRow {
    TVariable Variable;
    TDescriptives Pre;
    TDescriptives Post;
    TEstimate MeanChange;  // post - pre
    TTestResult T;
    TEstimate Dz;
    TTestResult Wilcoxon;
};

struct TPairedComparison {
    TPairedSample Sample;
    QString Pre;
    QString Post;
    std::vector<TPairedComparisonRow> Rows;

    TAnalysisTable Table() const;
};

TPairedComparison ComparePairs(TOptionsClass& options, TGroupRun run, const QString& pre, const QString& post,
                               bool includeIncomplete);

// Shared by the comparison tables: a test's cells (statistic, df, p) with
// the significance level signed by direction, or empty cells with the reason.
QList<TAnalysisCell> TestCells(const TTestResult& test, int direction, bool withDf);
QList<TAnalysisCell> EstimateCells(const TEstimate& estimate, int decimals);
QList<TAnalysisCell> DescriptiveCells(const TDescriptives& descriptives);
