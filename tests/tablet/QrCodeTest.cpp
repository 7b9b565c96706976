#include "tablet/QrCode.h"

#include <gtest/gtest.h>

namespace {

TEST(QrCodeTest, APairingAddressBecomesACodeWithItsThreeFinderPatterns)
{
    const TQrCode code = EncodeQrCode("https://192.168.178.20:8421/p/pV0xq8m3V9Cw1nK2d7hXgA");
    ASSERT_GE(code.Size, 21);
    EXPECT_EQ((code.Size - 17) % 4, 0);  // sizes of QR versions
    // A finder pattern: a dark 7x7 ring, a light ring inside, a dark 3x3 core.
    const auto finderAt = [&](int left, int top) {
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x) {
                const bool ring = x == 0 || y == 0 || x == 6 || y == 6;
                const bool core = x >= 2 && x <= 4 && y >= 2 && y <= 4;
                if (code.IsDark(left + x, top + y) != (ring || core))
                    return false;
            }
        return true;
    };
    EXPECT_TRUE(finderAt(0, 0));
    EXPECT_TRUE(finderAt(code.Size - 7, 0));
    EXPECT_TRUE(finderAt(0, code.Size - 7));
    EXPECT_FALSE(finderAt(code.Size - 7, code.Size - 7));
}

}  // namespace
