/*
 * Checks the base result format and its derived kinds on a small grid. Layout joins the zeroed
 * matrix, item count, labels and missing mark, and Make hands that with the item characters to
 * CreateResultFormat. Tests set matrix cells or characters, then query cell texts, colours, bar
 * lengths, scale maxima and summaries. Grid coordinates are one more than matrix indices. Grid row
 * 0 and column 0 hold labels, and grid row 1 and column 1 hold the sums; the square kinds carry
 * dimensions on both axes.
 */
#include "results/GraphParamClass.h"
#include "results/ResultFormats.h"
#include "settings/OptionsClass.h"
#include "settings/tools.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

// Also serves as the layout's missing mark; cells holding it print as "<>".
constexpr float Empty = 56789.0f;

// Default questionnaire: 6 situations, 17 dimensions, 4 items. Every item is a
// deficit item unless a test makes some resource items.
class ResultFormatTest : public ::testing::Test {
protected:
    // Make passes a pointer to it, so later writes are seen by a format already made, as the scale
    // and bar tests rely on.
    tpResultMatrix Matrix{};
    tpItemCharacters Characters{};
    int ItemCount = 4;
    float MissingMark = Empty;

    // 8 rows and 19 columns give 6 situations and 17 dimensions plus the label and sum lines.
    tpResultLayout Layout()
    {
        tpResultLayout layout;
        layout.RowCount = 8;
        layout.ColCount = 19;
        layout.ItemCount = ItemCount;
        layout.Matrix = &Matrix;
        // Column labels are two-digit numbers (dimension 3 is "03") and row labels are letters
        // from A. They are set for every possible dimension and situation, not just those in the
        // grid.
        for (int d = 1; d <= MaxDimensions; ++d)
            layout.ColumnLabels[d] = QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
        for (int s = 1; s <= MaxSituations; ++s)
            layout.RowLabels[s] = QString(QChar(u'A' + s - 1));
        layout.MissingMark = MissingMark;
        return layout;
    }

    std::unique_ptr<TResultFormatClass> Make(TResultFormatKind kind, int decimals = 0)
    {
        return CreateResultFormat(kind, Layout(), decimals, Characters);
    }

    // Marks the first count items of a dimension as resource items (character 1); the rest stay 0,
    // deficit.
    void SetResourceItems(int dimension, int count)
    {
        for (int item = 1; item <= count; ++item)
            Characters[dimension][item] = 1;
    }

    // Grid coordinates, as the format speaks of them.
    void SetCell(int row, int column, float value) { Matrix[row - 1][column - 1] = value; }
};

// Two decimals apply to values, not labels: -0.5 prints -0.50 and an untouched cell prints 0.00.
// Grid row 1 column 1 shows Sum whatever its value, and the Empty at (3, 4) prints <>.
TEST_F(ResultFormatTest, BaseCellTextsShowHeadingsLabelsAndValues)
{
    SetCell(3, 4, Empty);
    SetCell(1, 2, -0.5f);
    SetCell(2, 2, 3.0f);
    const auto format = Make(TResultFormatKind::Standard, 2);
    const struct {
        int row, column;
        const char* text;
    } cases[] = {
        {1, 1, "Sum"}, {0, 0, ""},    {0, 1, ""},   {1, 0, ""},      {2, 0, "A"},    {7, 0, "F"},
        {0, 2, "01"},  {0, 18, "17"}, {3, 4, "<>"}, {1, 2, "-0.50"}, {2, 2, "3.00"}, {4, 5, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format->getCell(c.row, c.column).toStdString(), c.text) << c.row << "," << c.column;
}

// formatCell applies a printf-style format to the same cell and leaves the Sum corner as text.
TEST_F(ResultFormatTest, DecimalsAndOtherNumberFormats)
{
    SetCell(2, 2, 3.4f);
    SetCell(2, 3, 0.123456f);
    const auto format = Make(TResultFormatKind::Standard, 0);
    EXPECT_EQ(format->getCell(2, 2).toStdString(), "3");
    EXPECT_EQ(format->formatCell(2, 3, QStringLiteral("%.3g")).toStdString(), "0.123");
    EXPECT_EQ(format->formatCell(1, 1, QStringLiteral("%.3g")).toStdString(), "Sum");
}

// Compares resource items with the others among the first ItemCount. Exactly half gives 0, fewer
// gives 1 and more gives 2: 2 of 4 gives 0, 1 of 3 gives 1, and 2 of 3 or 1 of 1 give 2. Zero
// items give 1.
TEST_F(ResultFormatTest, BalanceCodesFollowTheShareOfResourceItems)
{
    const struct {
        int items, resourceItems, code;
    } cases[] = {
        {4, 0, 1}, {4, 1, 1}, {4, 2, 0}, {4, 3, 2}, {4, 4, 2}, {3, 1, 1}, {3, 2, 2}, {1, 1, 2}, {0, 0, 1},
    };
    for (const auto& c : cases) {
        Characters = {};
        ItemCount = c.items;
        SetResourceItems(5, c.resourceItems);
        // Items beyond the item count do not count.
        Characters[5][c.items + 1] = 1;
        EXPECT_EQ(Make(TResultFormatKind::Standard)->getDimensionBalance(5), c.code)
            << c.resourceItems << " of " << c.items;
    }
}

// Dimension d sits in grid column d + 1, and its balance colours the whole column, heading and
// values: olive when balanced, green for resources, black for deficits. The sum row and sum
// column, with their headings, are maroon.
TEST_F(ResultFormatTest, BaseColoursMarkSumsAndDimensionBalance)
{
    SetResourceItems(3, 2);  // balanced: grid column 4
    SetResourceItems(4, 3);  // resource: grid column 5
    const auto format = Make(TResultFormatKind::Standard);
    const struct {
        int row, column;
        TColor color;
    } cases[] = {
        {0, 0, ColorBlack}, {0, 1, ColorMaroon}, {3, 1, ColorMaroon}, {1, 2, ColorMaroon},
        {0, 2, ColorBlack}, {3, 2, ColorBlack},  {0, 4, ColorOlive},  {1, 4, ColorOlive},
        {5, 4, ColorOlive}, {0, 5, ColorGreen},  {1, 5, ColorGreen},  {6, 5, ColorGreen},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format->getCellColor(c.row, c.column), c.color) << c.row << "," << c.column;
    EXPECT_EQ(format->getCellColorHtml(0, 5).toStdString(), "#008000");
    EXPECT_EQ(format->getCellColorHtml(1, 2).toStdString(), "#800000");
}

// In these kinds the sum heading loses its maroon while the dimension headings keep their balance
// colours.
TEST_F(ResultFormatTest, KindsColourHeadingsByBalanceOnly)
{
    SetResourceItems(3, 2);
    SetResourceItems(4, 3);
    for (TResultFormatKind kind : {TResultFormatKind::TWert, TResultFormatKind::Ssw, TResultFormatKind::Effekt,
                                   TResultFormatKind::SswB, TResultFormatKind::IcrSig, TResultFormatKind::IcrTWert}) {
        const auto format = Make(kind);
        EXPECT_EQ(format->getCellColor(0, 1), ColorBlack);
        EXPECT_EQ(format->getCellColor(0, 2), ColorBlack);
        EXPECT_EQ(format->getCellColor(0, 4), ColorOlive);
        EXPECT_EQ(format->getCellColor(0, 5), ColorGreen);
        EXPECT_EQ(format->getCellColor(3, 0), ColorBlack);
    }
}

// One value case: kind, decimals, the value written to grid cell (3, 4), and the expected text and
// colour.
struct ValueCase {
    TResultFormatKind kind;
    int decimals;
    float value;
    const char* text;
    TColor color;
};

// Lets gtest name a failing case by kind and value instead of printing raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << "kind " << static_cast<int>(c.kind) << ", value " << c.value;
}

class ValueRuleTest : public ResultFormatTest, public ::testing::WithParamInterface<ValueCase> {};

// The value sits at grid cell (3, 4), above the diagonal of the square tables.
TEST_P(ValueRuleTest, TextAndColourOfAValueCell)
{
    const ValueCase& c = GetParam();
    SetCell(3, 4, c.value);
    const auto format = Make(c.kind, c.decimals);
    EXPECT_EQ(format->getCell(3, 4).toStdString(), c.text);
    EXPECT_EQ(format->getCellColor(3, 4), c.color);
}

using K = TResultFormatKind;
// TWert colours by the stored value, not the printed one: 59.99 prints 60 with no decimals but
// stays silver, and an Empty cell is red. With no decimals, Ssw and IcrSig leave small values
// blank in maroon (Ssw 0.5 and -0.4, IcrSig 0.3) and print the rest rounded, red or blue by sign.
// With two decimals IcrSig shows 0.30. Effekt and SswB are red above 0, maroon at 0 and blue
// below, while Sit and Profil stay black.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ValueRuleTest,
    ::testing::Values(
        ValueCase{K::TWert, 0, 60.0f, "60", ColorRed}, ValueCase{K::TWert, 0, 40.0f, "40", ColorBlue},
        ValueCase{K::TWert, 2, 40.01f, "40.01", ColorSilver}, ValueCase{K::TWert, 0, 59.99f, "60", ColorSilver},
        ValueCase{K::TWert, 0, Empty, "<>", ColorRed}, ValueCase{K::IcrTWert, 0, 60.0f, "60", ColorRed},
        ValueCase{K::IcrTWert, 0, 40.0f, "40", ColorBlue}, ValueCase{K::IcrTWert, 2, 40.01f, "40.01", ColorSilver},
        ValueCase{K::Ssw, 0, 0.5f, "", ColorMaroon}, ValueCase{K::Ssw, 0, 1.5f, "2", ColorRed},
        ValueCase{K::Ssw, 0, -0.4f, "", ColorMaroon}, ValueCase{K::Ssw, 0, -0.6f, "-1", ColorBlue},
        ValueCase{K::Ssw, 0, Empty, "<>", ColorRed}, ValueCase{K::SswPrePost, 0, 2.4f, "2", ColorRed},
        ValueCase{K::IcrSig, 0, 0.3f, "", ColorMaroon}, ValueCase{K::IcrSig, 0, 1.2f, "1", ColorRed},
        ValueCase{K::IcrSig, 0, -1.5f, "-2", ColorBlue}, ValueCase{K::IcrSig, 2, 0.3f, "0.30", ColorMaroon},
        ValueCase{K::Effekt, 2, 0.001f, "0.00", ColorRed}, ValueCase{K::Effekt, 2, 0.0f, "0.00", ColorMaroon},
        ValueCase{K::Effekt, 2, -0.5f, "-0.50", ColorBlue}, ValueCase{K::SswB, 2, 0.3f, "0.30", ColorRed},
        ValueCase{K::SswB, 2, 0.0f, "0.00", ColorMaroon}, ValueCase{K::SswB, 2, Empty, "<>", ColorRed},
        ValueCase{K::Sit, 2, 0.0f, "0.00", ColorBlack}, ValueCase{K::Profil, 2, 0.5f, "0.50", ColorBlack}));

// The corner keeps its Sum text but takes the kind's colour rule. Ssw blanks it at 0.4 and turns
// it red at 3, SswB turns it blue at -0.2, and Standard, TWert and Effekt stay maroon.
TEST_F(ResultFormatTest, CornerOfTheSumsFollowsEachKind)
{
    const struct {
        TResultFormatKind kind;
        float value;
        const char* text;
        TColor color;
    } cases[] = {
        {K::Standard, 0.0f, "Sum", ColorMaroon}, {K::TWert, 70.0f, "Sum", ColorMaroon},
        {K::Ssw, 0.4f, "", ColorMaroon},         {K::Ssw, 3.0f, "Sum", ColorRed},
        {K::Effekt, 0.0f, "Sum", ColorMaroon},   {K::SswB, -0.2f, "Sum", ColorBlue},
    };
    for (const auto& c : cases) {
        SetCell(1, 1, c.value);
        const auto format = Make(c.kind, 2);
        EXPECT_EQ(format->getCell(1, 1).toStdString(), c.text) << static_cast<int>(c.kind);
        EXPECT_EQ(format->getCellColor(1, 1), c.color) << static_cast<int>(c.kind);
    }
}

// With every cell 0.5, any non-blank text shows a cell is displayed. For the Icr kinds the grid is
// 19 by 19 with dimension labels on both axes, and a cell is blank when its column is at or left
// of its row.
TEST_F(ResultFormatTest, SquareTablesShowOnlyTheTriangleAboveTheDiagonal)
{
    for (auto& row : Matrix)
        row.fill(0.5f);
    SetCell(2, 3, 0.25f);
    for (TResultFormatKind kind : {K::Icr, K::IcrSig, K::IcrTWert}) {
        const auto format = Make(kind, 2);
        ASSERT_EQ(format->getRowCount(), 19);
        ASSERT_EQ(format->getColCount(), 19);
        EXPECT_EQ(format->getCell(2, 3).toStdString(), "0.25");
        EXPECT_EQ(format->getCell(0, 18).toStdString(), "17");
        EXPECT_EQ(format->getCell(18, 0).toStdString(), "17");
        EXPECT_EQ(format->getCell(2, 0).toStdString(), "01");
        EXPECT_EQ(format->getCell(0, 0).toStdString(), "");
        for (int row = 1; row < 19; ++row)
            for (int column = 1; column < 19; ++column)
                EXPECT_EQ(format->getCell(row, column).isEmpty(), column <= row) << row << "," << column;
    }
}

// Absolute maxima with nothing selected (all) and with situation 2 and dimension 5 selected (one).
// For four items, Standard gives 72 and 12 on the dimension axis and 100 and 12 on the situation
// axis. SswB's dimension maxima grow with the item count: 24/4, 36/6 and 48/8 for three, four and
// five items. Its situation maxima stay 36 and 6.
TEST_F(ResultFormatTest, AbsoluteScaleMaximaOfEachKind)
{
    const struct {
        TResultFormatKind kind;
        int items;
        double dimAll, dimOne, sitAll, sitOne;
    } cases[] = {
        {K::Standard, 4, 72, 12, 100, 12},
        {K::Signifikanzen, 4, 4, 4, 4, 4},
        {K::Korrelationen, 4, 1, 1, 1, 1},
        {K::TWert, 4, 80, 80, 80, 80},
        {K::Ssw, 4, 4, 4, 4, 4},
        {K::SswPrePost, 4, 24, 12, 36, 6},
        {K::Effekt, 4, 4, 4, 4, 4},
        {K::SswB, 4, 36, 6, 36, 6},
        {K::SswB, 5, 48, 8, 36, 6},
        {K::SswB, 3, 24, 4, 36, 6},
        {K::Sit, 4, 6, 6, 8, 8},
        {K::Icr, 4, 1, 1, 1, 1},
        {K::IcrSig, 4, 1, 1, 1, 1},
        {K::IcrTWert, 4, 1, 1, 1, 1},
        {K::Profil, 4, 1, 1, 1, 1},
        // Without items the fixed maxima would be 0; they are held at 1.
        {K::Standard, 0, 1, 1, 100, 12},
    };
    // Default parameters: no situation or dimension selected, absolute scale.
    TGraphParamClass all;
    TGraphParamClass one;
    one.SelectedSituation = 2;
    one.SelectedDimension = 5;
    for (const auto& c : cases) {
        ItemCount = c.items;
        const auto format = Make(c.kind);
        const int kind = static_cast<int>(c.kind);
        EXPECT_EQ(format->getDimensionScaleMax(all), c.dimAll) << kind << " items " << c.items;
        EXPECT_EQ(format->getDimensionScaleMax(one), c.dimOne) << kind << " items " << c.items;
        EXPECT_EQ(format->getSituationScaleMax(all), c.sitAll) << kind << " items " << c.items;
        EXPECT_EQ(format->getSituationScaleMax(one), c.sitOne) << kind << " items " << c.items;
    }
}

// Relative maxima take the largest magnitude on the line shown and are at least 1. With no
// situation selected that line is the sums row, matrix row 0, dimensions only; otherwise it is
// matrix row SelectedSituation. For situations it is the sum column from row 1 on, since
// Matrix[0][0] = 50 is ignored, or column SelectedDimension.
TEST_F(ResultFormatTest, RelativeScaleMaximaComeFromTheShownLine)
{
    TGraphParamClass params;
    params.Relative = true;
    const auto format = Make(K::TWert);

    Matrix[0][3] = 0.4f;
    Matrix[0][5] = -0.3f;
    EXPECT_EQ(format->getDimensionScaleMax(params), 1.0);
    Matrix[0][17] = -7.0f;
    Matrix[0][9] = Empty;  // an empty value counts as 1, not as its mark
    EXPECT_EQ(format->getDimensionScaleMax(params), 7.0);
    Matrix[0][0] = 50.0f;  // the sum column is not a dimension
    EXPECT_EQ(format->getDimensionScaleMax(params), 7.0);

    params.SelectedSituation = 2;
    Matrix[2][4] = 9.5f;
    EXPECT_EQ(format->getDimensionScaleMax(params), 9.5);

    Matrix[3][0] = -3.0f;
    Matrix[6][0] = 2.0f;
    EXPECT_EQ(format->getSituationScaleMax(params), 3.0);
    params.SelectedDimension = 4;
    EXPECT_EQ(format->getSituationScaleMax(params), 9.5);
}

// Bars divide a value by the scale maximum. Dimension bar 4 reads grid column 4, Matrix[0][3] =
// 36, over 72, giving 0.5. Situation bar 3 reads Matrix[2][0] = 50 over 100, and with dimension 5
// selected it reads Matrix[2][5] = 6 over 12. An Empty value draws no bar. Selections index the
// matrix directly, while bar arguments are grid coordinates.
TEST_F(ResultFormatTest, BarsAreFractionsOfTheScaleMaximum)
{
    Matrix[0][3] = 36.0f;
    Matrix[0][4] = -18.0f;
    Matrix[0][5] = Empty;
    Matrix[2][0] = 50.0f;
    Matrix[2][5] = 6.0f;
    const auto format = Make(K::Standard);
    TGraphParamClass params;
    EXPECT_DOUBLE_EQ(format->getDimensionBar(4, params), 0.5);
    EXPECT_DOUBLE_EQ(format->getDimensionBar(5, params), -0.25);
    EXPECT_DOUBLE_EQ(format->getDimensionBar(6, params), 0.0);
    EXPECT_DOUBLE_EQ(format->getSituationBar(3, params), 0.5);
    params.SelectedDimension = 5;
    EXPECT_DOUBLE_EQ(format->getSituationBar(3, params), 0.5);
    params.SelectedSituation = 2;
    EXPECT_DOUBLE_EQ(format->getDimensionBar(6, params), 0.5);

    params.Relative = true;
    params.SelectedSituation = -1;
    // 36 is the largest magnitude in the sums row, so bar 4 fills completely and -18 gives -0.5.
    EXPECT_DOUBLE_EQ(format->getDimensionBar(4, params), 1.0);
    EXPECT_DOUBLE_EQ(format->getDimensionBar(5, params), -0.5);
}

// With the setting's mark at -1, a -1 cell draws no bar but prints -1, while an Empty cell prints
// <> yet is drawn as the value Empty / 72.
TEST_F(ResultFormatTest, ChartTestsEmptinessAgainstTheSettingAndTextAgainstTheFixedMark)
{
    MissingMark = -1.0f;
    Matrix[0][3] = -1.0f;
    Matrix[0][4] = Empty;
    const auto format = Make(K::Standard);
    TGraphParamClass params;
    EXPECT_DOUBLE_EQ(format->getDimensionBar(4, params), 0.0);
    EXPECT_EQ(format->getCell(1, 4).toStdString(), "-1");
    EXPECT_DOUBLE_EQ(format->getDimensionBar(5, params), Empty / 72.0);
    EXPECT_EQ(format->getCell(1, 5).toStdString(), "<>");
}

TEST_F(ResultFormatTest, SummaryLines)
{
    Matrix[0][0] = 0.8765f;
    Matrix[7][0] = 2.26f;
    Matrix[8][0] = 0.94f;
    EXPECT_EQ(Make(K::Standard)->getSummary(),
              QStringLiteral("Ressourcen-Defizite-Quotient: 0.88  Antwortniveau: 2.3  Differenziertheit: 0.9"));
    EXPECT_EQ(Make(K::Sit)->getSummary(), Make(K::Standard)->getSummary());
    EXPECT_EQ(Make(K::Profil)->getSummary(), QStringLiteral("Gesamtähnlichkeit: 0.88"));
    EXPECT_EQ(Make(K::Icr)->getSummary(), QString());
    EXPECT_EQ(Make(K::IcrSig)->getSummary(), QString());
    EXPECT_EQ(Make(K::Standard)->getNote(), QStringLiteral("Situationskennwerte beziehen sich nur auf Defizite"));
}

// Sum cells are the sum row and sum column including their headings, but not the corner (0, 0).
// which = 1 gives the opening tag, and 0 and 2 give the closing one; other cells get no tag.
TEST_F(ResultFormatTest, SumCellsAreStrong)
{
    const auto format = Make(K::Standard);
    const struct {
        int row, column, which;
        const char* tag;
    } cases[] = {
        {1, 1, 1, "<strong>"}, {1, 5, 2, "</strong>"}, {4, 1, 0, "</strong>"}, {0, 1, 1, "<strong>"},
        {0, 0, 1, ""},         {2, 2, 1, ""},          {0, 3, 2, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format->isSumCell(c.row, c.column), *c.tag != '\0') << c.row << "," << c.column;
        EXPECT_EQ(format->getStrongTag(c.row, c.column, c.which).toStdString(), c.tag) << c.row << "," << c.column;
    }
}

// Standard yields the base class itself; the decimals each kind starts with are checked alongside.
TEST_F(ResultFormatTest, FactoryCreatesEachClassWithItsDecimals)
{
    const struct {
        TResultFormatKind kind;
        const std::type_info& type;
        int decimals;
    } cases[] = {
        {K::Standard, typeid(TResultFormatClass), 0},
        {K::Signifikanzen, typeid(TSignifikanzenFormat), 2},
        {K::Korrelationen, typeid(TKorrelationenFormat), 2},
        {K::TWert, typeid(TTWertFormat), 0},
        {K::Ssw, typeid(TSswFormat), 0},
        {K::SswPrePost, typeid(TSswPrePostFormat), 0},
        {K::Effekt, typeid(TEffektFormat), 2},
        {K::SswB, typeid(TSswBFormat), 2},
        {K::Sit, typeid(TSitFormat), 2},
        {K::Icr, typeid(TIcrFormat), 2},
        {K::IcrSig, typeid(TIcrSigFormat), 0},
        {K::IcrTWert, typeid(TIcrTWertFormat), 0},
        {K::Profil, typeid(TProfilFormat), 2},
    };
    for (const auto& c : cases) {
        const auto format = Make(c.kind);
        EXPECT_TRUE(typeid(*format) == c.type) << static_cast<int>(c.kind);
        EXPECT_EQ(StandardDecimals(c.kind), c.decimals) << static_cast<int>(c.kind);
    }
}

TEST_F(ResultFormatTest, LayoutsBeyondTheMatrixAreRefused)
{
    // Constructs directly so the refusal comes from the constructor; each layout differs from the
    // accepted fixture layout in one field.
    const auto expectRefused = [this](tpResultLayout layout) {
        try {
            TResultFormatClass format(layout, 0, Characters);
            ADD_FAILURE() << "accepted";
        } catch (const EMerlaError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("TResultFormatClass.Create: invalid layout!"));
        }
    };
    tpResultLayout layout = Layout();
    layout.Matrix = nullptr;
    expectRefused(layout);
    layout = Layout();
    layout.RowCount = 9;
    expectRefused(layout);
    layout = Layout();
    layout.ColCount = 20;
    expectRefused(layout);
    layout = Layout();
    layout.ItemCount = 21;
    expectRefused(layout);
}

TEST_F(ResultFormatTest, CellsOutsideTheGridRaiseInsteadOfReadingPastTheTables)
{
    // Rows and columns past a format's own grid raise. Row 8 is already out for the standard grid,
    // while the square grid allows row 18 and refuses 19. A selected situation of 41 makes the bar
    // raise too.
    const auto format = Make(K::Standard);
    const auto square = Make(K::Icr);
    EXPECT_THROW(format->getCell(8, 0), EMerlaError);
    EXPECT_THROW(format->getCellColor(2, 19), EMerlaError);
    EXPECT_THROW(format->getCell(-1, 2), EMerlaError);
    EXPECT_NO_THROW(square->getCell(18, 0));
    EXPECT_THROW(square->getCell(19, 0), EMerlaError);
    EXPECT_THROW(square->getCellColor(0, 19), EMerlaError);
    TGraphParamClass params;
    params.SelectedSituation = 41;
    EXPECT_THROW(format->getDimensionBar(2, params), EMerlaError);
}

// Counts gain two lines for labels and sums: 4 situations give 6 rows and 10 dimensions give 12
// columns. Column labels come from DimensionShorts by dimension number. Row labels are letters for
// all situations, so F is set although only four situations are counted.
TEST(MakeResultLayout, TakesCountsLabelsAndMissingMarkFromTheSettings)
{
    TOptionsClass options;
    options.SituationCount = 4;
    options.DimensionCount = 10;
    options.ItemCount = 5;
    options.MissingMark = -99.0f;
    options.DimensionShorts[3] = QStringLiteral("Xy");
    const tpResultMatrix matrix{};
    const tpResultLayout layout = MakeResultLayout(options, matrix);
    EXPECT_EQ(layout.RowCount, 6);
    EXPECT_EQ(layout.ColCount, 12);
    EXPECT_EQ(layout.ItemCount, 5);
    EXPECT_EQ(layout.Matrix, &matrix);
    EXPECT_EQ(layout.ColumnLabels[3], QStringLiteral("Xy"));
    EXPECT_EQ(layout.RowLabels[1], QStringLiteral("A"));
    EXPECT_EQ(layout.RowLabels[6], QStringLiteral("F"));
    EXPECT_EQ(layout.MissingMark, -99.0f);
}

}  // namespace
