#pragma once

#include <array>

// Rows: 0 totals, 1..6 situations, 7..17 criteria and additional questionnaires
// (up to 40 for free criteria). Columns: 0 situation summaries, 1..17 dimensions.
constexpr int ResultRows = 41;
constexpr int ResultColumns = 18;
using tpResultRow = std::array<float, ResultColumns>;
using tpResultMatrix = std::array<tpResultRow, ResultRows>;

inline void FillMatrix(tpResultMatrix& matrix, float value)
{
    for (tpResultRow& row : matrix)
        row.fill(value);
}
