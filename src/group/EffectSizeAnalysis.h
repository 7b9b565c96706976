#pragma once

// "Effektstärke": the change from the first to the second measurement of the
// same persons, per dimension and per situation-by-dimension cell: mean
// change and SD of the changes, d_z, d_av and Hedges' g with their 95 %
// intervals, and with a reliability file the share of persons whose change
// is reliable (Jacobson & Truax).

#include "group/AnalysisSample.h"
#include "group/AnalysisTable.h"
#include "group/Statistics.h"

struct TEffectRow {
    TVariable Variable;
    TDescriptives Pre;
    TDescriptives Post;
    TPairedEffects Effects;
    double Reliability = NotComputed;
    TReliableChange Change;  // missing without a reliability file
};

struct TEffectSizeAnalysis {
    TPairedSample Sample;
    QString Pre;
    QString Post;
    QString ReliabilityFile;  // empty: none chosen
    std::vector<TEffectRow> Rows;

    TAnalysisTable Table() const;
};

// reliabilityPath: a result file of reliabilities by cell (the data
// directory's "t?_*.cor"), or empty.
TEffectSizeAnalysis AnalyseEffectSizes(TOptionsClass& options, TGroupRun run, const QString& pre, const QString& post,
                                       bool includeIncomplete, const QString& reliabilityPath);
