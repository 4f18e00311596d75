/*
 * Checks the value behind the date and time dialog in its two modes. Filled from seconds or a time
 * span, it splits a duration into years of 365 and months of 30 days; filled by setTime, it is a
 * calendar time and steps by real months and years.
 */
#include "dialogs/date_time_value.h"

#include <gtest/gtest.h>

TEST(DateTimeValue, SecondsOfADurationUseYearsOf365AndMonthsOf30Days) {
    // The largest units are taken out first: the last case has 1454 days, less 3 * 365 leaves 359,
    // less 11 * 30 leaves 29 days.
    struct Case {
        double seconds;
        int year, month, day, hour, minute;
        double second;
    } const cases[] = {
        {0, 0, 0, 0, 0, 0, 0},
        {86400.0 * 30, 0, 1, 0, 0, 0, 0},
        {86400.0 * 29 + 86399, 0, 0, 29, 23, 59, 59},
        {86400.0 * 365 + 3600 * 5 + 61.5, 1, 0, 0, 5, 1, 1.5},
        {86400.0 * (365 * 3 + 30 * 11 + 29), 3, 11, 29, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CDateTimeValue v;
        v.fromSeconds(c.seconds);
        EXPECT_EQ(v.year, c.year) << c.seconds;
        EXPECT_EQ(v.month, c.month) << c.seconds;
        EXPECT_EQ(v.day, c.day) << c.seconds;
        EXPECT_EQ(v.hour, c.hour) << c.seconds;
        EXPECT_EQ(v.minute, c.minute) << c.seconds;
        EXPECT_DOUBLE_EQ(v.second, c.second) << c.seconds;
        // Putting the fields together again has to give the same seconds, fractions included.
        EXPECT_DOUBLE_EQ(v.toSeconds(), c.seconds);
        EXPECT_FALSE(v.isCalendarTime());
    }
}

TEST(DateTimeValue, ATimeSpanAndACalendarTimeFillTheFields) {
    CDateTimeValue span;
    // 400 days are 365 + 30 + 5, hence one year, one month and five days.
    span.setFromTimeSpan(CTimeSpan(400, 3, 4, 5));
    EXPECT_EQ(span.year, 1);
    EXPECT_EQ(span.month, 1);
    EXPECT_EQ(span.day, 5);
    EXPECT_EQ(span.hour, 3);
    EXPECT_EQ(span.minute, 4);
    EXPECT_DOUBLE_EQ(span.second, 5);

    CTime t(2024, 12, 31, 23, 59, 58);
    CDateTimeValue date;
    date.setTime(t);
    EXPECT_TRUE(date.isCalendarTime());
    EXPECT_EQ(date.year, 2024);
    EXPECT_EQ(date.month, 12);
    EXPECT_EQ(date.day, 31);
    EXPECT_EQ(date.getTime().GetTime(), t.GetTime());
}

TEST(DateTimeValue, CalendarStepsMoveByCalendarUnits) {
    // Each case starts at midnight on 31 December 2024. Ten months back is February of a leap
    // year, so day 31 becomes 29, and two months on it becomes 28. 25 hours carry into 1 January,
    // 01:00.
    struct Case {
        CDateTimeValue::Field field;
        int count;
        int year, month, day, hour, minute, second;
    } const cases[] = {
        {CDateTimeValue::SECOND, 1, 2024, 12, 31, 0, 0, 1},
        {CDateTimeValue::SECOND, -1, 2024, 12, 30, 23, 59, 59},
        {CDateTimeValue::DAY, 1, 2025, 1, 1, 0, 0, 0},
        {CDateTimeValue::MONTH, 1, 2025, 1, 31, 0, 0, 0},
        {CDateTimeValue::MONTH, 2, 2025, 2, 28, 0, 0, 0}, // the month's last day
        {CDateTimeValue::MONTH, -10, 2024, 2, 29, 0, 0, 0},
        {CDateTimeValue::YEAR, 1, 2025, 12, 31, 0, 0, 0},
        {CDateTimeValue::HOUR, 25, 2025, 1, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        CDateTimeValue v;
        // A fresh value for each case keeps the steps from adding up.
        v.setTime(CTime(2024, 12, 31, 0, 0, 0));
        v.stepCalendar(c.field, c.count);
        const int got[] = {v.year, v.month, v.day, v.hour, v.minute, static_cast<int>(v.second)};
        const int want[] = {c.year, c.month, c.day, c.hour, c.minute, c.second};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(got[i], want[i]) << "field " << c.field << " by " << c.count << ", part " << i;
        EXPECT_TRUE(v.isCalendarTime());
    }
    CDateTimeValue early;
    early.setTime(CTime(1970, 6, 1, 0, 0, 0));
    // A year before June 1970 would be a negative time, so the step ends at 0 instead.
    early.stepCalendar(CDateTimeValue::YEAR, -1);
    EXPECT_EQ(early.getTime().GetTime(), 0) << "nothing before the start of the time scale";
}
