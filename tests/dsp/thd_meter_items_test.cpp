#include "dsp/thd_meter_items.h"

#include <gtest/gtest.h>

#include "dsp/thd_meter_history.h"

TEST(THDmeterItemsTest, NineteenKindsInTheOrderOfTheChoiceLists) {
    const int kinds[] = {0, 1, 7, 2, 3, 4, 5, 256, 257, 258, 259, 260, 261, 262, 263, 264, 265, 266, 267};
    ASSERT_EQ(CTHDmeterItems::getCount(), 19);
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(CTHDmeterItems::getKind(i), kinds[i]) << i;
        EXPECT_EQ(CTHDmeterItems::indexOfKind(kinds[i]), i);
        EXPECT_STREQ(CTHDmeterItems::getName(kinds[i]), GetTHDmeterItemName(kinds[i]));
    }
    EXPECT_EQ(CTHDmeterItems::getKind(19), 0);
    EXPECT_EQ(CTHDmeterItems::getKind(-1), 0);
    EXPECT_EQ(CTHDmeterItems::indexOfKind(16), -1);
    EXPECT_STREQ(CTHDmeterItems::getName(7), "RMS Watt");
}
