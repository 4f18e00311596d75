#include <gtest/gtest.h>

#include <string>

#include "audio/sensor_serial.h"

namespace {
// Serial 12345 in columns 0-5, format 1 at 10, check serial 11-16, values 17-21 and 22-26, date 27-32.
const char* kFormat1 = "012345ABCD101234583886419432406"
                       "15";
} // namespace

TEST(AccelerometerSerial, FormatOneReadsFixedColumns) {
    CAccelerometerSerial s;
    ASSERT_EQ(DecodeAccelerometerSerial(kFormat1, s), 1);
    EXPECT_EQ(s.format, 1);
    EXPECT_EQ(s.serial, 12345);
    EXPECT_EQ(s.calValue1, 83886);
    EXPECT_EQ(s.calValue2, 41943);
    EXPECT_EQ(s.year, 24);
    EXPECT_EQ(s.month, 6);
    EXPECT_EQ(s.day, 15);
}

TEST(AccelerometerSerial, FormatZeroReadsFourNumbersSeparatedByBlanksOrUnderscores) {
    CAccelerometerSerial s;
    ASSERT_EQ(DecodeAccelerometerSerial("123456_07__8388608_4194304", s), 1);
    EXPECT_EQ(s.format, 0);
    EXPECT_EQ(s.serial, 123456);
    EXPECT_EQ(s.calValue1, 8388608);
    EXPECT_EQ(s.calValue2, 4194304);
    ASSERT_EQ(DecodeAccelerometerSerial("123456 7890 8388608 4194304", s), 1) << "format digit 0 at index 10";
    EXPECT_EQ(s.calValue1, 8388608);
}

TEST(AccelerometerSerial, InvalidStringsAreIgnored) {
    const std::string f1 = kFormat1;
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"exactly 12 characters", "123456 0 1 2"},
        {"empty", ""},
        {"check serial differs", f1.substr(0, 11) + "012346" + f1.substr(17)},
        {"format 5", f1.substr(0, 10) + "5" + f1.substr(11)},
        {"format 0 with three numbers", "123456_07__8388608"},
        {"format 0 with a number too long for an int", "123456_07__83886080000000_4194304"},
        {"format 0 with no numbers", "abcdefghij_klmnop"},
    };
    for (const auto& c : cases) {
        CAccelerometerSerial s;
        s.serial = -7;
        EXPECT_EQ(DecodeAccelerometerSerial(c.text.c_str(), s), 0) << c.what;
        EXPECT_EQ(s.serial, -7) << c.what;
    }
}

TEST(AccelerometerSerial, ShortFormatOneStringReadsMissingColumnsAsZero) {
    CAccelerometerSerial s;
    // 15 characters: the check serial column is cut, the calibration columns are missing.
    ASSERT_EQ(DecodeAccelerometerSerial("000000ABCD10000", s), 1);
    EXPECT_EQ(s.serial, 0);
    EXPECT_EQ(s.calValue1, 0);
    EXPECT_EQ(s.day, 0);
}

TEST(SlaveSerial, ReadsSerialAndSensitivityInEitherForm) {
    const struct {
        const char* text;
        int ok, serial;
        double sensitivity;
    } cases[] = {
        {"1234 CH2 48,5", 1, 1234, 48.5},
        {"1234_CH2_47.25", 1, 1234, 47.25},
        {"1234_47,25", 1, 1234, 47.25},
        {"1234 CH2 abc", 0, 0, 50.0},
        {"CH2 40", 0, 0, 50.0},
        {"no numbers", 0, 0, 50.0},
        {"", 0, 0, 50.0},
        {"99999999999 40", 0, 0, 50.0},
        {"12 1e999", 0, 0, 50.0},
    };
    for (const auto& c : cases) {
        int serial = -1;
        double sensitivity = -1.0;
        EXPECT_EQ(DecodeSlaveSerial(c.text, serial, sensitivity), c.ok) << c.text;
        EXPECT_EQ(serial, c.serial) << c.text;
        EXPECT_DOUBLE_EQ(sensitivity, c.sensitivity) << c.text;
    }
}
