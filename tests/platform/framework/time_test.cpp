#include "platform/framework/time.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>

TEST(CTime, LocalFieldsRoundTrip) {
    struct Case {
        int y, mo, d, h, mi, s, dow;
    };
    const Case cases[] = {{2024, 2, 29, 13, 5, 59, 5},
                          {1999, 12, 31, 23, 59, 58, 6},
                          {2030, 1, 1, 0, 0, 1, 3},
                          {2026, 7, 15, 12, 30, 0, 4}};
    for (const Case& c : cases) {
        CTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.GetYear(), c.y);
        EXPECT_EQ(t.GetMonth(), c.mo);
        EXPECT_EQ(t.GetDay(), c.d);
        EXPECT_EQ(t.GetHour(), c.h);
        EXPECT_EQ(t.GetMinute(), c.mi);
        EXPECT_EQ(t.GetSecond(), c.s);
        EXPECT_EQ(t.GetDayOfWeek(), c.dow) << c.y << "-" << c.mo << "-" << c.d;
        SYSTEMTIME st;
        ASSERT_TRUE(t.GetAsSystemTime(st));
        EXPECT_EQ(CTime(st), t);
    }
}

TEST(CTime, FormatUsesTheCLocaleAndUnderstandsHashFlag) {
    // Whatever the process locale, month and day names stay English.
    const char* old = setlocale(LC_ALL, nullptr);
    std::string saved = old ? old : "C";
    setlocale(LC_ALL, "de_DE.UTF-8"); // may not exist; the test holds either way
    CTime t(2024, 3, 5, 7, 8, 9);
    EXPECT_STREQ(t.Format("%Y-%m-%d %H:%M:%S"), "2024-03-05 07:08:09");
    EXPECT_STREQ(t.Format("%A %d %B %y"), "Tuesday 05 March 24");
    EXPECT_STREQ(t.Format("%#d.%#m.%Y"), "5.3.2024");
    EXPECT_STREQ(t.Format("100%%"), "100%");
    EXPECT_STREQ(t.Format(""), "");
    setlocale(LC_ALL, saved.c_str());
}

TEST(CTime, ArithmeticWithSpans) {
    CTime a(2024, 1, 31, 22, 0, 0);
    CTime b = a + CTimeSpan(1, 3, 0, 0); // crosses the month end
    EXPECT_EQ(b.GetMonth(), 2);
    EXPECT_EQ(b.GetDay(), 2);
    EXPECT_EQ(b.GetHour(), 1);
    CTimeSpan d = b - a;
    EXPECT_EQ(d.GetTotalSeconds(), 27 * 3600);
    EXPECT_EQ(d.GetDays(), 1);
    EXPECT_EQ(d.GetHours(), 3);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b - CTimeSpan(0, 27, 0, 0) == a);
    CTime now = CTime::GetCurrentTime();
    EXPECT_GT(now.GetYear(), 2020);
}

TEST(CTimeSpan, PartsAndFormat) {
    CTimeSpan s(2, 5, 7, 9);
    EXPECT_EQ(s.GetDays(), 2);
    EXPECT_EQ(s.GetHours(), 5);
    EXPECT_EQ(s.GetMinutes(), 7);
    EXPECT_EQ(s.GetSeconds(), 9);
    EXPECT_EQ(s.GetTotalMinutes(), 2 * 1440 + 5 * 60 + 7);
    EXPECT_STREQ(s.Format("%D days %H:%M:%S %%"), "2 days 05:07:09 %");
}

TEST(CTime, FileTimeConversion) {
    FILETIME ft{0x256D4000u, 0x01BF53EBu}; // 2000-01-01 00:00:00 UTC
    CTime t(ft);
    EXPECT_EQ(t.GetTime(), 946684800);
    EXPECT_STREQ(t.FormatGmt("%Y-%m-%d %H:%M:%S"), "2000-01-01 00:00:00");
}

// Calendar fields read from a file may be anything; those the calendar cannot hold give no time.
TEST(CTime, FieldsBeyondTheCalendarGiveNoTime) {
    const int cases[][2] = {{INT_MIN, 1}, {2026, INT_MIN}, {INT_MIN, INT_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(CTime(c[0], c[1], 1, 0, 0, 0).GetTime(), static_cast<time_t>(-1)) << c[0] << " " << c[1];
}
