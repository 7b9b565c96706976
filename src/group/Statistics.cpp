/*
 * Statistical tests, effect sizes and scale reliability over plain vectors of doubles. A case that
 * cannot be computed returns a result carrying a MissingReason text instead of numbers. The rank
 * methods share MidRanks and TieSum, and p values come from the Boost normal, t, F and chi-squared
 * distributions. Paired methods take pre and post aligned by index and report change as post minus
 * pre. TScaleAccumulator receives each person's item values through Add and keeps only running
 * sums; Result then derives item statistics, Cronbach's alpha with an interval, corrected
 * item-total correlations and alpha-if-deleted without the raw data.
 */
#include "group/Statistics.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

using boost::math::cdf;
using boost::math::complement;
using boost::math::quantile;

// The quantile of the normal distribution a 95 % interval reaches out to.
double NormalQuantile975() { return quantile(boost::math::normal_distribution<double>(), 0.975); }

double TwoSidedNormalP(double z)
{
    // Twice the upper tail beyond |z|; z = 1.96 gives about 0.05.
    return 2 * cdf(complement(boost::math::normal_distribution<double>(), std::abs(z)));
}

double TwoSidedTP(double t, double df)
{
    // An infinite statistic is answered with p = 0 directly instead of being passed to the
    // distribution.
    if (std::isinf(t))
        return 0;
    return 2 * cdf(complement(boost::math::students_t_distribution<double>(df), std::abs(t)));
}

double UpperFP(double f, double df1, double df2)
{
    // Upper tail P(F > f), the p of an F test.
    return cdf(complement(boost::math::fisher_f_distribution<double>(df1, df2), f));
}

double Mean(const std::vector<double>& values)
{
    // Divides by the count, so an empty vector would give NaN; the callers here check sizes first.
    return std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

// Sum of squared deviations from the mean.
double SquaredDeviations(const std::vector<double>& values, double mean)
{
    long double sum = 0;
    // Accumulates in long double to limit rounding over many values.
    for (const double value : values)
        sum += (value - mean) * static_cast<long double>(value - mean);
    return double(sum);
}

double Variance(const std::vector<double>& values)
{
    // Sample variance with n - 1, which needs at least two values; {1, 3} gives mean 2, squares 2,
    // variance 2 / 1 = 2.
    return SquaredDeviations(values, Mean(values)) / double(values.size() - 1);
}

// The interval value +- z(.975) * se.
TEstimate NormalInterval(double value, double se)
{
    TEstimate estimate;
    estimate.Value = value;
    // A non-finite se, such as NotComputed, leaves Lower and Upper at their defaults; value 0.5
    // with se 0.1 gives 0.304 to 0.696.
    if (std::isfinite(se)) {
        const double half = NormalQuantile975() * se;
        estimate.Lower = value - half;
        estimate.Upper = value + half;
    }
    return estimate;
}

TEstimate MissingEstimate(const QString& reason)
{
    TEstimate estimate;
    estimate.Missing = reason;
    return estimate;
}

TTestResult MissingTest(const QString& reason)
{
    TTestResult test;
    test.Missing = reason;
    return test;
}

TCorrelationResult MissingCorrelation(int n, const QString& reason)
{
    TCorrelationResult result;
    result.N = n;
    result.Missing = reason;
    return result;
}

// The rank tests: the statistic against its expectation and its standard
// deviation, p from the normal distribution.
TTestResult RankTest(double statistic, double expected, double variance)
{
    // The negated test also catches a NaN variance.
    if (!(variance > 0))
        return MissingTest(MissingReason::NoSpread);
    TTestResult test;
    test.Statistic = statistic;
    test.Z = (statistic - expected) / std::sqrt(variance);
    test.P = TwoSidedNormalP(test.Z);
    return test;
}

// Every group of the analysis of variance has at least two values; a reason
// when not.
QString CheckGroups(const std::vector<std::vector<double>>& groups)
{
    // An empty reason means the groups are usable; two groups are the minimum and each needs two
    // values.
    if (groups.size() < 2)
        return MissingReason::TooFewGroups;
    for (const std::vector<double>& group : groups)
        if (group.size() < 2)
            return MissingReason::TooFewValues;
    return QString();
}

std::vector<double> Differences(const std::vector<double>& pre, const std::vector<double>& post)
{
    // Sized by pre, so post must hold at least as many values; each difference is post minus pre.
    std::vector<double> differences(pre.size());
    for (std::size_t n = 0; n < pre.size(); ++n)
        differences[n] = post[n] - pre[n];
    return differences;
}

}  // namespace

int SignificanceLevel(double p)
{
    // The negated test maps a NaN p to level 0; 0.03 gives 1, 0.005 gives 2 and 0.0005 gives 3.
    if (!(p < 0.05))
        return 0;
    return p < 0.001 ? 3 : p < 0.01 ? 2 : 1;
}

// One star per level, for example "**" for p = 0.005.
QString SignificanceMarks(double p) { return QString(SignificanceLevel(p), QLatin1Char('*')); }

TDescriptives Describe(const std::vector<double>& values)
{
    TDescriptives descriptives;
    descriptives.N = int(values.size());
    // An empty vector leaves Mean and Sd at their defaults, and a single value leaves Sd at its
    // default.
    if (values.empty())
        return descriptives;
    descriptives.Mean = Mean(values);
    if (values.size() >= 2)
        descriptives.Sd = std::sqrt(SquaredDeviations(values, descriptives.Mean) / double(values.size() - 1));
    return descriptives;
}

std::vector<double> MidRanks(const std::vector<double>& values)
{
    std::vector<std::pair<double, std::size_t>> sorted(values.size());
    for (std::size_t n = 0; n < values.size(); ++n)
        sorted[n] = {values[n], n};
    // Sorting value/index pairs groups equal values while the index remembers where each rank must
    // go back to.
    std::sort(sorted.begin(), sorted.end());
    std::vector<double> ranks(values.size());
    for (std::size_t first = 0; first < sorted.size();) {
        std::size_t last = first;
        while (last + 1 < sorted.size() && sorted[last + 1].first == sorted[first].first)
            ++last;
        // Ranks first + 1 .. last + 1 share their mean.
        const double rank = (double(first) + double(last)) / 2 + 1;
        for (std::size_t n = first; n <= last; ++n)
            ranks[sorted[n].second] = rank;
        first = last + 1;
    }
    return ranks;
}

double TieSum(const std::vector<double>& values)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (std::size_t first = 0; first < sorted.size();) {
        std::size_t last = first;
        while (last + 1 < sorted.size() && sorted[last + 1] == sorted[first])
            ++last;
        // Each run of t equal values adds t³ - t; {5, 3, 5, 1} gives 8 - 2 = 6, and single values
        // add 0.
        const double t = double(last - first + 1);
        sum += t * t * t - t;
        first = last + 1;
    }
    return sum;
}

TCentredValues Centre(const std::vector<double>& values)
{
    TCentredValues centred;
    // An empty vector yields no values and a sum of squares of 0 instead of dividing by zero.
    const double mean = values.empty() ? 0.0 : Mean(values);
    centred.Values.reserve(values.size());
    for (const double value : values) {
        centred.Values.push_back(value - mean);
        centred.SumOfSquares += (value - mean) * (value - mean);
    }
    return centred;
}

TCorrelationResult PearsonCorrelation(const TCentredValues& x, const TCentredValues& y)
{
    const int n = int(x.Values.size());
    // The length of x stands for both vectors; fewer than three pairs leave no degrees of freedom
    // for the t test of r.
    if (n < 3)
        return MissingCorrelation(n, MissingReason::TooFewPairs);
    if (!(x.SumOfSquares > 0) || !(y.SumOfSquares > 0))
        return MissingCorrelation(n, MissingReason::NoSpread);
    double products = 0;
    for (int i = 0; i < n; ++i)
        products += x.Values[std::size_t(i)] * y.Values[std::size_t(i)];
    TCorrelationResult result;
    result.N = n;
    // The clamp keeps rounding from producing an r just beyond ±1.
    result.R = std::clamp(products / std::sqrt(x.SumOfSquares * y.SumOfSquares), -1.0, 1.0);
    const double rest = 1 - result.R * result.R;
    // t = r · sqrt((n - 2) / (1 - r²)) with n - 2 df; r = 0.5 and n = 5 give t = 1.0. A perfect
    // correlation takes p = 0 without dividing by zero.
    result.P = rest > 0 ? TwoSidedTP(result.R * std::sqrt((n - 2) / rest), n - 2) : 0.0;
    return result;
}

TCorrelationResult PearsonCorrelation(const std::vector<double>& x, const std::vector<double>& y)
{
    // Checked before centring so the reported N is the raw count.
    if (x.size() < 3)
        return MissingCorrelation(int(x.size()), MissingReason::TooFewPairs);
    return PearsonCorrelation(Centre(x), Centre(y));
}

TCorrelationResult SpearmanCorrelation(const std::vector<double>& x, const std::vector<double>& y)
{
    if (x.size() < 3)
        return MissingCorrelation(int(x.size()), MissingReason::TooFewPairs);
    // Spearman's rho is the Pearson correlation of the mid-ranks, so ties are averaged.
    return PearsonCorrelation(MidRanks(x), MidRanks(y));
}

TTestResult WelchTTest(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() < 2 || b.size() < 2)
        return MissingTest(MissingReason::TooFewValues);
    const double na = double(a.size()), nb = double(b.size());
    // va and vb are the squared standard errors of the two means.
    const double va = Variance(a) / na, vb = Variance(b) / nb;
    if (!(va + vb > 0))
        return MissingTest(MissingReason::NoSpread);
    TTestResult test;
    test.Statistic = (Mean(a) - Mean(b)) / std::sqrt(va + vb);
    // Welch-Satterthwaite df: a = {1, 3} and b = {5, 7} give va = vb = 1, t = -4 / sqrt 2 ≈ -2.83
    // and df = 4 / (1 + 1) = 2.
    test.Df = (va + vb) * (va + vb) / (va * va / (na - 1) + vb * vb / (nb - 1));
    test.P = TwoSidedTP(test.Statistic, test.Df);
    return test;
}

TEstimate CohenD(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() < 2 || b.size() < 2)
        return MissingEstimate(MissingReason::TooFewValues);
    const double na = double(a.size()), nb = double(b.size());
    // The pooled SD weights each group by its n - 1 through the summed squared deviations.
    const double pooled = std::sqrt((SquaredDeviations(a, Mean(a)) + SquaredDeviations(b, Mean(b))) / (na + nb - 2));
    if (!(pooled > 0))
        return MissingEstimate(MissingReason::NoSpread);
    const double d = (Mean(a) - Mean(b)) / pooled;
    // Positive d means a above b; the se is sqrt((na + nb) / (na nb) + d² / (2 (na + nb))), with a
    // normal 95 % interval.
    return NormalInterval(d, std::sqrt((na + nb) / (na * nb) + d * d / (2 * (na + nb))));
}

TTestResult MannWhitneyU(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() < 2 || b.size() < 2)
        return MissingTest(MissingReason::TooFewValues);
    std::vector<double> all = a;
    all.insert(all.end(), b.begin(), b.end());
    // Ranks the pooled values once; a's values come first, so the first na ranks belong to a.
    const std::vector<double> ranks = MidRanks(all);
    const double na = double(a.size()), nb = double(b.size()), n = na + nb;
    const double rankSum = std::accumulate(ranks.begin(), ranks.begin() + std::ptrdiff_t(a.size()), 0.0);
    const double u = rankSum - na * (na + 1) / 2;
    // Tie-corrected variance; a = {1, 2} and b = {3, 4} give U = 3 - 3 = 0 against 2, variance 4 /
    // 12 · 5 ≈ 1.67, z ≈ -1.55. There is no continuity correction.
    const double variance = na * nb / 12 * ((n + 1) - TieSum(all) / (n * (n - 1)));
    return RankTest(u, na * nb / 2, variance);
}

TTestResult PairedTTest(const std::vector<double>& pre, const std::vector<double>& post)
{
    if (pre.size() < 2)
        return MissingTest(MissingReason::TooFewValues);
    const std::vector<double> differences = Differences(pre, post);
    const TDescriptives change = Describe(differences);
    if (!(change.Sd > 0))
        return MissingTest(MissingReason::NoSpread);
    TTestResult test;
    // t is the mean change over its standard error with n - 1 df; a positive t means post above
    // pre.
    test.Statistic = change.Mean / (change.Sd / std::sqrt(double(change.N)));
    test.Df = change.N - 1;
    test.P = TwoSidedTP(test.Statistic, test.Df);
    return test;
}

TTestResult WilcoxonSignedRank(const std::vector<double>& pre, const std::vector<double>& post)
{
    if (pre.size() < 2)
        return MissingTest(MissingReason::TooFewValues);
    std::vector<double> differences, magnitudes;
    // Zero differences are dropped before ranking, and n counts only the pairs that remain.
    for (const double difference : Differences(pre, post))
        if (difference != 0) {
            differences.push_back(difference);
            magnitudes.push_back(std::abs(difference));
        }
    if (differences.empty())
        return MissingTest(MissingReason::AllDifferencesZero);
    const std::vector<double> ranks = MidRanks(magnitudes);
    double v = 0;
    for (std::size_t i = 0; i < differences.size(); ++i)
        if (differences[i] > 0)
            v += ranks[i];
    const double n = double(differences.size());
    // V is the rank sum of the positive differences, tested against n(n + 1) / 4 with the tie
    // correction subtracted from the variance.
    return RankTest(v, n * (n + 1) / 4, n * (n + 1) * (2 * n + 1) / 24 - TieSum(magnitudes) / 48);
}

// Γ(df / 2) / (Γ((df - 1) / 2) · sqrt(df / 2)); df = 2 gives 1 / Γ(0.5) ≈ 0.564, and the factor
// approaches 1 as df grows.
double HedgesCorrection(double df) { return boost::math::tgamma_ratio(df / 2, (df - 1) / 2) / std::sqrt(df / 2); }

TPairedEffects PairedEffectSizes(const std::vector<double>& pre, const std::vector<double>& post)
{
    TPairedEffects effects;
    effects.N = int(pre.size());
    if (effects.N < 2) {
        // All four estimates share one reason when fewer than two pairs exist; SdChange is then
        // left unset.
        effects.MeanChange = effects.Dz = effects.Dav = effects.Gav = MissingEstimate(MissingReason::TooFewValues);
        return effects;
    }
    const double n = effects.N;
    const std::vector<double> differences = Differences(pre, post);
    const TDescriptives change = Describe(differences);
    effects.SdChange = change.Sd;

    const double tQuantile = quantile(boost::math::students_t_distribution<double>(n - 1), 0.975);
    // A t interval for the mean change with n - 1 df; a change SD of 0 collapses it onto the mean.
    const double meanHalf = tQuantile * change.Sd / std::sqrt(n);
    effects.MeanChange = {change.Mean, change.Mean - meanHalf, change.Mean + meanHalf, QString()};

    if (change.Sd > 0) {
        const double dz = change.Mean / change.Sd;
        // dz is the mean change over the SD of the changes, with se sqrt(1 / n + dz² / (2n)).
        effects.Dz = NormalInterval(dz, std::sqrt(1 / n + dz * dz / (2 * n)));
    } else {
        effects.Dz = MissingEstimate(MissingReason::NoSpread);
    }

    const TDescriptives before = Describe(pre), after = Describe(post);
    // Dav divides by the plain average of the pre and post SDs, not a pooled SD, so one constant
    // measurement still allows it.
    const double meanSd = (before.Sd + after.Sd) / 2;
    if (!(meanSd > 0)) {
        effects.Dav = effects.Gav = MissingEstimate(MissingReason::NoSpread);
        return effects;
    }
    const double dav = change.Mean / meanSd;
    // The interval needs the correlation of pre and post, which a
    // measurement without spread does not have.
    const TCorrelationResult r = PearsonCorrelation(pre, post);
    // se = sqrt((1 / n + dav² / (2n)) · 2 (1 - r)); without a valid r, NotComputed leaves the
    // interval limits unset.
    const double se = r.Valid() ? std::sqrt((1 / n + dav * dav / (2 * n)) * 2 * (1 - r.R)) : NotComputed;
    effects.Dav = NormalInterval(dav, se);
    // With two pairs the correction would need df = 1, where Γ((df - 1) / 2) is Γ(0).
    if (effects.N < 3) {
        effects.Gav = MissingEstimate(MissingReason::TooFewPairs);
        return effects;
    }
    const double j = HedgesCorrection(n - 1);
    // The interval limits are scaled by the same factor as the value.
    effects.Gav = {j * dav, j * effects.Dav.Lower, j * effects.Dav.Upper, QString()};
    return effects;
}

TReliableChange ReliableChange(const std::vector<double>& pre, const std::vector<double>& post, double reliability)
{
    TReliableChange change;
    change.N = int(pre.size());
    if (change.N < 2) {
        change.Missing = MissingReason::TooFewValues;
        return change;
    }
    // The negated test rejects NaN as well as values outside [0, 1).
    if (!(reliability >= 0 && reliability < 1)) {
        change.Missing = MissingReason::NoReliability;
        return change;
    }
    const TDescriptives before = Describe(pre);
    if (!(before.Sd > 0)) {
        change.Missing = MissingReason::NoSpread;
        return change;
    }
    // The reliable-change bound: pre SD 10 and reliability 0.84 give 1.96 · 1.414 · 10 · 0.4 ≈
    // 11.1.
    change.Bound = NormalQuantile975() * std::sqrt(2.0) * before.Sd * std::sqrt(1 - reliability);
    for (std::size_t n = 0; n < pre.size(); ++n) {
        const double difference = post[n] - pre[n];
        // Only differences beyond the bound count; a difference equal to it counts as unchanged.
        if (difference > change.Bound)
            ++change.Increased;
        else if (difference < -change.Bound)
            ++change.Decreased;
    }
    // The share is taken over every pair, not only over those that changed.
    change.Share = double(change.Increased + change.Decreased) / change.N;
    return change;
}

TAnovaResult OneWayAnova(const std::vector<std::vector<double>>& groups)
{
    TAnovaResult result;
    if (const QString reason = CheckGroups(groups); !reason.isEmpty()) {
        result.F.Missing = reason;
        return result;
    }
    std::vector<double> all;
    double within = 0;
    for (const std::vector<double>& group : groups) {
        all.insert(all.end(), group.begin(), group.end());
        within += SquaredDeviations(group, Mean(group));
    }
    // The total sum of squares splits into within and between, so between is derived as total
    // minus within.
    const double total = SquaredDeviations(all, Mean(all));
    if (!(within > 0)) {
        // Zero within-group spread is reported apart from the case where every value is equal.
        result.F.Missing = total > 0 ? MissingReason::NoSpreadWithinGroups : MissingReason::NoSpread;
        return result;
    }
    const double between = total - within;
    const double k = double(groups.size()), n = double(all.size());
    result.F.Df = k - 1;
    result.F.Df2 = n - k;
    // F = (between / (k - 1)) / (within / (n - k)); the max keeps rounding from making the between
    // part negative.
    result.F.Statistic = std::max(between, 0.0) / result.F.Df / (within / result.F.Df2);
    result.F.P = UpperFP(result.F.Statistic, result.F.Df, result.F.Df2);
    // Eta squared is the between share of the total sum of squares.
    result.EtaSquared = std::max(between, 0.0) / total;
    return result;
}

TTestResult WelchAnova(const std::vector<std::vector<double>>& groups)
{
    if (const QString reason = CheckGroups(groups); !reason.isEmpty())
        return MissingTest(reason);
    const double k = double(groups.size());
    std::vector<double> weights, means;
    double weightSum = 0;
    for (const std::vector<double>& group : groups) {
        const double variance = Variance(group);
        // A group with zero variance would get an infinite weight n / variance, so it stops the
        // test.
        if (!(variance > 0))
            return MissingTest(MissingReason::NoSpreadInGroup);
        weights.push_back(double(group.size()) / variance);
        means.push_back(Mean(group));
        weightSum += weights.back();
    }
    double grandMean = 0;
    for (std::size_t g = 0; g < groups.size(); ++g)
        grandMean += weights[g] * means[g] / weightSum;
    double spread = 0, correction = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        spread += weights[g] * (means[g] - grandMean) * (means[g] - grandMean);
        const double share = 1 - weights[g] / weightSum;
        // Each group adds (1 - w / W)² / (n_g - 1); dividing by k² - 1 makes the denominator df
        // equal 1 / (3 · correction).
        correction += share * share / double(groups[g].size() - 1);
    }
    correction /= k * k - 1;
    TTestResult test;
    // Welch's F is the weighted spread of the means over k - 1, shrunk by 1 + 2 (k - 2) ·
    // correction.
    test.Statistic = spread / (k - 1) / (1 + 2 * (k - 2) * correction);
    test.Df = k - 1;
    test.Df2 = 1 / (3 * correction);
    test.P = UpperFP(test.Statistic, test.Df, test.Df2);
    return test;
}

TTestResult KruskalWallis(const std::vector<std::vector<double>>& groups)
{
    if (const QString reason = CheckGroups(groups); !reason.isEmpty())
        return MissingTest(reason);
    std::vector<double> all;
    for (const std::vector<double>& group : groups)
        all.insert(all.end(), group.begin(), group.end());
    // Ranks are pooled in group order, so each group's ranks are a consecutive slice starting at
    // first.
    const std::vector<double> ranks = MidRanks(all);
    const double n = double(all.size());
    // One minus the tie sum over n³ - n; it is 0 only when every value is equal.
    const double ties = 1 - TieSum(all) / (n * n * n - n);
    if (!(ties > 0))
        return MissingTest(MissingReason::NoSpread);
    double sum = 0;
    std::size_t first = 0;
    for (const std::vector<double>& group : groups) {
        const double rankSum = std::accumulate(ranks.begin() + std::ptrdiff_t(first),
                                               ranks.begin() + std::ptrdiff_t(first + group.size()), 0.0);
        sum += rankSum * rankSum / double(group.size());
        first += group.size();
    }
    TTestResult test;
    // H = 12 / (n(n + 1)) · Σ R_g² / n_g - 3(n + 1), divided by the tie correction and tested as
    // chi-squared with k - 1 df.
    test.Statistic = (12 / (n * (n + 1)) * sum - 3 * (n + 1)) / ties;
    test.Df = double(groups.size()) - 1;
    // The max keeps a slightly negative H from rounding away from the distribution's support.
    test.P = cdf(complement(boost::math::chi_squared_distribution<double>(test.Df), std::max(test.Statistic, 0.0)));
    return test;
}

// --- reliability ---------------------------------------------------------------------

TEstimate AlphaWithInterval(double alpha, int n, int k)
{
    TEstimate estimate;
    estimate.Value = alpha;
    // The interval comes from F with n - 1 and (n - 1)(k - 1) df; the lower limit uses the upper
    // quantile, because a larger F takes more away from 1 - alpha.
    const boost::math::fisher_f_distribution<double> f(n - 1.0, (n - 1.0) * (k - 1.0));
    estimate.Lower = 1 - (1 - alpha) * quantile(f, 0.975);
    estimate.Upper = 1 - (1 - alpha) * quantile(f, 0.025);
    return estimate;
}

// All per-item sums start at zero and are sized to the item count.
TScaleAccumulator::TScaleAccumulator(int items)
    : Items(items), Sum(std::size_t(items)), Squares(std::size_t(items)), WithTotal(std::size_t(items))
{
}

void TScaleAccumulator::Add(const int* values)
{
    // Each call reads exactly Items values and adds them to the running sums only, so no person's
    // answers are kept.
    long long total = 0;
    for (int i = 0; i < Items; ++i)
        total += values[i];
    for (int i = 0; i < Items; ++i) {
        Sum[i] += values[i];
        Squares[i] += values[i] * values[i];
        // The product of each item with the person's total is what later yields both the item-rest
        // covariance and the rest variance.
        WithTotal[i] += values[i] * total;
    }
    TotalSum += total;
    TotalSquares += total * total;
    ++Persons;
}

namespace {

// n - 1 times the covariance from exact sums: (n sxy - sx sy) / n.
double CoSum(long long n, long long sumX, long long sumY, long long sumXY)
{
    // n·Σxy - Σx·Σy over n equals Σ(x - x̄)(y - ȳ); x = {1, 3} gives (2 · 10 - 16) / 2 = 2.
    return double(n * sumXY - sumX * sumY) / double(n);
}

double Alpha(int k, double itemVariances, double totalVariance)
{
    // Cronbach's alpha: k = 3 with summed item variances 3 and total variance 6 gives 1.5 · 0.5 =
    // 0.75.
    return k / (k - 1.0) * (1 - itemVariances / totalVariance);
}

}  // namespace

TScaleReliability TScaleAccumulator::Result() const
{
    TScaleReliability result;
    result.N = Persons;
    result.K = Items;
    result.Items.resize(std::size_t(Items));
    if (Persons == 0) {
        result.Alpha = MissingEstimate(MissingReason::TooFewValues);
        return result;
    }
    const long long n = Persons;
    // A single person gives NotComputed as the scale, and alpha is then reported missing below.
    const double scale = n > 1 ? 1.0 / double(n - 1) : NotComputed;
    const double totalVariance = CoSum(n, TotalSum, TotalSum, TotalSquares) * scale;
    double itemVariances = 0;
    std::vector<double> variances(Sum.size());
    for (int i = 0; i < Items; ++i) {
        TItemStatistics& item = result.Items[std::size_t(i)];
        item.Mean = double(Sum[i]) / double(n);
        item.Difficulty = std::abs(item.Mean) / 3;
        variances[i] = CoSum(n, Sum[i], Sum[i], Squares[i]) * scale;
        item.Sd = std::sqrt(variances[i]);
        itemVariances += variances[i];
    }
    // The checks run in order, so fewer than two persons is reported before too few items or a
    // lack of spread.
    if (n < 2)
        result.Alpha = MissingEstimate(MissingReason::TooFewValues);
    else if (Items < 2)
        result.Alpha = MissingEstimate(MissingReason::TooFewItems);
    else if (!(totalVariance > 0))
        result.Alpha = MissingEstimate(MissingReason::NoSpread);
    else
        result.Alpha = AlphaWithInterval(Alpha(Items, itemVariances, totalVariance), Persons, Items);

    for (int i = 0; i < Items; ++i) {
        TItemStatistics& item = result.Items[std::size_t(i)];
        if (n < 2) {
            item.ItemTotalMissing = item.AlphaIfDeletedMissing = MissingReason::TooFewValues;
            continue;
        }
        // The sum of the other items is the total less the item; its sums
        // follow exactly from those kept.
        const long long restSum = TotalSum - Sum[i];
        const double covariance = CoSum(n, Sum[i], restSum, WithTotal[i] - Squares[i]) * scale;
        const double restVariance = CoSum(n, restSum, restSum, TotalSquares - 2 * WithTotal[i] + Squares[i]) * scale;
        if (Items < 2)
            item.ItemTotalMissing = MissingReason::TooFewItems;
        else if (!(variances[i] > 0) || !(restVariance > 0))
            item.ItemTotalMissing = MissingReason::NoSpread;
        else
            item.ItemTotal = covariance / std::sqrt(variances[i] * restVariance);
        // Deleting an item must leave at least two, and the rest variance becomes the total of the
        // reduced scale.
        if (Items < 3)
            item.AlphaIfDeletedMissing = MissingReason::TooFewItems;
        else if (!(restVariance > 0))
            item.AlphaIfDeletedMissing = MissingReason::NoSpread;
        else
            item.AlphaIfDeleted = Alpha(Items - 1, itemVariances - variances[i], restVariance);
    }
    return result;
}
