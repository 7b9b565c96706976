#pragma once

// Evaluations stop on an invalid floating-point operation or a division by
// zero instead of showing a matrix of NaN and infinity. The arithmetic itself
// runs unchecked; the guard looks at the floating-point status flags when it is
// done, so a caller computes into a temporary and keeps the result only after
// the guard has passed.

#include "settings/tools.h"

#include <QString>

#include <type_traits>
#include <utility>

inline const QString InvalidFloatOperationMessage = QStringLiteral("Ungültige Gleitkommaoperation");
inline const QString FloatDivisionByZeroMessage = QStringLiteral("Gleitkommadivision durch Null");

// The two failures by their type: the results window asks about an invalid
// operation and reports every other failure.
class EInvalidFloatOperation : public EMerlaError {
public:
    EInvalidFloatOperation() : EMerlaError(InvalidFloatOperationMessage) {}
};

class EFloatDivisionByZero : public EMerlaError {
public:
    EFloatDivisionByZero() : EMerlaError(FloatDivisionByZeroMessage) {}
};

// Clears the flags on construction. Check() raises EInvalidFloatOperation if
// an invalid operation happened since (0/0, square root of a negative number,
// NaN compared), else EFloatDivisionByZero for a division of a non-zero
// number by zero or a pole such as ln(0). Flags raised before the guard are
// handed back on destruction, so an enclosing guard still sees them.
class TFloatGuard {
public:
    TFloatGuard();
    ~TFloatGuard();
    TFloatGuard(const TFloatGuard&) = delete;
    TFloatGuard& operator=(const TFloatGuard&) = delete;

    void Check() const;

private:
    int EarlierFlags;
};

// Runs the evaluation under a guard and returns its result only if the guard
// passed: tpResultMatrix result = RunGuarded([&] { ...; return matrix; });
template <class F>
std::invoke_result_t<F> RunGuarded(F&& evaluation)
{
    TFloatGuard guard;
    if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
        std::forward<F>(evaluation)();
        guard.Check();
    } else {
        std::invoke_result_t<F> result = std::forward<F>(evaluation)();
        guard.Check();
        return result;
    }
}
