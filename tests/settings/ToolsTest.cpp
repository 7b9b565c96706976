#include "settings/tools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(ColorToHtml, ReadsBlueGreenRedFromTheLowBytes)
{
    EXPECT_EQ(ColorToHtml(0x0000FF).toStdString(), "#FF0000");
    EXPECT_EQ(ColorToHtml(0xFF0000).toStdString(), "#0000FF");
    EXPECT_EQ(ColorToHtml(0x12AB34).toStdString(), "#34AB12");
}
