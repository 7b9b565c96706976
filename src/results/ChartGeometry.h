#pragma once

// The arithmetic of the results chart: the chart is painted over the result
// grid and uses the grid's cells as its coordinate system. From the cell
// rectangles, the result format and the chart parameters this unit computes
// the bar rectangles and colours, the values written into the sum row or
// column, the title and the caption, so the window only paints them.

#include "results/GraphParamClass.h"
#include "results/ResultFormatClass.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>

// A rectangle of the grid with both edges counted: a cell from y = 40 to
// y = 60 is 21 pixels high.
struct TCellRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// A bar: filled between its two corners, whichever way round they lie.
struct TChartBar {
    int X1 = 0;
    int Y1 = 0;
    int X2 = 0;
    int Y2 = 0;
    TColor Color = ColorRed;
};

// A cell of the shown line, written into the sum row or sum column.
struct TChartLineCell {
    int Row = 0;
    int Column = 0;
    QString Text;
};

struct TChartPlan {
    QList<TChartBar> Bars;
    QList<TChartLineCell> LineCells;
    QString Title;
    double Maximum = 0;
    QString Caption;  // title and range, at most 255 characters
};

// Rounds to the nearest integer, halves to the even neighbour.
int RoundHalfEven(double value);

// The bar of a dimension: the sum-row cell of its column moved down by half
// the height of the situation rows; the bar grows up from that zero line and
// reaches the sum row's bottom edge at v = 1.
TChartBar DimensionBar(const TCellRect& sumRowCell, int situationCount, double v, TColor color);
// The bar of a situation: the sum-column cell of its row moved right by half
// the width of the dimension columns; the bar grows left from that zero line.
TChartBar SituationBar(const TCellRect& sumColumnCell, int dimensionCount, double v, TColor color);

// "Summe der Situationen" or "Situation: " + the short name (dimension view);
// "Summe der Dimensionen" or "Dimension: " + the name (situation view).
QString ChartTitle(const TGraphParamClass& params, const std::array<QString, MaxSituations + 1>& situationShorts,
                   const std::array<QString, MaxDimensions + 1>& dimensionTexts);
// Title + "; Bereich: -m..m", cut to 255 characters.
QString ChartCaptionText(const QString& title, double maximum);
// m of the caption: the format's scale maximum of the view shown.
double ChartMaximum(const TResultFormatClass& format, const TGraphParamClass& params);

// The text colour of a grid cell. While a chart of T-values is shown, the
// values beside the bars take the colour of the line they belong to.
TColor DisplayCellColor(const TResultFormatClass& format, const TGraphParamClass& params, int evaluation,
                        bool chartShown, int row, int column);

// What the chart of a result shows. gridRowCount is the grid's row count at
// drawing time; cellRect gives the rectangle of a grid cell.
struct TChartInput {
    const TResultFormatClass* Format = nullptr;
    const TGraphParamClass* Params = nullptr;
    int Evaluation = 0;
    int SituationCount = 0;
    int DimensionCount = 0;
    int GridRowCount = 0;
    std::function<TCellRect(int row, int column)> CellRect;
    const std::array<QString, MaxSituations + 1>* SituationShorts = nullptr;
    const std::array<QString, MaxDimensions + 1>* DimensionTexts = nullptr;
};
TChartPlan PlanChart(const TChartInput& input);

// A click on grid cell (row, column) selects a line for the chart: the
// corner clears both selections, a dimension heading or sum cell selects the
// dimension, a situation label or sum cell the situation. Returns false when
// the parameters now equal those of the last accepted click (the click is
// refused); otherwise last takes the new values.
bool SelectChartLine(TGraphParamClass& params, TGraphParamClass& last, int row, int column);
