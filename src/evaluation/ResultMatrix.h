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

#include <cstdint>

// Answers [1..6][1..17][1..20], index 0 unused: 0..3 answered, 9 not answered;
// with Bipolar the answers to deficit items are held negative.
constexpr std::int8_t NotAnswered = 9;
using tpAnswers = std::array<std::array<std::array<std::int8_t, 21>, 18>, 7>;
