#include "evaluation/FloatGuard.h"

#include <cfenv>

TFloatGuard::TFloatGuard() : EarlierFlags(std::fetestexcept(FE_ALL_EXCEPT)) { std::feclearexcept(FE_ALL_EXCEPT); }

TFloatGuard::~TFloatGuard()
{
    // Only sets status flags: the program runs with all traps masked.
    std::feraiseexcept(EarlierFlags);
}

void TFloatGuard::Check() const
{
    // When both happened, the invalid operation is reported: its result (NaN)
    // is the one that spreads through everything computed after it.
    const int flags = std::fetestexcept(FE_INVALID | FE_DIVBYZERO);
    if (flags & FE_INVALID)
        throw EInvalidFloatOperation();
    if (flags & FE_DIVBYZERO)
        throw EFloatDivisionByZero();
}
