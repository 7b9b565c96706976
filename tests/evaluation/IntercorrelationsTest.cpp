/*
 * Checks the correlation, correlation-test and situation-boundness evaluations of TDataClass
 * against dimension sums whose results are worked out by hand. Evaluate builds the layout from a
 * sums table, loads the sums into a fresh TDataClass and calls one evaluation through a TMethod
 * member pointer, so one helper serves every evaluation with that signature. Expected values are
 * read from fixed cells of the result matrix, including cells that should hold Missing or 0. The
 * last test fills the output before a failing call and checks that a thrown EMerlaError leaves it
 * as it was.
 */
#include "evaluation/DimensionSumsSupport.h"

#include "evaluation/FloatGuard.h"

#include <functional>
#include <vector>

namespace {

// Over the six situations dimensions 1 and 2 correlate exactly 0.9,
// dimensions 3 and 4 exactly 0.95; dimension 5 does not vary.
const TDimensionSums CorrelatedSums{
    {0, 0, 0, 1, 1, 2}, {0, 0, 0, 2, 5, 5}, {0, 0, 0, 0, 1, 1}, {0, 0, 1, 2, 5, 6}, {3, 3, 3, 3, 3, 3},
};

// Dimension 1 differs in situation 6 only; dimension 2 is low in situation 1
// and close together in the others.
const TDimensionSums BoundSums{
    {10, 10, 10, 10, 10, 16},
    {0, 10, 11, 12, 10, 11},
};

using TMethod = void (TDataClass::*)(tpResultMatrix&) const;

class IntercorrelationsTest : public DimensionSumsTest {
protected:
    // Takes the layout from the sums before the data object is built from Options, and sets the
    // sums only once it exists. The result is returned by value, so each test gets its own matrix.
    tpResultMatrix Evaluate(const TDimensionSums& sums, TMethod method)
    {
        UseLayoutOf(sums);
        TDataClass data(Options);
        SetSums(data, sums);
        tpResultMatrix out;
        (data.*method)(out);
        return out;
    }
};

}  // namespace

TEST_F(IntercorrelationsTest, CorrelatesEveryPairOfDimensionsOverTheSituations)
{
    const tpResultMatrix r = Evaluate(CorrelatedSums, &TDataClass::ComputeIntercorrelations);

    // For dimensions 1 and 2 the means are 2/3 and 2. The cross products of the deviations add to
    // 9 and the squared deviations to 10/3 and 30, so r = 9 / √(10/3 × 30) = 9 / 10 = 0.9.
    EXPECT_NEAR(r[1][2], 0.9f, 1e-6f);
    EXPECT_NEAR(r[2][1], 0.9f, 1e-6f);
    EXPECT_NEAR(r[3][4], 0.95f, 1e-6f);
    EXPECT_NEAR(r[4][3], 0.95f, 1e-6f);
    for (int d = 1; d <= 4; ++d)
        EXPECT_NEAR(r[d][d], 1.0f, 1e-6f) << d;
    // A dimension without variation correlates 0, with itself as well.
    for (int d = 1; d <= 5; ++d) {
        EXPECT_EQ(r[5][d], 0.0f) << d;
        EXPECT_EQ(r[d][5], 0.0f) << d;
    }
    // Row and column 0, and row 6 (one past the five dimensions), are expected to stay Missing
    // across columns 0 to 17.
    for (int d = 0; d <= 17; ++d) {
        EXPECT_EQ(r[0][d], Missing) << d;
        EXPECT_EQ(r[d][0], Missing) << d;
        EXPECT_EQ(r[6][d], Missing) << d;
    }
}

TEST_F(IntercorrelationsTest, TestLevelsFollowFisherZTimesRootOfSituationsMinusThree)
{
    const tpResultMatrix levels = Evaluate(CorrelatedSums, &TDataClass::ComputeIntercorrelationTest);

    // 0.9 gives z × √3 ≈ 2.55 (level 1 with 4 degrees of freedom), 0.95
    // about 3.17 (level 2); a perfect correlation is clamped and reaches 4.
    struct Cell {
        int Row, Column;
        float Level;
    };
    const std::vector<Cell> expected{
        {1, 2, 1},        {2, 1, 1},       {3, 4, 2},       {4, 3, 2}, {1, 1, 4},   {5, 5, 0}, {1, 5, 0},
        {0, 0, Missing},  {0, 3, Missing}, {3, 0, Missing}, {6, 1, 0}, {17, 17, 0},  // below the dimension rows: not
                                                                                     // tested
        {18, 1, Missing},
    };
    // Rows 6 to 17 hold 0 in the test levels, though the correlation matrix holds Missing in row
    // 6; from row 18 on the level is Missing.
    for (const Cell& cell : expected)
        EXPECT_EQ(levels[cell.Row][cell.Column], cell.Level) << cell.Row << "," << cell.Column;
}

TEST_F(IntercorrelationsTest, SituationBoundnessIsTheMeanAbsoluteDifferenceToTheOtherSituations)
{
    UseLayoutOf(BoundSums);
    TDataClass data(Options);
    SetSums(data, BoundSums);
    tpResultMatrix q;
    data.ComputeSituationBoundness(q);

    // Dimension 1: situations 1 to 5 each differ only from situation 6, by 6, which gives 6 / 5 =
    // 1.2. Situation 6 differs by 6 from all five and gives 6. Row 0 averages the six values: (5 ×
    // 1.2 + 6) / 6 = 2.
    for (int s = 1; s <= 5; ++s)
        EXPECT_FLOAT_EQ(q[s][1], 1.2f) << s;
    EXPECT_FLOAT_EQ(q[6][1], 6.0f);
    EXPECT_FLOAT_EQ(q[0][1], 2.0f);
    // Dimension 2, situation 1: (10 + 11 + 12 + 10 + 11) / 5 = 10.8. The six situation values
    // 10.8, 2.8, 2.8, 3.6, 2.8 and 2.8 average 25.6 / 6 = 64/15.
    EXPECT_FLOAT_EQ(q[1][2], 10.8f);
    EXPECT_FLOAT_EQ(q[0][2], 64.0f / 15.0f);
    // Column 0: the mean over both dimensions and the five other situations.
    EXPECT_FLOAT_EQ(q[1][0], 6.0f);
    // Situation 1 gives (1.2 + 10.8) / 2 = 6 and situation 6 gives (6 + 2.8) / 2 = 4.4.
    EXPECT_FLOAT_EQ(q[6][0], 4.4f);
    // The RDQ and the criteria rows are the raw scores'.
    for (const auto& [row, column] : std::vector<std::pair<int, int>>{{0, 0}, {7, 0}, {8, 0}, {8, 3}})
        EXPECT_EQ(q[row][column], data.RawScores()[row][column]) << row << "," << column;
    // Column 3 lies past the two dimensions and holds 0; row 18 is Missing.
    EXPECT_EQ(q[1][3], 0.0f);
    EXPECT_EQ(q[18][0], Missing);
}

TEST_F(IntercorrelationsTest, SituationBoundnessTestJudgesEachPartWithItsOwnDegreesOfFreedom)
{
    const tpResultMatrix levels = Evaluate(BoundSums, &TDataClass::ComputeSituationBoundnessTest);

    // (1, 2): t ≈ 12.9 with 5 df; (1, 0): t ≈ 3.20 with 10 df (2 with 5);
    // (6, 1): every difference is the same, no spread, t := 0.
    struct Cell {
        int Row, Column;
        float Level;
    };
    // Only row 1 column 2 and row 1 column 0 reach a level. The diagonal, row 0 and the
    // spread-free row 6 are expected to give 0.
    const std::vector<Cell> expected{
        {1, 2, 4}, {1, 0, 3}, {1, 1, 0}, {6, 1, 0}, {2, 2, 0}, {0, 1, 0}, {0, 2, 0}, {6, 0, 0}, {1, 3, 0},
    };
    for (const Cell& cell : expected)
        EXPECT_EQ(levels[cell.Row][cell.Column], cell.Level) << cell.Row << "," << cell.Column;
}

TEST_F(IntercorrelationsTest, EqualSumsInAllSituationsAreNotBoundAtAll)
{
    // Within each dimension every situation has the same sum, so every absolute difference is 0,
    // including for the all-zero dimension 3. The corner [0][0] is not checked.
    const TDimensionSums flat{{4, 4, 4, 4, 4, 4}, {9, 9, 9, 9, 9, 9}, {0, 0, 0, 0, 0, 0}};
    for (TMethod method : {&TDataClass::ComputeSituationBoundness, &TDataClass::ComputeSituationBoundnessTest}) {
        const tpResultMatrix out = Evaluate(flat, method);
        for (int s = 0; s <= 6; ++s)
            for (int d = 0; d <= 3; ++d)
                if (s != 0 || d != 0)
                    EXPECT_EQ(out[s][d], 0.0f) << s << "," << d;
    }
}

TEST_F(IntercorrelationsTest, TooFewSituationsStopWithTheFloatingPointMessage)
{
    struct Case {
        const char* Name;
        TMethod Method;
        std::vector<int> Sums;
        QString Message;
    };
    const std::vector<Case> cases{
        {"correlation of one situation", &TDataClass::ComputeIntercorrelations, {1}, InvalidFloatOperationMessage},
        {"test with three situations", &TDataClass::ComputeIntercorrelationTest, {1, 2, 4}, FloatDivisionByZeroMessage},
        {"test with two situations", &TDataClass::ComputeIntercorrelationTest, {1, 2}, InvalidFloatOperationMessage},
        {"boundness of one situation", &TDataClass::ComputeSituationBoundness, {1}, InvalidFloatOperationMessage},
        {"boundness test, two situations",
         &TDataClass::ComputeSituationBoundnessTest,
         {1, 2},
         InvalidFloatOperationMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The same sums serve both dimensions, so only the number of situations, the length of
        // Sums, varies between cases. For the test, n − 3 is 0 with three situations and −1 with
        // two, and the expected messages pair these with division by zero and an invalid
        // operation.
        const TDimensionSums sums{c.Sums, c.Sums};
        UseLayoutOf(sums);
        TDataClass data(Options);
        SetSums(data, sums);
        tpResultMatrix out;
        // Every cell is marked with −1, so the checks after the catch show that the failed call
        // wrote nothing to out.
        FillMatrix(out, -1.0f);
        try {
            (data.*c.Method)(out);
            ADD_FAILURE() << "no error";
        } catch (const EMerlaError& error) {
            EXPECT_EQ(error.Message(), c.Message);
        }
        // Nothing of the failed evaluation is kept.
        EXPECT_EQ(out[1][1], -1.0f);
        EXPECT_EQ(out[0][0], -1.0f);
    }
}
