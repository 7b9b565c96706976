// The case on the level of single items: the mean answer per item, and how
// far the person's deviations from his or her own mean answer follow the item
// difficulties of a reference group.

#include "case/DataClass.h"

#include "evaluation/FloatGuard.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Sums of one cell of the discrimination: squared residuals, squared
// difficulties and their cross products.
struct TDiscriminationSums {
    float Residuals = 0.0f;
    float Difficulties = 0.0f;
    float Products = 0.0f;

    void Add(long double residual, long double difficulty)
    {
        Residuals = static_cast<float>(Residuals + residual * residual);
        Difficulties = static_cast<float>(Difficulties + difficulty * difficulty);
        Products = static_cast<float>(Products + residual * difficulty);
    }

    // The product-moment coefficient over `divisor` degrees of freedom; 0
    // where residuals or difficulties have no spread.
    float Coefficient(long double divisor) const
    {
        // A single item has no residual spread: 0/0.
        if (divisor == 0)
            throw EInvalidFloatOperation();
        const float residualSpread = static_cast<float>(std::sqrt(Residuals / divisor));
        const float difficultySpread = static_cast<float>(std::sqrt(Difficulties / divisor));
        const float covariance = static_cast<float>(Products / divisor);
        if (residualSpread == 0.0f || difficultySpread == 0.0f)
            return 0.0f;
        return static_cast<float>(covariance / (static_cast<long double>(residualSpread) * difficultySpread));
    }
};

}  // namespace

void TDataClass::ComputePersonParameters(tpResultMatrix& out) const
{
    const tpResultMatrix& m = RawScores();
    const long double items = CurrentItemCount;
    out = RunGuarded([&] {
        tpResultMatrix result;
        FillMatrix(result, MissingMark);
        for (int d = 1; d <= CurrentDimensionCount; ++d) {
            result[0][d] = static_cast<float>(m[0][d] / (SituationCount * items));
            for (int s = 1; s <= SituationCount; ++s)
                result[s][d] = static_cast<float>(m[s][d] / items);
        }
        CopyRdqAndCriteriaRows(m, result);
        return result;
    });
}

void TDataClass::ComputePersonDiscrimination(tpResultMatrix& out, const QString& path) const
{
    tpKlaDifficulties difficulties;
    ReadKlaFile(path, difficulties);

    const tpResultMatrix& m = RawScores();
    const int situations = SituationCount, dimensions = CurrentDimensionCount, items = CurrentItemCount;
    const auto isDeficit = [&](int d, int i) { return ItemIsResource[d][i] == 0; };

    out = RunGuarded([&] {
        // The residual of an item: the cell's mean answer minus the answer.
        std::array<std::array<std::array<float, MaxItems + 1>, MaxDimensions + 1>, MaxSituations + 1> residual{};
        for (int s = 1; s <= situations; ++s)
            for (int d = 1; d <= dimensions; ++d) {
                const float meanAnswer = static_cast<float>(static_cast<long double>(m[s][d]) / items);
                for (int i = 1; i <= items; ++i)
                    residual[s][d][i] = static_cast<float>(static_cast<long double>(meanAnswer) - Answers[s][d][i]);
            }

        std::array<std::array<TDiscriminationSums, ResultColumns>, ResultRows> sums{};
        std::array<int, MaxSituations + 1> deficitCounts{};
        for (int s = 1; s <= situations; ++s) {
            // Column 0 centres residuals and difficulties on the deficit
            // items of the situation.
            float residualSum = 0.0f, difficultySum = 0.0f;
            for (int d = 1; d <= dimensions; ++d)
                for (int i = 1; i <= items; ++i)
                    if (isDeficit(d, i)) {
                        ++deficitCounts[s];
                        residualSum += residual[s][d][i];
                        difficultySum += difficulties[s][d][i];
                    }
            const long double count = deficitCounts[s];
            const float residualMean = count == 0 ? 0.0f : static_cast<float>(residualSum / count);
            const float difficultyMean = count == 0 ? 0.0f : static_cast<float>(difficultySum / count);

            for (int d = 1; d <= dimensions; ++d)
                for (int i = 1; i <= items; ++i) {
                    const long double r = residual[s][d][i];
                    const long double p = difficulties[s][d][i];
                    sums[s][d].Add(r, p);
                    sums[0][d].Add(r, p);
                    if (isDeficit(d, i))
                        sums[s][0].Add(r - residualMean, p - difficultyMean);
                }
        }

        tpResultMatrix result;
        FillMatrix(result, MissingMark);
        for (int r = 0; r <= LastResultRow; ++r)
            std::fill(result[r].begin(), result[r].begin() + LastResultColumn + 1, 0.0f);
        // Degrees of freedom: the items of a cell, the items of a dimension
        // over all situations, the deficit items of a situation.
        for (int d = 1; d <= dimensions; ++d) {
            result[0][d] = sums[0][d].Coefficient(static_cast<long double>(situations) * items - 1);
            for (int s = 1; s <= situations; ++s)
                result[s][d] = sums[s][d].Coefficient(static_cast<long double>(items) - 1);
        }
        for (int s = 1; s <= situations; ++s)
            result[s][0] = sums[s][0].Coefficient(static_cast<long double>(deficitCounts[s]) - 1);
        CopyRdqAndCriteriaRows(m, result);
        return result;
    });
}
