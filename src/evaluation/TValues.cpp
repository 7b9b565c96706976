// T-values against norm files and the comparison of the case's profile with
// the mean profile of a sample or the raw scores of another case.

#include "case/DataClass.h"

#include "evaluation/FloatGuard.h"

#include <QFileInfo>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using TPairs = std::vector<std::pair<float, float>>;

constexpr long double TScale = 10.0L;
constexpr long double TMean = 50.0L;

// Pearson's r with the sample deviations; sums, means and deviations are
// singles. A profile without spread correlates with nothing: 0.
float Correlation(const TPairs& pairs)
{
    const long double n = static_cast<long double>(pairs.size());
    // One pair or none leaves no degree of freedom: 0/0.
    if (pairs.size() < 2)
        throw EMerlaError(InvalidFloatOperationMessage);
    float sumX = 0.0f, sumY = 0.0f;
    for (const auto& [x, y] : pairs) {
        sumX += x;
        sumY += y;
    }
    const float meanX = static_cast<float>(sumX / n);
    const float meanY = static_cast<float>(sumY / n);
    float squaresX = 0.0f, squaresY = 0.0f, products = 0.0f;
    for (const auto& [x, y] : pairs) {
        const long double dx = static_cast<long double>(x) - meanX;
        const long double dy = static_cast<long double>(y) - meanY;
        squaresX = static_cast<float>(squaresX + dx * dx);
        squaresY = static_cast<float>(squaresY + dy * dy);
        products = static_cast<float>(products + dx * dy);
    }
    const float deviationX = static_cast<float>(std::sqrt(squaresX / (n - 1)));
    const float deviationY = static_cast<float>(std::sqrt(squaresY / (n - 1)));
    const float covariance = static_cast<float>(products / (n - 1));
    if (deviationX == 0.0f || deviationY == 0.0f)
        return 0.0f;
    return static_cast<float>(covariance / (static_cast<long double>(deviationX) * deviationY));
}

bool IsCaseFile(const QString& path)
{
    return QFileInfo(path).suffix().compare(QStringLiteral("itm"), Qt::CaseInsensitive) == 0;
}

}  // namespace

void TDataClass::ComputeTValues(tpResultMatrix& out, const QString& path) const
{
    ComputeTValues(out, path, RawScores());
}

void TDataClass::ComputeTValues(tpResultMatrix& out, const QString& path, const tpResultMatrix& source) const
{
    tpResultMatrix means, deviations;
    ReadResultFile(CompanionPath(path, QStringLiteral(".mea")), means);
    ReadResultFile(CompanionPath(path, QStringLiteral(".dev")), deviations);

    out = RunGuarded([&] {
        tpResultMatrix t;
        FillMatrix(t, MissingMark);
        for (int r = 0; r <= LastResultRow; ++r)
            for (int c = 0; c <= LastResultColumn; ++c) {
                const float x = source[r][c], m = means[r][c], s = deviations[r][c];
                if (IsEmpty(x) || IsEmpty(m) || IsEmpty(s))
                    continue;
                // A norm without spread gives no T-value; 0 marks it.
                const float value = s == 0.0f
                    ? 0.0f
                    : static_cast<float>((static_cast<long double>(x) - m) * TScale / s + TMean);
                t[r][c] = std::nearbyint(value);
            }
        return t;
    });
}

void TDataClass::ComputeProfileComparison(tpResultMatrix& out, const QString& path) const
{
    tpResultMatrix profile;
    if (IsCaseFile(path)) {
        TDataClass other(Options);
        other.DataDirectory.clear();  // path is complete
        other.LoadCase(path);
        other.ScoreCase();
        profile = other.RawScores();
    } else {
        ReadResultFile(path, profile);
    }
    ProfileCorrelation(out, RawScores(), profile);
}

void TDataClass::ProfileCorrelation(tpResultMatrix& out, const tpResultMatrix& a, const tpResultMatrix& b) const
{
    const int dimensions = CurrentDimensionCount;
    const auto pairsOf = [&](auto&& selected) {
        TPairs pairs;
        for (int s = 1; s <= SituationCount; ++s)
            for (int d = 1; d <= dimensions; ++d)
                if (selected(s, d))
                    pairs.emplace_back(a[s][d], b[s][d]);
        return pairs;
    };

    // Empty cells take part with their mark, as the profiles are compared whole.
    out = RunGuarded([&] {
        tpResultMatrix r;
        FillMatrix(r, MissingMark);
        for (int situation = 1; situation <= SituationCount; ++situation)
            r[situation][0] = Correlation(pairsOf([=](int s, int) { return s == situation; }));
        for (int dimension = 1; dimension <= dimensions; ++dimension)
            r[0][dimension] = Correlation(pairsOf([=](int, int d) { return d == dimension; }));
        r[0][0] = Correlation(pairsOf([](int, int) { return true; }));
        return r;
    });
}
