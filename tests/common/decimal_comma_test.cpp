#include "common/decimal_comma.h"
#include "common/text_format.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Turns the decimal comma on for one test and off again afterwards.
class DecimalComma : public ::testing::Test {
protected:
    void SetUp() override { g_bDecimalComma = 1; }
    void TearDown() override { g_bDecimalComma = 0; }
};

} // namespace

TEST_F(DecimalComma, TurnsPointsIntoCommas) {
    EXPECT_STREQ(FormatLevelDB(12.34).GetString(), "12,3dB");
    EXPECT_STREQ(FormatLevelDB(500).GetString(), "-- dB");
    EXPECT_STREQ(FormatLevel(-3.25).GetString(), "-3,2");
    char buffer[7];
    FormatLevelSz(45.67, buffer);
    EXPECT_STREQ(buffer, "45,7");
    CString text = "1.5;2.25;x.y";
    ApplyDecimalComma(text);
    EXPECT_STREQ(text.GetString(), "1,5;2,25;x,y");
    char sz[] = "3.14.15";
    ApplyDecimalCommaSz(sz);
    EXPECT_STREQ(sz, "3,14,15");
    ApplyDecimalCommaSz(nullptr);
}

TEST(TextFormat, DecimalCommaOffLeavesTextsAlone) {
    ASSERT_EQ(g_bDecimalComma, 0);
    CString text = "1.5";
    ApplyDecimalComma(text);
    EXPECT_STREQ(text.GetString(), "1.5");
    char sz[] = "2.5";
    ApplyDecimalCommaSz(sz);
    EXPECT_STREQ(sz, "2.5");
}
