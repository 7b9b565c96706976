#pragma once

// A result table of a group analysis as the windows show it and the report
// takes it: headings, rows of cells (the first is the row label) with their
// significance, and notes under the table (n, cases left out, empty cells).

#include "results/ResultFormatClass.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TAnalysisCell {
    QString Text;
    // Significance of the test the cell belongs to: 1..3 marks, the sign
    // the direction of the effect; 0 not significant or not a test.
    int Level = 0;
    // Why the cell is empty, or more about its value.
    QString Note;
};

// The sign a significance level takes from the direction of an effect.
int Direction(double effect);
// A cell of plain text, without significance or note.
TAnalysisCell TextCell(const QString& text);

struct TAnalysisTable {
    QString Title;
    QStringList Columns;
    QList<QList<TAnalysisCell>> Rows;
    QStringList Notes;

    // Empty cells with their reasons, one line each, for the report.
    QStringList EmptyCellNotes() const;
};

// The text colour of a cell: significant results in the colours of the
// results window's signs (red for a positive direction, blue for a negative
// one), everything else black.
TColor AnalysisCellColor(const TAnalysisCell& cell);

// Numbers as the tables show them: decimal comma, fixed decimals; empty for
// NaN.
QString DecimalText(double value, int decimals);
// A p-value: three decimals, "< 0,001" below; the marks appended.
QString PText(double p);
// A count.
QString CountText(int n);
