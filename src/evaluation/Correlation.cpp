#include "evaluation/Correlation.h"

#include "evaluation/FloatGuard.h"

#include <cmath>

float PearsonCorrelation(const TValuePairs& pairs)
{
    if (pairs.size() < 2)
        throw EInvalidFloatOperation();
    const long double n = static_cast<long double>(pairs.size());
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
