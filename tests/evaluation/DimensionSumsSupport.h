#pragma once

// Cases described by their dimension sums: six situations, six items per
// dimension (so a sum reaches 18), all items resource items. The answers are
// filled item by item with 3 until the sum is reached.

#include "case/CaseTestSupport.h"

#include <cstdint>
#include <vector>

// One entry per dimension, each holding the sums of situations 1..6.
using TDimensionSums = std::vector<std::vector<int>>;

class DimensionSumsTest : public CaseTest {
protected:
    static constexpr float Missing = 56789.0f;

    DimensionSumsTest()
    {
        Options.SituationCount = 6;
        Options.ItemCount = 6;
    }

    // Takes the layout from the sums: as many dimensions and situations as given.
    void UseLayoutOf(const TDimensionSums& sums)
    {
        Options.DimensionCount = int(sums.size());
        Options.SituationCount = std::int8_t(sums.front().size());
    }

    static void SetSums(TDataClass& data, const TDimensionSums& sums)
    {
        data.ClearCase();
        for (int d = 1; d <= int(sums.size()); ++d)
            for (int s = 1; s <= int(sums[d - 1].size()); ++s) {
                int rest = sums[d - 1][s - 1];
                for (int i = 1; i <= data.GetItemCount(); ++i) {
                    const int answer = rest < 3 ? rest : 3;
                    data.Answers[s][d][i] = std::int8_t(answer);
                    rest -= answer;
                }
            }
        data.ScoreCase();
    }
};
