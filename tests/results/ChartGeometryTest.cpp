/*
 * Tests the chart planning and result-view helpers on the default 8 by 19 grid: one heading row, a
 * sum row and 6 situations, against one label column, a sum column and 17 dimensions. The fixture
 * builds formats over a shared matrix and passes them, with Params and a fixed 40 by 21 pixel cell
 * geometry, to PlanChart. Tests then change Params or the matrix and check bars, caption, line
 * cells and grid texts. Bar rectangles, titles and line selection are also checked directly. The
 * last two tests cover default grid sizes, cell hints, method descriptions and the one-shot flags
 * of TResultReportState.
 */
#include "results/ChartGeometry.h"
#include "results/ReportPictures.h"
#include "results/ResultFormats.h"
#include "results/ResultView.h"

#include <gtest/gtest.h>

namespace {

// The default layout: 6 situations, 17 dimensions, 4 items, deficit items.
class ChartGeometryTest : public ::testing::Test {
protected:
    // Formats reach this matrix through layout.Matrix, so values written after Make still show in
    // later plans.
    tpResultMatrix Matrix{};
    tpItemCharacters Characters{};
    std::array<QString, MaxSituations + 1> SituationShorts;
    std::array<QString, MaxDimensions + 1> DimensionTexts;
    // Plan keeps a pointer to these parameters, so each test changes them between calls to Plan.
    TGraphParamClass Params;

    ChartGeometryTest()
    {
        for (int s = 1; s <= MaxSituations; ++s)
            SituationShorts[s] = QStringLiteral("Situation %1").arg(s);
        for (int d = 1; d <= MaxDimensions; ++d)
            DimensionTexts[d] = QStringLiteral("Dimension Nummer %1").arg(d);
    }

    std::unique_ptr<TResultFormatClass> Make(TResultFormatKind kind, int decimals = 0)
    {
        tpResultLayout layout;
        // Row 0 holds headings, row 1 sums and rows 2 to 7 the situations; column 0 holds labels,
        // column 1 sums and columns 2 to 18 the dimensions.
        layout.RowCount = 8;
        layout.ColCount = 19;
        layout.ItemCount = 4;
        layout.Matrix = &Matrix;
        for (int d = 1; d <= MaxDimensions; ++d)
            layout.ColumnLabels[d] = QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
        for (int s = 1; s <= MaxSituations; ++s)
            layout.RowLabels[s] = QString(QChar(u'A' + s - 1));
        return CreateResultFormat(kind, layout, decimals, Characters);
    }

    // Cells 40 wide and 21 high (both edges counted), from the grid's origin.
    static TCellRect Cell(int row, int column) { return {column * 40, row * 21, column * 40 + 39, row * 21 + 20}; }

    TChartPlan Plan(const TResultFormatClass& format, int evaluation = 0)
    {
        TChartInput input;
        input.Format = &format;
        input.Params = &Params;
        input.Evaluation = evaluation;
        input.SituationCount = 6;
        input.DimensionCount = 17;
        input.GridRowCount = 8;
        input.CellRect = Cell;
        input.SituationShorts = &SituationShorts;
        input.DimensionTexts = &DimensionTexts;
        return PlanChart(input);
    }
};

// Bars are inset 2 pixels from each cell side: x 100..139 becomes 102..137.
TEST_F(ChartGeometryTest, DimensionBarStandsOnAZeroLineHalfTheSituationRowsBelowTheSumRow)
{
    // A sum-row cell from y = 40 to 60 is 21 high; six situations put the zero
    // line 63 lower, and v = 0.5 is round(31.5) = 32 pixels high.
    const TChartBar bar = DimensionBar({100, 40, 139, 60}, 6, 0.5, ColorGreen);
    EXPECT_EQ(bar.Y2, 123);
    EXPECT_EQ(bar.Y1, 91);
    EXPECT_EQ(bar.X1, 102);
    EXPECT_EQ(bar.X2, 137);
    EXPECT_EQ(bar.Color, ColorGreen);

    // v = 1 reaches the sum row's bottom edge; a negative bar grows down.
    EXPECT_EQ(DimensionBar({0, 40, 39, 60}, 6, 1.0, ColorRed).Y1, 60);
    // A negative value puts Y1 below the zero line while Y2 stays on it: 123 + 32 = 155.
    const TChartBar down = DimensionBar({0, 40, 39, 60}, 6, -0.5, ColorRed);
    EXPECT_EQ(down.Y1, 155);
    EXPECT_EQ(down.Y2, 123);
    // Halves go to the even neighbour: 2 situations, h = 21, v = 0.5 -> 10.5 -> 10.
    EXPECT_EQ(DimensionBar({0, 40, 39, 60}, 2, 0.5, ColorRed).Y1, 60 + 21 - 10);
}

// The bar's length is v times the distance from the cell to the zero line: 0.25 × 340 = 85. Top
// and bottom are inset 2 pixels: 42..62 becomes 44..60.
TEST_F(ChartGeometryTest, SituationBarGrowsLeftFromAZeroLineHalfTheDimensionColumnsRight)
{
    // w = 40; 17 dimensions move the zero line by round(340) = 340 pixels.
    const TChartBar bar = SituationBar({40, 42, 79, 62}, 17, 0.25, ColorBlue);
    EXPECT_EQ(bar.X2, 79 + 340);
    EXPECT_EQ(bar.X1, 79 + 340 - 85);
    EXPECT_EQ(bar.Y1, 44);
    EXPECT_EQ(bar.Y2, 60);
}

TEST_F(ChartGeometryTest, CaptionOfTheRawScoresNamesTheRangeOfTheView)
{
    // The default view shows the dimensions as 17 bars over the sum of the situations.
    const auto format = Make(TResultFormatKind::Standard);
    TChartPlan plan = Plan(*format);
    EXPECT_EQ(plan.Caption, QStringLiteral("Summe der Situationen; Bereich: -72..72"));
    EXPECT_EQ(plan.Bars.size(), 17);

    Params.SelectedSituation = 2;
    plan = Plan(*format);
    EXPECT_EQ(plan.Caption, QStringLiteral("Situation: Situation 2; Bereich: -12..12"));

    Params.ShowSituations = true;
    plan = Plan(*format);
    // ShowSituations switches to 6 bars over the sum of the dimensions.
    EXPECT_EQ(plan.Caption, QStringLiteral("Summe der Dimensionen; Bereich: -100..100"));
    EXPECT_EQ(plan.Bars.size(), 6);
    Params.SelectedDimension = 5;
    EXPECT_EQ(Plan(*format).Caption, QStringLiteral("Dimension: Dimension Nummer 5; Bereich: -12..12"));

    // Relative scale on values within -0.5..0.5: the maximum is 1.
    Params = TGraphParamClass();
    Params.Relative = true;
    // The matrix is changed after the format was built, which works because the format reads it
    // through the pointer.
    Matrix[0][3] = 0.5f;
    Matrix[0][4] = -0.4f;
    EXPECT_EQ(Plan(*format).Caption, QStringLiteral("Summe der Situationen; Bereich: -1..1"));
}

TEST_F(ChartGeometryTest, TitlesAreCutAndTheCaptionStaysWithinItsLength)
{
    DimensionTexts[1] = QString(200, QLatin1Char('x'));
    Params.ShowSituations = true;
    Params.SelectedDimension = 1;
    const QString title = ChartTitle(Params, SituationShorts, DimensionTexts);
    // A 200-character dimension text leaves a title of 111 characters.
    EXPECT_EQ(title.size(), 111);
    EXPECT_TRUE(title.startsWith(QStringLiteral("Dimension: xxx")));
    // The caption is capped at 255 characters whatever its input length.
    EXPECT_LE(ChartCaptionText(QString(300, QLatin1Char('y')), 4).size(), 255);
}

TEST_F(ChartGeometryTest, ShownLineIsWrittenIntoTheSumRowOrColumn)
{
    Matrix[0][1] = 11;  // sums, dimension 1
    Matrix[2][1] = 7;   // situation 2, dimension 1
    Matrix[2][0] = 30;  // situation 2, sum
    Matrix[4][0] = 5;   // situation 4, sum
    Matrix[4][3] = 2;   // situation 4, dimension 3
    const auto format = Make(TResultFormatKind::Standard);

    // Line cell k of the default view sits in the sum row at grid column k + 2, so dimension 1 is
    // at row 1, column 2.
    TChartPlan plan = Plan(*format);
    ASSERT_EQ(plan.LineCells.size(), 17);
    EXPECT_EQ(plan.LineCells[0].Row, 1);
    EXPECT_EQ(plan.LineCells[0].Column, 2);
    EXPECT_EQ(plan.LineCells[0].Text, QStringLiteral("11"));
    Params.SelectedSituation = 2;
    // Selecting situation 2 writes matrix row 2 into the sum row instead of the sums.
    EXPECT_EQ(Plan(*format).LineCells[0].Text, QStringLiteral("7"));

    Params.ShowSituations = true;
    plan = Plan(*format);
    ASSERT_EQ(plan.LineCells.size(), 6);
    // In the situation view, line cell k sits in the sum column at grid row k + 2, so situation 2
    // is at row 3, column 1.
    EXPECT_EQ(plan.LineCells[1].Row, 3);
    EXPECT_EQ(plan.LineCells[1].Column, 1);
    EXPECT_EQ(plan.LineCells[1].Text, QStringLiteral("30"));
    Params.SelectedDimension = 3;
    EXPECT_EQ(Plan(*format).LineCells[3].Text, QStringLiteral("2"));
}

TEST_F(ChartGeometryTest, ChartGridKeepsHeadingsLabelsAndSumAndShowsOnlyTheLine)
{
    Matrix[0][1] = 11;  // sums, dimension 1
    Matrix[2][1] = 7;   // situation 2, dimension 1
    Matrix[2][0] = 30;  // situation 2, sum
    const auto format = Make(TResultFormatKind::Standard);

    // Other value cells are emptied; headings, labels, the corner cell (1,1) and the shown line
    // keep their text.
    QList<QStringList> texts = ChartGridTexts(*format, Plan(*format));
    ASSERT_EQ(texts.size(), 8);
    ASSERT_EQ(texts[0].size(), 19);
    EXPECT_EQ(texts[0][2], QStringLiteral("01"));
    EXPECT_EQ(texts[3][0], QStringLiteral("B"));
    EXPECT_EQ(texts[1][1], format->getCell(1, 1));
    EXPECT_EQ(texts[1][2], QStringLiteral("11"));
    // In the default view the sum column is blank too, except for the corner cell.
    EXPECT_EQ(texts[3][2], QString());
    EXPECT_EQ(texts[3][1], QString());

    Params.ShowSituations = true;
    texts = ChartGridTexts(*format, Plan(*format));
    EXPECT_EQ(texts[3][1], QStringLiteral("30"));
    EXPECT_EQ(texts[1][2], QString());
    EXPECT_EQ(texts[3][2], QString());
}

TEST_F(ChartGeometryTest, TValueBarsAndLineValuesTakeTheColourOfTheShownLine)
{
    for (int c = 0; c <= 17; ++c)
        Matrix[0][c] = 50;  // sums: silver
    Matrix[2][1] = 65;      // situation 2, dimension 1: red
    Matrix[2][2] = 30;      // situation 2, dimension 2: blue
    const auto format = Make(TResultFormatKind::TWert);

    // With evaluation 1 and no selection, bars take the colour of the sum row.
    EXPECT_EQ(Plan(*format, 1).Bars[0].Color, ColorSilver);
    Params.SelectedSituation = 2;
    const TChartPlan plan = Plan(*format, 1);
    EXPECT_EQ(plan.Bars[0].Color, ColorRed);
    EXPECT_EQ(plan.Bars[1].Color, ColorBlue);
    // In these calls the boolean alone switches between the selected line's colour and the sum
    // row's colour.
    EXPECT_EQ(DisplayCellColor(*format, Params, 1, true, 1, 2), ColorRed);
    EXPECT_EQ(DisplayCellColor(*format, Params, 1, false, 1, 2), ColorSilver);
    // Other evaluations colour bars by the sum row.
    EXPECT_EQ(Plan(*format, 0).Bars[0].Color, ColorSilver);
}

TEST_F(ChartGeometryTest, ClickingLabelsSelectsLinesAndARepeatedClickIsRefused)
{
    TGraphParamClass last;
    // Grid row r selects situation r − 1 and grid column c selects dimension c − 1. The call
    // returns false when the result equals last.
    EXPECT_TRUE(SelectChartLine(Params, last, 3, 0));  // label "B"
    EXPECT_EQ(Params.SelectedSituation, 2);
    EXPECT_FALSE(SelectChartLine(Params, last, 3, 0));
    EXPECT_FALSE(SelectChartLine(Params, last, 4, 5));  // a value cell changes nothing
    EXPECT_TRUE(SelectChartLine(Params, last, 0, 5));   // heading of dimension 4
    EXPECT_EQ(Params.SelectedDimension, 4);
    // The corner cell (1,1) resets both selections to −1; last keeps the accepted state.
    EXPECT_TRUE(SelectChartLine(Params, last, 1, 1));  // the corner clears both
    EXPECT_EQ(Params.SelectedSituation, -1);
    EXPECT_EQ(Params.SelectedDimension, -1);
    EXPECT_TRUE(last.Equals(Params));
}

TEST(ResultViewTest, GridSizesHintsAndDescriptions)
{
    EXPECT_EQ(DefaultRowHeight(176, 8), 20);
    EXPECT_EQ(DefaultRowHeight(400, 8), 35);
    EXPECT_EQ(DefaultRowHeight(240, 8), 25);
    EXPECT_EQ(DefaultColumnWidth(760, 19), 37);
    EXPECT_EQ(DefaultCriteriaColumnWidth(400, 4), 88);

    std::array<QString, MaxSituations + 1> situations;
    std::array<QString, MaxDimensions + 1> dimensions;
    situations[2] = QStringLiteral("Schule");
    dimensions[3] = QStringLiteral("Aggression");
    // In a heading cell, column c names dimension c − 1; in a label cell, row r names situation r
    // − 1.
    EXPECT_EQ(ResultCellHint(0, 4, false, 8, 19, situations, dimensions), QStringLiteral("Aggression"));
    EXPECT_EQ(ResultCellHint(3, 0, false, 8, 19, situations, dimensions), QStringLiteral("Schule"));
    // With as many rows as columns, the row labels name dimensions, not situations.
    EXPECT_EQ(ResultCellHint(4, 0, true, 19, 19, situations, dimensions), QStringLiteral("Aggression"));
    // The sum row's label and value cells give no hint.
    EXPECT_EQ(ResultCellHint(1, 0, false, 8, 19, situations, dimensions), QString());
    EXPECT_EQ(ResultCellHint(3, 3, false, 8, 19, situations, dimensions), QString());

    EXPECT_EQ(DescribeMethod(QStringLiteral("T-Werte"), true, QStringLiteral("Normen A")),
              QStringLiteral("T-Werte bzgl. Normen A"));
    EXPECT_EQ(DescribeMethod(QStringLiteral("Testergebnisse"), false, QString()), QStringLiteral("Testergebnisse"));
}

// TakeTable gives true once per NewResult and TakeChart once per ChartDrawn. TakeCriteria gives
// true once per index, and NewResult resets all of them.
TEST(ResultViewTest, ReportHoldsTheTableOnceAndEachNewChart)
{
    TResultReportState state;
    EXPECT_FALSE(state.TakeTable());  // nothing shown yet
    state.NewResult();
    state.ChartDrawn();
    EXPECT_TRUE(state.TakeTable());
    EXPECT_TRUE(state.TakeChart());
    EXPECT_FALSE(state.TakeTable());
    EXPECT_FALSE(state.TakeChart());
    state.ChartDrawn();
    EXPECT_FALSE(state.TakeTable());
    EXPECT_TRUE(state.TakeChart());
    EXPECT_TRUE(state.TakeCriteria(-1));
    EXPECT_FALSE(state.TakeCriteria(-1));
    EXPECT_TRUE(state.TakeCriteria(1));
    state.NewResult();
    EXPECT_TRUE(state.TakeCriteria(-1));
    EXPECT_TRUE(state.TakeTable());
}

}  // namespace
