// The six group analyses on a small generated data directory: which cases
// and values enter, the n of every result, and the statistics of the
// statistics unit applied to the right numbers.

#include "group/CsvReader.h"
#include "group/GroupTestSupport.h"

#include "group/CorrelationAnalysis.h"
#include "group/EffectSizeAnalysis.h"
#include "group/ExportTable.h"
#include "group/GroupComparison.h"
#include "group/IpsativeScores.h"
#include "group/ItemAnalysis.h"
#include "group/VarianceAnalysis.h"

#include <cmath>

namespace {

// The tolerance is relative to the expected value but never below 1e-9 absolute: for an expected
// value of 0.5 it is 1e-9, and for 1000 it is 1e-6.
void ExpectClose(double actual, double expected, const char* what)
{
    EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::abs(expected))) << what;
}

class AnalysisTest : public GroupTest {
protected:
    // Builds a run from every case file that SelectCaseFiles picks in the data directory, using a
    // new TDataClass each time; selection errors go to run.Errors.
    TGroupRun AllCases()
    {
        TDataClass data(Options);
        TGroupRun run;
        run.Selected = SelectCaseFiles(data, run.Errors);
        return run;
    }

    // Column 0 of row r of "Testergebnisse" of the named cases.
    std::vector<double> Scores(const QStringList& names, int r, int c)
    {
        // Values follow the order of names, so two calls with matching name lists give paired
        // vectors.
        std::vector<double> values;
        for (const QString& name : names)
            values.push_back(ScoresOf(name)[r][c]);
        return values;
    }

    // Finds a sample variable by its code, searching linearly.
    static int VariableIndex(const std::vector<TVariable>& variables, const QString& code)
    {
        for (std::size_t v = 0; v < variables.size(); ++v)
            if (variables[v].Code == code)
                return int(v);
        // The failure is not fatal: the test goes on, and the caller receives −1.
        ADD_FAILURE() << code.toStdString();
        return -1;
    }
};

// --- test analysis --------------------------------------------------------------------

TEST_F(AnalysisTest, ItemAnalysisAgreesWithRAndLeavesIncompleteCasesOut)
{
    SaveCases(6);
    // The seventh case has unanswered items in cell A Ag, so when incomplete cases are excluded it
    // is left out as a whole.
    SaveCase({QStringLiteral("007mpart.itm"), 7, 1, QDate(1980, 1, 1), QDate(2020, 7, 1), 2});
    const TItemAnalysis analysis = AnalyseItems(Options, AllCases(), false);
    EXPECT_EQ(analysis.Cases, 6);
    EXPECT_EQ(analysis.IncompleteLeftOut, 1);
    // Per dimension three cells and the dimension.
    ASSERT_EQ(analysis.Scales.size(), std::size_t(4 * 4));
    // Scales run by dimension: cells A, B and C, then the dimension total. Index 3 is therefore
    // "Ag gesamt", 9 is cell B of dimension 3 (2·4 + 1), and 13 is cell B of dimension 4.
    const TScaleResult& cell = analysis.Scales[0];
    EXPECT_EQ(cell.Label, QStringLiteral("A Ag"));
    EXPECT_EQ(cell.Reliability.N, 6);
    // Three items per cell; the dimension total pools the three cells into 9 items.
    EXPECT_EQ(cell.Reliability.K, 3);
    // With X the answers (seed * (2d + 1) + s * i + d * s) %% 4 of seeds 1..6:
    // alpha <- k/(k-1)*(1 - sum(apply(X,2,var))/var(rowSums(X)));
    // 1 - (1 - alpha) * qf(c(0.975, 0.025), n - 1, (n - 1) * (k - 1))
    ExpectClose(cell.Reliability.Alpha.Value, -1.5263157894736843, "alpha A Ag");
    ExpectClose(cell.Reliability.Alpha.Lower, -9.7016901091081262, "lower A Ag");
    ExpectClose(cell.Reliability.Alpha.Upper, 0.61833254476636168, "upper A Ag");
    const TScaleResult& dimension = analysis.Scales[3];
    EXPECT_EQ(dimension.Label, QStringLiteral("Ag gesamt"));
    EXPECT_EQ(dimension.Situation, 0);
    EXPECT_EQ(dimension.Reliability.K, 9);
    // Item labels of the total follow the cells in order, so index 3 is the first item of cell B.
    EXPECT_EQ(dimension.ItemLabels.value(3), QStringLiteral("B Item 1"));
    ExpectClose(dimension.Reliability.Alpha.Value, -0.52529182879377445, "alpha Ag over A..C");
    ExpectClose(dimension.Reliability.Alpha.Upper, 0.75299116575338398, "upper Ag over A..C");
    // Deficit items (dimension 4), cell B: the same as in R.
    ExpectClose(analysis.Scales[13].Reliability.Alpha.Value, 0.058823529411764497, "alpha B D4");
    // cor(X[,i], rowSums(X[,-i])) of cell B, dimension 3.
    const TScaleResult& b3 = analysis.Scales[9];
    EXPECT_EQ(b3.Label, QStringLiteral("B A-g"));
    ExpectClose(b3.Reliability.Items[1].ItemTotal, -0.5609756097560975, "item-rest r");

    // With the incomplete case: its two unanswered items of cell A Ag keep
    // it out of that cell and of dimension Ag, but not of the others.
    const TItemAnalysis all = AnalyseItems(Options, AllCases(), true);
    // With incomplete cases admitted, the seventh case enters every scale except the two that
    // contain its unanswered items.
    EXPECT_EQ(all.Cases, 7);
    EXPECT_EQ(all.Scales[0].Reliability.N, 6);
    EXPECT_EQ(all.Scales[3].Reliability.N, 6);
    EXPECT_EQ(all.Scales[1].Reliability.N, 7);
    EXPECT_EQ(all.Scales[7].Reliability.N, 7);

    // One table row per scale (16). Alpha is in column 3, with a decimal comma and three places,
    // so −1.5263 becomes "-1,526".
    const TAnalysisTable table = analysis.Table();
    EXPECT_EQ(table.Rows.size(), 16);
    EXPECT_EQ(table.Rows[0][3].Text, QStringLiteral("-1,526"));
    EXPECT_TRUE(table.Notes.contains(QStringLiteral("Wegen fehlender Antworten ausgelassen: 1 Fälle")));
    // The item table of scale 9 shows the item-rest correlation of its second item in column 4:
    // −0.561.
    EXPECT_EQ(analysis.ItemTable(9).Rows[1][4].Text, QStringLiteral("-0,561"));
}

TEST_F(AnalysisTest, TooFewCasesLeaveTheCellsEmptyWithTheirReason)
{
    // With one case no alpha can be computed. The cell stays empty and carries its reason, which
    // EmptyCellNotes lists as "label, column: reason".
    SaveCases(1);
    const TItemAnalysis analysis = AnalyseItems(Options, AllCases(), false);
    EXPECT_EQ(analysis.Scales[0].Reliability.Alpha.Missing, MissingReason::TooFewValues);
    const TAnalysisTable table = analysis.Table();
    EXPECT_EQ(table.Rows[0][3].Text, QString());
    EXPECT_EQ(table.Rows[0][3].Note, MissingReason::TooFewValues);
    EXPECT_TRUE(table.EmptyCellNotes().contains(QStringLiteral("A Ag, Alpha: weniger als 2 Werte")));
}

TEST_F(AnalysisTest, TheReliabilityFileIsFoundAndReadByThePrePostMasks)
{
    SaveCases(6);
    const TItemAnalysis analysis = AnalyseItems(Options, AllCases(), false);
    // The file name is "ta_", the group name and ".cor", and the list caption adds the n of the
    // analysis.
    const TNormFile file = ReliabilityFile(Options, analysis, QStringLiteral("klinik"));
    EXPECT_EQ(file.FileName, QStringLiteral("ta_klinik.cor"));
    WriteNormFiles(Dir.Path(), {file}, false);
    TDataClass data(Options);
    TCaseListItems items;
    data.ListComparisonFiles(items, QStringLiteral("t?_*.cor"));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].Caption, QStringLiteral("klinik (n = 6)"));
    tpResultMatrix alphas;
    data.ReadResultFile(Dir.File(file.FileName), alphas);
    // The file stores floats, so each alpha is compared after narrowing. Matrix row 0 holds the
    // dimension totals and rows 1–3 the cells A–C, with dimensions in columns 1–4: [1][1] is A Ag,
    // [2][4] is B of dimension 4, and [0][1] is the Ag total.
    EXPECT_EQ(alphas[1][1], float(analysis.Scales[0].Reliability.Alpha.Value));
    EXPECT_EQ(alphas[2][4], float(analysis.Scales[13].Reliability.Alpha.Value));
    EXPECT_EQ(alphas[0][1], float(analysis.Scales[3].Reliability.Alpha.Value));
    // Column 0, column 5 and rows past the cells hold MissingMark.
    for (const auto& [r, c] : {std::pair{0, 0}, {1, 0}, {7, 0}, {1, 5}})
        EXPECT_EQ(alphas[r][c], Options.MissingMark) << r << "," << c;
    // With the last argument false, writing the same file a second time raises an error.
    EXPECT_FALSE(MerlaErrorOf([&] { WriteNormFiles(Dir.Path(), {file}, false); }).isEmpty());
    // A group name containing a space is refused.
    EXPECT_FALSE(MerlaErrorOf([&] { ReliabilityFile(Options, analysis, QStringLiteral("a b")); }).isEmpty());
}

// --- correlations ------------------------------------------------------------------------

TEST_F(AnalysisTest, CorrelationsArePairwiseOverTheCasesWithBothValues)
{
    // Cases 6 to 9 are born 500 days apart and carry a text for criterion 6; the "viel" of case 9
    // is not a number.
    SaveCases(5);
    // A criterion in three cases only, with a text that is no number in one.
    for (const auto& [name, seed, text] :
         {std::tuple{"006mb.itm", 6, "2"}, {"007wb.itm", 7, "4"}, {"008mb.itm", 8, "5"}, {"009wb.itm", 9, "viel"}})
        SaveCase({QString::fromLatin1(name), seed, 1, QDate(1970, 1, 1).addDays(500 * seed), QDate(2020, 7, 1), 0,
                  QStringLiteral("3"), [text = QString::fromLatin1(text)](TDataClass& data) {
                      // Index 6 is the criterion whose code is K06.
                      data.CriterionTexts[6] = text;
                      data.CriterionPresent[6] = true;
                  }});
    // The last argument switches from Pearson to rank correlations, as the call with true below
    // shows.
    const TCorrelationAnalysis analysis = AnalyseCorrelations(Options, AllCases(), false, false);
    const TAnalysisSample& sample = analysis.Sample;
    EXPECT_EQ(sample.Cases.size(), std::size_t(9));
    ASSERT_EQ(analysis.Columns.size(), std::size_t(7));  // RDQ, four sums, level, differentiation
    const int age = VariableIndex(sample.Variables, QStringLiteral("age"));
    const int siblings = VariableIndex(sample.Variables, QStringLiteral("K06"));
    const int criterion1 = VariableIndex(sample.Variables, QStringLiteral("K01"));
    // Gives Rows.size() for a variable that is not a row, which the check for K07 relies on.
    const auto rowOf = [&](int v) {
        return int(std::find(analysis.Rows.begin(), analysis.Rows.end(), v) - analysis.Rows.begin());
    };
    // Age against the sum of Ag, over every case.
    const TCorrelationResult& ageAg = analysis.Cells[std::size_t(rowOf(age))][1];
    EXPECT_EQ(ageAg.N, 9);
    std::vector<double> ages, sums;
    for (const TAnalysisCase& c : sample.Cases) {
        ages.push_back(c.Values[std::size_t(age)]);
        sums.push_back(ScoresOf(c.FileName)[0][1]);
    }
    ExpectClose(ageAg.R, PearsonCorrelation(ages, sums).R, "r age Ag");
    // Criterion 6: three numbers.
    const TCorrelationResult& siblingsAg = analysis.Cells[std::size_t(rowOf(siblings))][1];
    // Only cases 6 to 8 have a numeric value for criterion 6, so r rests on three pairs.
    EXPECT_EQ(siblingsAg.N, 3);
    ExpectClose(siblingsAg.R, PearsonCorrelation({2, 4, 5}, Scores({"006mb.itm", "007wb.itm", "008mb.itm"}, 0, 1)).R,
                "r K06 Ag");
    // Criterion 1 is 3 everywhere.
    EXPECT_EQ(analysis.Cells[std::size_t(rowOf(criterion1))][1].Missing, MissingReason::NoSpread);
    // Criteria without any value are not rows.
    EXPECT_EQ(rowOf(VariableIndex(sample.Variables, QStringLiteral("K07"))), int(analysis.Rows.size()));
    EXPECT_GT(analysis.CriteriaWithoutValues, 0);

    const TCorrelationAnalysis ranks = AnalyseCorrelations(Options, AllCases(), false, true);
    ExpectClose(ranks.Cells[std::size_t(rowOf(age))][1].R, SpearmanCorrelation(ages, sums).R, "rho age Ag");

    const TAnalysisTable table = analysis.Table();
    // Each variable gives three table rows: r, then two more rows, the last holding n. Table
    // column 2 holds Ag because column 0 holds the label.
    EXPECT_EQ(table.Rows.size(), 3 * qsizetype(analysis.Rows.size()));
    const qsizetype firstRow = 3 * rowOf(siblings);
    EXPECT_EQ(table.Rows[firstRow][0].Text, QStringLiteral("Geschwisterzahl: r"));
    EXPECT_EQ(table.Rows[firstRow + 2][2].Text, QStringLiteral("3"));
}

// --- comparisons -------------------------------------------------------------------------

TEST_F(AnalysisTest, TwoGroupsByGenderWithWelchDAndU)
{
    SaveCases(7);  // men 1, 3, 5, 7; women 2, 4, 6
    // With x in place of m or w, the case falls in neither gender group and is counted as
    // ungrouped.
    SaveCase({QStringLiteral("008xa.itm"), 8, 0});
    // A default grouping choice splits by gender.
    TGroupingChoice gender;
    const TGroupComparison comparison = CompareGroups(Options, AllCases(), gender, false);
    EXPECT_EQ(comparison.Sample.Groups, (QStringList{"männlich", "weiblich"}));
    EXPECT_EQ(comparison.Sample.Ungrouped, 1);
    const TComparisonRow& ag = comparison.Rows[1];
    EXPECT_EQ(ag.Variable.Code, QStringLiteral("Sum_Ag"));
    const std::vector<double> men = Scores({"001ma.itm", "003ma.itm", "005ma.itm", "007ma.itm"}, 0, 1);
    const std::vector<double> women = Scores({"002wa.itm", "004wa.itm", "006wa.itm"}, 0, 1);
    EXPECT_EQ(ag.First.N, 4);
    EXPECT_EQ(ag.Second.N, 3);
    // Each statistic is checked against the statistics unit applied to the same two score vectors.
    ExpectClose(ag.Welch.Statistic, WelchTTest(men, women).Statistic, "t");
    ExpectClose(ag.D.Value, CohenD(men, women).Value, "d");
    ExpectClose(ag.U.P, MannWhitneyU(men, women).P, "p of U");
    const TAnalysisTable table = comparison.Table();
    // Seven table rows, one per compared variable, each with as many cells as there are columns.
    EXPECT_EQ(table.Rows.size(), 7);
    EXPECT_EQ(table.Rows[1].size(), table.Columns.size());
    EXPECT_TRUE(table.Notes.contains(QStringLiteral("Gruppe 1: männlich (n = 4), Gruppe 2: weiblich (n = 3)")));
}

TEST_F(AnalysisTest, GroupingsByCriterionAgeAndFilters)
{
    // Case n is born on 1 March of 2000 − 8n, tested on 1 July 2020, and has criterion 1 = n % 3.
    // The criterion values therefore fall into 0 (cases 3 and 6), 1 (cases 1 and 4) and 2 (cases 2
    // and 5).
    for (int n = 1; n <= 6; ++n)
        SaveCase({QStringLiteral("%1ma.itm").arg(n, 3, 10, QLatin1Char('0')), n, 1, QDate(2000 - 8 * n, 3, 1),
                  QDate(2020, 7, 1), 0, QString::number(n % 3)});
    // Grouping text, filter patterns, expected group labels and expected group sizes, checked one
    // case after another.
    struct TCase {
        const char* Grouping;
        QStringList Patterns;
        QStringList Groups;
        std::vector<int> Sizes;
    } const cases[] = {
        {"criterion:1",
         {},
         {"eigener Familienstand = 0", "eigener Familienstand = 1", "eigener Familienstand = 2"},
         {2, 2, 2}},
        {"criterion:1=2", {}, {"eigener Familienstand = 2", "eigener Familienstand ≠ 2"}, {2, 4}},
        {"criterion:1>=1", {}, {"eigener Familienstand < 1", "eigener Familienstand ≥ 1"}, {2, 4}},
        // Ages 28.3, 36.3, ... 68.3.
        {"age:30,50", {}, {"unter 30 Jahre", "30 bis unter 50 Jahre", "50 Jahre und älter"}, {1, 2, 3}},
        {"filters", {"00[12]*", "00[3-5]*"}, {"Filter 00[12]*", "Filter 00[3-5]*"}, {2, 3}},
    };
    // For age:30,50: under 30 only case 1 (28.3), from 30 to under 50 cases 2 and 3, from 50 cases
    // 4 to 6. Filter 00[12]* takes cases 1 and 2, 00[3-5]* takes cases 3 to 5, and case 6 matches
    // neither.
    for (const TCase& c : cases) {
        const TGroupingChoice choice = ParseGrouping(Options, QString::fromLatin1(c.Grouping), c.Patterns);
        const TVarianceAnalysis analysis = AnalyseVariance(Options, AllCases(), choice, false);
        EXPECT_EQ(analysis.Sample.Groups, c.Groups) << c.Grouping;
        for (std::size_t g = 0; g < c.Sizes.size(); ++g)
            EXPECT_EQ(analysis.Sample.GroupSize(int(g)), c.Sizes[g]) << c.Grouping << " group " << g;
    }
    // The k groups' statistics over the right values.
    const TVarianceAnalysis ages =
        AnalyseVariance(Options, AllCases(), ParseGrouping(Options, QStringLiteral("age:20,30,50"), {}), false);
    // The band under 20 has no case, so it is named and dropped, and Groups holds the indices of
    // the three non-empty bands.
    EXPECT_EQ(ages.EmptyGroups, QStringList{QStringLiteral("unter 20 Jahre")});
    EXPECT_EQ(ages.Groups, (std::vector<int>{1, 2, 3}));
    const TAnovaRow& ag = ages.Rows[1];
    const std::vector<std::vector<double>> groups = {Scores({"001ma.itm"}, 0, 1),
                                                     Scores({"002ma.itm", "003ma.itm"}, 0, 1),
                                                     Scores({"004ma.itm", "005ma.itm", "006ma.itm"}, 0, 1)};
    // A group of one leaves every test empty.
    EXPECT_EQ(ag.Anova.F.Missing, MissingReason::TooFewValues);
    EXPECT_EQ(ag.Kruskal.Missing, MissingReason::TooFewValues);
    // The third band holds cases 4 to 6.
    ExpectClose(ag.Groups[2].Mean, Describe(groups[2]).Mean, "mean of the third band");
    const TVarianceAnalysis values =
        AnalyseVariance(Options, AllCases(), ParseGrouping(Options, QStringLiteral("criterion:1"), {}), false);
    // Groups follow the criterion values 0, 1 and 2; analysis row 2 uses score column 2.
    const std::vector<std::vector<double>> byValue = {Scores({"003ma.itm", "006ma.itm"}, 0, 2),
                                                      Scores({"001ma.itm", "004ma.itm"}, 0, 2),
                                                      Scores({"002ma.itm", "005ma.itm"}, 0, 2)};
    ExpectClose(values.Rows[2].Anova.F.Statistic, OneWayAnova(byValue).F.Statistic, "F");
    ExpectClose(values.Rows[2].Kruskal.P, KruskalWallis(byValue).P, "p of H");
    // Seven rows, as in the two-group comparison.
    EXPECT_EQ(values.Table().Rows.size(), 7);

    // A pair comparison needs two groups.
    EXPECT_EQ(
        MerlaErrorOf([&] {
            // Bounds 20 and 30 give three age bands, which the pair comparison refuses.
            CompareGroups(Options, AllCases(), ParseGrouping(Options, QStringLiteral("age:20,30"), {}), false);
        }),
        QStringLiteral("Für Paarvergleiche werden genau zwei Gruppen gebraucht; die gewählte Gruppierung hat 3."));
    // Three criterion values are refused in the same way.
    EXPECT_FALSE(MerlaErrorOf([&] {
                     CompareGroups(Options, AllCases(), ParseGrouping(Options, QStringLiteral("criterion:1"), {}),
                                   false);
                 }).isEmpty());
}

// Each of these is refused: an unknown kind, criteria 0 and 31, a threshold that is no number,
// falling age bounds, no bounds, a single filter pattern, and patterns given with gender.
TEST_F(AnalysisTest, GroupingsThatCannotBeRead)
{
    for (const auto& [text, patterns] : {std::pair{"sex", QStringList{}},
                                         {"criterion:0", {}},
                                         {"criterion:31", {}},
                                         {"criterion:2>=viel", {}},
                                         {"age:30,20", {}},
                                         {"age:", {}},
                                         {"filters", {"a*"}},
                                         {"gender", {"a*"}}})
        EXPECT_FALSE(MerlaErrorOf([&] { ParseGrouping(Options, QString::fromLatin1(text), patterns); }).isEmpty())
            << text;
}

TEST_F(AnalysisTest, PairedComparisonOfTwoMeasurements)
{
    // Post seeds are n + 3·(n % 2), that is 4, 2, 6 and 4, so pairs 2 and 4 keep their scores.
    for (int n = 1; n <= 4; ++n) {
        SaveCase({QStringLiteral("%1mpre.itm").arg(n, 3, 10, QLatin1Char('0')), n});
        SaveCase({QStringLiteral("%1mpost.itm").arg(n, 3, 10, QLatin1Char('0')), n + 3 * (n % 2)});
    }
    SaveCase({QStringLiteral("005mpre.itm"), 5});  // without partner
    // The incomplete pre measurement removes its whole pair, which is counted as left out.
    SaveCase({QStringLiteral("006mpre.itm"), 6, 1, QDate(1980, 1, 1), QDate(2020, 7, 1), 1});
    SaveCase({QStringLiteral("006mpost.itm"), 7});
    const TPairedComparison comparison =
        ComparePairs(Options, AllCases(), QStringLiteral("pre"), QStringLiteral("post"), false);
    EXPECT_EQ(comparison.Sample.Pairs.size(), std::size_t(4));
    EXPECT_EQ(comparison.Sample.IncompleteLeftOut, 1);
    EXPECT_EQ(comparison.Sample.Unpaired, QStringList{QStringLiteral("005mpre.itm")});
    // Paired vectors of score column 3 in matching order; row 3 is checked against them.
    const std::vector<double> pre = Scores({"001mpre.itm", "002mpre.itm", "003mpre.itm", "004mpre.itm"}, 0, 3);
    const std::vector<double> post = Scores({"001mpost.itm", "002mpost.itm", "003mpost.itm", "004mpost.itm"}, 0, 3);
    const TPairedComparisonRow& row = comparison.Rows[3];
    ExpectClose(row.MeanChange.Value, PairedEffectSizes(pre, post).MeanChange.Value, "change");
    ExpectClose(row.T.Statistic, PairedTTest(pre, post).Statistic, "t");
    ExpectClose(row.Wilcoxon.P, WilcoxonSignedRank(pre, post).P, "p of V");
    ExpectClose(row.Dz.Value, PairedEffectSizes(pre, post).Dz.Value, "dz");
    EXPECT_EQ(comparison.Table().Rows[3].size(), comparison.Table().Columns.size());
}

// --- effect sizes -----------------------------------------------------------------------

TEST_F(AnalysisTest, EffectSizesPerCellWithReliableChange)
{
    // Post measurement n uses seed 2n + 1.
    for (int n = 1; n <= 5; ++n) {
        SaveCase({QStringLiteral("%1mt1.itm").arg(n, 3, 10, QLatin1Char('0')), n});
        SaveCase({QStringLiteral("%1mt2.itm").arg(n, 3, 10, QLatin1Char('0')), 2 * n + 1});
    }
    // A reliability file with 0.8 for cell B Rü and nothing for A Ag.
    tpResultMatrix reliabilities;
    FillMatrix(reliabilities, Options.MissingMark);
    // Matrix row 2, column 2 is cell B of dimension 2, the cell labelled B Rü.
    reliabilities[2][2] = 0.8f;
    const QByteArray bytes = ResultFileBytes(QStringLiteral("rel"), QStringLiteral("Reliabilitäten"), reliabilities,
                                             ScoreRowLabels(Options), Options.LastResultRow, Options.LastResultColumn);
    Dir.Write(QStringLiteral("tr_rel.cor"), bytes);

    // The pre side is given as a file mask here, while the call below gives a name part.
    const TEffectSizeAnalysis analysis = AnalyseEffectSizes(Options, AllCases(), QStringLiteral("???mt1*"),
                                                            QStringLiteral("t2"), false, Dir.File("tr_rel.cor"));
    EXPECT_EQ(analysis.Sample.Pairs.size(), std::size_t(5));
    // Four sum rows, then the twelve cells ordered by cell and, within a cell, by dimension, so 4
    // + 4 + 1 is cell B, dimension 2.
    ASSERT_EQ(analysis.Rows.size(), std::size_t(4 + 3 * 4));
    const TEffectRow& b2 = analysis.Rows[4 + 4 + 1];
    EXPECT_EQ(b2.Variable.Label, QStringLiteral("B Rü"));
    const QStringList pres = {"001mt1.itm", "002mt1.itm", "003mt1.itm", "004mt1.itm", "005mt1.itm"};
    const QStringList posts = {"001mt2.itm", "002mt2.itm", "003mt2.itm", "004mt2.itm", "005mt2.itm"};
    const std::vector<double> pre = Scores(pres, 2, 2), post = Scores(posts, 2, 2);
    const TPairedEffects expected = PairedEffectSizes(pre, post);
    EXPECT_EQ(b2.Effects.N, 5);
    ExpectClose(b2.Effects.Dz.Value, expected.Dz.Value, "dz");
    ExpectClose(b2.Effects.Dav.Upper, expected.Dav.Upper, "dav upper");
    ExpectClose(b2.Effects.Gav.Value, expected.Gav.Value, "g");
    // The file holds 0.8 as a float, which widens to 0.800000011920929.
    ExpectClose(b2.Reliability, 0.800000011920929, "reliability as read");
    EXPECT_EQ(b2.Change.Increased + b2.Change.Decreased,
              ReliableChange(pre, post, 0.8f).Increased + ReliableChange(pre, post, 0.8f).Decreased);
    // Cell A Ag has no value in the file, so there is no reliable change.
    EXPECT_EQ(analysis.Rows[4].Change.Missing, MissingReason::NoReliability);

    const TEffectSizeAnalysis without =
        AnalyseEffectSizes(Options, AllCases(), QStringLiteral("t1"), QStringLiteral("t2"), false, QString());
    // With no file path, every row carries this reason.
    EXPECT_EQ(without.Rows[0].Change.Missing, QStringLiteral("keine Reliabilitätsdatei gewählt"));
    EXPECT_EQ(without.Table().Rows[0].size(), without.Table().Columns.size());
}

// --- ipsative scores ----------------------------------------------------------------------

TEST_F(AnalysisTest, IpsativeScoresInTheAnalysisAndTheExport)
{
    // Three complete cases and one with an unanswered item. Ipsative values are a case's four
    // dimension sums minus their own mean, divided by their SD when standardised.
    SaveCases(3);
    SaveCase({QStringLiteral("004mpart.itm"), 4, 1, QDate(1980, 1, 1), QDate(2020, 7, 1), 1});
    for (const bool standardise : {false, true}) {
        const TIpsativeScores scores = AnalyseIpsative(Options, AllCases(), true, standardise);
        ASSERT_EQ(scores.Cases.size(), std::size_t(4));
        const std::vector<double> sums = {Scores({"001ma.itm"}, 0, 1)[0], Scores({"001ma.itm"}, 0, 2)[0],
                                          Scores({"001ma.itm"}, 0, 3)[0], Scores({"001ma.itm"}, 0, 4)[0]};
        const TDescriptives own = Describe(sums);
        for (std::size_t d = 0; d < 4; ++d)
            ExpectClose(scores.Cases[0].Values[d], standardise ? (sums[d] - own.Mean) / own.Sd : sums[d] - own.Mean,
                        "ipsative value");
        // Dimension Ag of the incomplete case is missing, so all its values are.
        EXPECT_EQ(scores.Cases[3].Missing, QStringLiteral("Summe fehlt"));
        // The missing value is NaN.
        EXPECT_TRUE(std::isnan(scores.Cases[3].Values[1]));

        TExportChoices choices;
        choices.Ipsative = standardise ? TIpsativeColumns::Standardised : TIpsativeColumns::Deviations;
        TGroupRun run = AllCases();
        // Header in row 0, so row 1 is the first case and row 4 the incomplete one, whose cell is
        // empty.
        const QList<QStringList> rows = ReadCsv(BuildExport(Options, run, choices).Bytes, ',');
        const qsizetype column = rows[0].indexOf(QStringLiteral("Ips_Rü"));
        ASSERT_GE(column, 0);
        // The CSV text is compared after conversion to float.
        EXPECT_EQ(rows[1][column].toFloat(), float(scores.Cases[0].Values[1]));
        EXPECT_EQ(rows[4][column], QString());
    }
    TIpsativeCase flat;
    // Equal sums have no spread, so standardising fails, while deviations are all 0.
    EXPECT_FALSE(IpsativeValues({5, 5, 5}, true, flat));
    EXPECT_EQ(flat.Missing, MissingReason::NoSpread);
    EXPECT_TRUE(IpsativeValues({5, 5, 5}, false, flat));
    EXPECT_EQ(flat.Values, (std::vector<double>{0, 0, 0}));
    // The export without the column group is as before.
    EXPECT_FALSE(TExportTable(Options, {}).Columns().contains(QStringLiteral("Ips_Ag")));
}

TEST_F(AnalysisTest, UnreadableCasesAreLeftOutAndNamed)
{
    SaveCases(3);
    // A file without a readable header is left out of the sample and named as unreadable.
    Dir.Write(QStringLiteral("004mkaputt.itm"), QByteArray("kein Kopf\r\n"));
    const TCorrelationAnalysis analysis = AnalyseCorrelations(Options, AllCases(), false, false);
    EXPECT_EQ(analysis.Sample.Cases.size(), std::size_t(3));
    EXPECT_EQ(analysis.Sample.Run.Unreadable, QStringList{QStringLiteral("004mkaputt.itm")});
    EXPECT_TRUE(analysis.Table().Notes.contains(QStringLiteral("Nicht lesbar, ausgelassen: 004mkaputt.itm")));
}

}  // namespace
