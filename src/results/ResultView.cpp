/*
 * Helpers for the result view: default row and column sizes derived from the grid area, hover
 * hints for heading cells, the method caption, and a report state that hands out the table, the
 * chart and each criteria kind of the shown result at most once each until it is cleared.
 */
#include "results/ResultView.h"

#include <algorithm>

int DefaultRowHeight(int gridHeight, int rowCount)
{
    if (rowCount <= 0)
        return 20;
    // A 300-pixel grid with 10 rows gives 30 - 5 = 25. The result is held between 20 and 35, so
    // 100 pixels with 10 rows gives 20.
    return std::min(35, std::max(20, gridHeight / rowCount - 5));
}

int DefaultColumnWidth(int gridWidth, int columnCount) { return columnCount <= 0 ? 40 : gridWidth / columnCount - 3; }

int DefaultCriteriaColumnWidth(int gridWidth, int columnCount)
{
    return columnCount <= 0 ? 40 : gridWidth / columnCount - 12;
}

QString ResultCellHint(int row, int column, bool square, int rowCount, int columnCount,
                       const std::array<QString, MaxSituations + 1>& situationShorts,
                       const std::array<QString, MaxDimensions + 1>& dimensionTexts)
{
    // The index checks keep the reads inside the label arrays.
    if (row == 0 && column >= 2 && column < columnCount && column - 1 <= MaxDimensions)
        return dimensionTexts[column - 1];
    if (column == 0 && row >= 2 && row < rowCount) {
        // Square tables label their rows with dimension texts, all others with situation shorts.
        if (square)
            return row - 1 <= MaxDimensions ? dimensionTexts[row - 1] : QString();
        return row - 1 <= MaxSituations ? situationShorts[row - 1] : QString();
    }
    return QString();
}

QString DescribeMethod(const QString& methodCaption, bool listVisible, const QString& fileCaption)
{
    if (!listVisible)
        return methodCaption;
    return methodCaption + QStringLiteral(" bzgl. ") + fileCaption;
}

void TResultReportState::NewResult()
{
    // Clearing first drops the flags of the previous result.
    Clear();
    Shown = true;
}

void TResultReportState::ChartDrawn() { ChartPending = true; }

bool TResultReportState::TakeTable()
{
    if (!Shown || TableWritten)
        return false;
    TableWritten = true;
    return true;
}

bool TResultReportState::TakeChart()
{
    // A chart can be taken again after each new ChartDrawn.
    if (!Shown || !ChartPending)
        return false;
    ChartPending = false;
    return true;
}

bool TResultReportState::TakeCriteria(int kind)
{
    // Each criteria kind is handed out once per result.
    if (!Shown || CriteriaWritten.contains(kind))
        return false;
    CriteriaWritten.insert(kind);
    return true;
}

void TResultReportState::Clear()
{
    Shown = false;
    TableWritten = false;
    ChartPending = false;
    CriteriaWritten.clear();
}
