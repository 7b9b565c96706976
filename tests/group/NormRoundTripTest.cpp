/*
 * Builds norm files from generated cases with PlanNorms and WriteNorms, then checks how the
 * evaluation and the comparison-file listing use them. The first test redoes every T-value by hand
 * from the score matrices of the very cases the norms came from, so the formula, the missing-value
 * rules and the rounding are checked together. The second pairs pre and post cases by their file
 * tags and checks that each pre/post norm file is found by its mask and feeds the difference and
 * correction evaluations. Both tests require that no message was recorded.
 */
#include "group/GroupTestSupport.h"

#include "evaluation/Dispatcher.h"
#include "group/NormBuilder.h"

#include <cmath>

namespace {

// Norms built from generated cases, then the T-values of a further case
// against them, worked out by hand from the same cases.
TEST_F(GroupTest, TValuesAgainstBuiltNormsEqualAHandComputation)
{
    SaveCases(5, QStringLiteral("n"));
    TDataClass selection(Options);
    TGroupRun run;
    run.Selected = SelectCaseFiles(selection, run.Errors);
    // The short name "rund" reappears as the suffix of the norm files, such as tw_rund.mea, and
    // the long name reappears in their caption "Rundlauf (n = 5)".
    const TNormPlan plan = PlanNorms(Options, run, {QStringLiteral("rund"), QStringLiteral("Rundlauf")});
    WriteNorms(Dir.Path(), plan, false);

    // The hand computation takes the scores of exactly the cases the selection handed to
    // PlanNorms, so both sides work from the same sample.
    std::vector<tpResultMatrix> sample;
    for (const QString& name : run.Selected)
        sample.push_back(ScoresOf(name));
    ASSERT_EQ(sample.size(), 5u);

    // The further case joins the directory only now.
    SaveCase({QStringLiteral("100wneu.itm"), 17, 2, QDate(1975, 3, 4), QDate(2022, 9, 9)});
    TDataClass data(Options);
    data.LoadCase(QStringLiteral("100wneu.itm"));
    data.ScoreCase();
    TEvaluationDispatcher dispatcher(data, Options);
    const TEvaluationResult result = dispatcher.RunEvaluation(1, Dir.File(QStringLiteral("tw_rund.mea")));
    const tpResultMatrix& t = *result.Matrix;

    int compared = 0;
    // Every cell of an 18 by 18 matrix, indices 0 to 17, is compared.
    for (int r = 0; r <= 17; ++r)
        for (int c = 0; c <= 17; ++c) {
            std::vector<float> values;
            for (const tpResultMatrix& m : sample)
                if (m[r][c] != Options.MissingMark)
                    values.push_back(m[r][c]);
            const float x = data.RawScores()[r][c];
            long double sum = 0;
            for (const float v : values)
                sum += v;
            // An empty cell gets mean 0 only to avoid dividing by zero; with fewer than two values
            // the cell is expected as missing anyway.
            const long double mean = values.empty() ? 0 : sum / values.size();
            long double squares = 0;
            for (const float v : values)
                squares += (v - mean) * (v - mean);
            const float m = float(mean);
            // Sample standard deviation with n - 1: values 8 and 12 give mean 10 and s = sqrt(8 /
            // 1), about 2.83.
            const float s = values.size() < 2 ? 0 : float(std::sqrt(squares / (values.size() - 1)));
            if (values.size() < 2 || s == 0 || x == Options.MissingMark) {
                EXPECT_EQ(t[r][c], Options.MissingMark) << r << "," << c;
                continue;
            }
            // T = 50 + 10 (x - m) / s, with m first cut to float; x = 12, m = 10, s = 4 gives 55.
            const float unrounded = float((static_cast<long double>(x) - m) * 10 / s + 50);
            // The comparison is exact, so the hand value must round the same way as the
            // evaluation.
            EXPECT_EQ(t[r][c], float(RoundHalfEven(unrounded))) << r << "," << c;
            ++compared;
        }
    // Every situation-by-dimension cell and the sums had a spread.
    EXPECT_GE(compared, 3 * 4 + 4 + 3 + 3);

    // The results window lists the files under their description.
    TCaseListItems items;
    // ListComparisonFiles returns the number of matching files and fills items; SubItems[0]
    // carries the full path of the file.
    EXPECT_EQ(data.ListComparisonFiles(items, QStringLiteral("tw_*.mea")), 1);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].Caption, QStringLiteral("Rundlauf (n = 5)"));
    EXPECT_EQ(items[0].SubItems.value(0), Dir.File(QStringLiteral("tw_rund.mea")));
    // The same norm run also writes files matching sw_*.mea and ic_*.mea, each listed once under
    // the same caption.
    for (const QString& pattern : {"sw_*.mea", "ic_*.mea"}) {
        items.clear();
        EXPECT_EQ(data.ListComparisonFiles(items, pattern), 1) << pattern.toStdString();
        EXPECT_EQ(items.value(0).Caption, QStringLiteral("Rundlauf (n = 5)"));
    }
    EXPECT_TRUE(RecordedMessages().isEmpty()) << RecordedMessages().join('\n').toStdString();
}

// Pre/post norms are found by the masks of the pre/post panel and serve its
// steps: T-values of the differences and the residual correction.
TEST_F(GroupTest, PrePostNormsServeThePrePostSteps)
{
    // Each pair shares its zero-padded number, so n = 1 gives 001mt1.itm and 001mt2.itm; the tags
    // t1 and t2 given to PlanNorms tell the two measurements apart, and the caption later confirms
    // four pairs.
    for (int n = 1; n <= 4; ++n) {
        SaveCase({QStringLiteral("%1mt1.itm").arg(n, 3, 10, QLatin1Char('0')), n});
        SaveCase({QStringLiteral("%1mt2.itm").arg(n, 3, 10, QLatin1Char('0')), 3 * n + 1});
    }
    TDataClass selection(Options);
    TGroupRun run;
    run.Selected = SelectCaseFiles(selection, run.Errors);
    WriteNorms(Dir.Path(),
               PlanNorms(Options, run,
                         {QStringLiteral("pp"), QStringLiteral("Therapie"), false, QStringLiteral("t1"),
                          QStringLiteral("t2")}),
               false);

    TDataClass data(Options);
    // Each of the five letters is put before each of the four masks, so "t" + "?_*.cor" gives
    // t?_*.cor, which matches tc_pp.cor; all twenty listings must find exactly one file.
    for (const QChar letter : {u't', u'k', u's', u'i', u'g'})
        for (const QString& mask : {QStringLiteral("r_*.mea"), QStringLiteral("o_*.mea"), QStringLiteral("d_*.mea"),
                                    QStringLiteral("?_*.cor")}) {
            TCaseListItems items;
            EXPECT_EQ(data.ListComparisonFiles(items, letter + mask), 1) << QString(letter + mask).toStdString();
            EXPECT_EQ(items.value(0).Caption, QStringLiteral("Therapie (n = 4 Paare)"));
        }

    data.LoadCase(QStringLiteral("001mt1.itm"));
    data.ScoreCase();
    TEvaluationDispatcher dispatcher(data, Options);
    // The post case is compared first on this dispatcher; the difference T-values and then the
    // correction are asked for afterwards on the same dispatcher, with the tr, to and tc norm
    // files appended to CompareFiles before the correction.
    dispatcher.OtherIsPost = true;
    dispatcher.CompareFiles = {Dir.File(QStringLiteral("001mt2.itm"))};
    dispatcher.RunEvaluation(100, Dir.File(QStringLiteral("001mt2.itm")));
    const TEvaluationResult tValues = dispatcher.RunEvaluation(151, Dir.File(QStringLiteral("td_pp.mea")));
    // Only one cell is checked for a value: the test proves the norms are usable here, not the
    // numbers.
    EXPECT_NE((*tValues.Matrix)[1][1], Options.MissingMark);
    dispatcher.CompareFiles << Dir.File(QStringLiteral("tr_pp.mea")) << Dir.File(QStringLiteral("to_pp.mea"))
                            << Dir.File(QStringLiteral("tc_pp.cor"));
    const TEvaluationResult corrected = dispatcher.RunEvaluation(150, Dir.File(QStringLiteral("tc_pp.cor")));
    EXPECT_NE((*corrected.Matrix)[1][1], Options.MissingMark);
    EXPECT_TRUE(RecordedMessages().isEmpty()) << RecordedMessages().join('\n').toStdString();
}

}  // namespace
