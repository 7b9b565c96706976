#pragma once

// Every evaluation of the program by its number, in one table: the fifteen
// methods of the results window (0..14), the pre/post differences of the
// comparable methods (100 + m) and the follow-up steps of a comparison
// (150..157). The dispatcher, the command-line tool and the windows read the
// captions, formats, comparison files and pre/post letters from here.

#include "results/ResultFormats.h"

#include <QChar>
#include <QString>

#include <vector>

struct TEvaluationEntry {
    int Number = 0;
    QString Caption;
    TResultFormatKind Format = TResultFormatKind::Standard;
    int Decimals = 0;
    // Follow-up steps of an intercorrelation comparison (letter "i") show
    // with another format; the same as Format elsewhere.
    TResultFormatKind IcrFormat = TResultFormatKind::Standard;
    int IcrDecimals = 0;
    // Methods with comparison files: the file mask and the list title
    // ("tw_*.mea", "Normen"); empty for the others.
    QString Mask;
    QString ListTitle;
    // Methods that can be compared with another measurement: their letter
    // (see ComparableMethods); null for the others.
    QChar PrePostLetter;

    bool NeedsComparisonFile() const { return !Mask.isEmpty(); }
    bool Comparable() const { return !PrePostLetter.isNull(); }
};

// The methods of the method list.
constexpr int MethodCount = 15;
// First number of the pre/post differences (100 + method) and of the
// follow-up steps (150 + function).
constexpr int PrePostDifferenceBase = 100;
constexpr int PrePostStepBase = 150;

// Every entry, in number order.
const std::vector<TEvaluationEntry>& EvaluationTable();
// The entry of evaluation n; nullptr when the program has no such number.
const TEvaluationEntry* FindEvaluation(int n);
// The entry of n; a number the program does not have raises EMerlaError
// "Die gewählte Methode Nr. %d ist nicht implementiert!".
const TEvaluationEntry& EvaluationOf(int n);
// The method of the method list at index 0..14.
const TEvaluationEntry& MethodOf(int index);

// The format and decimals of evaluation n; prePostLetter is the letter of the
// comparison in progress (only the follow-up steps look at it).
struct TEvaluationFormat {
    TResultFormatKind Kind;
    int Decimals;
    bool Square;
};
TEvaluationFormat EvaluationFormat(int n, QChar prePostLetter);

// The letter of a comparable method (0, 2, 3, 9, 13), null for the others.
QChar PrePostLetterOf(int method);
// Whether n is a pre/post difference 100 + m of a comparable method m.
bool IsPrePostDifference(int n);
// Whether n shows T-values (1, 4, 151, 152): the chart colours them by line.
bool IsTValueEvaluation(int n);
// Whether n is a profile comparison (8, 157): always shown as a chart.
bool IsProfileEvaluation(int n);
// Whether the results window shows the external-criteria tab for n.
bool ShowsCriteria(int n);
// Whether the format kind makes the intercorrelation layout (a square table).
bool IsSquareFormat(TResultFormatKind kind);
