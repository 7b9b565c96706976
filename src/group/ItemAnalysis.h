#pragma once

// "Testanalyse": the reliability of every situation-by-dimension cell over
// its items, and of every dimension over the items of all its situations:
// Cronbach's alpha with Feldt's interval, and per item its mean, difficulty,
// SD, corrected item-total correlation and alpha without it. A case enters a
// scale when it answered all the scale's items.

#include "group/AnalysisTable.h"
#include "group/GroupCases.h"
#include "group/NormBuilder.h"
#include "group/Statistics.h"

#include <vector>

struct TScaleResult {
    int Situation = 0;  // 0: the dimension over all situations
    int Dimension = 0;
    QString Label;
    QStringList ItemLabels;
    TScaleReliability Reliability;
};

struct TItemAnalysis {
    TGroupRun Run;
    int Cases = 0;
    int IncompleteLeftOut = 0;
    // Per dimension its cells, then the dimension over all situations.
    std::vector<TScaleResult> Scales;

    // One row per scale: n, items, alpha and its interval.
    TAnalysisTable Table() const;
    // The items of one scale.
    TAnalysisTable ItemTable(int scale) const;
    QStringList Notes() const;
};

TItemAnalysis AnalyseItems(TOptionsClass& options, TGroupRun run, bool includeIncomplete);

// The scales' alphas as a reliability file ("ta_" + name + ".cor"): the
// cells in their rows, the dimensions over all situations in row 0, what the
// masks of the pre/post panel's residual correction and effect size find.
TNormFile ReliabilityFile(const TOptionsClass& options, const TItemAnalysis& analysis, const QString& name);
