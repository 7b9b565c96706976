// Where a case stands out within its own profile, without reference data:
// deviations from the case's means, the same in steps of a standard
// deviation, the test against the answer 1, and floor and ceiling marks.

#include "case/DataClass.h"

#include "evaluation/FloatGuard.h"

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

constexpr int AnswerLevelRow = 7;
constexpr int DifferentiationRow = 8;
constexpr int FirstCriteriaRow = 7;
constexpr int MaxSteps = 100;
constexpr int HighestAnswer = 3;

using TValues = std::vector<float>;

// The three parts of a raw-score profile, each judged against its own mean:
// the cells, the dimension totals of row 0, the deficit sums of column 0.
TValues Cells(const tpResultMatrix& m, int situations, int dimensions)
{
    TValues values;
    for (int s = 1; s <= situations; ++s)
        for (int d = 1; d <= dimensions; ++d)
            values.push_back(m[s][d]);
    return values;
}

TValues DimensionTotals(const tpResultMatrix& m, int dimensions)
{
    TValues values;
    for (int d = 1; d <= dimensions; ++d)
        values.push_back(m[0][d]);
    return values;
}

TValues DeficitSums(const tpResultMatrix& m, int situations)
{
    TValues values;
    for (int s = 1; s <= situations; ++s)
        values.push_back(m[s][0]);
    return values;
}

float SingleSum(const TValues& values)
{
    float sum = 0.0f;
    for (float value : values)
        sum += value;
    return sum;
}

float Mean(const TValues& values, long double divisor) { return static_cast<float>(SingleSum(values) / divisor); }

// Sample deviation around the given mean; a part of one value has none and
// fails as 0/0.
float Deviation(const TValues& values, float mean)
{
    if (values.size() < 2)
        throw EInvalidFloatOperation();
    float squares = 0.0f;
    for (float value : values) {
        const long double difference = static_cast<long double>(mean) - value;
        squares = static_cast<float>(squares + difference * difference);
    }
    return static_cast<float>(std::sqrt(squares / (static_cast<long double>(values.size()) - 1)));
}

// Deviation from the mean as signed whole steps of factor × sd; a deviation
// of exactly one step counts as one. Without spread every value is ±99.
float StepCount(float x, float mean, float deviation, float factor)
{
    const int sign = x >= mean ? 1 : -1;
    const long double distance = std::fabs(static_cast<long double>(x) - mean);
    int k = 1;
    while (k < MaxSteps && !(static_cast<long double>(factor) * k * deviation > distance))
        ++k;
    return static_cast<float>(sign * (k - 1));
}

// The mark of the last matching rule; 0 when none matches.
float LastMatchingMark(std::initializer_list<std::pair<bool, int>> rules)
{
    int mark = 0;
    for (const auto& [matches, value] : rules)
        if (matches)
            mark = value;
    return static_cast<float>(mark);
}

}  // namespace

void TDataClass::CopyRdqAndCriteriaRows(const tpResultMatrix& source, tpResultMatrix& out) const
{
    out[0][0] = source[0][0];
    for (int r = FirstCriteriaRow; r <= LastResultRow; ++r)
        out[r] = source[r];
}

void TDataClass::ComputeStrengthsWeaknesses(tpResultMatrix& out) const
{
    const tpResultMatrix& m = RawScores();
    const int situations = SituationCount, dimensions = CurrentDimensionCount;
    out = RunGuarded([&] {
        tpResultMatrix result;
        FillMatrix(result, MissingMark);
        const TValues totals = DimensionTotals(m, dimensions);
        const float answerLevel = Mean(totals, static_cast<long double>(dimensions) * situations);
        const float totalMean = Mean(totals, dimensions);
        const float deficitMean = Mean(DeficitSums(m, situations), situations);
        for (int s = 1; s <= situations; ++s)
            for (int d = 1; d <= dimensions; ++d)
                result[s][d] = static_cast<float>(static_cast<long double>(m[s][d]) - answerLevel);
        for (int d = 1; d <= dimensions; ++d)
            result[0][d] = static_cast<float>(static_cast<long double>(m[0][d]) - totalMean);
        for (int s = 1; s <= situations; ++s)
            result[s][0] = static_cast<float>(static_cast<long double>(m[s][0]) - deficitMean);
        CopyRdqAndCriteriaRows(m, result);
        return result;
    });
}

void TDataClass::ComputeStrengthWeaknessDistribution(tpResultMatrix& out) const
{
    const tpResultMatrix& m = RawScores();
    const int situations = SituationCount, dimensions = CurrentDimensionCount;
    const float factor = StrengthWeaknessFactor;
    out = RunGuarded([&] {
        tpResultMatrix result;
        FillMatrix(result, MissingMark);
        const TValues totals = DimensionTotals(m, dimensions);
        const TValues deficits = DeficitSums(m, situations);

        const float answerLevel = Mean(totals, static_cast<long double>(dimensions) * situations);
        const float cellDeviation = Deviation(Cells(m, situations, dimensions), answerLevel);
        for (int s = 1; s <= situations; ++s)
            for (int d = 1; d <= dimensions; ++d)
                result[s][d] = StepCount(m[s][d], answerLevel, cellDeviation, factor);

        const float totalMean = Mean(totals, dimensions);
        const float totalDeviation = Deviation(totals, totalMean);
        for (int d = 1; d <= dimensions; ++d)
            result[0][d] = StepCount(m[0][d], totalMean, totalDeviation, factor);

        const float deficitMean = Mean(deficits, situations);
        const float deficitDeviation = Deviation(deficits, deficitMean);
        for (int s = 1; s <= situations; ++s)
            result[s][0] = StepCount(m[s][0], deficitMean, deficitDeviation, factor);

        CopyRdqAndCriteriaRows(m, result);
        return result;
    });
}

void TDataClass::ComputeOnesMatrixDifferences(tpResultMatrix& out) const
{
    // The answer 1 in the stored sign convention.
    tpAnswers ones{};
    for (int s = 1; s <= SituationCount; ++s)
        for (int d = 1; d <= CurrentDimensionCount; ++d)
            for (int i = 1; i <= CurrentItemCount; ++i)
                ones[s][d][i] = Bipolar && ItemIsResource[d][i] == 0 ? -1 : 1;
    out = RunGuarded([&] {
        tpResultMatrix levels;
        FillMatrix(levels, MissingMark);
        TestAnswerDifferences(Answers, ones, levels);
        return levels;
    });
}

void TDataClass::ComputeFloorCeilingEffects(tpResultMatrix& out) const
{
    const tpResultMatrix& m = RawScores();
    const int situations = SituationCount, dimensions = CurrentDimensionCount, items = CurrentItemCount;

    // The bounds of the deficit sums depend on how many deficit items there
    // are; c counts the dimensions made mostly of them.
    int deficitItems = 0;
    long double mostlyDeficit = 0;
    for (int d = 1; d <= dimensions; ++d) {
        int count = 0;
        for (int i = 1; i <= items; ++i)
            count += ItemIsResource[d][i] == 0 ? 1 : 0;
        deficitItems += count;
        mostlyDeficit += 2 * count > items ? 1.0L : 2 * count == items ? 0.5L : 0.0L;
    }
    // g: the largest deficit sum of a situation, T: the largest dimension total.
    const long double g = HighestAnswer * deficitItems;
    const long double c = mostlyDeficit;
    const long double T = HighestAnswer * situations * items;
    const long double S = situations;
    const long double n = items;

    const auto totalMark = [&](long double x) {
        if (Bipolar)
            return LastMatchingMark({{x >= T - 2 * S, 1},
                                     {x >= T - S, 2},
                                     {x >= T, 3},
                                     {x <= 2 * S - T, -1},
                                     {x <= S - T, -2},
                                     {x <= -T, -3}});
        return LastMatchingMark(
            {{x >= T - 2 * S, 1}, {x >= T - S, 2}, {x >= T, 3}, {x <= 2 * S, -1}, {x <= S, -2}, {x == 0, -3}});
    };
    const auto deficitMark = [&](long double x) {
        return LastMatchingMark(
            {{x >= g - 2 * c, 1}, {x >= g - c, 2}, {x >= g, 3}, {x <= 2 * c, -1}, {x <= c, -2}, {x == 0, -3}});
    };
    const auto cellMark = [&](long double x) {
        if (Bipolar)
            return LastMatchingMark({{x >= 1.5L * n - 2, 1},
                                     {x >= 1.5L * n - 1, 2},
                                     {x >= 1.5L * n, 3},
                                     {x <= -1.5L * n + 2, -1},
                                     {x <= -1.5L * n + 1, -2},
                                     {x <= -1.5L * n, -3}});
        return LastMatchingMark(
            {{x == 3 * n - 2, 1}, {x == 3 * n - 1, 2}, {x == 3 * n, 3}, {x == 2, -1}, {x == 1, -2}, {x == 0, -3}});
    };

    tpResultMatrix result;
    FillMatrix(result, MissingMark);
    for (int s = 0; s <= situations; ++s)
        for (int d = 0; d <= dimensions; ++d) {
            const long double x = m[s][d];
            result[s][d] = s == 0 ? totalMark(x) : d == 0 ? deficitMark(x) : cellMark(x);
        }
    // Cell (0, 0) had no mark of its own to keep.
    result[0][0] = m[0][0];
    result[AnswerLevelRow][0] = m[AnswerLevelRow][0];
    result[DifferentiationRow][0] = m[DifferentiationRow][0];
    out = result;
}
