/*
 * Tests TEvaluationToolkit: cell-wise arithmetic on result matrices, the Fisher z transform and
 * its inverse, significance levels for t and z statistics, and the paired test of answer
 * differences. The fixture sets the process-wide dimension and item counts in SetUp and restores
 * them in TearDown. Toolkit fields such as SituationCount, LastResultRow, LastResultColumn and
 * MissingMark are set per test. Outputs are mostly prefilled with -7, so a check can tell the
 * cells an operation wrote from the cells it left alone. Empty is the missing mark that a default
 * toolkit honours.
 */
#include "evaluation/FloatGuard.h"
#include "evaluation/Toolkit.h"
#include "settings/defs.h"
#include "settings/tools.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

namespace {

// Missing mark of a default toolkit: cells holding it pass through as empty, as the expectations
// below show.
constexpr float Empty = 56789.0f;

// Builds a matrix with every cell set to value through FillMatrix.
tpResultMatrix Filled(float value)
{
    tpResultMatrix matrix;
    FillMatrix(matrix, value);
    return matrix;
}

// A toolkit with the default layout; the dimension and item counts are
// process-wide, so every test puts them back.
class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SavedDimensionCount = CurrentDimensionCount;
        SavedItemCount = CurrentItemCount;
        // 17 dimensions and 4 items per cell are the layout the plain tests assume; derived
        // fixtures narrow these counts after calling this.
        CurrentDimensionCount = 17;
        CurrentItemCount = 4;
    }
    void TearDown() override
    {
        CurrentDimensionCount = SavedDimensionCount;
        CurrentItemCount = SavedItemCount;
    }

    TEvaluationToolkit Toolkit;

private:
    int SavedDimensionCount = 0;
    int SavedItemCount = 0;
};

// --- matrix arithmetic ------------------------------------------------------

TEST_F(ToolkitTest, PairOperationsComputeCellwiseAndMarkEmptyInputs)
{
    struct Case {
        const char* name;
        // Pointer to a const member taking two inputs and an output, so one table of cases drives
        // difference, quotient and product alike.
        void (TEvaluationToolkit::*operation)(const tpResultMatrix&, const tpResultMatrix&, tpResultMatrix&) const;
        float a, b, expected;
    };
    // An empty input makes the result empty; a divisor of 0 gives 0 instead of an infinity, but an
    // empty numerator still gives Empty.
    const std::vector<Case> cases{
        {"difference", &TEvaluationToolkit::MatrixDifference, 5.5f, 2.0f, 3.5f},
        {"difference, a empty", &TEvaluationToolkit::MatrixDifference, Empty, 2.0f, Empty},
        {"difference, b empty", &TEvaluationToolkit::MatrixDifference, 5.5f, Empty, Empty},
        {"quotient", &TEvaluationToolkit::MatrixQuotient, 3.0f, 4.0f, 0.75f},
        {"quotient by zero", &TEvaluationToolkit::MatrixQuotient, 3.0f, 0.0f, 0.0f},
        {"quotient by zero, a empty", &TEvaluationToolkit::MatrixQuotient, Empty, 0.0f, Empty},
        {"quotient, b empty", &TEvaluationToolkit::MatrixQuotient, 3.0f, Empty, Empty},
        {"product", &TEvaluationToolkit::MatrixProduct, -1.5f, 4.0f, -6.0f},
        {"product, b empty", &TEvaluationToolkit::MatrixProduct, -1.5f, Empty, Empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tpResultMatrix a = Filled(c.a);
        const tpResultMatrix b = Filled(c.b);
        tpResultMatrix out = Filled(-7.0f);
        (Toolkit.*c.operation)(a, b, out);
        EXPECT_EQ(out[0][0], c.expected);
        EXPECT_EQ(out[17][17], c.expected);

        // The same matrix is passed as first input and as output, to check that aliasing still
        // gives the expected cell.
        tpResultMatrix inPlace = a;
        (Toolkit.*c.operation)(inPlace, b, inPlace);
        EXPECT_EQ(inPlace[9][4], c.expected);
    }
}

TEST_F(ToolkitTest, ScalarOperationsLeaveEmptyCellsAlone)
{
    struct Case {
        const char* name;
        void (TEvaluationToolkit::*operation)(tpResultMatrix&, float) const;
        float x, expected;
    };
    // From the fill of 4: 4 * 2.5 = 10, 4 + (-1.5) = 2.5 and 4 / 8 = 0.5, while the cell at (3, 5)
    // holding Empty is skipped.
    const std::vector<Case> cases{
        {"scale", &TEvaluationToolkit::MatrixScale, 2.5f, 10.0f},
        {"shift", &TEvaluationToolkit::MatrixShift, -1.5f, 2.5f},
        {"divide", &TEvaluationToolkit::MatrixDivide, 8.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tpResultMatrix m = Filled(4.0f);
        m[3][5] = Empty;
        (Toolkit.*c.operation)(m, c.x);
        EXPECT_EQ(m[0][0], c.expected);
        EXPECT_EQ(m[17][17], c.expected);
        EXPECT_EQ(m[3][5], Empty);
    }
}

TEST_F(ToolkitTest, OperationsStayInsideTheUsedRegionAndFollowTheMissingMark)
{
    // Only rows 0 to 8 and columns 0 to 10 are shifted, so (9, 0) and (0, 11) keep 2; with
    // MissingMark -1, the cell holding -1 is skipped and Empty is shifted like any number.
    Toolkit.LastResultRow = 8;
    Toolkit.LastResultColumn = 10;
    Toolkit.MissingMark = -1.0f;
    tpResultMatrix m = Filled(2.0f);
    m[1][1] = -1.0f;
    m[2][2] = Empty;  // an ordinary number under another missing mark
    Toolkit.MatrixShift(m, 1.0f);
    EXPECT_EQ(m[1][1], -1.0f);
    EXPECT_EQ(m[2][2], Empty + 1.0f);
    EXPECT_EQ(m[8][10], 3.0f);
    EXPECT_EQ(m[9][0], 2.0f);
    EXPECT_EQ(m[0][11], 2.0f);
}

// --- Fisher's z -----------------------------------------------------------------

TEST_F(ToolkitTest, FisherZClampsPerfectCorrelationsAndInverseRestoresThem)
{
    // Perfect correlations are clamped to a finite z near 6.1, and 0.5 gives atanh(0.5) = 0.5493;
    // the inverse maps the clamped values back to exactly ±1, and 0 stays 0 both ways.
    tpResultMatrix m = Filled(0.0f);
    m[1][1] = 1.0f;
    m[1][2] = -1.0f;
    m[1][3] = 0.5f;
    m[1][4] = 1.5f;  // beyond a correlation, treated as perfect
    m[1][5] = Empty;

    Toolkit.FisherZ(m);
    EXPECT_NEAR(m[1][1], 6.1033f, 1e-3f);
    EXPECT_NEAR(m[1][2], -6.1033f, 1e-3f);
    EXPECT_NEAR(m[1][3], 0.549306f, 1e-6f);
    EXPECT_EQ(m[1][4], m[1][1]);
    EXPECT_EQ(m[1][5], Empty);
    EXPECT_EQ(m[0][0], 0.0f);

    Toolkit.InverseFisherZ(m);
    EXPECT_EQ(m[1][1], 1.0f);
    EXPECT_EQ(m[1][2], -1.0f);
    EXPECT_NEAR(m[1][3], 0.5f, 1e-6f);
    EXPECT_EQ(m[1][4], 1.0f);
    EXPECT_EQ(m[1][5], Empty);
    EXPECT_EQ(m[0][0], 0.0f);
}

TEST_F(ToolkitTest, InverseFisherZKeepsCorrelationsShortOfPerfect)
{
    tpResultMatrix m = Filled(0.0f);
    m[0][1] = 4.9f;  // r = 0.99989 stays
    m[0][2] = 5.0f;  // r = 0.99991 is shown as perfect
    m[0][3] = -5.0f;
    // The switch to ±1 lies between z 4.9 and z 5.0, on the negative side as well.
    Toolkit.InverseFisherZ(m);
    EXPECT_NEAR(m[0][1], 0.99989f, 1e-5f);
    EXPECT_LT(m[0][1], 1.0f);
    EXPECT_EQ(m[0][2], 1.0f);
    EXPECT_EQ(m[0][3], -1.0f);
}

// --- significance levels ----------------------------------------------------------

struct TLevelCase {
    // Degrees of freedom passed to SignificanceLevels; the statistic goes into cell (2, 3), and
    // expected is the level read back from that cell.
    int df;
    float statistic;
    float expected;
};

// Lets gtest print a failing parameter as its df, statistic and expected level.
std::ostream& operator<<(std::ostream& stream, const TLevelCase& c)
{
    return stream << "df " << c.df << ", t " << c.statistic << " -> " << c.expected;
}

class StudentLevels : public ToolkitTest, public ::testing::WithParamInterface<TLevelCase> {};

TEST_P(StudentLevels, CountTheCriticalValuesReached)
{
    const TLevelCase& c = GetParam();
    tpResultMatrix t = Filled(0.0f);
    // The level's sign follows the statistic: -5 at df 4 passes 2.13, 2.78 and 4.6 but not 8.61,
    // giving -3.
    t[2][3] = c.statistic;
    tpResultMatrix out;
    Toolkit.SignificanceLevels(t, out, c.df);
    EXPECT_EQ(out[2][3], c.expected);
}

// A statistic equal to a critical value reaches it, as 2.78 at df 4 shows; df 119 still
// interpolates while df 120 uses the normal limits, so 1.97 gives level 1 at df 119 and level 2 at
// df 120.
INSTANTIATE_TEST_SUITE_P(
    Table, StudentLevels,
    ::testing::Values(
        // df 4: 2.13, 2.78, 4.6, 8.61
        TLevelCase{4, 2.5f, 1}, TLevelCase{4, 2.78f, 2}, TLevelCase{4, -5.0f, -3}, TLevelCase{4, 8.61f, 4},
        TLevelCase{4, 0.0f, 0}, TLevelCase{4, -2.0f, 0}, TLevelCase{4, Empty, Empty}, TLevelCase{1, 700.0f, 4},
        TLevelCase{30, 3.64f, 3}, TLevelCase{30, 3.65f, 4},
        // df 35 lies halfway between 30 and 40: 1.69, 2.03, 2.725, 3.6
        TLevelCase{35, 1.689f, 0}, TLevelCase{35, 1.691f, 1}, TLevelCase{35, 2.029f, 1}, TLevelCase{35, 2.031f, 2},
        TLevelCase{35, -2.724f, -2}, TLevelCase{35, -2.726f, -3}, TLevelCase{35, 3.599f, 3}, TLevelCase{35, 3.601f, 4},
        // df 40 and df 60 end their interpolations on the table rows
        TLevelCase{40, 3.55f, 4}, TLevelCase{40, 3.549f, 3}, TLevelCase{60, 1.999f, 1}, TLevelCase{60, 2.0f, 2},
        // df 90 halfway between 60 and 120: 1.665, 1.99, 2.64, 3.415
        TLevelCase{90, 3.41f, 3}, TLevelCase{90, 3.42f, 4},
        // df 120 and above use the normal limits 1.64, 1.96, 2.58, 3.29
        TLevelCase{119, 1.97f, 1}, TLevelCase{120, 1.97f, 2}, TLevelCase{120, 3.30f, 4}, TLevelCase{500, -3.30f, -4},
        // below one degree of freedom nothing is significant
        TLevelCase{0, 1000.0f, 0}, TLevelCase{-3, -1000.0f, 0}, TLevelCase{0, Empty, Empty}));

TEST_F(ToolkitTest, SignificanceLevelsCoverOnlySituationsAndDimensions)
{
    // t = 9 at df 4 passes all four bounds, so situations 0 to 4 and dimensions 0 to 10 get level
    // 4. Every other cell up to (17, 17) is set to 0 rather than left at -7, and row 18 is not
    // touched.
    Toolkit.SituationCount = 4;
    CurrentDimensionCount = 10;
    const tpResultMatrix t = Filled(9.0f);
    tpResultMatrix out = Filled(-7.0f);
    Toolkit.SignificanceLevels(t, out, 4);
    for (int row = 0; row <= 17; ++row)
        for (int column = 0; column <= 17; ++column) {
            SCOPED_TRACE(::testing::Message() << "cell " << row << ", " << column);
            EXPECT_EQ(out[row][column], row <= 4 && column <= 10 ? 4.0f : 0.0f);
        }
    EXPECT_EQ(out[18][0], -7.0f);
}

TEST_F(ToolkitTest, SignificanceLevelsMayOverwriteTheirStatistics)
{
    tpResultMatrix t = Filled(0.0f);
    t[0][0] = 2.5f;
    t[6][17] = -5.0f;
    t[1][1] = Empty;
    t[7][1] = 5.0f;
    // Statistics and output are the same matrix; row 6 is judged, while row 7 lies outside the
    // default situations and is cleared to 0 even though it holds 5.
    Toolkit.SignificanceLevels(t, t, 4);
    EXPECT_EQ(t[0][0], 1.0f);
    EXPECT_EQ(t[6][17], -3.0f);
    EXPECT_EQ(t[1][1], Empty);
    EXPECT_EQ(t[7][1], 0.0f);
}

TEST_F(ToolkitTest, ZLevelsCompareWithTheDecimalBounds)
{
    struct Case {
        float z, expected;
    };
    // The singles nearest 1.65, 2.58 and 3.03 lie just below the decimal
    // bounds and do not reach them; the single nearest 1.96 lies above.
    const std::vector<Case> cases{
        {1.96f, 2}, {-3.1f, -4}, {1.6f, 0},   {0.0f, 0},  {1.65f, 0}, {1.66f, 1},     {-1.96f, -2},
        {2.58f, 2}, {2.59f, 3},  {-2.6f, -3}, {3.03f, 3}, {3.04f, 4}, {Empty, Empty},
    };
    tpResultMatrix z = Filled(0.0f);
    // Each case gets its own column of row 1, so one call judges all of them; cells left at z 0
    // come out as level 0, as (17, 17) shows.
    for (std::size_t k = 0; k < cases.size(); ++k)
        z[1][k + 1] = cases[k].z;
    tpResultMatrix out = Filled(-7.0f);
    Toolkit.ZLevels(z, out);
    for (std::size_t k = 0; k < cases.size(); ++k)
        EXPECT_EQ(out[1][k + 1], cases[k].expected) << "z " << cases[k].z;
    EXPECT_EQ(out[17][17], 0.0f);
}

// --- paired answer test -----------------------------------------------------

// Two situations, three dimensions of three items: dimension 1 resource items,
// dimension 2 deficit items, dimension 3 two deficit items and one resource
// item. Each group is judged with its own degrees of freedom:
//   cells (3 items) df 2, column 0 (5 deficit items) df 4,
//   row 0 (2 x 3 items) df 5, cell (0, 0) (8 resource items) df 7.
class AnswerDifferencesTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // Set after the base SetUp so these narrower counts apply; the inherited TearDown still
        // restores the process-wide counts.
        Toolkit.SituationCount = 2;
        CurrentDimensionCount = 3;
        CurrentItemCount = 3;
        for (int item = 1; item <= 3; ++item) {
            // ItemIsResource is indexed by dimension, then by item, both 1-based.
            Toolkit.ItemIsResource[1][item] = 1;
            Toolkit.ItemIsResource[2][item] = 0;
            Toolkit.ItemIsResource[3][item] = item == 3;
        }
        // differences a - b per situation and dimension:
        //   situation 1:  0 -1  0 |  1  1  1 |  2  2 -2
        //   situation 2: -1 -1 -2 | -1  1 -2 |  0  2 -2
        SetItems(1, 1, {2, 1, 3}, {2, 2, 3});
        SetItems(1, 2, {3, 2, 1}, {2, 1, 0});
        SetItems(1, 3, {3, 2, 0}, {1, 0, 2});
        SetItems(2, 1, {0, 1, 1}, {1, 2, 3});
        SetItems(2, 2, {1, 3, 0}, {2, 2, 2});
        SetItems(2, 3, {2, 3, 1}, {2, 1, 3});
    }

    // Writes the three answers of one situation and dimension into A and B, 1-based by item and
    // narrowed to int8.
    void SetItems(int situation, int dimension, std::array<int, 3> first, std::array<int, 3> second)
    {
        for (int item = 1; item <= 3; ++item) {
            A[situation][dimension][item] = static_cast<std::int8_t>(first[item - 1]);
            B[situation][dimension][item] = static_cast<std::int8_t>(second[item - 1]);
        }
    }

    // Value-initialised, so every slot that SetItems does not write holds 0.
    tpAnswers A{};
    tpAnswers B{};
};

TEST_F(AnswerDifferencesTest, JudgesEveryGroupWithItsOwnDegreesOfFreedom)
{
    tpResultMatrix out = Filled(-7.0f);
    Toolkit.TestAnswerDifferences(A, B, out);

    // t values and what ItemCount - 1 = 2 degrees of freedom would have given:
    //   (0, 0): tR - tD = -3.81 - 1.66 = -5.47, df 7 -> -4 (df 2: -2)
    //   (0, 1): -2.71, df 5 -> -2 (df 2: 0)
    //   (1, 0): 5.72, df 4 -> 3 (df 2: 2)
    //   (1, 2): all differences 1, no spread: t = 10 x 1, df 2 -> 3
    //   (2, 1): -4.0, df 2 -> -1
    const std::array<std::array<float, 4>, 3> expected{{
        {-4, -2, 0, 0},
        {3, 0, 3, 0},
        {0, -1, 0, 0},
    }};
    // Every cell outside rows 0 to 2 and columns 0 to 3 must be 0, not the -7 fill, and so must
    // the cells without a significant difference.
    for (int row = 0; row <= 17; ++row)
        for (int column = 0; column <= 17; ++column) {
            SCOPED_TRACE(::testing::Message() << "cell " << row << ", " << column);
            EXPECT_EQ(out[row][column], row <= 2 && column <= 3 ? expected[row][column] : 0.0f);
        }
}

TEST_F(AnswerDifferencesTest, GroupsOfOneOrNoneAreInvalid)
{
    struct Case {
        const char* name;
        int itemCount;
        int resourceItem;  // 0: none
    };
    // One item per cell; or no resource item at all, so tR has no group.
    for (const Case& c : {Case{"one item", 1, 3}, Case{"no resource item", 3, 0}}) {
        SCOPED_TRACE(c.name);
        CurrentItemCount = c.itemCount;
        for (int dimension = 1; dimension <= 3; ++dimension)
            for (int item = 1; item <= 3; ++item)
                Toolkit.ItemIsResource[dimension][item] = dimension == 1 && item == c.resourceItem;
        tpResultMatrix out = Filled(-7.0f);
        try {
            Toolkit.TestAnswerDifferences(A, B, out);
            ADD_FAILURE() << "no error";
        } catch (const EMerlaError& error) {
            EXPECT_EQ(error.Message(), InvalidFloatOperationMessage);
        }
        EXPECT_EQ(out[0][0], -7.0f);
    }
}

}  // namespace
