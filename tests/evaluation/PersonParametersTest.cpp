/*
 * Tests the per-item mean answers and the person discrimination on the small CaseTest layout of
 * two situations, three dimensions and four items. Answers are written directly into data.Answers,
 * and ScoreCase runs before each evaluation. The discrimination reads item difficulties from a KLA
 * file that WriteKlaFile builds in the test directory. The failure test covers both error paths: a
 * floating point error when dimension 3 has one deficit item, and a file that is not accepted as a
 * difficulties file.
 */
#include "case/CaseTestSupport.h"

#include <cmath>
#include <vector>

namespace {

// Value expected in the cells an evaluation leaves unfilled.
constexpr float Missing = 56789.0f;

// The small layout of CaseTest: 2 situations, 3 dimensions of 4 items.
class PersonParametersTest : public CaseTest {
protected:
    // Answers is indexed from item 1, so answers[0] goes to item 1, and only as many items as
    // given are written.
    static void Answer(TDataClass& data, int s, int d, const std::vector<int>& answers)
    {
        for (int i = 1; i <= int(answers.size()); ++i)
            data.Answers[s][d][i] = std::int8_t(answers[i - 1]);
    }

    // A KLA file whose items of dimension 3 have the given difficulties in
    // every situation; the other items have 1, 2, 3, 4.
    QString WriteKlaFile(const std::vector<float>& dimension3) const
    {
        // A header line and two empty lines come before the item lines, and each dimension's four
        // lines end with an empty line.
        QStringList lines{QStringLiteral("§4§frei§Probe"), QString(), QString()};
        for (int d = 1; d <= 3; ++d) {
            for (int i = 1; i <= 4; ++i) {
                // Dimension 3 takes its four values from the argument, which must hold at least
                // four entries. Every other item gets its own number as its difficulty.
                const QString value = QString::number(d == 3 ? dimension3[i - 1] : float(i));
                // Value 0, then situations A and B.
                lines << QString(57, QLatin1Char(' ')) + QStringLiteral("; 9 ; %1 ; %1").arg(value);
            }
            lines << QString();
        }
        // The returned full path is what ComputePersonDiscrimination is given.
        Dir.Write(QStringLiteral("probe.kla"), JoinOemLines(lines));
        return Dir.File(QStringLiteral("probe.kla"));
    }
};

}  // namespace

TEST_F(PersonParametersTest, MeanAnswerPerItem)
{
    Options.SituationCount = 6;
    TDataClass data(Options);
    data.ClearCase();
    for (int s = 1; s <= 6; ++s) {
        Answer(data, s, 1, {3, 3, 3, 1});  // 10
        Answer(data, s, 2, {0, 0, 0, 0});
        Answer(data, s, 3, {2, 2, 2, 2});
    }
    data.ScoreCase();
    tpResultMatrix out;
    data.ComputePersonParameters(out);

    // Each cell divides the cell sum by the item count: 10 / 4 = 2.5 for dimension 1 and 8 / 4 = 2
    // for dimension 3.
    EXPECT_EQ(out[1][1], 2.5f);
    EXPECT_EQ(out[0][1], 2.5f);  // 60 / (6 × 4)
    EXPECT_EQ(out[6][2], 0.0f);
    EXPECT_EQ(out[3][3], 2.0f);
    EXPECT_EQ(out[0][0], data.RawScores()[0][0]);
    // Column 0 of the situation rows stays Missing, while [0][0] and row 7 are copies of the raw
    // scores.
    for (int s = 1; s <= 6; ++s)
        EXPECT_EQ(out[s][0], Missing) << s;
    EXPECT_EQ(out[7], data.RawScores()[7]);
    EXPECT_EQ(out[1][4], Missing);
}

// Dimension 3 (deficit items) is answered 0, 1, 2, 3 in both situations; the
// other dimensions are answered 2 throughout and have no residuals.
TEST_F(PersonParametersTest, DiscriminationFollowsTheDifficultiesAndFlipsWithThem)
{
    // Every item of dimension 3 becomes a deficit item. Dimensions 1 and 2, answered 2 throughout,
    // are expected to give 0.
    Options.ItemIsResource[3].fill(0);
    // The expected magnitude for dimension 3 is shared by both cases. Reversing the difficulties
    // flips only the sign, in the cell, in column 0 and in row 0.
    const float cell = float(5 / std::sqrt(70.0));
    struct Case {
        const char* Name;
        std::vector<float> Difficulties;
        float Sign;
    };
    const std::vector<Case> cases{
        {"difficulties falling with the answers", {3, 2, 1, 0}, 1},
        {"reversed difficulties", {0, 1, 2, 3}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TDataClass data(Options);
        data.ClearCase();
        for (int s = 1; s <= 2; ++s) {
            Answer(data, s, 1, {2, 2, 2, 2});
            Answer(data, s, 2, {2, 2, 2, 2});
            Answer(data, s, 3, {0, 1, 2, 3});
        }
        data.ScoreCase();
        tpResultMatrix out;
        data.ComputePersonDiscrimination(out, WriteKlaFile(c.Difficulties));

        for (int s = 1; s <= 2; ++s) {
            EXPECT_NEAR(out[s][3], c.Sign * cell, 1e-6) << s;
            EXPECT_NEAR(out[s][0], c.Sign * 1.0f, 1e-6) << s;  // centred on the deficit items
            EXPECT_EQ(out[s][1], 0.0f) << s;
            EXPECT_EQ(out[s][2], 0.0f) << s;
        }
        EXPECT_NEAR(out[0][3], c.Sign * cell, 1e-6);
        EXPECT_EQ(out[0][1], 0.0f);
        EXPECT_EQ(out[0][0], data.RawScores()[0][0]);
        EXPECT_EQ(out[7], data.RawScores()[7]);
    }
}

TEST_F(PersonParametersTest, DiscriminationFailures)
{
    // With only item 1 of dimension 3 as a deficit item, the first call is expected to fail with
    // the invalid floating point operation message.
    Options.ItemIsResource[3][1] = 0;  // one deficit item per situation
    TDataClass data(Options);
    data.ClearCase();
    for (int s = 1; s <= 2; ++s)
        for (int d = 1; d <= 3; ++d)
            Answer(data, s, d, {0, 1, 2, 3});
    data.ScoreCase();
    tpResultMatrix out;
    EXPECT_EQ(MerlaErrorOf([&] {
                  data.ComputePersonDiscrimination(out, WriteKlaFile({1, 2, 3, 4}));
              }),
              QStringLiteral("Ungültige Gleitkommaoperation"));

    // The content does not form a difficulties file, and the message is expected to name the full
    // path.
    Dir.Write(QStringLiteral("falsch.kla"), "\xF5"
                                            "2\xF5"
                                            "frei\r\n");
    EXPECT_EQ(MerlaErrorOf([&] { data.ComputePersonDiscrimination(out, Dir.File(QStringLiteral("falsch.kla"))); }),
              Dir.File(QStringLiteral("falsch.kla")) + QStringLiteral(" ist keine KLA-Schwierigkeiten-Datei!"));
}
