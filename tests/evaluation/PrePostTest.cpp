/*
 * Tests the pre–post comparisons of TDataClass against another saved case: plain differences,
 * correlation differences, residual correction, an effect size with its levels, a pseudo t test
 * and a profile comparison. The fixture sets three dimensions of ten items, registers the test
 * directory and clears recorded messages, so a test can check at its end that nothing was
 * reported. The other measurement is saved as a case file under OtherName. Comparison result files
 * are written as 18 by 18 tables, and Files lists the other case first, then the named comparison
 * files in order. Failing calls are checked to leave a −1 filled output untouched.
 */
#include "evaluation/DimensionSumsSupport.h"

#include "evaluation/FloatGuard.h"

#include <QDir>

#include <vector>

namespace {

// Ten items per dimension, so that sums reach 30; three dimensions.
class PrePostTest : public DimensionSumsTest {
protected:
    // Name under which SaveOther stores the other measurement in the data directory.
    const QString OtherName = QStringLiteral("001mpost.itm");

    PrePostTest()
    {
        Options.DimensionCount = 3;
        Options.ItemCount = 10;
        Dir.Register();
        ClearMessages();
    }

    // Three dimensions by six situations, every cell holding sum; ten items let a sum reach 30.
    static TDimensionSums Uniform(int sum) { return TDimensionSums(3, std::vector<int>(6, sum)); }

    static tpResultMatrix Filled(float value)
    {
        tpResultMatrix m;
        FillMatrix(m, value);
        return m;
    }

    // The other measurement as a case file in the data directory (or below it).
    void SaveOther(const QString& name, const TDimensionSums& sums)
    {
        // A separate data object holds the other measurement, so the open case keeps the sums its
        // test set.
        TDataClass other(Options);
        SetSums(other, sums);
        SaveCaseAs(other, name);
    }

    // With a biographical criterion, so that loading the case finds nothing to report.
    static void SaveCaseAs(TDataClass& data, const QString& name)
    {
        SetCriterion(data, 1, "1");
        data.PersData.FileName = name;
        data.SaveCase();
    }

    void SaveOther(const TDimensionSums& sums) { SaveOther(OtherName, sums); }

    // A result file of rows 0..17 in the data directory.
    void WriteResultFile(const QString& name, const tpResultMatrix& m) const
    {
        QStringList lines{QStringLiteral("§2§x§Probe"), QString(), QString()};
        // Each of the 18 rows is a label followed by 18 values separated by §, after a header line
        // and two empty lines.
        for (int r = 0; r <= 17; ++r) {
            QString line = QStringLiteral("Zeile %1").arg(r);
            for (int c = 0; c <= 17; ++c)
                line += QStringLiteral("§") + QString::number(double(m[r][c]));
            lines << line;
        }
        Dir.Write(name, JoinOemLines(lines));
    }

    static void SetUniformAnswers(TDataClass& data, int answer)
    {
        for (int s = 1; s <= 6; ++s)
            for (int d = 1; d <= 3; ++d)
                for (int i = 1; i <= 10; ++i)
                    data.Answers[s][d][i] = std::int8_t(answer);
    }

    QStringList Files(const QStringList& compareFiles) const
    {
        // The other case file comes first and the comparison files follow in the given order. The
        // message test passes fewer files than a step requires.
        QStringList files{Dir.File(OtherName)};
        for (const QString& name : compareFiles)
            files << Dir.File(name);
        return files;
    }
};

}  // namespace

TEST_F(PrePostTest, DifferencesArePostMinusPreInBothDirections)
{
    SaveOther(Uniform(26));
    TDataClass data(Options);
    SetSums(data, Uniform(20));

    for (const bool otherIsPost : {true, false}) {
        SCOPED_TRACE(otherIsPost);
        const float sign = otherIsPost ? 1.0f : -1.0f;
        tpResultMatrix difference;
        data.ComputePrePostDifference(difference, Dir.File(OtherName), otherIsPost, 0);
        // Other 26, open 20: with the other as post each cell is 26 − 20 = 6, and with the open
        // case as post it is −6. Totals add the six situations, 6 × 6 = 36.
        EXPECT_EQ(difference[1][1], sign * 6);
        EXPECT_EQ(difference[6][3], sign * 6);
        EXPECT_EQ(difference[0][2], sign * 36);  // totals over six situations
        EXPECT_EQ(difference[18][0], Missing);
    }
    // The comparison is expected to leave the open case's raw scores unchanged.
    EXPECT_EQ(data.RawScores()[1][1], 20.0f);
    EXPECT_TRUE(RecordedMessages().isEmpty()) << RecordedMessages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PrePostTest, CorrelationsDifferOnFisherZScale)
{
    // Dimensions 1 and 2 correlate 0.5 before and 0.8 after.
    SaveOther({{0, 0, 0, 0, 0, 1}, {0, 0, 0, 1, 1, 2}, {1, 2, 3, 4, 5, 6}});
    TDataClass data(Options);
    SetSums(data, {{0, 0, 0, 0, 0, 1}, {0, 1, 2, 3, 4, 4}, {1, 2, 3, 4, 5, 6}});

    tpResultMatrix difference;
    // Before, dimension 1 {0,0,0,0,0,1} against {0,1,2,3,4,4} correlates 0.5; after, against
    // {0,0,0,1,1,2}, it correlates 0.8. atanh 0.8 ≈ 1.099 minus atanh 0.5 ≈ 0.549 leaves ≈ 0.549,
    // which is atanh 0.5 again.
    data.ComputePrePostDifference(difference, Dir.File(OtherName), true, 9);
    // tanh(atanh 0.8 − atanh 0.5) = 0.5, where the plain difference is 0.3.
    EXPECT_NEAR(difference[1][2], 0.5f, 1e-5f);
    EXPECT_NEAR(difference[2][1], 0.5f, 1e-5f);
    // The diagonal compares a dimension with itself and is 0; row and column 0 stay Missing.
    EXPECT_EQ(difference[3][3], 0.0f);
    EXPECT_EQ(difference[0][1], Missing);
    EXPECT_EQ(difference[1][0], Missing);
}

TEST_F(PrePostTest, OnlyCaseFilesOfKnownMainEvaluationsAreCompared)
{
    SaveOther(QStringLiteral("001mpost.itm"), Uniform(26));
    SaveOther(QStringLiteral("002mpost.ITM"), Uniform(26));
    Dir.Write(QStringLiteral("tw_norm.mea"), QByteArray());
    TDataClass data(Options);
    SetSums(data, Uniform(20));

    struct Case {
        const char* File;
        int Method;
        QString Error;  // empty: accepted
    };
    const std::vector<Case> cases{
        {"001mpost.itm", 0, {}},
        {"002mpost.ITM", 0, {}},
        {"001mpost.itm", 13, {}},
        {"tw_norm.mea", 0, QStringLiteral("TDataClass.PrePostAusw: Only .itm-files allowed!")},
        {"001mpost.itm", 5, QStringLiteral("TDataClass.PrePostAusw: illegal functionIdx!")},
    };
    // The extension check ignores case, so 002mpost.ITM is accepted. Method indices 0 and 13 pass,
    // 5 is rejected, and a rejected call keeps difference[1][1] at −1.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.File << " " << c.Method);
        tpResultMatrix difference = Filled(-1.0f);
        try {
            data.ComputePrePostDifference(difference, Dir.File(QString::fromLatin1(c.File)), true, c.Method);
            EXPECT_TRUE(c.Error.isEmpty());
            EXPECT_NE(difference[1][1], -1.0f);
        } catch (const EMerlaError& error) {
            EXPECT_EQ(error.Message(), c.Error);
            EXPECT_EQ(difference[1][1], -1.0f);
        }
    }
}

TEST_F(PrePostTest, OtherCaseOutsideTheDataDirectoryStopsTheComparison)
{
    QDir(Dir.Path()).mkdir(QStringLiteral("sub"));
    SaveOther(QStringLiteral("sub/") + OtherName, Uniform(26));
    TDataClass data(Options);
    SetSums(data, Uniform(20));

    // Looked for by its name in the data directory itself, where it is not.
    tpResultMatrix difference = Filled(-1.0f);
    try {
        data.ComputePrePostDifference(difference, Dir.File(QStringLiteral("sub/") + OtherName), true, 0);
        ADD_FAILURE() << "no error";
    } catch (const EMerlaError& error) {
        // The message names only the bare file name and the data directory in native separators.
        EXPECT_EQ(error.Message(), QStringLiteral("Die Datei 001mpost.itm ist im Datenverzeichnis %1 nicht vorhanden.")
                                       .arg(QDir::toNativeSeparators(Dir.Path())));
    }
    EXPECT_EQ(difference[1][1], -1.0f);
}

TEST_F(PrePostTest, ResidualCorrectionRemovesTheRegressionToThePostMean)
{
    struct Case {
        const char* Name;
        bool OtherIsPost;
        float Reliability, PreDeviation, PostDeviation, PostMean;
        float Expected;
    };
    // pre 20, post 26: diff − (Mpost − pre) × (1 − Rel × Spost / Spre)
    const std::vector<Case> cases{
        {"Rel 1, equal deviations: unchanged", true, 1.0f, 5, 5, 24, 6},
        {"Rel 0: post − Mpost", true, 0.0f, 5, 5, 24, 2},
        {"open case is post", false, 0.0f, 5, 5, 24, 2},
        {"Rel × Spost / Spre = 1", true, 0.5f, 5, 10, 24, 6},
        {"Spre 0: quotient 0", true, 1.0f, 0, 5, 24, 2},
        {"empty post mean", true, 1.0f, 5, 5, Missing, Missing},
    };
    // Rel 0: 6 − (24 − 20) × (1 − 0) = 2. Rel 0.5 with Spost 10 and Spre 5 gives 0.5 × 10 / 5 = 1,
    // so the correction term vanishes and 6 remains. Spre 0 makes the quotient 0, which gives 2 as
    // with Rel 0. A Missing post mean comes through as Missing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The other case takes 26 as post or 20 as pre, and the open case the other value, so post
        // − pre is 6 in every case.
        SaveOther(Uniform(c.OtherIsPost ? 26 : 20));
        TDataClass data(Options);
        SetSums(data, Uniform(c.OtherIsPost ? 20 : 26));
        // Only the deviations of the pre means are read: no "tr_pre.mea".
        WriteResultFile(QStringLiteral("tr_pre.dev"), Filled(c.PreDeviation));
        WriteResultFile(QStringLiteral("to_post.mea"), Filled(c.PostMean));
        WriteResultFile(QStringLiteral("to_post.dev"), Filled(c.PostDeviation));
        WriteResultFile(QStringLiteral("tr_rel.cor"), Filled(c.Reliability));

        tpResultMatrix difference;
        data.ComputePrePostDifference(difference, Dir.File(OtherName), c.OtherIsPost, 0);
        tpResultMatrix corrected;
        data.ComputeResidualCorrection(corrected, difference, c.OtherIsPost, QLatin1Char('t'),
                                       Files({"tr_pre.mea", "to_post.mea", "tr_rel.cor"}));
        EXPECT_FLOAT_EQ(corrected[1][1], c.Expected);
        EXPECT_FLOAT_EQ(corrected[4][2], c.Expected);
    }
    EXPECT_TRUE(RecordedMessages().isEmpty()) << RecordedMessages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PrePostTest, SteyerEffectSizeAndItsLevels)
{
    // Mpre 20, Spre 5, Rel 0.8, pre 20: ((post − 20) − 0.8 × 0) / 5.
    WriteResultFile(QStringLiteral("tr_pre.mea"), Filled(20));
    WriteResultFile(QStringLiteral("tr_pre.dev"), Filled(5));
    WriteResultFile(QStringLiteral("tr_rel.cor"), Filled(0.8f));
    struct Case {
        int Post;
        bool OtherIsPost;
        float Effect, Level;
    };
    const std::vector<Case> cases{{26, true, 1.2f, 0}, {30, true, 2.0f, 2}, {30, false, 2.0f, 2}};
    // Effect (post − 20) / 5: post 26 gives 1.2 and post 30 gives 2.0. ZLevels is expected to map
    // 1.2 to level 0 and 2.0 to level 2, whichever case is post.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Post << " " << c.OtherIsPost);
        SaveOther(Uniform(c.OtherIsPost ? c.Post : 20));
        TDataClass data(Options);
        SetSums(data, Uniform(c.OtherIsPost ? 20 : c.Post));

        tpResultMatrix effects;
        data.ComputeSteyerEffectSize(effects, Files({"tr_pre.mea", "tr_rel.cor"}), c.OtherIsPost, QLatin1Char('t'));
        EXPECT_FLOAT_EQ(effects[1][1], c.Effect);
        EXPECT_FLOAT_EQ(effects[6][3], c.Effect);
        tpResultMatrix levels;
        data.ZLevels(effects, levels);
        EXPECT_EQ(levels[1][1], c.Level);
    }
}

TEST_F(PrePostTest, PseudoTTestsTheItemAnswersPostAgainstPre)
{
    // Half of the items are deficit items, so every part of the test has items.
    for (auto& dimension : Options.ItemIsResource)
        for (int i = 6; i <= 10; ++i)
            dimension[i] = 0;
    // The other case answers 2 in every item and the open case 1, so each item difference is
    // exactly 1 in size.
    TDataClass other(Options);
    SetUniformAnswers(other, 2);
    SaveCaseAs(other, OtherName);
    TDataClass data(Options);
    SetUniformAnswers(data, 1);

    // Every difference is ±1 without spread: t = ±10, level ±4 everywhere
    // except the R − D contrast, which is 0.
    for (const bool otherIsPost : {true, false}) {
        SCOPED_TRACE(otherIsPost);
        const float sign = otherIsPost ? 1.0f : -1.0f;
        tpResultMatrix levels;
        data.ComputePseudoT(levels, Files({}), otherIsPost);
        EXPECT_EQ(levels[1][1], sign * 4);
        EXPECT_EQ(levels[0][2], sign * 4);
        EXPECT_EQ(levels[3][0], sign * 4);
        EXPECT_EQ(levels[0][0], 0.0f);
    }
    // The pseudo t test leaves the open case's answers as they were.
    EXPECT_EQ(data.Answers[1][1][1], 1);
}

TEST_F(PrePostTest, ProfileOfTheDifferencesFromAResultFileOrACaseFile)
{
    SaveOther({std::vector<int>(6, 12), std::vector<int>(6, 15), std::vector<int>(6, 20)});
    TDataClass data(Options);
    SetSums(data, Uniform(10));
    tpResultMatrix difference;
    data.ComputePrePostDifference(difference, Dir.File(OtherName), true, 0);

    // Both profiles rise with the differences 2, 5, 10 over the dimensions;
    // a case file is read from where it lies, here below the data directory.
    tpResultMatrix profile = Filled(Missing);
    // The differences are 12 − 10, 15 − 10 and 20 − 10, that is 2, 5 and 10. The profile d² gives
    // 1, 4 and 9, each one less, so it correlates 1 with the differences, as does the case file's
    // 2, 5 and 10.
    for (int s = 0; s <= 6; ++s)
        for (int d = 1; d <= 3; ++d)
            profile[s][d] = float(d * d);
    WriteResultFile(QStringLiteral("td_stichprobe.mea"), profile);
    QDir(Dir.Path()).mkdir(QStringLiteral("sub"));
    SaveOther(QStringLiteral("sub/002mprofil.itm"),
              {std::vector<int>(6, 2), std::vector<int>(6, 5), std::vector<int>(6, 10)});

    for (const QString& name : {QStringLiteral("td_stichprobe.mea"), QStringLiteral("sub/002mprofil.itm")}) {
        SCOPED_TRACE(name.toStdString());
        tpResultMatrix r;
        data.ComputePrePostProfile(r, difference, Dir.File(name));
        EXPECT_NEAR(r[1][0], 1.0f, 1e-6f);
        EXPECT_NEAR(r[0][0], 1.0f, 1e-6f);
        EXPECT_EQ(r[0][1], 0.0f);  // no change over the situations
    }
    EXPECT_TRUE(RecordedMessages().isEmpty()) << RecordedMessages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PrePostTest, StepsWithoutTheirComparisonFilesStopWithAMessage)
{
    SaveOther(Uniform(26));
    TDataClass data(Options);
    SetSums(data, Uniform(20));
    const tpResultMatrix difference = Filled(6);
    tpResultMatrix out = Filled(-1.0f);
    const QString message = QStringLiteral("Für diese Berechnung sind nicht alle Vergleichsdateien ausgewählt.");
    try {
        data.ComputeResidualCorrection(out, difference, true, QLatin1Char('t'), Files({"tr_pre.mea"}));
        ADD_FAILURE() << "no error";
    } catch (const EMerlaError& error) {
        EXPECT_EQ(error.Message(), message);
    }
    try {
        data.ComputeSteyerEffectSize(out, QStringList(), true, QLatin1Char('t'));
        ADD_FAILURE() << "no error";
    } catch (const EMerlaError& error) {
        EXPECT_EQ(error.Message(), message);
    }
    EXPECT_EQ(out[1][1], -1.0f);
}
