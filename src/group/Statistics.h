#pragma once

// The statistics of the group analyses: descriptive values, correlations,
// tests of two and of k groups, paired tests, the reliability of a scale and
// effect sizes. The distributions and their quantiles are Boost.Math's;
// every p is two-sided. A value that cannot be computed is NaN and carries
// the reason (German, shown in the tables) instead.

#include <QString>

#include <limits>
#include <vector>

constexpr double NotComputed = std::numeric_limits<double>::quiet_NaN();

// The marks of a two-sided p: "***" below .001, "**" below .01, "*" below
// .05; empty above and for a missing p.
QString SignificanceMarks(double p);
// 0..3, the number of marks.
int SignificanceLevel(double p);

// Reasons for a missing value, shared by the analyses and their tests.
namespace MissingReason {
inline const QString TooFewValues = QStringLiteral("weniger als 2 Werte");
inline const QString TooFewPairs = QStringLiteral("weniger als 3 Wertepaare");
inline const QString NoSpread = QStringLiteral("keine Streuung");
inline const QString NoSpreadInGroup = QStringLiteral("keine Streuung in einer Gruppe");
inline const QString AllDifferencesZero = QStringLiteral("alle Differenzen 0");
inline const QString TooFewItems = QStringLiteral("weniger als 2 Items");
inline const QString TooFewGroups = QStringLiteral("weniger als 2 Gruppen");
inline const QString NoSpreadWithinGroups = QStringLiteral("keine Streuung innerhalb der Gruppen");
inline const QString NoReliability = QStringLiteral("keine Reliabilität zwischen 0 und 1");
}  // namespace MissingReason

struct TDescriptives {
    int N = 0;
    double Mean = NotComputed;  // from one value on
    double Sd = NotComputed;    // n - 1; from two values on
};
TDescriptives Describe(const std::vector<double>& values);

// A value with its 95 % confidence interval.
struct TEstimate {
    double Value = NotComputed;
    double Lower = NotComputed;
    double Upper = NotComputed;
    QString Missing;
    bool Valid() const { return Missing.isEmpty(); }
};

// A test: its statistic (t, F, H, U or V), degrees of freedom where the
// distribution has them, the normal deviate of the rank tests, and p.
struct TTestResult {
    double Statistic = NotComputed;
    double Df = NotComputed;   // t and chi-squared; the numerator df of F
    double Df2 = NotComputed;  // the denominator df of F
    double Z = NotComputed;    // the rank tests' normal approximation
    double P = NotComputed;
    QString Missing;
    bool Valid() const { return Missing.isEmpty(); }
};

struct TCorrelationResult {
    int N = 0;
    double R = NotComputed;
    double P = NotComputed;  // from t with n - 2 df
    QString Missing;
    bool Valid() const { return Missing.isEmpty(); }
};

// Ranks from 1, tied values sharing the mean of their ranks.
std::vector<double> MidRanks(const std::vector<double>& values);
// The sum of t^3 - t over the groups of t tied values: what the rank tests'
// variances lose to ties.
double TieSum(const std::vector<double>& values);

// Over the pairs (x[i], y[i]); both vectors hold only complete pairs.
TCorrelationResult PearsonCorrelation(const std::vector<double>& x, const std::vector<double>& y);
// Values less their mean, with the sum of their squares: a variable that is
// correlated with many others over the same cases is centred once.
struct TCentredValues {
    std::vector<double> Values;
    double SumOfSquares = 0;
};
TCentredValues Centre(const std::vector<double>& values);
TCorrelationResult PearsonCorrelation(const TCentredValues& x, const TCentredValues& y);
// Pearson's r of the mid-ranks; p from t with n - 2 df (ties allowed).
TCorrelationResult SpearmanCorrelation(const std::vector<double>& x, const std::vector<double>& y);

// --- two groups ----------------------------------------------------------------
// Welch's t of mean(a) - mean(b) with the Welch-Satterthwaite df.
TTestResult WelchTTest(const std::vector<double>& a, const std::vector<double>& b);
// Cohen's d of mean(a) - mean(b) with the pooled SD; the interval from the
// normal approximation of its standard error (Hedges & Olkin).
TEstimate CohenD(const std::vector<double>& a, const std::vector<double>& b);
// U of group a (its rank sum less na (na + 1) / 2); z and p from the normal
// approximation with the variance corrected for ties, without continuity
// correction.
TTestResult MannWhitneyU(const std::vector<double>& a, const std::vector<double>& b);

// --- pairs -------------------------------------------------------------------------
// pre[i] and post[i] belong to one person; every difference is post - pre.
TTestResult PairedTTest(const std::vector<double>& pre, const std::vector<double>& post);
// V, the rank sum of the positive differences; zero differences are dropped,
// tied absolute differences share their ranks; z and p as for U.
TTestResult WilcoxonSignedRank(const std::vector<double>& pre, const std::vector<double>& post);

struct TPairedEffects {
    int N = 0;
    TEstimate MeanChange;  // interval from t with n - 1 df
    double SdChange = NotComputed;
    TEstimate Dz;   // mean change / SD of the changes
    TEstimate Dav;  // mean change / mean of the two SDs
    TEstimate Gav;  // Hedges' g: d_av with the small-sample correction
};
// Intervals of the standardised differences from the normal approximation of
// their standard errors: sqrt(1/n + d^2/(2n)) for d_z, that times
// sqrt(2 (1 - r)) for d_av (r of pre and post); g and its interval are d_av's
// times Hedges' exact correction J(n - 1).
TPairedEffects PairedEffectSizes(const std::vector<double>& pre, const std::vector<double>& post);
// Hedges' correction Gamma(df/2) / (sqrt(df/2) Gamma((df-1)/2)); df >= 2.
double HedgesCorrection(double df);

// Jacobson & Truax: a change is reliable when it exceeds z(.975) times the
// standard error of a difference, sqrt(2) SD(pre) sqrt(1 - reliability).
struct TReliableChange {
    int N = 0;
    int Increased = 0;
    int Decreased = 0;
    double Bound = NotComputed;  // the smallest reliable change
    double Share = NotComputed;  // (Increased + Decreased) / N
    QString Missing;
    bool Valid() const { return Missing.isEmpty(); }
};
TReliableChange ReliableChange(const std::vector<double>& pre, const std::vector<double>& post, double reliability);

// --- k groups ----------------------------------------------------------------------
struct TAnovaResult {
    TTestResult F;
    double EtaSquared = NotComputed;
};
TAnovaResult OneWayAnova(const std::vector<std::vector<double>>& groups);
// Welch's F for unequal variances.
TTestResult WelchAnova(const std::vector<std::vector<double>>& groups);
// H corrected for ties; p from chi-squared with k - 1 df.
TTestResult KruskalWallis(const std::vector<std::vector<double>>& groups);

// --- reliability -------------------------------------------------------------------
// Feldt's interval of Cronbach's alpha of k items over n persons.
TEstimate AlphaWithInterval(double alpha, int n, int k);

struct TItemStatistics {
    double Mean = NotComputed;
    double Difficulty = NotComputed;  // |mean| / 3
    double Sd = NotComputed;
    double ItemTotal = NotComputed;  // with the sum of the other items
    QString ItemTotalMissing;
    double AlphaIfDeleted = NotComputed;
    QString AlphaIfDeletedMissing;
};

struct TScaleReliability {
    int N = 0;
    int K = 0;
    TEstimate Alpha;
    std::vector<TItemStatistics> Items;
};

// The items of one scale, a person at a time: the sums it needs are whole
// numbers, kept exactly, so one pass over the persons is enough.
class TScaleAccumulator {
public:
    explicit TScaleAccumulator(int items);
    // values: the person's answers to the k items.
    void Add(const int* values);
    int Count() const { return Persons; }
    TScaleReliability Result() const;

private:
    int Items;
    int Persons = 0;
    std::vector<long long> Sum;        // per item
    std::vector<long long> Squares;    // per item
    std::vector<long long> WithTotal;  // per item: item times the scale sum
    long long TotalSum = 0;
    long long TotalSquares = 0;
};
