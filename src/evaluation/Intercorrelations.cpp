// How the dimension sums of the case vary over the situations: the
// correlations of the dimensions with each other ("Interkorrelationen") and
// the mean differences between the situations ("Situationengebundenheit"),
// each with its test.

#include "case/DataClass.h"

#include "evaluation/Correlation.h"
#include "evaluation/FloatGuard.h"

#include <cmath>

namespace {

// The correlation of two dimensions over the situations.
float DimensionCorrelation(const tpResultMatrix& scores, int situations, int first, int second)
{
    TValuePairs pairs;
    for (int s = 1; s <= situations; ++s)
        pairs.emplace_back(scores[s][first], scores[s][second]);
    return PearsonCorrelation(pairs);
}

float AbsoluteDifference(float a, float b) { return float(std::fabs(static_cast<long double>(a) - b)); }

void AddTo(float& cell, long double value) { cell = float(cell + value); }

void DivideCell(float& cell, int divisor) { cell = float(static_cast<long double>(cell) / divisor); }

// Row i, column j: the correlation of dimensions i and j; row and column 0
// stay empty.
tpResultMatrix IntercorrelationsOf(const TEvaluationToolkit& layout, const tpResultMatrix& scores)
{
    tpResultMatrix out;
    FillMatrix(out, layout.MissingMark);
    for (int i = 1; i <= CurrentDimensionCount; ++i)
        for (int j = 1; j <= CurrentDimensionCount; ++j)
            out[i][j] = DimensionCorrelation(scores, layout.SituationCount, i, j);
    return out;
}

tpResultMatrix ZeroedResult(const TEvaluationToolkit& layout)
{
    tpResultMatrix out;
    FillMatrix(out, layout.MissingMark);
    for (int row = 0; row <= layout.LastResultRow; ++row)
        for (int column = 0; column <= layout.LastResultColumn; ++column)
            out[row][column] = 0;
    return out;
}

// Cell (s, d): the mean absolute difference of situation s from the other
// situations in dimension d; row 0 and column 0 the means over all pairs of
// situations and over all dimensions.
tpResultMatrix SituationBoundnessOf(const TDataClass& data, const tpResultMatrix& scores)
{
    const int situations = data.SituationCount;
    const int dimensions = CurrentDimensionCount;
    tpResultMatrix out = ZeroedResult(data);
    for (int d = 1; d <= dimensions; ++d)
        for (int i = 1; i <= situations; ++i)
            for (int j = 1; j <= situations; ++j) {
                if (i == j)
                    continue;
                const float difference = AbsoluteDifference(scores[i][d], scores[j][d]);
                AddTo(out[0][d], difference);
                AddTo(out[i][0], difference);
                AddTo(out[i][d], difference);
            }

    // One situation leaves no pair: 0/0, which the guard reports.
    for (int d = 0; d <= dimensions; ++d)
        DivideCell(out[0][d], situations * (situations - 1));
    for (int s = 0; s <= situations; ++s)
        DivideCell(out[s][0], dimensions * (situations - 1));
    for (int s = 1; s <= situations; ++s)
        for (int d = 1; d <= dimensions; ++d)
            DivideCell(out[s][d], situations - 1);

    data.CopyRdqAndCriteriaRows(scores, out);
    return out;
}

}  // namespace

// --- intercorrelations --------------------------------------------------------

void TDataClass::ComputeIntercorrelations(tpResultMatrix& out) const
{
    out = RunGuarded([&] { return IntercorrelationsOf(*this, RawScores()); });
}

void TDataClass::ComputeIntercorrelationTest(tpResultMatrix& out) const
{
    out = RunGuarded([&] {
        tpResultMatrix statistics = IntercorrelationsOf(*this, RawScores());
        FisherZ(statistics);
        // z × √(S − 3): fewer than four situations fail here by the guard.
        MatrixDivide(statistics, float(1.0L / std::sqrt(static_cast<long double>(SituationCount - 3))));

        // The rows of this layout are dimensions, so the levels are looked
        // up over the dimension rows in place of the situation rows.
        TEvaluationToolkit dimensionRows = *this;
        dimensionRows.SituationCount = CurrentDimensionCount;
        tpResultMatrix levels;
        FillMatrix(levels, MissingMark);
        dimensionRows.SignificanceLevels(statistics, levels, SituationCount - 2);
        return levels;
    });
}

// --- situation-boundness --------------------------------------------------------

void TDataClass::ComputeSituationBoundness(tpResultMatrix& out) const
{
    out = RunGuarded([&] { return SituationBoundnessOf(*this, RawScores()); });
}

void TDataClass::ComputeSituationBoundnessTest(tpResultMatrix& out) const
{
    out = RunGuarded([&] {
        const tpResultMatrix& scores = RawScores();
        const tpResultMatrix means = SituationBoundnessOf(*this, scores);
        const int situations = SituationCount;
        const int dimensions = CurrentDimensionCount;

        // Squared deviations of the single differences from their means; a
        // cell with two situations has no spread left to estimate (S − 2 = 0).
        tpResultMatrix spread = ZeroedResult(*this);
        for (int d = 1; d <= dimensions; ++d)
            for (int s = 1; s <= situations; ++s)
                for (int k = 1; k <= situations; ++k) {
                    if (k == s)
                        continue;
                    const long double e =
                        static_cast<long double>(AbsoluteDifference(scores[s][d], scores[k][d])) - means[s][d];
                    AddTo(spread[0][d], e * e);
                    AddTo(spread[s][0], e * e);
                    AddTo(spread[s][d], e * e);
                }

        tpResultMatrix statistics = ZeroedResult(*this);
        for (int s = 0; s <= situations; ++s)
            for (int d = 0; d <= dimensions; ++d) {
                float& variance = spread[s][d];
                if (s == 0)
                    DivideCell(variance, situations * (situations - 1) - 1);
                if (d == 0)
                    DivideCell(variance, dimensions * (situations - 1) - 1);
                if (s >= 1 && d >= 1)
                    DivideCell(variance, situations - 2);
                const float deviation = variance > 0 ? float(std::sqrt(static_cast<long double>(variance))) : 0.0f;
                if (deviation != 0)
                    statistics[s][d] = float(static_cast<long double>(means[s][d]) / deviation);
            }

        // Cells, the dimension row and the situation column each have the
        // degrees of freedom of their own number of differences.
        tpResultMatrix levels = ZeroedResult(*this);
        SignificanceLevels(statistics, levels, situations - 1);
        tpResultMatrix partLevels = ZeroedResult(*this);
        SignificanceLevels(statistics, partLevels, situations * (situations - 1));
        for (int d = 1; d <= dimensions; ++d)
            levels[0][d] = partLevels[0][d];
        SignificanceLevels(statistics, partLevels, dimensions * (situations - 1));
        for (int s = 1; s <= situations; ++s)
            levels[s][0] = partLevels[s][0];

        CopyRdqAndCriteriaRows(scores, levels);
        return levels;
    });
}
