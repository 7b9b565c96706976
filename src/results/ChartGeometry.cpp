/*
 * Turns a result format, chart parameters and grid cell rectangles into what the results window
 * paints: bar rectangles with colours, the texts of the selected line, a title and a caption.
 * PlanChart is the entry point. It picks the dimension or the situation view from ShowSituations
 * and builds each bar from the sum-row or sum-column cell through DimensionBar or SituationBar.
 * SelectChartLine turns a grid click into a selection, and DisplayCellColor colours the grid to
 * match the chart. Every function depends only on its arguments.
 */
#include "results/ChartGeometry.h"

#include "evaluation/EvaluationTable.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int MaxCaptionLength = 255;
constexpr int MaxDimensionTitleLength = 161;
constexpr int MaxSituationTitleLength = 111;

}  // namespace

int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

TChartBar DimensionBar(const TCellRect& sumRowCell, int situationCount, double v, TColor color)
{
    const int height = sumRowCell.Bottom - sumRowCell.Top + 1;
    // For a cell with Top 40 and Bottom 60 (height 21) and 5 situations, 52.5 rounds to 52 and the
    // zero line is 112.
    const int zeroLine = sumRowCell.Bottom + RoundHalfEven(situationCount * height / 2.0);
    // For the same cell, v = 1 gives a length of 52, so the bar reaches y = 60, and v = -1 reaches
    // y = 164 below the zero line.
    const int length = RoundHalfEven(situationCount / 2.0 * height * v);
    return {sumRowCell.Left + 2, zeroLine - length, sumRowCell.Right - 2, zeroLine, color};
}

TChartBar SituationBar(const TCellRect& sumColumnCell, int dimensionCount, double v, TColor color)
{
    const int width = sumColumnCell.Right - sumColumnCell.Left + 1;
    // This works the same as DimensionBar, with widths along x instead of heights along y.
    const int zeroLine = sumColumnCell.Right + RoundHalfEven(dimensionCount * width / 2.0);
    const int length = RoundHalfEven(dimensionCount / 2.0 * width * v);
    return {zeroLine - length, sumColumnCell.Top + 2, zeroLine, sumColumnCell.Bottom - 2, color};
}

QString ChartTitle(const TGraphParamClass& params, const std::array<QString, MaxSituations + 1>& situationShorts,
                   const std::array<QString, MaxDimensions + 1>& dimensionTexts)
{
    if (!params.ShowSituations) {
        // A selection of -1 or any other out-of-range value shows the sum title.
        if (params.SelectedSituation < 1 || params.SelectedSituation > MaxSituations)
            return QStringLiteral("Summe der Situationen");
        return (QStringLiteral("Situation: ") + situationShorts[params.SelectedSituation])
            .left(MaxDimensionTitleLength);
    }
    if (params.SelectedDimension < 1 || params.SelectedDimension > MaxDimensions)
        return QStringLiteral("Summe der Dimensionen");
    return (QStringLiteral("Dimension: ") + dimensionTexts[params.SelectedDimension]).left(MaxSituationTitleLength);
}

QString ChartCaptionText(const QString& title, double maximum)
{
    // %.0f prints the maximum with no decimals, so 3.0 gives "; Bereich: -3..3".
    return (title + QString::asprintf("; Bereich: -%.0f..%.0f", maximum, maximum)).left(MaxCaptionLength);
}

double ChartMaximum(const TResultFormatClass& format, const TGraphParamClass& params)
{
    return params.ShowSituations ? format.getSituationScaleMax(params) : format.getDimensionScaleMax(params);
}

TColor DisplayCellColor(const TResultFormatClass& format, const TGraphParamClass& params, int evaluation,
                        bool chartShown, int row, int column)
{
    // Headings, sum cells and any evaluation other than T-values keep the format's own colour.
    if (!chartShown || row < 1 || column < 1 || !IsTValueEvaluation(evaluation))
        return format.getCellColor(row, column);
    if (params.ShowSituations)
        return format.getCellColor(row, std::max(1, params.SelectedDimension + 1));
    return format.getCellColor(std::max(1, params.SelectedSituation + 1), column);
}

TChartPlan PlanChart(const TChartInput& input)
{
    const TResultFormatClass& format = *input.Format;
    const TGraphParamClass& params = *input.Params;
    const bool tValues = IsTValueEvaluation(input.Evaluation);
    TChartPlan plan;
    if (!params.ShowSituations) {
        // Situation s lies in grid row s+1, and no selection (-1) shows the sum row 1.
        const int lineRow = std::max(1, params.SelectedSituation + 1);
        for (int column = 2; column <= input.DimensionCount + 1; ++column) {
            const TColor color = format.getCellColor(tValues ? lineRow : 1, column);
            plan.Bars << DimensionBar(input.CellRect(1, column), input.SituationCount,
                                      format.getDimensionBar(column, params), color);
        }
        // The texts of the selected row are written into sum row 1 and run to the second-to-last
        // grid column.
        for (int column = 2; column <= format.getColCount() - 1; ++column)
            plan.LineCells << TChartLineCell{1, column, format.getCell(lineRow, column)};
    } else {
        const int lineColumn = std::max(1, params.SelectedDimension + 1);
        // Bars use the grid's row count at drawing time, while the texts below use the format's
        // row count.
        for (int row = 2; row <= input.GridRowCount - 1; ++row) {
            const TColor color = format.getCellColor(row, tValues ? lineColumn : 1);
            plan.Bars << SituationBar(input.CellRect(row, 1), input.DimensionCount, format.getSituationBar(row, params),
                                      color);
        }
        for (int row = 2; row <= format.getRowCount() - 1; ++row)
            plan.LineCells << TChartLineCell{row, 1, format.getCell(row, lineColumn)};
    }
    plan.Maximum = ChartMaximum(format, params);
    plan.Title = ChartTitle(params, *input.SituationShorts, *input.DimensionTexts);
    plan.Caption = ChartCaptionText(plan.Title, plan.Maximum);
    return plan;
}

bool SelectChartLine(TGraphParamClass& params, TGraphParamClass& last, int row, int column)
{
    // Row or column 0 or 1 counts as the heading or sum line, so clicking corner cell (1,1) clears
    // both selections.
    if (row <= 1 && column <= 1) {
        params.SelectedSituation = -1;
        params.SelectedDimension = -1;
    } else if (row <= 1) {
        params.SelectedDimension = column - 1;
    } else if (column <= 1) {
        params.SelectedSituation = row - 1;
    }
    // A click inside the value cells changes nothing, so it equals the last accepted parameters
    // and is refused unless they differed.
    if (params.Equals(last))
        return false;
    last.Assign(params);
    return true;
}
