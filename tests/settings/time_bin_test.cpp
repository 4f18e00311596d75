#include "settings/time_bin.h"

#include "platform/system/file_time.h"
#include "tests/settings/archive_util.h"

namespace {

// A zone one hour east of UTC without daylight saving.
class TimeBinTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        if (tz)
            m_oldTz = tz;
        setenv("TZ", "XXX-1", 1);
        tzset();
    }
    void TearDown() override {
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static FILETIME FileTimeOf(int y, int mo, int d, int h, int mi, int s, int ms) {
        SYSTEMTIME st = {static_cast<WORD>(y), static_cast<WORD>(mo), 0,
                         static_cast<WORD>(d), static_cast<WORD>(h),  static_cast<WORD>(mi),
                         static_cast<WORD>(s), static_cast<WORD>(ms)};
        FILETIME ft = {0, 0};
        EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
        return ft;
    }
    bool m_hadTz = false;
    std::string m_oldTz;
};

TEST_F(TimeBinTest, FromFileTimeGivesLocalTime) {
    CTimeBin t;
    t.fromFileTime(FileTimeOf(2021, 3, 5, 8, 7, 30, 250));
    EXPECT_EQ(t.year, 2021);
    EXPECT_EQ(t.month, 3);
    EXPECT_EQ(t.day, 5);
    EXPECT_EQ(t.hour, 9);
    EXPECT_EQ(t.minute, 7);
    EXPECT_EQ(t.second, 30);
    EXPECT_DOUBLE_EQ(t.fraction, 0.25);
    EXPECT_STREQ(t.format().GetString(), "5.3.2021 09:07");

    // Back to a file time of the local clock reading, without a zone conversion.
    const FILETIME local = FileTimeOf(2021, 3, 5, 9, 7, 30, 250);
    const FILETIME back = t.toFileTime();
    EXPECT_EQ(back.dwLowDateTime, local.dwLowDateTime);
    EXPECT_EQ(back.dwHighDateTime, local.dwHighDateTime);
    EXPECT_EQ(t.toFileTime64(), (static_cast<uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime);
}

TEST_F(TimeBinTest, FileTimeOfAKnownInstant) {
    // 2021-03-05 08:07:30.250 UTC is 132594052502500000 ticks after 1601-01-01.
    const FILETIME ft = FileTimeOf(2021, 3, 5, 8, 7, 30, 250);
    EXPECT_EQ((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, 132594052502500000ull);
    SYSTEMTIME st;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
    EXPECT_EQ(st.wDayOfWeek, 5); // a Friday
    EXPECT_EQ(st.wMilliseconds, 250);
    const FILETIME bad = {0, 0x80000000u};
    EXPECT_FALSE(FileTimeToSystemTime(&bad, &st));
}

TEST_F(TimeBinTest, SystemTimeKeepsMillisecondsAndClearsTheWeekday) {
    SYSTEMTIME st = {2020, 2, 6, 29, 23, 59, 58, 250};
    CTimeBin t;
    t.fromSystemTime(st);
    const SYSTEMTIME back = t.toSystemTime();
    EXPECT_EQ(back.wMilliseconds, 250);
    EXPECT_EQ(back.wDayOfWeek, 0);
    EXPECT_EQ(back.wDay, 29);
    EXPECT_EQ(back.wSecond, 58);
}

TEST_F(TimeBinTest, FormatPadsOnlyHourAndMinute) {
    CTimeBin t;
    t.clear();
    t.year = 2024;
    t.month = 1;
    t.day = 2;
    t.hour = 3;
    t.minute = 4;
    EXPECT_STREQ(t.format().GetString(), "2.1.2024 03:04");
}

TEST_F(TimeBinTest, CTimeRoundTripInLocalTime) {
    CTimeBin t;
    t.fromCTime(CTime(2022, 7, 1, 12, 30, 15));
    EXPECT_EQ(t.hour, 12);
    EXPECT_EQ(t.fraction, 0.0);
    EXPECT_EQ(t.toCTime().GetTime(), CTime(2022, 7, 1, 12, 30, 15).GetTime());
}

TEST_F(TimeBinTest, ArchiveRecordIs32BytesAndRoundTrips) {
    CTimeBinSerial s;
    EXPECT_EQ(s.time.year, 0);
    s.time.fromFileTime(FileTimeOf(2021, 3, 5, 8, 7, 30, 250));
    Bytes bytes = ExpectRoundTrip(s);
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), Le32(2021));
    EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.begin() + 16), Le32(9));
    const Bytes quarter = {0, 0, 0, 0, 0, 0, 0xD0, 0x3F};
    EXPECT_EQ(Bytes(bytes.begin() + 24, bytes.end()), quarter);

    // A short record is refused and leaves the time as it was.
    CTimeBinSerial other(s);
    EXPECT_FALSE(
        LoadBytes(Bytes(bytes.begin(), bytes.begin() + 31), [&](CArchive& ar) { other.Serialize(ar); }));
    EXPECT_EQ(other.time.hour, 9);
}

} // namespace
