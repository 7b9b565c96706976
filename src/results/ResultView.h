#pragma once

// The small decisions of the results window that are plain arithmetic or
// bookkeeping: the grid's default sizes, the hints over the headings, the
// description of a single evaluation and what of a shown result has already
// gone into the report.

#include "settings/defs.h"

#include <QSet>
#include <QString>

#include <array>

// Default row height of the result grid: grid height div rows - 5, kept
// between 20 and 35 pixels.
int DefaultRowHeight(int gridHeight, int rowCount);
// Default column width of the result grid: grid width div columns - 3.
int DefaultColumnWidth(int gridWidth, int columnCount);
// Default column width of the criteria grid: grid width div columns - 12.
int DefaultCriteriaColumnWidth(int gridWidth, int columnCount);

// The hint over a grid cell: the dimension's name over its heading, the
// situation's short text over its label; in a square table the row labels
// are dimensions too. Empty where no hint is shown.
QString ResultCellHint(int row, int column, bool square, int rowCount, int columnCount,
                       const std::array<QString, MaxSituations + 1>& situationShorts,
                       const std::array<QString, MaxDimensions + 1>& dimensionTexts);

// The description of a single evaluation: the method's caption, and the
// chosen comparison file when the method lists files.
QString DescribeMethod(const QString& methodCaption, bool listVisible, const QString& fileCaption);

// What of the shown result the report holds: the table once, a picture of
// each chart drawn since the last one, each criteria group once.
class TResultReportState {
public:
    // A new result is on screen: nothing of it written yet.
    void NewResult();
    // A chart of the result was drawn.
    void ChartDrawn();
    bool ResultShown() const { return Shown; }
    // Whether the table is still to be written; marks it written.
    bool TakeTable();
    // Whether a chart is waiting for its picture; marks it taken.
    bool TakeChart();
    // Whether the criteria group of kind is still to be written; marks it.
    bool TakeCriteria(int kind);
    void Clear();

private:
    bool Shown = false;
    bool TableWritten = false;
    bool ChartPending = false;
    QSet<int> CriteriaWritten;
};
