/*
 * Tests how TDataClass standardises a source matrix into T values against norm files, correlates
 * two profiles by situation, dimension and overall, and compares a scored case with a case file or
 * with a sample's means. Each test copies its fixtures into the test directory through
 * CopyFixture, then builds a TDataClass from the shared Options. Results are read cell by cell,
 * and Missing marks the cells the code leaves empty. Failures are expected as EMerlaError, and the
 * first test also requires that no message was recorded.
 */
#include "case/CaseTestSupport.h"

#include "evaluation/FloatGuard.h"

#include <QFile>

#include <utility>
#include <vector>

namespace {

// Value the tests use for an empty cell, both in the inputs they build and in the results they
// expect.
constexpr float Missing = 56789.0f;
using TCells = std::vector<std::pair<int, int>>;

class TValuesTest : public CaseTest {
protected:
    // Copies a fixture into the test directory under a new name; the assertion ends the test if
    // the fixture cannot be opened and names that fixture in the failure.
    void CopyFixture(const QString& from, const QString& to) const
    {
        QFile file(FixturePath(from));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << from.toStdString();
        Dir.Write(to, file.readAll());
    }

    // A profile of the 2 × 3 layout: cells (s, d), the rest empty.
    static tpResultMatrix Profile(const float (&cells)[2][3])
    {
        tpResultMatrix m;
        FillMatrix(m, Missing);
        // Matrix rows and columns are 1-based here while the array is 0-based, so cells[0][0]
        // lands in m[1][1], and row 0 and column 0 stay Missing.
        for (int s = 1; s <= 2; ++s)
            for (int d = 1; d <= 3; ++d)
                m[s][d] = cells[s - 1][d - 1];
        return m;
    }
};

}  // namespace

// The norms are 15 (means) and 5 (deviations) with the exceptions the fixture
// notes; the RDQ cell compares 2 with mean 1,5 and deviation 0.5.
TEST_F(TValuesTest, TValuesStandardiseEveryCellAgainstTheNorms)
{
    ClearMessages();
    CopyFixture(QStringLiteral("comparison/tw_probe.mea"), QStringLiteral("tw_probe.mea"));
    CopyFixture(QStringLiteral("comparison/tw_probe.dev"), QStringLiteral("tw_probe.dev"));
    tpResultMatrix source;
    // With every cell at 20 and the usual norms of 15 and 5, a cell gives (20 - 15) * 10 / 5 + 50
    // = 60, the value expected for (17, 17).
    FillMatrix(source, 20.0f);
    // Against the RDQ norms this gives (2 - 1.5) * 10 / 0.5 + 50 = 60.
    source[0][0] = 2.0f;
    // Row 1 holds values for the rounding and empty cases: 16.25 gives (16.25 - 15) * 2 + 50 =
    // 52.5, 17.75 gives 55.5, and column 6 holds Missing.
    source[1] = {20, 16.25f, 17.75f, 20, 20, 20, Missing, 15.25f, 15.75f, 20, 20, 20, 20, 20, 20, 20, 20, 20};

    struct Cell {
        int Row, Column;
        float T;
    };
    const std::vector<Cell> expected{
        {0, 0, 60},       // RDQ from line 3 of both files
        {0, 1, 60},       // (20 - 15) * 10 / 5 + 50
        {1, 1, 52},       // 52.5 to the even neighbour
        {1, 2, 56},       // 55.5
        {1, 3, 0},        // deviation 0
        {1, 4, Missing},  // empty deviation
        {1, 5, Missing},  // empty mean
        {1, 6, Missing},  // empty source
        {1, 7, 50},       // 50.5
        {1, 8, 52},       // 51.5
        {2, 1, 60},       // deviation written " 5E0"
        {7, 0, Missing},  // mean not a number
        {8, 0, 90},       // empty mean field reads as 0
        {17, 17, 60},
    };
    // Any of the two files, or the name without extension, names the norms.
    for (const QString& name :
         {QStringLiteral("tw_probe.mea"), QStringLiteral("tw_probe.dev"), QStringLiteral("tw_probe")}) {
        SCOPED_TRACE(name.toStdString());
        TDataClass data(Options);
        tpResultMatrix t;
        data.ComputeTValues(t, Dir.File(name), source);
        for (const Cell& cell : expected)
            EXPECT_EQ(t[cell.Row][cell.Column], cell.T) << cell.Row << "," << cell.Column;
        EXPECT_EQ(t[18][0], Missing);
    }
    // Checked once after the loop, so none of the three name spellings may have recorded a
    // message.
    EXPECT_TRUE(RecordedMessages().isEmpty()) << RecordedMessages().join(QLatin1Char('\n')).toStdString();
}

// Only the means file is copied, so the norms are incomplete, and ComputeTValues, called here
// without a source matrix, must throw.
TEST_F(TValuesTest, MissingDeviationFileRaisesTheFileError)
{
    CopyFixture(QStringLiteral("comparison/tw_probe.mea"), QStringLiteral("tw_probe.mea"));
    TDataClass data(Options);
    tpResultMatrix t;
    EXPECT_THROW(data.ComputeTValues(t, Dir.File(QStringLiteral("tw_probe.mea"))), EMerlaError);
}

TEST_F(TValuesTest, ProfileCorrelationBySituationDimensionAndOverall)
{
    struct Case {
        const char* Name;
        float B[2][3];
        float Situation1, Situation2, Dimension1, Overall;
    };
    const float a[2][3] = {{1, 5, 9}, {4, 2, 3}};
    // A constant profile has no spread, and situation 1 then correlates as 0 instead of failing;
    // dimension 1 pairs (1, 4) with (7, 4), which run in opposite directions, hence -1.
    const std::vector<Case> cases{
        {"identical", {{1, 5, 9}, {4, 2, 3}}, 1, 1, 1, 1},
        {"mirrored", {{99, 95, 91}, {96, 98, 97}}, -1, -1, -1, -1},
        {"constant in situation 1", {{7, 7, 7}, {4, 2, 3}}, 0, 1, -1, 0.43412f},
    };
    TDataClass data(Options);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        tpResultMatrix r;
        data.ProfileCorrelation(r, Profile(a), Profile(c.B));
        EXPECT_FLOAT_EQ(r[1][0], c.Situation1);
        EXPECT_FLOAT_EQ(r[2][0], c.Situation2);
        EXPECT_FLOAT_EQ(r[0][1], c.Dimension1);
        EXPECT_NEAR(r[0][0], c.Overall, 1e-5);
        // Cells inside the profile and rows past the two situations stay Missing.
        EXPECT_EQ(r[1][1], Missing);
        EXPECT_EQ(r[7][0], Missing);
    }
}

TEST_F(TValuesTest, ProfileOfASingleSituationIsAnInvalidOperation)
{
    // One situation leaves each dimension with a single pair of values, and the call must fail
    // with the floating-point error text.
    Options.SituationCount = 1;
    TDataClass data(Options);
    tpResultMatrix r;
    try {
        data.ProfileCorrelation(r, Profile({{1, 2, 3}, {0, 0, 0}}), Profile({{3, 2, 1}, {0, 0, 0}}));
        FAIL() << "no error";
    } catch (const EMerlaError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Ungültige Gleitkommaoperation"));
    }
}

TEST_F(TValuesTest, ProfileComparisonWithACaseFileOrASampleFile)
{
    CopyFixture(QStringLiteral("case/007mpre.itm"), QStringLiteral("007mpre.itm"));
    CopyFixture(QStringLiteral("comparison/tw_probe.mea"), QStringLiteral("tw_probe.mea"));
    TDataClass data(Options);
    // The case has to be loaded and scored before it can be compared; compared with its own file,
    // every situation, dimension and overall correlation comes out as exactly 1.
    data.LoadCase(QStringLiteral("007mpre.itm"));
    data.ScoreCase();

    tpResultMatrix r;
    data.ComputeProfileComparison(r, Dir.File(QStringLiteral("007mpre.itm")));
    for (const auto& [row, column] : TCells{{1, 0}, {2, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 0}})
        EXPECT_FLOAT_EQ(r[row][column], 1.0f) << row << "," << column;

    // The sample's mean profile is flat: nothing to correlate with.
    data.ComputeProfileComparison(r, Dir.File(QStringLiteral("tw_probe.mea")));
    for (const auto& [row, column] : TCells{{1, 0}, {2, 0}, {0, 1}, {0, 0}})
        EXPECT_EQ(r[row][column], 0.0f) << row << "," << column;
}
