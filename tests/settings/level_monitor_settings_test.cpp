#include "settings/level_monitor_settings.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

#include "common/byte_order.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/temp_dir.h"

namespace {

CLevelMonitor_settings Filled() {
    CLevelMonitor_settings s;
    s.active = 1;
    s.fullSpan = 1;
    s.averageTime = 0.125;
    s.maxFrequency = 16000.0;
    s.minFrequency = 31.5;
    s.numberOfSamples = 14400;
    s.weightType = 2;
    s.waveRecorder = 1;
    s.waveConvertMp3 = 1;
    s.waveDecimate4 = 1;
    s.waveRecorderBits = 24;
    s.filterbankEnable = 0;
    s.waveLengthMinutes = 15.5;
    s.longtermLengthSeconds = 86400.0;
    s.longtermEnable = 1;
    s.triggerEnable = 1;
    s.triggerLevel_dB = -42.25;
    s.triggerMode = 2;
    return s;
}

void ExpectStoredFieldsEqual(const CLevelMonitor_settings& a, const CLevelMonitor_settings& b) {
    EXPECT_EQ(a.fullSpan, b.fullSpan);
    EXPECT_DOUBLE_EQ(a.averageTime, b.averageTime);
    EXPECT_DOUBLE_EQ(a.maxFrequency, b.maxFrequency);
    EXPECT_DOUBLE_EQ(a.minFrequency, b.minFrequency);
    EXPECT_EQ(a.numberOfSamples, b.numberOfSamples);
    EXPECT_EQ(a.weightType, b.weightType);
    EXPECT_EQ(a.waveRecorder, b.waveRecorder);
    EXPECT_EQ(a.waveConvertMp3, b.waveConvertMp3);
    EXPECT_EQ(a.waveDecimate4, b.waveDecimate4);
    EXPECT_EQ(a.waveRecorderBits, b.waveRecorderBits);
    EXPECT_EQ(a.filterbankEnable, b.filterbankEnable);
    EXPECT_DOUBLE_EQ(a.waveLengthMinutes, b.waveLengthMinutes);
    EXPECT_DOUBLE_EQ(a.longtermLengthSeconds, b.longtermLengthSeconds);
    EXPECT_EQ(a.longtermEnable, b.longtermEnable);
    EXPECT_EQ(a.triggerEnable, b.triggerEnable);
    EXPECT_DOUBLE_EQ(a.triggerLevel_dB, b.triggerLevel_dB);
    EXPECT_EQ(a.triggerMode, b.triggerMode);
}

} // namespace

TEST(LevelMonitorSettingsTest, DefaultsAndPath) {
    TempDir dir;
    ScopedFolderTreeRoot root(dir.path());
    CLevelMonitor_settings s;
    EXPECT_EQ(s.active, 0);
    EXPECT_EQ(s.waveRecorderBits, 16);
    EXPECT_EQ(s.filterbankEnable, 1);
    EXPECT_DOUBLE_EQ(s.triggerLevel_dB, -100.0);
    EXPECT_DOUBLE_EQ(s.averageTime, 0.0);
    const std::string path = s.m_strPath.GetString();
    EXPECT_EQ(path.substr(path.size() - 13), "/levelmon.cfg");
    EXPECT_EQ(path.compare(0, dir.path().size(), dir.path()), 0);
}

TEST(LevelMonitorSettingsTest, WrittenAndReadBackWithTheEmptySectionKeepsEveryStoredField) {
    TempDir dir;
    const CString path = dir.file("levelmon.cfg").c_str();
    const CLevelMonitor_settings written = Filled();
    written.save(path, "");
    CLevelMonitor_settings read;
    read.active = 0;
    read.load(path, "");
    ExpectStoredFieldsEqual(read, written);
    EXPECT_EQ(read.active, 0); // not stored

    const std::string text = ReadFile(path.GetString());
    EXPECT_NE(text.find("Trigger enable=True"), std::string::npos) << text;
    EXPECT_NE(text.find("Average time=0.125000000000"), std::string::npos) << text;
    EXPECT_NE(text.find("Number of samples=14400"), std::string::npos) << text;
    EXPECT_EQ(text.find("active"), std::string::npos);

    CLevelMonitor_settings off = written;
    off.triggerEnable = 0;
    off.save(path, "");
    EXPECT_NE(ReadFile(path.GetString()).find("Trigger enable=False"), std::string::npos);
}

TEST(LevelMonitorSettingsTest, AMissingFileOrKeyLeavesTheRecord) {
    TempDir dir;
    CLevelMonitor_settings s = Filled();
    s.load(dir.file("missing.cfg").c_str(), "");
    ExpectStoredFieldsEqual(s, Filled());
    WriteFile(dir.file("part.cfg"), "[]\nWeight type=1\n");
    s.load(dir.file("part.cfg").c_str(), "");
    EXPECT_EQ(s.weightType, 1);
    EXPECT_DOUBLE_EQ(s.averageTime, 0.125);
}

TEST(LevelMonitorSettingsTest, AFileValueOutOfItsRangeKeepsThePresentValue) {
    struct Case {
        const char* line;
    };
    const Case cases[] = {
        {"Average time=0"},        {"Average time=-1"},
        {"Average time=2e9"},      {"Average time=nan"},
        {"Number of samples=0"},   {"Number of samples=16000001"},
        {"Number of samples=abc"}, {"Number of samples=9999999999"},
        {"Min frequency=-5"},      {"Max frequency=inf"},
        {"Weight type=3"},         {"Weight type=-1"},
        {"Wave recorder bits=7"},  {"Wave recorder bits=33"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WriteFile(dir.file("bad.cfg"), std::string("[]\n") + c.line + "\n");
        CLevelMonitor_settings s = Filled();
        s.load(dir.file("bad.cfg").c_str(), "");
        ExpectStoredFieldsEqual(s, Filled());
    }
}

TEST(LevelMonitorSettingsTest, TheLANFormHasItsOffsetsAndZerosWhereNoFieldIs) {
    CLevelMonitor_settings s = Filled();
    s.m_strPath = "/some/local/path/that/must/not/leave";
    unsigned char b[CLevelMonitor_settings::kLANSize];
    std::memset(b, 0xAB, sizeof b);
    s.writeLAN(b);
    EXPECT_EQ(GetLEInt32(b + 0), 1);
    EXPECT_DOUBLE_EQ(GetLEDouble(b + 8), 0.125);
    EXPECT_DOUBLE_EQ(GetLEDouble(b + 16), 16000.0);
    EXPECT_DOUBLE_EQ(GetLEDouble(b + 24), 31.5);
    EXPECT_EQ(GetLEInt32(b + 32), 14400);
    EXPECT_EQ(GetLEInt32(b + 52), 24);
    EXPECT_DOUBLE_EQ(GetLEDouble(b + 64), 15.5);
    EXPECT_DOUBLE_EQ(GetLEDouble(b + 88), -42.25);
    EXPECT_EQ(GetLEInt32(b + 96), 2);
    for (int i = 60; i < 64; ++i)
        EXPECT_EQ(b[i], 0) << i;
    for (int i = 100; i < 104; ++i)
        EXPECT_EQ(b[i], 0) << i;

    CLevelMonitor_settings r;
    r.m_strPath = "mine.cfg";
    ASSERT_TRUE(r.readLAN(b, sizeof b));
    ExpectStoredFieldsEqual(r, s);
    EXPECT_EQ(r.active, 1);
    EXPECT_STREQ(r.m_strPath, "mine.cfg"); // a received record never sets the path
}

TEST(LevelMonitorSettingsTest, AReceivedRecordOutOfRangeIsRefusedWhole) {
    struct Case {
        const char* name;
        size_t offset;
        bool isDouble;
        double value;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"average time 0", 8, true, 0.0},
        {"average time NaN", 8, true, nan},
        {"average time 1e10", 8, true, 1e10},
        {"max frequency -1", 16, true, -1.0},
        {"min frequency inf", 24, true, INFINITY},
        {"samples 0", 32, false, 0},
        {"samples 16000001", 32, false, 16000001},
        {"weight 3", 36, false, 3},
        {"bits 4", 52, false, 4},
        {"bits 64", 52, false, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned char b[CLevelMonitor_settings::kLANSize];
        Filled().writeLAN(b);
        if (c.isDouble)
            PutLEDouble(b + c.offset, c.value);
        else
            PutLEInt32(b + c.offset, static_cast<int32_t>(c.value));
        CLevelMonitor_settings r;
        r.averageTime = 7.0;
        r.weightType = 1;
        EXPECT_FALSE(r.readLAN(b, sizeof b));
        EXPECT_DOUBLE_EQ(r.averageTime, 7.0);
        EXPECT_EQ(r.weightType, 1);
    }
    unsigned char b[CLevelMonitor_settings::kLANSize];
    Filled().writeLAN(b);
    CLevelMonitor_settings r;
    EXPECT_FALSE(r.readLAN(b, 103));
    EXPECT_FALSE(r.readLAN(nullptr, 104));
    EXPECT_EQ(r.numberOfSamples, 0);
}
