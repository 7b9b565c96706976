#include "evaluation/Toolkit.h"

#include "evaluation/FloatGuard.h"
#include "settings/tools.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Two-sided critical values of Student's t for the 10 %, 5 %, 1 % and 0.1 %
// levels, kept as singles like every number of the evaluation.
using TCriticalValues = std::array<float, 4>;

// Rows 1..30 by degrees of freedom, then 40, 60, 120 and infinitely many.
constexpr int Row40 = 31;
constexpr int Row60 = 32;
constexpr int Row120 = 33;
constexpr int RowInfinite = 34;
constexpr std::array<TCriticalValues, 35> StudentTable{{
    {0.0f, 0.0f, 0.0f, 0.0f},  // no row for 0 degrees of freedom
    {6.31f, 12.7f, 63.7f, 637.0f}, {2.92f, 4.3f, 9.92f, 31.6f},  {2.35f, 3.18f, 5.84f, 12.9f},
    {2.13f, 2.78f, 4.6f, 8.61f},   {2.01f, 2.57f, 4.03f, 6.86f}, {1.94f, 2.45f, 3.71f, 5.96f},
    {1.89f, 2.36f, 3.5f, 5.4f},    {1.86f, 2.31f, 3.36f, 5.04f}, {1.83f, 2.26f, 3.25f, 4.78f},
    {1.81f, 2.23f, 3.17f, 4.59f},  {1.8f, 2.2f, 3.11f, 4.44f},   {1.78f, 2.18f, 3.05f, 4.32f},
    {1.77f, 2.16f, 3.01f, 4.22f},  {1.76f, 2.14f, 2.98f, 4.14f}, {1.75f, 2.13f, 2.95f, 4.07f},
    {1.75f, 2.12f, 2.92f, 4.01f},  {1.74f, 2.11f, 2.9f, 3.96f},  {1.73f, 2.1f, 2.88f, 3.92f},
    {1.73f, 2.09f, 2.86f, 3.88f},  {1.73f, 2.09f, 2.85f, 3.85f}, {1.72f, 2.08f, 2.83f, 3.82f},
    {1.72f, 2.07f, 2.82f, 3.79f},  {1.71f, 2.07f, 2.81f, 3.77f}, {1.71f, 2.06f, 2.8f, 3.74f},
    {1.71f, 2.06f, 2.79f, 3.72f},  {1.71f, 2.06f, 2.78f, 3.71f}, {1.71f, 2.05f, 2.77f, 3.69f},
    {1.7f, 2.05f, 2.76f, 3.67f},   {1.7f, 2.05f, 2.76f, 3.66f},  {1.7f, 2.04f, 2.75f, 3.65f},
    {1.68f, 2.02f, 2.7f, 3.55f},   {1.67f, 2.0f, 2.66f, 3.46f},  {1.66f, 1.98f, 2.62f, 3.37f},
    {1.64f, 1.96f, 2.58f, 3.29f},
}};

// The normal bounds of the same four levels. Decimal constants on purpose:
// a single close to a bound is compared with the bound itself, not with the
// single nearest to it.
constexpr std::array<double, 4> NormalBounds{1.65, 1.96, 2.58, 3.03};

// Fisher's z has poles at r = ±1; perfect correlations are moved just inside.
constexpr float FisherLimit = 0.99999f;
// Back-transformed correlations this close to ±1 are shown as perfect.
constexpr double PerfectCorrelation = 0.9999;

// Factor that stands in for the t value of a group without spread.
constexpr long double NoSpreadFactor = 10.0L;

TCriticalValues Interpolate(int lowDf, const TCriticalValues& low, int highDf, const TCriticalValues& high, int df)
{
    TCriticalValues values;
    for (std::size_t level = 0; level < values.size(); ++level) {
        const long double step = static_cast<long double>(high[level]) - low[level];
        values[level] = static_cast<float>(low[level] + step * (df - lowDf) / (highDf - lowDf));
    }
    return values;
}

// Between the tabulated classes above 30 the critical values are interpolated
// linearly; from 120 on the normal limits apply. Below one degree of freedom
// there is no row: nothing can be significant.
std::optional<TCriticalValues> CriticalValues(int df)
{
    if (df < 1)
        return std::nullopt;
    if (df <= 30)
        return StudentTable[df];
    if (df <= 40)
        return Interpolate(30, StudentTable[30], 40, StudentTable[Row40], df);
    if (df <= 60)
        return Interpolate(40, StudentTable[Row40], 60, StudentTable[Row60], df);
    if (df < 120)
        return Interpolate(60, StudentTable[Row60], 120, StudentTable[Row120], df);
    return StudentTable[RowInfinite];
}

// The levels count upwards from 10 % and stop at the first value not reached.
int StudentLevel(float statistic, const TCriticalValues& critical)
{
    const int sign = statistic > 0 ? 1 : -1;
    int level = 0;
    while (level < static_cast<int>(critical.size()) && sign * statistic >= critical[level])
        ++level;
    return sign * level;
}

int NormalLevel(float z)
{
    int level = 0;
    for (std::size_t k = 0; k < NormalBounds.size(); ++k) {
        if (z <= -NormalBounds[k])
            level = -static_cast<int>(k + 1);
        if (z >= NormalBounds[k])
            level = static_cast<int>(k + 1);
    }
    return level;
}

// The one loop over the region all matrix operations work on.
template <class Visit>
void ForEachUsedCell(const TEvaluationToolkit& toolkit, Visit&& visit)
{
    for (int row = 0; row <= toolkit.LastResultRow; ++row)
        for (int column = 0; column <= toolkit.LastResultColumn; ++column)
            visit(row, column);
}

// c := op(a, b) cell by cell, empty where either input is empty. Each cell is
// read before it is written, so c may be a or b.
template <class Operation>
void CombineCells(const TEvaluationToolkit& toolkit, const tpResultMatrix& a, const tpResultMatrix& b,
                  tpResultMatrix& c, Operation operation)
{
    ForEachUsedCell(toolkit, [&](int row, int column) {
        const long double x = a[row][column];
        const long double y = b[row][column];
        c[row][column] = toolkit.IsEmpty(a[row][column]) || toolkit.IsEmpty(b[row][column])
                             ? toolkit.MissingMark
                             : static_cast<float>(operation(x, y));
    });
}

// m := op(m) for every non-empty cell.
template <class Operation>
void TransformCells(const TEvaluationToolkit& toolkit, tpResultMatrix& m, Operation operation)
{
    ForEachUsedCell(toolkit, [&](int row, int column) {
        float& cell = m[row][column];
        if (!toolkit.IsEmpty(cell))
            cell = static_cast<float>(operation(static_cast<long double>(cell)));
    });
}

// Paired differences of the items of one group of the answer test.
using TDifferences = std::vector<int>;

template <class Select>
TDifferences CollectDifferences(const TEvaluationToolkit& toolkit, const tpAnswers& a, const tpAnswers& b,
                                Select select)
{
    TDifferences differences;
    for (int situation = 1; situation <= toolkit.SituationCount; ++situation)
        for (int dimension = 1; dimension <= CurrentDimensionCount; ++dimension)
            for (int item = 1; item <= CurrentItemCount; ++item)
                if (select(situation, dimension, item))
                    differences.push_back(a[situation][dimension][item] - b[situation][dimension][item]);
    return differences;
}

// t of the paired test of one group; sums, mean and deviation are singles.
float GroupT(const TDifferences& differences)
{
    const int count = static_cast<int>(differences.size());
    // Mean or deviation would be 0/0: a group of one or none cannot be tested.
    if (count < 2)
        throw EInvalidFloatOperation();
    float sum = 0.0f;
    for (int difference : differences)
        sum += static_cast<float>(difference);
    const float mean = static_cast<float>(static_cast<long double>(sum) / count);
    float squares = 0.0f;
    for (int difference : differences) {
        const long double deviation = static_cast<long double>(mean) - difference;
        squares = static_cast<float>(squares + deviation * deviation);
    }
    const float deviation = static_cast<float>(std::sqrt(static_cast<long double>(squares) / (count - 1)));
    if (deviation == 0.0f)
        return static_cast<float>(mean * NoSpreadFactor);
    return static_cast<float>(mean * std::sqrt(static_cast<long double>(count)) / deviation);
}

}  // namespace

void TEvaluationToolkit::MatrixDifference(const tpResultMatrix& a, const tpResultMatrix& b, tpResultMatrix& c) const
{
    CombineCells(*this, a, b, c, [](long double x, long double y) { return x - y; });
}

void TEvaluationToolkit::MatrixQuotient(const tpResultMatrix& a, const tpResultMatrix& b, tpResultMatrix& c) const
{
    CombineCells(*this, a, b, c, [](long double x, long double y) { return y != 0 ? x / y : 0.0L; });
}

void TEvaluationToolkit::MatrixProduct(const tpResultMatrix& a, const tpResultMatrix& b, tpResultMatrix& c) const
{
    CombineCells(*this, a, b, c, [](long double x, long double y) { return x * y; });
}

void TEvaluationToolkit::MatrixScale(tpResultMatrix& m, float x) const
{
    TransformCells(*this, m, [x](long double cell) { return cell * x; });
}

void TEvaluationToolkit::MatrixShift(tpResultMatrix& m, float x) const
{
    TransformCells(*this, m, [x](long double cell) { return cell + x; });
}

void TEvaluationToolkit::MatrixDivide(tpResultMatrix& m, float x) const
{
    TransformCells(*this, m, [x](long double cell) { return cell / x; });
}

void TEvaluationToolkit::FisherZ(tpResultMatrix& m) const
{
    TransformCells(*this, m, [](long double r) {
        if (r >= 1)
            r = FisherLimit;
        else if (r <= -1)
            r = -FisherLimit;
        return std::log((1 + r) / (1 - r)) / 2;
    });
}

void TEvaluationToolkit::InverseFisherZ(tpResultMatrix& m) const
{
    TransformCells(*this, m, [](long double z) {
        const double e = std::exp(2 * static_cast<double>(z));
        const double r = (e - 1) / (e + 1);
        if (r > PerfectCorrelation)
            return 1.0;
        if (r < -PerfectCorrelation)
            return -1.0;
        return r;
    });
}

void TEvaluationToolkit::SignificanceLevels(const tpResultMatrix& t, tpResultMatrix& out, int df) const
{
    // Built apart from out: out may be t, and clearing it first would lose the statistics.
    tpResultMatrix levels = out;
    ForEachUsedCell(*this, [&](int row, int column) { levels[row][column] = 0.0f; });
    const std::optional<TCriticalValues> critical = CriticalValues(df);
    for (int situation = 0; situation <= SituationCount; ++situation)
        for (int dimension = 0; dimension <= CurrentDimensionCount; ++dimension) {
            const float statistic = t[situation][dimension];
            if (IsEmpty(statistic))
                levels[situation][dimension] = MissingMark;
            else if (critical)
                levels[situation][dimension] = static_cast<float>(StudentLevel(statistic, *critical));
        }
    out = levels;
}

void TEvaluationToolkit::ZLevels(const tpResultMatrix& z, tpResultMatrix& out) const
{
    ForEachUsedCell(*this, [&](int row, int column) {
        const float statistic = z[row][column];
        out[row][column] = IsEmpty(statistic) ? MissingMark : static_cast<float>(NormalLevel(statistic));
    });
}

void TEvaluationToolkit::TestAnswerDifferences(const tpAnswers& a, const tpAnswers& b, tpResultMatrix& out) const
{
    const auto differences = [&](auto select) { return CollectDifferences(*this, a, b, select); };
    const auto isResource = [this](int dimension, int item) { return ItemIsResource[dimension][item] != 0; };

    // Rows below the situations (criteria) are not tested and keep 0.
    tpResultMatrix statistics;
    FillMatrix(statistics, 0.0f);
    for (int situation = 1; situation <= SituationCount; ++situation)
        for (int dimension = 1; dimension <= CurrentDimensionCount; ++dimension)
            statistics[situation][dimension] =
                GroupT(differences([=](int s, int d, int) { return s == situation && d == dimension; }));
    for (int dimension = 1; dimension <= CurrentDimensionCount; ++dimension)
        statistics[0][dimension] = GroupT(differences([=](int, int d, int) { return d == dimension; }));
    int deficitPerSituation = 0;
    for (int situation = 1; situation <= SituationCount; ++situation) {
        const TDifferences deficit =
            differences([&](int s, int d, int i) { return s == situation && !isResource(d, i); });
        deficitPerSituation = static_cast<int>(deficit.size());
        statistics[situation][0] = GroupT(deficit);
    }
    const TDifferences resource = differences([&](int, int d, int i) { return isResource(d, i); });
    const TDifferences deficit = differences([&](int, int d, int i) { return !isResource(d, i); });
    statistics[0][0] = static_cast<float>(static_cast<long double>(GroupT(resource)) - GroupT(deficit));

    // Every part is judged with the degrees of freedom of its own group size.
    SignificanceLevels(statistics, out, CurrentItemCount - 1);
    tpResultMatrix levels{};
    SignificanceLevels(statistics, levels, deficitPerSituation - 1);
    for (int situation = 1; situation <= SituationCount; ++situation)
        out[situation][0] = levels[situation][0];
    SignificanceLevels(statistics, levels, SituationCount * CurrentItemCount - 1);
    for (int dimension = 1; dimension <= CurrentDimensionCount; ++dimension)
        out[0][dimension] = levels[0][dimension];
    SignificanceLevels(statistics, levels, static_cast<int>(resource.size()) - 1);
    out[0][0] = levels[0][0];
}
