#pragma once

// The cases a group analysis works on, read once: every selected case loaded
// and scored, those with unanswered items left out unless they are wanted,
// and of each the values the analysis reads, in the group it belongs to.

#include "group/CaseGrouping.h"
#include "group/CaseValues.h"
#include "group/GroupCases.h"
#include "group/MeasurementPairs.h"

#include <QString>

#include <vector>

struct TVariable {
    QString Code;   // the export's column name: "RDQ", "Sum_Ag", "A_Ag", "K07", "PSSI_01_1"
    QString Label;  // as the tables show it
    // The cell of "Testergebnisse" the value comes from; -1 for the others.
    int Row = -1;
    int Column = -1;
};

// A list of variables and where each case keeps their values.
class TVariableSet {
public:
    // The RDQ, the dimension sums, the answer level and the differentiation.
    static TVariableSet Scales(const TOptionsClass& options);
    // The dimension sums alone.
    static TVariableSet DimensionSums(const TOptionsClass& options);
    // The dimension sums, then every situation-by-dimension cell.
    static TVariableSet Cells(const TOptionsClass& options);
    // The numeric biographical criteria, the age at testing, and the values
    // of the additional questionnaires in use (or of the free criteria).
    static TVariableSet Externals(TOptionsClass& options);

    const std::vector<TVariable>& Variables() const { return List; }
    int Size() const { return int(List.size()); }
    // Appends the case's values in the order of the list, NaN where missing.
    void Extract(const TDataClass& data, const TSpoiledCells& spoiled, std::vector<double>& values) const;

private:
    enum class TSourceKind { Score, Criterion, Age, Questionnaire };
    struct TSource {
        TSourceKind Kind;
        int A = 0;  // score row, criterion, questionnaire kind
        int B = 0;  // score column, questionnaire row
        int C = 0;  // questionnaire column
    };
    std::vector<TVariable> List;
    std::vector<TSource> Sources;

    void Add(const QString& code, const QString& label, TSource source);
    void Append(const TVariableSet& other);
};

struct TAnalysisCase {
    QString FileName;
    int Group = -1;
    std::vector<double> Values;  // NaN where missing
};

struct TAnalysisSample {
    TGroupRun Run;
    int IncompleteLeftOut = 0;
    std::vector<TVariable> Variables;
    std::vector<TAnalysisCase> Cases;
    // With a grouping: its labels, the description, and the cases used that
    // belong to no group (or, for filters, to several).
    QStringList Groups;
    QString GroupingText;
    int Ungrouped = 0;

    // The values of variable v of the cases of group g (every case for
    // g < 0), missing values left out.
    std::vector<double> Values(int v, int g = -1) const;
    int GroupSize(int g) const;
    // The cases read and kept: in the sample or in no group.
    int Used() const { return int(Cases.size()) + Ungrouped; }
};

// Reads the cases of run; the values of each set in turn.
TAnalysisSample CollectSample(TOptionsClass& options, TGroupRun run, const std::vector<TVariableSet>& sets,
                              bool includeIncomplete, const TGroupingChoice* grouping = nullptr);

// Two measurements of each person, read pair by pair.
struct TPairedCase {
    QString Pre;
    QString Post;
    std::vector<double> PreValues;
    std::vector<double> PostValues;
};

struct TPairedSample {
    TGroupRun Run;
    int IncompleteLeftOut = 0;  // pairs
    QStringList Unpaired;
    std::vector<TVariable> Variables;
    std::vector<TPairedCase> Pairs;

    // The pairs in which variable v has both values.
    void Values(int v, std::vector<double>& pre, std::vector<double>& post) const;
};

// Pairs the selected measurements as the pre/post norms pair them. Both
// choices are needed (EMerlaError otherwise).
TPairedSample CollectPairs(TOptionsClass& options, TGroupRun run, const TVariableSet& set, const QString& pre,
                           const QString& post, bool includeIncomplete);

// What the notes under every analysis table say about its cases.
QStringList SampleNotes(const TAnalysisSample& sample);
QStringList SampleNotes(const TPairedSample& sample);
