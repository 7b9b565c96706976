/*
 * Checks ParseDecimal on a table of texts at the edges of what it accepts. Accepted texts must
 * give the expected value, with the sign of -0 kept, while rejected texts are only checked for the
 * false result. Leading blanks pass and trailing blanks fail. Commas, hexadecimal, inf, nan,
 * non-ASCII digits, a lone sign or point, an incomplete exponent and an exponent of 999 are all
 * refused.
 */
#include "extra/ZAClass.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The quick reading of plain numbers and the full pattern must agree: a
// table of texts at the edges of the rule.
TEST(ParseDecimalTest, AcceptsExactlyThePlainDecimalNumbers)
{
    struct TCase {
        const char* Text;
        bool Accepted;
        double Value;
    };
    const TCase cases[] = {
        {"12", true, 12},        {"  12.5", true, 12.5},
        {"-3", true, -3},        {"+4.", true, 4},
        {".25", true, 0.25},     {"1e3", true, 1000},
        {"2.5E-2", true, 0.025}, {"-0", true, -0.0},
        {"", false, 0},          {" ", false, 0},
        {".", false, 0},         {"-", false, 0},
        {"12 ", false, 0},       {"1,5", false, 0},
        {"1e", false, 0},        {"1e+", false, 0},
        {"e5", false, 0},        {"1.2.3", false, 0},
        {"inf", false, 0},       {"nan", false, 0},
        {"1e999", false, 0},     {"0x10", false, 0},
        {"١٢", false, 0},        {"12a", false, 0},
        {"0.1", true, 0.1},      {"123456789012345678901234567890", true, 123456789012345678901234567890.0},
        {"007", true, 7},        {"-999999999", true, -999999999},
        {"+0", true, 0},         {"1234567890", true, 1234567890},
    };
    for (const TCase& c : cases) {
        // Preset to -99, so an accepted text that left value untouched fails the value check.
        long double value = -99;
        EXPECT_EQ(ParseDecimal(QString::fromUtf8(c.Text), value), c.Accepted) << c.Text;
        if (c.Accepted) {
            EXPECT_EQ(double(value), c.Value) << c.Text;
            // Checked apart from the value, since -0 and 0 compare equal.
            EXPECT_EQ(std::signbit(double(value)), std::signbit(c.Value)) << c.Text;
        }
    }
}

}  // namespace
