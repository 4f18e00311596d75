#include "common/debug_printf.h"
#include "common/text_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(TextFormatTime, TimeStampHasNoLeadingZeros) {
    struct Case {
        int y, mo, d, h, mi, s;
        const char* expected;
    } cases[] = {
        {2024, 3, 5, 9, 7, 2, "2024_3_5_9_7_2"},
        {2024, 12, 31, 23, 59, 59, "2024_12_31_23_59_59"},
        {2024, 1, 1, 0, 0, 0, "2024_1_1_0_0_0"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(FormatTimeStamp(CTime(c.y, c.mo, c.d, c.h, c.mi, c.s)).GetString(), c.expected);
}

TEST(TextFormatTime, DateTimeTextHasFullEnglishNames) {
    EXPECT_STREQ(FormatDateTimeText(CTime(2024, 3, 5, 9, 7, 2)).GetString(),
                 "Tuesday, March 05, 2024 09:07:02");
    EXPECT_STREQ(FormatDateTimeText(CTime(2023, 12, 31, 23, 59, 59)).GetString(),
                 "Sunday, December 31, 2023 23:59:59");
}

TEST(TextFormatTime, NowFollowsTheClock) {
    const CTime before = CTime::GetCurrentTime();
    const CString stamp = GetTimeStampNow();
    const CString text = GetDateTimeTextNow();
    const CTime after = CTime::GetCurrentTime();
    EXPECT_TRUE(stamp == FormatTimeStamp(before) || stamp == FormatTimeStamp(after)) << stamp.GetString();
    EXPECT_TRUE(text == FormatDateTimeText(before) || text == FormatDateTimeText(after)) << text.GetString();
}

// The debug output is decided once per process from QVX_DEBUG, so each case runs in a fresh one.
class DebugOutput : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        setenv("QVX_DEBUG", "1", 1);
    }
    void TearDown() override { unsetenv("QVX_DEBUG"); }
};

TEST_F(DebugOutput, WritesTheFormattedTextAsItIs) {
    EXPECT_EXIT(
        {
            DebugPrintf("CThing::Run() %d %s %.2f\n", 42, "ok", 1.5);
            DebugTrace("CSoundIn::CheckSigGen(%i)\n", 7);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^CThing::Run\\(\\) 42 ok 1\\.50\nCSoundIn::CheckSigGen\\(7\\)\n$");
}

TEST_F(DebugOutput, LongTextsAreCutAt511Characters) {
    EXPECT_EXIT(
        {
            const std::string longText(700, 'x');
            DebugPrintf("%sEND", longText.c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^x{255}x{255}x\n$");
}

TEST(DebugOutputOff, WritesNothingWithoutQvxDebug) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    unsetenv("QVX_DEBUG");
    EXPECT_EXIT(
        {
            DebugPrintf("hidden %d\n", 1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}

} // namespace
