// The statistics of the group analyses against reference numbers computed
// with R 4.2 on the same small data sets (ties, equal values, tiny groups).
// Each expected number names the R call that produced it; printed with
// sprintf("%.17g").

#include "group/Statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using TValues = std::vector<double>;

// Relative agreement to 1e-9 (absolute near zero).
void ExpectClose(double actual, double expected, const char* what)
{
    // The tolerance grows with the expected value above 1 and stays at 1e-9 below: an expected
    // 27.3 allows 2.73e-8, an expected 0.0005 allows 1e-9.
    const double tolerance = 1e-9 * std::max(1.0, std::abs(expected));
    EXPECT_NEAR(actual, expected, tolerance) << what;
}

// Fixed data sets of the reference calls.
const TValues A = {3, 5, 5, 7, 9, 9, 9, 12};  // ties
// B has mean 22 / 5 = 4.4; A and B share no value, so the rank tests on them meet ties only within
// a group.
const TValues B = {2, 4, 4, 6, 6};
const TValues A2 = {1, 4};  // tiny groups
const TValues B2 = {2, 3, 8};
// The differences post minus pre are 2, 0, 2, 3, -1, 3, 3, 0, with mean 12 / 8 = 1.5, the mean
// change expected in the paired effect sizes.
const TValues Pre = {10, 12, 9, 15, 11, 13, 10, 14};  // one zero and tied differences
const TValues Post = {12, 12, 11, 18, 10, 16, 13, 14};

// A p exactly on a threshold gets the weaker mark: 0.001 gives two stars, 0.01 one, 0.05 none;
// NotComputed gives no mark.
TEST(StatisticsTest, MarksAndLevelsOfTwoSidedP)
{
    struct TCase {
        double P;
        const char* Marks;
    } const cases[] = {{0.0009, "***"}, {0.001, "**"}, {0.0099, "**"}, {0.01, "*"},
                       {0.049, "*"},    {0.05, ""},    {0.7, ""},      {NotComputed, ""}};
    for (const TCase& c : cases)
        EXPECT_EQ(SignificanceMarks(c.P), QString::fromLatin1(c.Marks)) << c.P;
}

TEST(StatisticsTest, DescriptivesAndRanks)
{
    const TDescriptives d = Describe(A);
    EXPECT_EQ(d.N, 8);
    ExpectClose(d.Mean, 7.375, "mean");
    ExpectClose(d.Sd, 2.9246489410818914, "sd");  // sd(A)
    // A single value has no sample standard deviation and an empty set no mean; both come back as
    // NaN rather than as a missing reason.
    EXPECT_TRUE(std::isnan(Describe({4}).Sd));
    EXPECT_TRUE(std::isnan(Describe({}).Mean));
    // Tied values share the average of the ranks they occupy: the three 3s hold ranks 3, 4 and 5
    // and all get 4.
    EXPECT_EQ(MidRanks({3, 1, 3, 2, 3}), (TValues{4, 1, 4, 2, 4}));
    // Each group of t tied values adds t^3 - t: three 3s give 27 - 3 = 24, two 1s give 8 - 2 = 6,
    // and the lone 2 adds nothing.
    EXPECT_EQ(TieSum({3, 1, 3, 2, 3, 1}), 24.0 + 6.0);
}

TEST(StatisticsTest, CorrelationsWithTiesAndWithoutSpread)
{
    const TValues x = {1, 2, 2, 3, 5, 8, 8, 9}, y = {2, 1, 4, 4, 6, 7, 9, 9};
    const TCorrelationResult pearson = PearsonCorrelation(x, y);
    EXPECT_EQ(pearson.N, 8);
    ExpectClose(pearson.R, 0.94239688460429871, "cor.test(x, y)$estimate");
    ExpectClose(pearson.P, 0.00045742920521115322, "cor.test(x, y)$p.value");
    const TCorrelationResult spearman = SpearmanCorrelation(x, y);
    // cor.test(x, y, method = "spearman", exact = FALSE)
    ExpectClose(spearman.R, 0.92682926829268308, "rho");
    ExpectClose(spearman.P, 0.00092642214291144688, "p of rho");
    // cor.test(c(1,1,1,2,3), c(5,4,4,4,1), method = "spearman", exact = FALSE)
    const TCorrelationResult heavyTies = SpearmanCorrelation({1, 1, 1, 2, 3}, {5, 4, 4, 4, 1});
    ExpectClose(heavyTies.R, -0.74999999999999989, "rho heavy ties");
    ExpectClose(heavyTies.P, 0.14429361281438743, "p heavy ties");
    // cor.test(c(1,2,3), c(2,1,3)): the smallest sample
    const TCorrelationResult three = PearsonCorrelation({1, 2, 3}, {2, 1, 3});
    ExpectClose(three.R, 0.5, "r of three");
    ExpectClose(three.P, 0.66666666666666674, "p of three");

    EXPECT_EQ(PearsonCorrelation({1, 2}, {2, 1}).Missing, MissingReason::TooFewPairs);
    EXPECT_EQ(SpearmanCorrelation({1, 2}, {2, 1}).Missing, MissingReason::TooFewPairs);
    // A constant variable leaves the correlation undefined: the reason is NoSpread and R stays
    // NaN.
    EXPECT_EQ(PearsonCorrelation({4, 4, 4}, {1, 2, 3}).Missing, MissingReason::NoSpread);
    EXPECT_TRUE(std::isnan(PearsonCorrelation({4, 4, 4}, {1, 2, 3}).R));
    // An exact linear relation must give exactly 1 and a p of exactly 0, not merely values close
    // to them.
    const TCorrelationResult perfect = PearsonCorrelation({1, 2, 3, 4}, {2, 4, 6, 8});
    EXPECT_EQ(perfect.R, 1.0);
    EXPECT_EQ(perfect.P, 0.0);
}

TEST(StatisticsTest, TwoGroups)
{
    struct TCase {
        const char* Call;
        TValues First, Second;
        double T, Df, P, U, UP, D, DLower, DUpper;
    } const cases[] = {
        // t.test(a, b); wilcox.test(a, b, exact = FALSE, correct = FALSE); d by the
        // formula with se = sqrt((na+nb)/(na*nb) + d^2/(2*(na+nb))), z = qnorm(0.975)
        {"A, B", A, B, 2.3307744321595796, 10.981191271399851, 0.039851823447051161, 32, 0.076103139333258699,
         1.1703745743947658, -0.034140451022215856, 2.3748895998117474},
        {"A2, B2", A2, B2, -0.76827332534653581, 2.949329777528249, 0.49913946023430661, 2, 0.56370286165077299,
         -0.63297887141327946, -2.4646798399083933, 1.1987220970818346},
    };
    // U counts the pairs in which the first group's value is larger: for A2 and B2 only 4 > 2 and
    // 4 > 3, so U = 2; for A and B the same count gives 1 + 6 + 5 + 15 + 5 = 32.
    for (const TCase& c : cases) {
        const TTestResult welch = WelchTTest(c.First, c.Second);
        ExpectClose(welch.Statistic, c.T, c.Call);
        ExpectClose(welch.Df, c.Df, c.Call);
        ExpectClose(welch.P, c.P, c.Call);
        const TTestResult u = MannWhitneyU(c.First, c.Second);
        ExpectClose(u.Statistic, c.U, c.Call);
        ExpectClose(u.P, c.UP, c.Call);
        // d is negative when the first group's mean is lower, as for A2 (2.5) against B2 (13 / 3).
        const TEstimate d = CohenD(c.First, c.Second);
        ExpectClose(d.Value, c.D, c.Call);
        ExpectClose(d.Lower, c.DLower, c.Call);
        ExpectClose(d.Upper, c.DUpper, c.Call);
    }
    // t.test(c(5,5,5), B): one group without spread is still a test.
    const TTestResult constant = WelchTTest({5, 5, 5}, B);
    // With no variance in the first group only B's term is left in the Welch degrees of freedom,
    // which therefore equal 5 - 1 = 4.
    ExpectClose(constant.Statistic, 0.80178372573727275, "constant t");
    ExpectClose(constant.Df, 4, "constant df");
    ExpectClose(constant.P, 0.46760475460939743, "constant p");

    // A single value in either group gives TooFewValues; NoSpread comes both for groups that are
    // all the same value and, for d, for two constant groups with different means.
    EXPECT_EQ(WelchTTest({1}, B).Missing, MissingReason::TooFewValues);
    EXPECT_EQ(MannWhitneyU(B, {7}).Missing, MissingReason::TooFewValues);
    EXPECT_EQ(CohenD({}, B).Missing, MissingReason::TooFewValues);
    EXPECT_EQ(WelchTTest({3, 3}, {3, 3, 3}).Missing, MissingReason::NoSpread);
    EXPECT_EQ(CohenD({3, 3}, {5, 5}).Missing, MissingReason::NoSpread);
    EXPECT_EQ(MannWhitneyU({3, 3}, {3, 3, 3}).Missing, MissingReason::NoSpread);
}

TEST(StatisticsTest, PairedTests)
{
    // t.test(post, pre, paired = TRUE)
    const TTestResult t = PairedTTest(Pre, Post);
    // Pre comes first and post second; the statistic is taken on post minus pre, matching the
    // reference call that names post first.
    ExpectClose(t.Statistic, 2.6457513110645907, "paired t");
    ExpectClose(t.Df, 7, "paired df");
    ExpectClose(t.P, 0.033145500263773664, "paired p");
    // wilcox.test(post, pre, paired = TRUE, exact = FALSE, correct = FALSE)
    const TTestResult v = WilcoxonSignedRank(Pre, Post);
    // Zero differences are dropped and the rest ranked by size: 1 gets rank 1, the two 2s share
    // 2.5, the three 3s share 5; the positive ranks sum to 2.5 + 2.5 + 15 = 20.
    ExpectClose(v.Statistic, 20, "V");
    ExpectClose(v.P, 0.043416880216799479, "p of V");
    // t.test(c(2,4), c(1,2), paired = TRUE): two pairs
    const TTestResult two = PairedTTest({1, 2}, {2, 4});
    // Differences 1 and 2 give mean 1.5, sd 0.707 and standard error 0.5, hence t = 3.
    ExpectClose(two.Statistic, 3, "t of two pairs");
    ExpectClose(two.P, 0.20483276469913345, "p of two pairs");
    // wilcox.test(c(5,6,8,9), c(5,5,6,7), paired = TRUE, exact = FALSE, correct = FALSE)
    const TTestResult oneZero = WilcoxonSignedRank({5, 6, 8, 9}, {5, 5, 6, 7});
    // Here the second set is lower: the differences are 0, -1, -2, -2; the zero is dropped, no
    // positive difference remains, so V = 0.
    ExpectClose(oneZero.Statistic, 0, "V with a zero difference");
    ExpectClose(oneZero.P, 0.10247043485974944, "p with a zero difference");

    EXPECT_EQ(PairedTTest({1}, {2}).Missing, MissingReason::TooFewValues);
    // Constant differences of 1 have no standard deviation, hence NoSpread; differences that are
    // all zero get a reason of their own.
    EXPECT_EQ(PairedTTest({1, 2, 3}, {2, 3, 4}).Missing, MissingReason::NoSpread);
    EXPECT_EQ(WilcoxonSignedRank({1, 2, 3}, {1, 2, 3}).Missing, MissingReason::AllDifferencesZero);
}

TEST(StatisticsTest, PairedEffectSizes)
{
    const TPairedEffects e = PairedEffectSizes(Pre, Post);
    EXPECT_EQ(e.N, 8);
    // mean(post - pre); t.test(post, pre, paired = TRUE)$conf.int
    ExpectClose(e.MeanChange.Value, 1.5, "mean change");
    ExpectClose(e.MeanChange.Lower, 0.15938406132284241, "mean change lower");
    ExpectClose(e.MeanChange.Upper, 2.8406159386771574, "mean change upper");
    ExpectClose(e.SdChange, 1.6035674514745464, "sd(post - pre)");
    // dz = mean(d)/sd(d); se = sqrt(1/n + dz^2/(2*n)); dz -+ qnorm(0.975) * se
    ExpectClose(e.Dz.Value, 0.93541434669348533, "dz");
    ExpectClose(e.Dz.Lower, 0.10459419055650565, "dz lower");
    ExpectClose(e.Dz.Upper, 1.7662345028304651, "dz upper");
    // dav = mean(d)/((sd(pre)+sd(post))/2); se = sqrt((1/n + dav^2/(2*n))*2*(1-cor(pre, post)))
    ExpectClose(e.Dav.Value, 0.6275446773447978, "dav");
    ExpectClose(e.Dav.Lower, 0.14535235926938583, "dav lower");
    ExpectClose(e.Dav.Upper, 1.1097369954202096, "dav upper");
    // J(n - 1) * dav with J(df) = gamma(df/2)/(sqrt(df/2)*gamma((df-1)/2))
    ExpectClose(e.Gav.Value, 0.5573870071122079, "g");
    ExpectClose(e.Gav.Lower, 0.12910238814016287, "g lower");
    ExpectClose(e.Gav.Upper, 0.98567162608425285, "g upper");
    // J(2) = gamma(1) / (1 * gamma(0.5)) = 1 / sqrt(pi), about 0.564; the factor comes close to 1
    // as df grows, as J(100) shows.
    ExpectClose(HedgesCorrection(2), 0.56418958354775628, "J(2)");
    ExpectClose(HedgesCorrection(100), 0.99247805498142183, "J(100)");

    const TPairedEffects two = PairedEffectSizes({1, 2}, {2, 4});
    EXPECT_TRUE(two.Dz.Valid());
    // With two pairs dz is still computed but g_av is not.
    EXPECT_EQ(two.Gav.Missing, MissingReason::TooFewPairs);
    // A measurement without spread has no correlation with the other: d_av
    // stands, its interval does not.
    const TPairedEffects flat = PairedEffectSizes({5, 5, 5}, {5, 6, 8});
    EXPECT_TRUE(flat.Dav.Valid());
    EXPECT_TRUE(std::isnan(flat.Dav.Lower));
    // Differences 1, 1, 1 and two constant measurements leave no spread for either dz or d_av.
    EXPECT_EQ(PairedEffectSizes({5, 5, 5}, {6, 6, 6}).Dz.Missing, MissingReason::NoSpread);
    EXPECT_EQ(PairedEffectSizes({5, 5, 5}, {6, 6, 6}).Dav.Missing, MissingReason::NoSpread);
    EXPECT_EQ(PairedEffectSizes({5}, {6}).MeanChange.Missing, MissingReason::TooFewValues);
}

TEST(StatisticsTest, ReliableChange)
{
    // qnorm(0.975)*sqrt(2)*sd(pre)*sqrt(1-0.8); sum(d > bound), sum(d < -bound)
    const TReliableChange change = ReliableChange(Pre, Post, 0.8);
    ExpectClose(change.Bound, 2.6295676217297435, "bound");
    // With the bound at 2.63, the three differences of 3 exceed it and none lies below -2.63,
    // giving 3 increased, 0 decreased and a share of 3 / 8.
    EXPECT_EQ(change.Increased, 3);
    EXPECT_EQ(change.Decreased, 0);
    ExpectClose(change.Share, 3.0 / 8, "share");
    // A reliability of 1 makes the bound zero and NotComputed gives none, both reported as
    // NoReliability; pre values without spread give NoSpread, as the bound scales with sd(pre).
    EXPECT_EQ(ReliableChange(Pre, Post, 1.0).Missing, MissingReason::NoReliability);
    EXPECT_EQ(ReliableChange(Pre, Post, NotComputed).Missing, MissingReason::NoReliability);
    EXPECT_EQ(ReliableChange({4, 4}, {5, 9}, 0.5).Missing, MissingReason::NoSpread);
}

TEST(StatisticsTest, SeveralGroups)
{
    const std::vector<TValues> groups = {{4, 5, 6, 6}, {7, 8, 8, 9, 10}, {3, 3, 4}};
    // anova(lm(val ~ grp)); eta^2 = SSB / SST
    const TAnovaResult anova = OneWayAnova(groups);
    // Twelve values in three groups give df 3 - 1 = 2 and 12 - 3 = 9.
    ExpectClose(anova.F.Statistic, 27.31334622823984, "F");
    ExpectClose(anova.F.Df, 2, "df1");
    ExpectClose(anova.F.Df2, 9, "df2");
    ExpectClose(anova.F.P, 0.00015056160235652784, "p of F");
    ExpectClose(anova.EtaSquared, 0.85854993160054716, "eta^2");
    // oneway.test(val ~ grp, var.equal = FALSE)
    const TTestResult welch = WelchAnova(groups);
    ExpectClose(welch.Statistic, 31.32136827402671, "Welch F");
    ExpectClose(welch.Df2, 5.9225790975010613, "Welch df2");
    ExpectClose(welch.P, 0.00070858402711794369, "Welch p");
    // kruskal.test(val ~ grp)
    const TTestResult h = KruskalWallis(groups);
    ExpectClose(h.Statistic, 9.5681146572103977, "H");
    ExpectClose(h.Df, 2, "df of H");
    ExpectClose(h.P, 0.0083620026544551501, "p of H");
    // kruskal.test(list(c(1,1,2), c(2,2,3), c(3,3)))
    const TTestResult ties = KruskalWallis({{1, 1, 2}, {2, 2, 3}, {3, 3}});
    ExpectClose(ties.Statistic, 5.102222222222224, "H with ties");
    ExpectClose(ties.P, 0.077994956775198035, "p of H with ties");
    // oneway.test for two groups: its p is Welch's t's
    const TTestResult two = WelchAnova({A, B});
    // For two groups the Welch F is the square of Welch's t: 2.3308 squared is about 5.4325.
    ExpectClose(two.Statistic, 5.4325094536088114, "Welch F of two");
    ExpectClose(two.P, 0.039851823447051189, "Welch p of two");

    // One group gives TooFewGroups and a group of one value TooFewValues; constant groups with
    // different means give NoSpreadWithinGroups, identical constant groups NoSpread, and the Welch
    // form needs spread in every group.
    EXPECT_EQ(OneWayAnova({A}).F.Missing, MissingReason::TooFewGroups);
    EXPECT_EQ(OneWayAnova({A, {3}}).F.Missing, MissingReason::TooFewValues);
    EXPECT_EQ(OneWayAnova({{2, 2}, {5, 5}}).F.Missing, MissingReason::NoSpreadWithinGroups);
    EXPECT_EQ(OneWayAnova({{2, 2}, {2, 2}}).F.Missing, MissingReason::NoSpread);
    EXPECT_EQ(WelchAnova({A, {3, 3}}).Missing, MissingReason::NoSpreadInGroup);
    EXPECT_EQ(KruskalWallis({{2, 2}, {2, 2, 2}}).Missing, MissingReason::NoSpread);
}

TEST(StatisticsTest, CronbachsAlphaWithFeldtsIntervalAndItemStatistics)
{
    const std::vector<std::vector<int>> answers = {{0, 1, 1, 2}, {1, 1, 2, 2}, {2, 2, 2, 3}, {3, 2, 3, 3},
                                                   {1, 0, 1, 1}, {2, 3, 2, 2}, {0, 1, 0, 1}};
    // The accumulator is built for k items; each Add reads k answers of one person from the
    // pointer, and Result is asked for after all persons are added.
    TScaleAccumulator scale(4);
    for (const std::vector<int>& person : answers)
        scale.Add(person.data());
    const TScaleReliability result = scale.Result();
    EXPECT_EQ(result.N, 7);
    // Feldt's interval here uses F with 6 and 18 degrees of freedom, from n = 7 and k = 4.
    EXPECT_EQ(result.K, 4);
    // alpha = k/(k-1)*(1 - sum(apply(X,2,var))/var(rowSums(X)));
    // 1 - (1 - alpha) * qf(c(0.975, 0.025), n - 1, (n - 1) * (k - 1))
    ExpectClose(result.Alpha.Value, 0.90666666666666673, "alpha");
    ExpectClose(result.Alpha.Lower, 0.69938123796761364, "Feldt lower");
    ExpectClose(result.Alpha.Upper, 0.98205864679349453, "Feldt upper");
    // colMeans(X); apply(X, 2, sd); cor(X[,i], rowSums(X[,-i])); alpha(X[,-i])
    const double means[] = {1.2857142857142858, 1.4285714285714286, 1.5714285714285714, 2};
    const double sds[] = {1.1126972805283737, 0.9759000729485332, 0.9759000729485332, 0.81649658092772603};
    const double rest[] = {0.85609928332289997, 0.65137043185152776, 0.87559503577091324, 0.8160150140436474};
    const double deleted[] = {0.8571428571428571, 0.9267515923566878, 0.84782608695652173, 0.87735849056603765};
    for (int i = 0; i < 4; ++i) {
        const TItemStatistics& item = result.Items[std::size_t(i)];
        ExpectClose(item.Mean, means[i], "item mean");
        // Difficulty is expected as the item mean divided by 3.
        ExpectClose(item.Difficulty, means[i] / 3, "difficulty");
        ExpectClose(item.Sd, sds[i], "item sd");
        ExpectClose(item.ItemTotal, rest[i], "corrected item-total r");
        ExpectClose(item.AlphaIfDeleted, deleted[i], "alpha if deleted");
    }

    // An item that everyone answers alike (Y <- cbind(X[,1:2], 2)).
    TScaleAccumulator flat(3);
    for (const std::vector<int>& person : answers) {
        const int values[] = {person[0], person[1], 2};
        flat.Add(values);
    }
    const TScaleReliability withConstant = flat.Result();
    ExpectClose(withConstant.Alpha.Value, 0.57999999999999985, "alpha(Y)");
    ExpectClose(withConstant.Items[0].ItemTotal, 0.63586706399759618, "cor(Y[,1], rowSums(Y[,-1]))");
    // The constant third item correlates with nothing, so its item-total value is missing with
    // NoSpread.
    EXPECT_EQ(withConstant.Items[2].ItemTotalMissing, MissingReason::NoSpread);
    ExpectClose(withConstant.Items[0].AlphaIfDeleted, 0, "alpha(Y[,-1])");
    ExpectClose(withConstant.Items[2].AlphaIfDeleted, 0.77333333333333321, "alpha(Y[,-3])");

    // Two persons, two items: the interval is as wide as F(1, 1) makes it.
    TScaleAccumulator tiny(2);
    for (const std::vector<int>& person : std::vector<std::vector<int>>{{1, 2}, {3, 3}})
        tiny.Add(person.data());
    const TScaleReliability two = tiny.Result();
    // Items {1, 3} and {2, 3} have variances 2 and 0.5 and the totals 3 and 6 variance 4.5, so
    // alpha = 2 * (1 - 2.5 / 4.5) = 8 / 9.
    ExpectClose(two.Alpha.Value, 0.88888888888888884, "alpha(W)");
    ExpectClose(two.Alpha.Lower, -70.976556830871587, "Feldt lower of W");
    ExpectClose(two.Alpha.Upper, 0.99982847638792505, "Feldt upper of W");
    // Dropping one of two items leaves a single item, for which alpha is not defined.
    EXPECT_EQ(two.Items[0].AlphaIfDeletedMissing, MissingReason::TooFewItems);

    TScaleAccumulator one(3);
    one.Add(answers[0].data());
    // A single person gives TooFewValues; below, three identical rows leave the totals constant
    // and give NoSpread.
    EXPECT_EQ(one.Result().Alpha.Missing, MissingReason::TooFewValues);
    TScaleAccumulator same(2);
    for (int n = 0; n < 3; ++n) {
        const int values[] = {2, 1};
        same.Add(values);
    }
    EXPECT_EQ(same.Result().Alpha.Missing, MissingReason::NoSpread);
}

}  // namespace
