#include "dialogs/sweep_display_mode.h"

#include "tests/support/config_home_test.h"

namespace {
class SweepDisplayModeTest : public ConfigHomeTest {};
} // namespace

TEST_F(SweepDisplayModeTest, ListIndicesMapToTheModeValues) {
    const int values[] = {-1, 0, 1, 2};
    for (int i = 0; i < CSweepDisplayMode::kCount; ++i) {
        EXPECT_EQ(CSweepDisplayMode::SelectorIndexToOffset(i), values[i]);
        EXPECT_EQ(CSweepDisplayMode::OffsetToSelectorIndex(values[i]), i);
    }
    EXPECT_EQ(CSweepDisplayMode::SelectorIndexToOffset(4), -1);
    EXPECT_EQ(CSweepDisplayMode::OffsetToSelectorIndex(3), -1);
    CSweepDisplayMode modes;
    modes.m_unitSuffix = " [V]";
    EXPECT_STREQ(modes.GetText(1), "linear [V]");
    EXPECT_STREQ(modes.GetText(2), "dB");
    EXPECT_STREQ(modes.GetText(3), "%");
    EXPECT_STREQ(modes.GetText(4), "");
}
