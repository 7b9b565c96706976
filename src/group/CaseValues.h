#pragma once

// The values of a loaded and scored case as the group evaluation reads them:
// a sum of "Testergebnisse" that holds an unanswered item is missing (scoring
// counts the item with its code 9), a criterion is a number only where its
// text is one.

#include "case/DataClass.h"

#include <array>

// Which sums of "Testergebnisse" an unanswered item spoils. Counts the
// unanswered items on the way.
struct TSpoiledCells {
    std::array<std::array<bool, ResultColumns>, ResultRows> Cell{};
    int Missing = 0;

    TSpoiledCells(const TDataClass& data, const TOptionsClass& options)
    {
        for (int s = 1; s <= data.GetSituationCount(); ++s)
            for (int d = 1; d <= data.GetDimensionCount(); ++d)
                for (int i = 1; i <= data.GetItemCount(); ++i) {
                    if (data.Answers[s][d][i] != NotAnswered)
                        continue;
                    ++Missing;
                    Cell[s][d] = true;
                    Cell[0][d] = true;
                    if (options.ItemIsResource[d][i] == 0)
                        Cell[s][0] = true;
                }
        // The RDQ, the answer level and the differentiation use every answer.
        if (Missing > 0)
            Cell[0][0] = Cell[7][0] = Cell[8][0] = true;
    }
};

// The matrix rows of the answer level and the differentiation (column 0).
constexpr int AnswerLevelScoreRow = 7;
constexpr int DifferentiationScoreRow = 8;

// A biographical criterion (1..StoredCriteria) as a number: the text as
// entered, read with the decimal point; false for a text that is no number.
bool CriterionNumber(const TDataClass& data, int n, float& value);
