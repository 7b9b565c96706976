#include "evaluation/FloatGuard.h"
#include "evaluation/Correlation.h"
#include "evaluation/Toolkit.h"
#include "settings/defs.h"
#include "settings/tools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>

namespace {

// Operands come from volatile storage, so nothing is folded at compile time
// and every operation really runs when the guard watches.
volatile float Zero = 0.0f;
volatile float One = 1.0f;
volatile double MinusOne = -1.0;

// The message of the guard, or an empty text if the evaluation passed.
QString GuardMessage(const std::function<void()>& evaluation)
{
    return MerlaErrorOf([&] { RunGuarded(evaluation); });
}

TEST(FloatGuard, ReportsInvalidOperationsAndDivisionsByZero)
{
    struct Case {
        const char* name;
        std::function<void()> evaluation;
        QString expected;
    };
    volatile float sink = 0.0f;
    const Case cases[] = {
        {"0 / 0", [&] { sink = Zero / Zero; }, InvalidFloatOperationMessage},
        {"square root of a negative number", [&] { sink = static_cast<float>(std::sqrt(MinusOne)); },
         InvalidFloatOperationMessage},
        {"1 / 0", [&] { sink = One / Zero; }, FloatDivisionByZeroMessage},
        // A pole is reported as the division by zero the arithmetic unit signals.
        {"ln 0", [&] { sink = static_cast<float>(std::log(static_cast<double>(Zero))); }, FloatDivisionByZeroMessage},
        {"both: the invalid operation wins",
         [&] {
             sink = One / Zero;
             sink = Zero / Zero;
         },
         InvalidFloatOperationMessage},
        {"clean arithmetic", [&] { sink = One / 3.0f + std::sqrt(One); }, QString()},
        {"overflow and underflow are not errors", [&] { sink = static_cast<float>(std::exp(1000.0 * One)); },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GuardMessage(c.evaluation).toStdString(), c.expected.toStdString());
    }
}

TEST(FloatGuard, ReturnsTheResultOnlyWhenClean)
{
    EXPECT_EQ(RunGuarded([] { return One * 2.0f; }), 2.0f);

    float kept = 5.0f;
    EXPECT_THROW(kept = RunGuarded([] { return Zero / Zero; }), EMerlaError);
    EXPECT_EQ(kept, 5.0f);
}

// The results window asks about an invalid operation and reports every
// other failure: it goes by the type, whichever check found the fault.
TEST(FloatGuard, TheTwoFailuresAreToldApartByType)
{
    volatile float sink = 0.0f;
    EXPECT_THROW(RunGuarded([&] { sink = Zero / Zero; }), EInvalidFloatOperation);
    EXPECT_THROW(RunGuarded([&] { sink = One / Zero; }), EFloatDivisionByZero);
    EXPECT_THROW(PearsonCorrelation({{1.0f, 2.0f}}), EInvalidFloatOperation);
    try {
        RunGuarded([&] { sink = One / Zero; });
    } catch (const EInvalidFloatOperation&) {
        ADD_FAILURE() << "a division by zero is no invalid operation";
    } catch (const EMerlaError& error) {
        EXPECT_EQ(error.Message(), FloatDivisionByZeroMessage);
    }
}

TEST(FloatGuard, IgnoresFlagsRaisedBeforeItAndHandsThemBack)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile float stale = Zero / Zero;
    (void)stale;

    EXPECT_EQ(GuardMessage([] {}), QString());
    EXPECT_TRUE(std::fetestexcept(FE_INVALID));

    // An inner guard that passes leaves the failure of its enclosing guard visible.
    EXPECT_EQ(GuardMessage([] {
                  volatile float inner = Zero / Zero;
                  (void)inner;
                  RunGuarded([] {});
              }),
              InvalidFloatOperationMessage);
    std::feclearexcept(FE_ALL_EXCEPT);
}

// The guard sees the failures of the toolkit's own arithmetic on real data.
class GuardedToolkit : public ::testing::Test {
protected:
    void SetUp() override
    {
        SavedDimensionCount = CurrentDimensionCount;
        CurrentDimensionCount = 17;
    }
    void TearDown() override { CurrentDimensionCount = SavedDimensionCount; }

    TEvaluationToolkit Toolkit;

private:
    int SavedDimensionCount = 0;
};

TEST_F(GuardedToolkit, DivisionOfAMatrixByZero)
{
    tpResultMatrix m;
    FillMatrix(m, 2.0f);
    EXPECT_EQ(GuardMessage([&] { Toolkit.MatrixDivide(m, Zero); }), FloatDivisionByZeroMessage);

    FillMatrix(m, 0.0f);
    EXPECT_EQ(GuardMessage([&] { Toolkit.MatrixDivide(m, Zero); }), InvalidFloatOperationMessage);

    // Empty cells are not touched, so a matrix of them divides cleanly.
    FillMatrix(m, Toolkit.MissingMark);
    EXPECT_EQ(GuardMessage([&] { Toolkit.MatrixDivide(m, Zero); }), QString());
}

TEST_F(GuardedToolkit, FisherZOfPerfectCorrelationsIsClean)
{
    tpResultMatrix m;
    FillMatrix(m, 1.0f);
    m[0][0] = -1.0f;
    EXPECT_EQ(GuardMessage([&] {
                  Toolkit.FisherZ(m);
                  Toolkit.InverseFisherZ(m);
              }),
              QString());
}

}  // namespace
