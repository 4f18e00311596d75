#include <gtest/gtest.h>

#include "audio/interface_info_sheet.h"
#include "audio/mic_cal_sheet.h"

namespace {
void ExpectRows(const CDeviceInfoSheet& s, const char* const (&rows)[6][2]) {
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s.m_strLabel[i], rows[i][0]) << i;
        EXPECT_EQ(s.m_strValue[i], rows[i][1]) << i;
    }
}
} // namespace

TEST(DeviceInfoSheet, AccelerometerRowsWithAndWithoutDate) {
    CMicCalSheet s;
    EXPECT_EQ(s.m_bValid, 0);
    s.m_nFormat = 1;
    s.m_nSerial = 12345;
    s.m_nCalValue1 = 83886;
    s.m_nCalValue2 = 41943;
    s.m_nYear = 24;
    s.m_nMonth = 6;
    s.m_nDay = 5;
    CDeviceInfoSheet& base = s;
    base.fillTexts();
    const char* const withDate[6][2] = {{"Device", "333D01"},  {"Manufacturer", "The Modal Shop"},
                                        {"Serial #", "12345"}, {"CAL #1", "83886"},
                                        {"CAL #2", "41943"},   {"Date of calibration", "2024-6-5"}};
    ExpectRows(s, withDate);
    s.m_nFormat = 0;
    s.fillTexts();
    EXPECT_EQ(s.m_strLabel[5], "");
    EXPECT_EQ(s.m_strValue[5], "");
}

TEST(DeviceInfoSheet, InterfaceRows) {
    CInterfaceInfoSheet s;
    s.m_nSerial = 1234;
    s.m_strUSBSerial = "1234 CH2 48,5";
    s.m_dSensitivity = 48.46;
    s.fillTexts();
    const char* const rows[6][2] = {{"Device", "Nerix4-S"}, {"Manufacturer", "Quorvex"},
                                    {"Serial #", "1234"},   {"USB serial string", "'1234 CH2 48,5'"},
                                    {"Sens mV/Pa", "48.5"}, {"", ""}};
    ExpectRows(s, rows);
}
