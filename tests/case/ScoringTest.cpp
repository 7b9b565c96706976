/*
 * Tests for TDataClass::ScoreCase and ParseCriteria, read back through the RawScores matrix. The
 * fixture sets 6 situations, 17 dimensions and 4 items, and AnswerAll gives every item the same
 * answer and fixes birth and interview dates. Each test changes Options before constructing
 * TDataClass, or calls ApplyOptions afterwards. In the matrix, rows 1..6 are per situation and row
 * 0 spans the situations. Column 0 of rows 7 and 8 holds the level, and their other columns hold
 * criteria, age and time of measurement. Rows from 9 on take questionnaire or free-criterion
 * values.
 */
#include "case/CaseTestSupport.h"

#include "extra/ZAZusatzClass.h"

namespace {

// The value the tests expect wherever a criterion or questionnaire value is absent or not a
// number.
constexpr float Missing = 56789.0f;

// Default layout (6 situations, 17 dimensions, 4 items), every item a
// resource item unless a test says otherwise.
class ScoringTest : public CaseTest {
protected:
    ScoringTest()
    {
        Options.SituationCount = 6;
        Options.DimensionCount = 17;
        Options.ItemCount = 4;
    }

    static void AnswerAll(TDataClass& data, int value)
    {
        // Clears the case first, so only the answers and dates set here are in it.
        data.ClearCase();
        for (int s = 1; s <= 6; ++s)
            for (int d = 1; d <= 17; ++d)
                for (int i = 1; i <= 4; ++i)
                    data.Answers[s][d][i] = std::int8_t(value);
        // With these dates the expected time of measurement is 2005.5041 and the age about
        // 2005.5041 - 1980.0027, near 25.50.
        data.PersData.DoB = Days(1980, 1, 1);
        data.PersData.DoI = Days(2005, 7, 1);
    }
};

}  // namespace

TEST_F(ScoringTest, SumsQuotientLevelAndDifferentiation)
{
    struct Case {
        const char* Name;
        bool DeficitDimension1;
        bool Bipolar;
        float Cell11, Cell10, Cell01, Cell00, Level;
    };
    // All answers are 2, so a dimension cell holds 4 items × 2 = 8 per situation and 48 over 6
    // situations. The level is the grand total over 6 × 17 = 102 cells: 17 × 48 / 102 = 8. In
    // bipolar mode dimension 1 counts negative: (16 × 48 − 48) / 102.
    const Case cases[] = {
        {"all resource", false, false, 8, 0, 48, 0, 8},
        {"dimension 1 deficit", true, false, 8, 8, 48, 1, 8},
        {"dimension 1 deficit, bipolar", true, true, -8, 8, -48, 1, (16 * 48 - 48) / 102.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Options.Bipolar = c.Bipolar;
        // Must be set before TDataClass is built. Here it marks all items of dimension 1 as
        // resource (1) or deficit (0).
        Options.ItemIsResource[1].fill(c.DeficitDimension1 ? 0 : 1);
        TDataClass data(Options);
        AnswerAll(data, 2);
        data.ScoreCase();
        const tpResultMatrix& m = data.RawScores();
        for (int s = 1; s <= 6; ++s) {
            EXPECT_EQ(m[s][1], c.Cell11) << s;
            EXPECT_EQ(m[s][0], c.Cell10) << s;
            EXPECT_EQ(m[s][17], 8) << s;
        }
        EXPECT_EQ(m[0][1], c.Cell01);
        EXPECT_EQ(m[0][17], 48);
        EXPECT_EQ(m[0][0], c.Cell00);
        EXPECT_FLOAT_EQ(m[7][0], c.Level);
        if (!c.Bipolar)
            EXPECT_EQ(m[8][0], 0);
    }
}

TEST_F(ScoringTest, UnansweredDeficitItemCountsNineInBipolarMode)
{
    Options.Bipolar = true;
    Options.ItemIsResource[1].fill(0);
    TDataClass data(Options);
    AnswerAll(data, 2);
    // Answer 9 in a deficit item. Below, the answers 2 are stored as −2 while 9 stays, so
    // situation 1, dimension 1 sums to 3 × (−2) + 9 = 3, and column 0 gets −3.
    data.Answers[1][1][4] = 9;
    data.ScoreCase();
    EXPECT_EQ(data.Answers[1][1][1], -2);
    EXPECT_EQ(data.Answers[1][1][4], 9);
    EXPECT_EQ(data.RawScores()[1][1], 3);
    EXPECT_EQ(data.RawScores()[1][0], -3);
}

TEST_F(ScoringTest, SingleCellStopsWithAnInvalidOperation)
{
    TDataClass data(Options);
    AnswerAll(data, 2);
    data.ScoreCase();
    // Kept to show that the failing scoring below leaves the previous results untouched.
    const tpResultMatrix before = data.RawScores();

    Options.SituationCount = 1;
    Options.DimensionCount = 1;
    data.ApplyOptions();
    try {
        data.ScoreCase();
        // Reached only if ScoreCase returns normally instead of throwing EMerlaError.
        ADD_FAILURE();
    } catch (const EMerlaError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Ungültige Gleitkommaoperation"));
    }
    EXPECT_EQ(data.RawScores(), before);
}

TEST_F(ScoringTest, CriteriaRowsWithAgeAndTimeOfMeasurement)
{
    TDataClass data(Options);
    AnswerAll(data, 2);
    data.ScoreCase();
    EXPECT_FLOAT_EQ(data.RawScores()[8][16], 2005.5041f);
    EXPECT_NEAR(data.RawScores()[8][15], 2005.5041 - 1980.0027, 1e-3);
    for (int col = 1; col <= 17; ++col) {
        // With no criterion set, row 7 and row 8 columns 1..14 stay 0. Only column 15 (age) and
        // column 16 (time) get values.
        EXPECT_EQ(data.RawScores()[7][col], 0) << col;
        if (col < 15)
            EXPECT_EQ(data.RawScores()[8][col], 0) << col;
    }

    // Criteria 1..16 go to row 7 at the same column, criteria 17 and up to row 8 at column k − 16
    // (17 → 1, 20 → 4). Text that is not a number, and criteria left unset once others are set,
    // read as Missing.
    SetCriterion(data, 1, "2");
    SetCriterion(data, 7, "2.5");
    SetCriterion(data, 17, "x");
    SetCriterion(data, 20, "3");
    data.ScoreCase();
    const tpResultMatrix& m = data.RawScores();
    EXPECT_EQ(m[7][1], 2);
    EXPECT_EQ(m[7][7], 2.5f);
    EXPECT_EQ(m[7][2], Missing);
    EXPECT_EQ(m[8][1], Missing);  // not a number
    EXPECT_EQ(m[8][4], 3);
    EXPECT_EQ(m[8][5], Missing);
    EXPECT_FLOAT_EQ(m[8][16], 2005.5041f);
    EXPECT_EQ(data.CriterionValues[7], 2.5f);
    EXPECT_EQ(data.CriterionValues[32], Missing);  // not present
}

TEST_F(ScoringTest, ParseCriteriaReadsTheAgeAsYearsAndMonths)
{
    TDataClass data(Options);
    data.ClearCase();
    const struct {
        const char* Text;
        float Value;
    } ages[] = {{"025 06", 25.5f}, {" 25 03", 25.25f}, {"025", Missing}, {"025 xx", Missing}};
    for (const auto& age : ages) {
        data.CriterionTexts[31] = QString::fromUtf8(age.Text);
        data.ParseCriteria();
        EXPECT_EQ(data.CriterionValues[31], age.Value) << age.Text;
        EXPECT_EQ(data.CriterionValues[32], 0);
    }
}

TEST_F(ScoringTest, QuestionnaireValuesGoToTheirRows)
{
    TDataClass data(Options);
    AnswerAll(data, 2);
    data.ScoreCase();
    EXPECT_TRUE(data.HasAdditionalData());       // column 0 of rows 9..17 is 0
    EXPECT_EQ(data.RawScores()[9][1], Missing);  // written from the empty PSSI
    EXPECT_EQ(data.RawScores()[9][17], 0);       // written by no questionnaire

    // Cell (row r, column c) of this table lands in matrix row 9 + c, column r + 1: (13, 0) gives
    // [9][14] and (13, 1) gives [10][14].
    data.Questionnaire(1).SetText(13, 0, QStringLiteral("12"));  // PSSI scale 14
    data.Questionnaire(1).SetText(13, 1, QStringLiteral("55"));
    data.Questionnaire(3).SetText(0, 1, QStringLiteral("48"));   // FKK SK, T-value
    data.Questionnaire(4).SetText(1, 0, QStringLiteral("101"));  // verbal intelligence
    data.Questionnaire(6).SetText(8, 0, QStringLiteral("6"));    // IPDE last scale
    TZAClass& fast = data.Questionnaire(7);
    // Switches to the second view, so the cell written next belongs to it. It lands in row 16,
    // while row 15, for the first view, stays Missing.
    fast.NextView();
    fast.SetText(0, 0, QStringLiteral("4"));  // representation 2, measure 1
    fast.ResetView();
    data.ScoreCase();
    const tpResultMatrix& m = data.RawScores();
    EXPECT_EQ(m[9][14], 12);
    EXPECT_EQ(m[10][14], 55);
    EXPECT_EQ(m[11][5], Missing);
    EXPECT_EQ(m[12][5], 48);
    EXPECT_EQ(m[9][16], 101);
    EXPECT_EQ(m[13][9], 6);
    EXPECT_EQ(m[16][1], 4);
    EXPECT_EQ(m[15][1], Missing);
}

TEST_F(ScoringTest, FreeCriteriaFillTheRowsFromRowNine)
{
    Options.FreeSlotsEnabled = true;
    Options.FreeSlotCount = 20;
    TDataClass data(Options);
    AnswerAll(data, 2);
    // Slot k (0-based) goes to row 9 + k / 18, column k % 18: slot 17 gives [9][17] = 18, slot 18
    // gives [10][0] = 19, slot 19 gives [10][1] = 20, and [10][2] stays 0.
    for (int k = 0; k < 20; ++k)
        data.FreeCriteria().SetText(k, 0, QString::number(k + 1));
    data.Questionnaire(1).SetText(0, 0, QStringLiteral("77"));  // not in force
    data.ScoreCase();
    const tpResultMatrix& m = data.RawScores();
    EXPECT_EQ(m[9][0], 1);
    EXPECT_EQ(m[9][17], 18);
    EXPECT_EQ(m[10][0], 19);
    EXPECT_EQ(m[10][1], 20);
    EXPECT_EQ(m[10][2], 0);
    EXPECT_TRUE(data.HasAdditionalData());
}
