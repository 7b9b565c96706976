#pragma once

#include <utility>
#include <vector>

using TValuePairs = std::vector<std::pair<float, float>>;

// Pearson's r with the sample deviations (n − 1); sums, means and deviations
// are singles, as every evaluation keeps them. Values without spread
// correlate with nothing: 0. Fewer than two pairs leave no degree of freedom
// and raise "Ungültige Gleitkommaoperation".
float PearsonCorrelation(const TValuePairs& pairs);
