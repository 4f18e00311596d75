#include "common/text_format.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

#define MU "\xC2\xB5"

} // namespace

TEST(TextFormat, Engineering) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int digits;
        const char* unit;
        const char* expected;
    } cases[] = {
        {1234.5, 4, "Hz", "1.234kHz"}, {0.0005, 3, "s", "500" MU "s"},
        {2.5e9, 3, "Hz", "2.50GHz"},   {-47.25, 3, "", "-47.2"},
        {999.0, 3, "V", "999V"},       {1000.0, 3, "V", "1.00kV"},
        {1e9, 3, "", "1.00G"},         {1e12, 3, "", "1.00T"},
        {1e15, 3, "", "1.00P"},        {0.3, 3, "m", "300mm"},
        {1.0, 3, "", "1.00"},          {-0.0123, 2, "A", "-12mA"},
        {4.7e-9, 2, "F", "4.7nF"},     {1.5e-12, 3, "F", "1.50pF"},
        {123456.0, 2, "", "12k"}, // figures are cut, not rounded
        {0.0, 3, "Hz", "-"},           {1e20, 3, "Hz", "-"},
        {1e-20, 3, "Hz", "-"},         {1e-13, 3, "Hz", "-"},
        {1e18, 3, "Hz", "-"},          {nan, 3, "Hz", "-"},
        {inf, 3, "Hz", "-"},           {1234.5, 0, "Hz", "kHz"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(FormatEngineering(c.value, c.digits, c.unit).GetString(), c.expected)
            << c.value << " " << c.digits;
}

TEST(TextFormat, DurationByMagnitude) {
    struct Case {
        double seconds;
        const char* expected;
    } cases[] = {
        {0.0, "0"},
        {0.5e-9, "0"},
        {5e-8, "50.00ns"},
        {5e-5, "50.00" MU "s"},
        {5e-4, "500" MU "s"},
        {0.05, "50.00ms"},
        {0.5, "500ms"},
        {0.99995, "1.00s"},
        {1.5, "1.50s"},
        {-30, "-30.00s"},
        {61.7, "1m: 1s"},
        {3599, "59m:59s"},
        {3725, "1h:2m: 5s"},
        {90061, "1d:1h:1m: 1s"},
        {100000, "1d:3h:46m:40s"},
        {std::numeric_limits<double>::quiet_NaN(), "0d:0h:0m: 0s"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(FormatDuration(c.seconds).GetString(), c.expected) << c.seconds;
}

TEST(TextFormat, DurationByStyle) {
    struct Case {
        double seconds;
        int style;
        const char* expected;
    } cases[] = {
        {3725, 107, "01h:02m"},       {3725, 108, "1h:2m:5s"},
        {3725, 111, "01:02:05"},      {125, 107, "2min"},
        {125, 116, "2m: 5s"},         {45, 116, "45s"},
        {100000, 109, "1d 03h"},      {7200, 109, "2h"},
        {100000, 0, "1d:3h:46m:40s"}, {100000, 115, "1d:3h:46m:40s"},
        {100000, 110, "1d"},          {100000, 114, "3h"},
        {100000, 111, "03:46:40"}, // wraps after a day
        {1.2345, 103, "1234.50"},     {1.2345, 104, "1.23"},
        {125.7, 105, "5s"},           {125.7, 106, "2m: 5s"},
        {0.0421, 112, " 42ms"},       {12.345, 113, "12.3s"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(FormatDurationStyle(c.seconds, c.style).GetString(), c.expected)
            << c.seconds << " style " << c.style;
}

TEST(TextFormat, SecondsOrMilliseconds) {
    const struct {
        double seconds;
        const char* expected;
    } cases[] = {{0.5, "500ms"}, {0.51, "0.51s"}, {-1.0, "--"}, {0.0, "0ms"}, {0.0004, "0ms"}, {2.345, "2.35s"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(FormatSecondsOrMs(c.seconds).GetString(), c.expected) << c.seconds;
        EXPECT_STREQ(FormatReverbTime(c.seconds).GetString(), c.expected) << c.seconds;
    }
}

TEST(TextFormat, Levels) {
    struct Case {
        double level;
        const char* db;
        const char* plain;
    } cases[] = {
        {12.34, "12.3dB", "12.3"},
        {-12.36, "-12.4dB", "-12.4"},
        {0.0, "0.0dB", "0.0"},
        {199.96, "200.0dB", "200.0"},
        {200.0, "-- dB", "--"},
        {-200.0, "-- dB", "--"},
        {-199.96, "-200.0dB", "-200.0"},
        {1e300, "-- dB", "--"},
        {std::numeric_limits<double>::quiet_NaN(), "-- dB", "--"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(FormatLevelDB(c.level).GetString(), c.db) << c.level;
        EXPECT_STREQ(FormatLevel(c.level).GetString(), c.plain) << c.level;
        char buffer[7];
        std::memset(buffer, 'X', sizeof buffer);
        FormatLevelSz(c.level, buffer);
        EXPECT_STREQ(buffer, c.plain) << c.level;
    }
    FormatLevelSz(1.0, nullptr);
}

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
