/*
 * Runs the "evaluate" command end to end and checks the JSON it prints: result keys, formats,
 * matrix shape, grid and colour tables, and the error messages that end a call. Each test goes
 * through the fixture's Run, usually with the case 007mpre.itm and one or more --run steps that
 * are executed in order within one call. Helpers turn a result object into a matrix of doubles and
 * derive expected T-values from raw scores. With these, a later step of a call can be checked
 * against an earlier step of the same call, or against a separate call. The pre/post tests chain a
 * difference, the residual correction and T-values on top of the compare files.
 */
#include "cli/CliTestSupport.h"

#include <QRegularExpression>

#include <cmath>
#include <vector>

namespace {

// Cell value the output uses for an empty cell. Comparisons skip cells that hold it, and the
// printed output must write it as a bare integer.
constexpr double Missing = 56789;

using TMatrix = std::vector<std::vector<double>>;

// Reads the "matrix" field of one result as rows of doubles. A missing field gives an empty
// matrix, and a non-numeric cell becomes 0.
TMatrix MatrixOf(const QJsonObject& result)
{
    TMatrix matrix;
    for (const QJsonValue& row : result["matrix"].toArray()) {
        matrix.emplace_back();
        for (const QJsonValue& cell : row.toArray())
            matrix.back().push_back(cell.toDouble());
    }
    return matrix;
}

// The "results" array of the run's JSON, with one entry per --run in the order the steps were
// given.
QJsonArray Results(const TCliRun& run) { return run.Json()["results"].toArray(); }

// The T-value of a norm file whose means are all 5 and deviations all 2.
double TValue(double raw) { return std::nearbyint((raw - 5) * 10 / 2 + 50); }

class CliEvaluateTest : public CliTest {
protected:
    // Passed ahead of the --run steps of every pre/post test, so that steps 100 to 157 find the
    // later case, norms and correlations they need.
    const QStringList PrePostFiles{"--compare-files", "007mpost.itm,tr_pre.mea,to_post.mea,tr_rel.cor"};

    // Every call evaluates the case 007mpre.itm; the given arguments are appended after the case.
    TCliRun Evaluate(const QStringList& arguments) const
    {
        return Run(QStringList{"evaluate", "--case", "007mpre.itm"} + arguments);
    }

    // Evaluates a case alone with step 0 and returns its raw-score matrix, so that chained results
    // can be checked against scores computed in a separate call.
    TMatrix RawScoresOf(const QString& file) const
    {
        const TCliRun run = Run({"evaluate", "--case", file, "--run", "0"});
        EXPECT_CLI_OK(run);
        return MatrixOf(Results(run)[0].toObject());
    }
};

}  // namespace

// A relative norm path such as tw_norm.mea is looked up in the data directory.
TEST_F(CliEvaluateTest, SeveralRunsInOneCallWithAPathInTheDataDirectory)
{
    const TCliRun run = Evaluate({"--run", "0", "--run", "1:tw_norm.mea", "--run", "9"});
    EXPECT_CLI_OK(run);
    const QJsonObject document = run.Json();
    // QJsonObject::keys() returns the keys sorted, so the list must be in alphabetical order and
    // not in the order they were written.
    EXPECT_EQ(document.keys(), QStringList({"errors", "results"}));
    EXPECT_TRUE(document["errors"].toArray().isEmpty());
    const QJsonArray results = document["results"].toArray();
    ASSERT_EQ(results.size(), 3);

    struct Expected {
        int Evaluation;
        const char* Format;
        int Decimals;
        bool Square;
    };
    // Evaluation 9 is the only square table and the only one with two decimals.
    const std::vector<Expected> expected{
        {0, "TResultFormatClass", 0, false}, {1, "TTWertFormat", 0, false}, {9, "TIcrFormat", 2, true}};
    const QRegularExpression colour(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const QJsonObject result = results[k].toObject();
        EXPECT_EQ(result.keys(), QStringList({"colors", "decimals", "evaluation", "format", "grid", "hasAdditionalData",
                                              "matrix", "square", "summary"}));
        EXPECT_EQ(result["evaluation"].toInt(), expected[k].Evaluation);
        EXPECT_EQ(result["format"].toString(), QString::fromLatin1(expected[k].Format));
        EXPECT_EQ(result["decimals"].toInt(), expected[k].Decimals);
        EXPECT_EQ(result["square"].toBool(), expected[k].Square);
        EXPECT_TRUE(result["summary"].isString());
        EXPECT_TRUE(result["hasAdditionalData"].toBool());  // the case has criteria and questionnaires

        const TMatrix matrix = MatrixOf(result);
        // Every evaluation yields the same 41 by 18 matrix, whatever its format.
        ASSERT_EQ(matrix.size(), 41u);
        for (const auto& row : matrix)
            ASSERT_EQ(row.size(), 18u);
        // Two situations and three dimensions, each with its sum line; the
        // square table has a row per dimension.
        const QJsonArray grid = result["grid"].toArray();
        const QJsonArray colours = result["colors"].toArray();
        const int rows = expected[k].Square ? 5 : 4;
        ASSERT_EQ(grid.size(), rows);
        ASSERT_EQ(colours.size(), rows);
        for (int r = 0; r < rows; ++r) {
            ASSERT_EQ(grid[r].toArray().size(), 5);
            ASSERT_EQ(colours[r].toArray().size(), 5);
            for (const QJsonValue& cell : colours[r].toArray())
                EXPECT_TRUE(colour.match(cell.toString()).hasMatch()) << cell.toString().toStdString();
        }
    }

    // The T-values are those of the raw scores of the same call.
    const TMatrix raw = MatrixOf(results[0].toObject());
    // Comes from the norm step 1:tw_norm.mea in the same call as the raw scores in results[0].
    const TMatrix t = MatrixOf(results[1].toObject());
    int compared = 0;
    // Only the first 18 rows are compared, for example a raw 9 must give a T-value of 70.
    for (int r = 0; r <= 17; ++r)
        for (int c = 0; c <= 17; ++c)
            if (raw[r][c] != Missing) {
                // Worked example: a raw score of 36 gives (36 − 5) × 10 / 2 + 50 = 205.
                EXPECT_EQ(t[r][c], TValue(raw[r][c])) << r << "," << c;
                ++compared;
            }
    // Keeps the test from passing on a matrix in which almost every cell is missing.
    EXPECT_GT(compared, 6);
    // Unanswered items enter the sums as 9; columns beyond the dimensions stay empty.
    EXPECT_EQ(raw[1][3], 36);
    // Column 4 lies beyond the three dimensions, so it stays missing in the raw scores and in the
    // T-values alike.
    EXPECT_EQ(raw[1][4], Missing);
    EXPECT_EQ(t[1][4], Missing);
    // Checks the printed text rather than the parsed JSON, because parsing would hide whether
    // 56789 was written with a decimal part.
    EXPECT_TRUE(run.Out.contains(",56789,")) << "missing cells are written as 56789";
    EXPECT_FALSE(run.Out.contains("56789.0"));
}

TEST_F(CliEvaluateTest, AbsolutePathsAreTakenAsTheyStand)
{
    const TCliRun relative = Evaluate({"--run", "1:tw_norm.mea"});
    // DataFile yields the full path of the same file, so both calls must print identical bytes.
    const TCliRun absolute = Evaluate({"--run", "1:" + DataFile(QStringLiteral("tw_norm.mea"))});
    EXPECT_CLI_OK(absolute);
    EXPECT_EQ(absolute.Out, relative.Out);
}

TEST_F(CliEvaluateTest, PrePostChainOfDifferenceCorrectionAndTValues)
{
    // Raw scores of each measurement come from separate calls, independent of the chained call
    // below.
    const TMatrix pre = RawScoresOf(QStringLiteral("007mpre.itm"));
    const TMatrix post = RawScoresOf(QStringLiteral("007mpost.itm"));

    // Step 100 forms the difference to the later case, 150 corrects it, and 152 turns the
    // corrected values into T-values; each step works on the result of the one before.
    const TCliRun run =
        Evaluate(PrePostFiles + QStringList{"--run", "100:007mpost.itm", "--run", "150", "--run", "152:tw_norm.mea"});
    EXPECT_CLI_OK(run);
    const QJsonArray results = Results(run);
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0].toObject()["format"].toString(), QStringLiteral("TResultFormatClass"));
    EXPECT_EQ(results[1].toObject()["format"].toString(), QStringLiteral("TResultFormatClass"));
    EXPECT_EQ(results[2].toObject()["format"].toString(), QStringLiteral("TTWertFormat"));

    const TMatrix difference = MatrixOf(results[0].toObject());
    const TMatrix corrected = MatrixOf(results[1].toObject());
    const TMatrix t = MatrixOf(results[2].toObject());
    // Rows 1 to 2 and columns 1 to 2 are the situation and dimension cells.
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c) {
            SCOPED_TRACE(testing::Message() << r << "," << c);
            EXPECT_EQ(difference[r][c], post[r][c] - pre[r][c]);
            // Rel 0.8, equal deviations: diff − (Mpost − pre) × 0.2
            EXPECT_NEAR(corrected[r][c], difference[r][c] - (6 - pre[r][c]) * 0.2, 1e-5);
            // The T-values are those of the corrected differences.
            EXPECT_EQ(t[r][c], TValue(corrected[r][c]));
        }

    // The other case as the earlier measurement turns the signs.
    const TCliRun earlier = Evaluate({"--pre", "--run", "100:007mpost.itm"});
    // With --pre the case given to --run 100 is taken as the earlier measurement, so the
    // difference is pre minus post.
    EXPECT_CLI_OK(earlier);
    const TMatrix reversed = MatrixOf(Results(earlier)[0].toObject());
    EXPECT_EQ(reversed[1][1], -difference[1][1]);
    // Guards the sign check, since a zero difference would equal its own negation.
    EXPECT_NE(difference[1][1], 0);
}

TEST_F(CliEvaluateTest, PreconditionsOfThePrePostStepsEndTheCall)
{
    struct Case {
        const char* Name;
        QStringList Runs;
        QString Message;
    };
    // Shared message for steps that the chosen evaluation method does not offer.
    const QString notAvailable =
        QStringLiteral("Diese Berechnung steht in der gewählten Auswertungsmethode nicht zur Verfügung.");
    // Each case pairs a sequence of steps with the exact message that must end the call.
    const std::vector<Case> cases{
        {"152 without 150",
         {"--run", "100:007mpost.itm", "--run", "152:tw_norm.mea"},
         QStringLiteral("Bitte führen Sie zuerst die Residualkorrektur durch!")},
        {"156 without 155",
         {"--run", "100:007mpost.itm", "--run", "156"},
         QStringLiteral("Bitte berechnen Sie zuerst die Effektstärke nach Steyer!")},
        {"a new difference after 150",
         {"--run", "100:007mpost.itm", "--run", "150", "--run", "103:007mpost.itm", "--run", "152:tw_norm.mea"},
         QStringLiteral("Bitte führen Sie zuerst die Residualkorrektur durch!")},
        {"153 for KLA", {"--run", "102:007mpost.itm", "--run", "153"}, notAvailable},
        {"157 for intercorrelations", {"--run", "109:007mpost.itm", "--run", "157:tw_norm.mea"}, notAvailable},
        {"a step without a comparison",
         {"--run", "0", "--run", "150"},
         QStringLiteral("Bitte führen Sie zuerst einen Datenvergleich durch!")},
        {"154",
         {"--run", "0", "--run", "154"},
         QStringLiteral("Die gewählte Methode Nr. 154 ist nicht implementiert!")},
        {"a missing norm file",
         {"--run", "1:tw_fehlt.mea"},
         QStringLiteral("Die Datei %1 kann nicht gelesen werden (die Datei ist nicht vorhanden).")
             .arg(DataFile(QStringLiteral("tw_fehlt.mea")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // PrePostFiles comes first, so that every failure arises from the order or kind of steps
        // and not from missing compare files.
        EXPECT_CLI_FAILS(Evaluate(PrePostFiles + c.Runs), c.Message);
    }
    // The allowed counterparts run.
    EXPECT_CLI_OK(Evaluate(PrePostFiles
                           + QStringList{"--run", "100:007mpost.itm", "--run", "153", "--run", "155", "--run", "156",
                                         "--run", "157:tw_norm.mea"}));
}

// A case with read problems is still evaluated: the problems go into "errors", prefixed with the
// file name and the stage that failed, and step 0 still yields its result.
TEST_F(CliEvaluateTest, ReadProblemsOfTheCaseAreListed)
{
    const TCliRun run = Run({"evaluate", "--case", "099mpre.itm", "--run", "0"});
    EXPECT_CLI_OK(run);
    const QJsonArray errors = run.Json()["errors"].toArray();
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors[0].toString().startsWith(QStringLiteral("099mpre.itm -> Dateikopf lesen:")))
        << errors[0].toString().toStdString();
    EXPECT_EQ(Results(run).size(), 1);
}

TEST_F(CliEvaluateTest, ADamagedNormFileIsReportedOnStandardErrorAndTheRunGoesOn)
{
    // The .dev norm file is damaged on disk before the run, while tw_norm.mea stays intact.
    QByteArray norm = ReadData(QStringLiteral("tw_norm.dev"));
    const qsizetype row5 = norm.indexOf("Zeile 5");
    // Cuts the text just before the second 0xF5 byte after the "Zeile 5" marker. The damaged line
    // becomes the last one, ended with CRLF.
    norm.truncate(norm.indexOf("\xf5", norm.indexOf("\xf5", row5) + 1));
    WriteData(QStringLiteral("tw_norm.dev"), norm + "\r\n");

    const TCliRun run = Evaluate({"--run", "1:tw_norm.mea"});
    // The damage does not fail the call: the exit code stays 0 and the step still yields a result.
    EXPECT_EQ(run.ExitCode, 0) << run;
    EXPECT_EQ(Results(run).size(), 1);
    // The reported line position is written as "..." and not as a number.
    EXPECT_EQ(run.Message(), QStringLiteral("tw_norm.dev : Zeile ... : Die Zeile enthält nur 1 von 18 Werten."));
}
