/*
 * Tests the strengths and weaknesses evaluations: deviations from the case means, step counts in
 * units of a factor times the spread, differences against a matrix of ones, and floor and ceiling
 * marks. Profiles are given as cell sums that SetCell spreads over the items, between ClearCase
 * and ScoreCase. Tests change Options, including deficit dimensions through MakeDeficit, before
 * building the data object from them. Options persists across the cases of a test, so a loop
 * resets what earlier cases changed.
 */
#include "case/CaseTestSupport.h"

#include <algorithm>
#include <vector>

namespace {

constexpr float Missing = 56789.0f;

// The small layout of CaseTest (2 situations, 3 dimensions, 4 items, all
// resource items) unless a test says otherwise.
class StrengthsWeaknessesTest : public CaseTest {
protected:
    // Answers of one cell adding up to sum (as absolute values).
    static void SetCell(TDataClass& data, int s, int d, int sum)
    {
        // Greedy fill: each item takes up to 3 of what is left, so 10 over four items gives 3, 3,
        // 3, 1. A sum above 3 times the item count is cut off, and later items get 0.
        for (int i = 1; i <= CurrentItemCount; ++i) {
            const int answer = std::min(3, sum);
            data.Answers[s][d][i] = std::int8_t(answer);
            sum -= answer;
        }
    }

    static void SetProfile(TDataClass& data, const std::vector<std::vector<int>>& cells)
    {
        // The case is cleared first, so cells not listed keep the cleared answers. Scoring comes
        // last so the evaluations see the new sums.
        data.ClearCase();
        for (int s = 1; s <= int(cells.size()); ++s)
            for (int d = 1; d <= int(cells[s - 1].size()); ++d)
                SetCell(data, s, d, cells[s - 1][d - 1]);
        data.ScoreCase();
    }

    static void AnswerAll(TDataClass& data, int answer)
    {
        data.ClearCase();
        for (int s = 1; s <= data.GetSituationCount(); ++s)
            for (int d = 1; d <= CurrentDimensionCount; ++d)
                for (int i = 1; i <= CurrentItemCount; ++i)
                    data.Answers[s][d][i] = std::int8_t(answer);
        data.ScoreCase();
    }

    void MakeDeficit(int dimension) { Options.ItemIsResource[dimension].fill(0); }
};

}  // namespace

TEST_F(StrengthsWeaknessesTest, DeviationsFromTheCaseMeans)
{
    MakeDeficit(3);
    TDataClass data(Options);
    SetProfile(data, {{4, 8, 12}, {0, 8, 4}});
    tpResultMatrix out;
    data.ComputeStrengthsWeaknesses(out);

    // Answer level 36 / 6 = 6, dimension mean 12, deficit mean 8.
    const float cells[2][3] = {{-2, 2, 6}, {-6, 2, -2}};
    // The cells are 4 − 6 = −2, 8 − 6 = 2, 12 − 6 = 6 and 0 − 6 = −6, 8 − 6 = 2, 4 − 6 = −2.
    // Dimension totals are 4 − 12 = −8 and 16 − 12 = 4, and the deficit sums 12 and 4 against 8
    // give 4 and −4.
    for (int s = 1; s <= 2; ++s)
        for (int d = 1; d <= 3; ++d)
            EXPECT_EQ(out[s][d], cells[s - 1][d - 1]) << s << "," << d;
    EXPECT_EQ(out[0][1], -8);
    EXPECT_EQ(out[0][2], 4);
    EXPECT_EQ(out[1][0], 4);
    EXPECT_EQ(out[2][0], -4);
    EXPECT_EQ(out[0][0], 0.625f);  // the RDQ
    EXPECT_EQ(out[7], data.RawScores()[7]);
    EXPECT_EQ(out[8], data.RawScores()[8]);
    EXPECT_EQ(out[3][1], Missing);
    EXPECT_EQ(out[1][4], Missing);
}

TEST_F(StrengthsWeaknessesTest, StepCountsInUnitsOfTheFactorTimesTheDeviation)
{
    // Both profiles have answer level 6 and cell deviation 2.
    struct Case {
        const char* Name;
        std::vector<std::vector<int>> Profile;
        float Factor;
        float Cells[2][3];
        float Totals[3];
    };
    const std::vector<Case> cases{
        {"deviation 4 and -1, f = 1", {{10, 5, 5}, {5, 5, 6}}, 1.0f, {{2, 0, 0}, {0, 0, 0}}, {1, 0, 0}},
        {"deviation 4 and -1, f = 2", {{10, 5, 5}, {5, 5, 6}}, 2.0f, {{1, 0, 0}, {0, 0, 0}}, {0, 0, 0}},
        {"deviation 3 and -3, f = 1", {{9, 3, 5}, {7, 6, 6}}, 1.0f, {{1, -1, 0}, {0, 0, 0}}, {1, 0, 0}},
        {"deviation 3 and -3, f = 2", {{9, 3, 5}, {7, 6, 6}}, 2.0f, {{0, 0, 0}, {0, 0, 0}}, {0, 0, 0}},
    };
    // Profile 1 deviates 4, −1, −1, −1, −1 and 0 from level 6, and the squares 20 over 5 give
    // deviation 2. So 4 / (1 × 2) = 2 steps and 4 / (2 × 2) = 1. In profile 2, ±3 gives ±1.5,
    // counted as ±1 with factor 1 and 0 with factor 2, so fractions drop toward zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Options.StrengthWeaknessFactor = c.Factor;
        TDataClass data(Options);
        SetProfile(data, c.Profile);
        tpResultMatrix out;
        data.ComputeStrengthWeaknessDistribution(out);
        for (int s = 1; s <= 2; ++s)
            for (int d = 1; d <= 3; ++d)
                EXPECT_EQ(out[s][d], c.Cells[s - 1][d - 1]) << s << "," << d;
        for (int d = 1; d <= 3; ++d)
            EXPECT_EQ(out[0][d], c.Totals[d - 1]) << d;
        // No deficit items: the deficit sums have no spread.
        EXPECT_EQ(out[1][0], 99);
        EXPECT_EQ(out[2][0], 99);
        EXPECT_EQ(out[7], data.RawScores()[7]);
    }
}

TEST_F(StrengthsWeaknessesTest, EqualAnswersGiveNoDeviationAndAllSteps)
{
    TDataClass data(Options);
    AnswerAll(data, 2);
    tpResultMatrix deviations, steps;
    data.ComputeStrengthsWeaknesses(deviations);
    data.ComputeStrengthWeaknessDistribution(steps);
    // With equal answers every deviation is 0 and every step count shows 99, the value for no
    // spread; [0][0] is skipped.
    for (int s = 0; s <= 2; ++s)
        for (int d = s == 0 ? 1 : 0; d <= 3; ++d) {
            EXPECT_EQ(deviations[s][d], 0) << s << "," << d;
            EXPECT_EQ(steps[s][d], 99) << s << "," << d;
        }
}

TEST_F(StrengthsWeaknessesTest, DistributionOfASingleSituationIsAnInvalidOperation)
{
    // With one situation the distribution is expected to fail with the invalid floating point
    // operation message.
    Options.SituationCount = 1;
    TDataClass data(Options);
    SetProfile(data, {{1, 2, 3}});
    tpResultMatrix out;
    EXPECT_EQ(MerlaErrorOf([&] { data.ComputeStrengthWeaknessDistribution(out); }),
              QStringLiteral("Ungültige Gleitkommaoperation"));
}

TEST_F(StrengthsWeaknessesTest, OnesMatrixDifferencesTestTheAnswersAgainstOne)
{
    MakeDeficit(3);
    struct Case {
        const char* Name;
        bool Bipolar;
        int Answer;
        float Cell, Total, Deficit;
    };
    const std::vector<Case> cases{
        {"answers 1", false, 1, 0, 0, 0},
        {"answers 1, bipolar", true, 1, 0, 0, 0},
        // Every difference 1 without spread: t = 10.
        {"answers 2", false, 2, 3, 4, 3},
    };
    // Answers of 1 equal the ones matrix and give 0. Answers of 2 differ by 1 everywhere and give
    // level 3 in cells, 4 in dimension totals and 3 in the deficit column.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Options.Bipolar = c.Bipolar;
        TDataClass data(Options);
        AnswerAll(data, c.Answer);
        tpResultMatrix out;
        data.ComputeOnesMatrixDifferences(out);
        EXPECT_EQ(out[1][1], c.Cell);
        EXPECT_EQ(out[2][3], c.Cell);
        EXPECT_EQ(out[0][2], c.Total);
        EXPECT_EQ(out[1][0], c.Deficit);
        EXPECT_EQ(out[0][0], 0);  // resource and deficit items alike
    }

    // With no deficit item left, the same call is expected to fail with the invalid floating point
    // operation message.
    Options.ItemIsResource[3].fill(1);
    TDataClass allResource(Options);
    AnswerAll(allResource, 1);
    tpResultMatrix out;
    EXPECT_EQ(MerlaErrorOf([&] { allResource.ComputeOnesMatrixDifferences(out); }),
              QStringLiteral("Ungültige Gleitkommaoperation"));
}

TEST_F(StrengthsWeaknessesTest, FloorAndCeilingMarks)
{
    // Six situations with equal cells, so a dimension total is 6 × its cell.
    struct Case {
        const char* Name;
        bool Bipolar;
        std::vector<int> DeficitDimensions;
        std::vector<int> CellSums;  // absolute answers; deficit sums turn negative in bipolar mode
        std::vector<float> CellMarks;
        std::vector<float> TotalMarks;
        float DeficitMark;
    };
    const std::vector<Case> cases{
        {"unipolar", false, {1}, {12, 11, 10, 9, 2, 1, 0}, {3, 2, 1, 0, -1, -2, -3}, {3, 2, 1, 0, -1, -2, -3}, 3},
        {"bipolar", true, {3, 4, 5}, {6, 4, 4, 6, 12, 12}, {3, 1, -1, -3, -3, 3}, {0, 0, 0, 0, -3, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Options.SituationCount = 6;
        // Each cell sum becomes its own dimension, so the dimension count follows the list.
        Options.DimensionCount = int(c.CellSums.size());
        Options.Bipolar = c.Bipolar;
        // Every dimension is reset to resource items, because Options still holds the previous
        // case's deficit dimensions.
        for (int d = 1; d <= 17; ++d)
            Options.ItemIsResource[d].fill(1);
        for (int d : c.DeficitDimensions)
            MakeDeficit(d);
        TDataClass data(Options);
        SetProfile(data, std::vector<std::vector<int>>(6, c.CellSums));
        tpResultMatrix out;
        data.ComputeFloorCeilingEffects(out);

        // With four items a cell reaches at most 12. In the unipolar case 12, 11 and 10 mark 3, 2
        // and 1; 2, 1 and 0 mark −1, −2 and −3; and 9 is unmarked.
        for (int d = 1; d <= Options.DimensionCount; ++d) {
            EXPECT_EQ(out[0][d], c.TotalMarks[d - 1]) << "total " << d;
            for (int s = 1; s <= 6; ++s)
                EXPECT_EQ(out[s][d], c.CellMarks[d - 1]) << s << "," << d;
        }
        EXPECT_EQ(out[1][0], c.DeficitMark);
        // Row 0 column 0 and rows 7 and 8 in column 0 are copies of the raw scores, while [7][1]
        // is Missing.
        const tpResultMatrix& m = data.RawScores();
        EXPECT_EQ(out[0][0], m[0][0]);
        EXPECT_EQ(out[7][0], m[7][0]);
        EXPECT_EQ(out[8][0], m[8][0]);
        EXPECT_EQ(out[7][1], Missing);
    }
}
