// T-values against norm files and the comparison of the case's profile with
// the mean profile of a sample or the raw scores of another case.

#include "case/DataClass.h"

#include "evaluation/ComparisonFiles.h"
#include "evaluation/Correlation.h"
#include "evaluation/FloatGuard.h"

#include <QFileInfo>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using TPairs = TValuePairs;

constexpr long double TScale = 10.0L;
constexpr long double TMean = 50.0L;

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
                const float value =
                    s == 0.0f ? 0.0f : static_cast<float>((static_cast<long double>(x) - m) * TScale / s + TMean);
                t[r][c] = std::nearbyint(value);
            }
        return t;
    });
}

tpResultMatrix TDataClass::ReadProfile(const QString& path) const
{
    tpResultMatrix profile;
    if (IsCaseFile(path)) {
        // A case chosen as the profile is read from where it was found.
        TDataClass other(Options);
        other.DataDirectory.clear();  // path is complete
        other.LoadCase(path);
        other.ScoreCase();
        profile = other.RawScores();
    } else {
        ReadResultFile(path, profile);
    }
    return profile;
}

void TDataClass::ComputeProfileComparison(tpResultMatrix& out, const QString& path) const
{
    ProfileCorrelation(out, RawScores(), ReadProfile(path));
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
            r[situation][0] = PearsonCorrelation(pairsOf([=](int s, int) { return s == situation; }));
        for (int dimension = 1; dimension <= dimensions; ++dimension)
            r[0][dimension] = PearsonCorrelation(pairsOf([=](int, int d) { return d == dimension; }));
        r[0][0] = PearsonCorrelation(pairsOf([](int, int) { return true; }));
        return r;
    });
}
