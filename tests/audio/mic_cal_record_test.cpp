#include <gtest/gtest.h>

#include "audio/mic_cal_record.h"
#include "tests/audio/mic_cal_files.h"
#include "tests/support/temp_dir.h"

namespace {
const MicCalEntry kA{1200, 48.5f, 0.1f, -20.0f, 1.5f, 2.5f};
const MicCalEntry kB{1201, 51.0f, 0.2f, -21.0f, 3.0f, 4.0f};
const MicCalEntry kC{1202, 52.0f, 0.3f, -22.0f, 5.0f, 6.0f};
} // namespace

TEST(MicCalRecord, ReadFileFindsTheSerialAndCopiesItsValues) {
    TempDir dir;
    WriteMicCal(dir.file("Mic333.cal"), 1200, 1210, {kA, kB, kC});
    CMicCalRecord r;
    ASSERT_EQ(r.readFile(dir.file("Mic333.cal").c_str(), 1201), 1);
    EXPECT_EQ(r.m_nSerial, 1201);
    EXPECT_EQ(r.m_fSensitivity, 51.0f);
    EXPECT_EQ(r.m_fRefVoltage, 0.2f);
    EXPECT_EQ(r.m_fRefRMS_dB, -21.0f);
    EXPECT_EQ(r.m_fScaleOffset2_dB, 3.0f);
    EXPECT_EQ(r.m_fScaleOffset3_dB, 4.0f);
}

TEST(MicCalRecord, DamagedOrNonMatchingFilesGiveNotFound) {
    TempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
        int serial;
    } cases[] = {
        {"below the range", MicCalBytes(1200, 1210, {kA}), 1199},
        {"above the range", MicCalBytes(1200, 1210, {kA}), 1211},
        {"short header", MicCalBytes(1200, 1210, {}).substr(0, 40), 1200},
        {"short record", MicCalBytes(1200, 1210, {kA, kB}).substr(0, 64 + 24 + 10), 1201},
        {"no match", MicCalBytes(1200, 1210, {kA, kB}), 1205},
        // The header claims two billion records; they are read one by one until the file ends.
        {"huge claimed range", MicCalBytes(-2000000000, 2000000000, {kA}), 5},
        {"empty file", std::string(), 1200},
    };
    for (const Case& c : cases) {
        WriteFile(dir.file("Mic.cal"), c.bytes);
        CMicCalRecord r;
        EXPECT_EQ(r.readFile(dir.file("Mic.cal").c_str(), c.serial), 0) << c.what;
        EXPECT_EQ(r.m_nSerial, 0) << c.what;
    }
    CMicCalRecord r;
    EXPECT_EQ(r.readFile(dir.file("missing.cal").c_str(), 1200), 0);
}

TEST(MicCalRecord, LastSerialIsFoundOnlyWithinTheFirstLastMinusFirstRecords) {
    TempDir dir;
    // Range 1200 .. 1202 admits two records; the serial 1202 stands third.
    WriteMicCal(dir.file("Mic333.cal"), 1200, 1202, {kA, kB, kC});
    CMicCalRecord r;
    EXPECT_EQ(r.readFile(dir.file("Mic333.cal").c_str(), 1202), 0);
    EXPECT_EQ(r.readFile(dir.file("Mic333.cal").c_str(), 1201), 1);
    // Listed among the first two, the last serial is found.
    WriteMicCal(dir.file("Mic333.cal"), 1200, 1202, {kA, kC});
    EXPECT_EQ(r.readFile(dir.file("Mic333.cal").c_str(), 1202), 1);
}

TEST(MicCalRecord, LookupRunsFrom333WithoutGaps) {
    TempDir dir;
    WriteMicCal(dir.file("Mic334.cal"), 1200, 1210, {kA});
    CMicCalRecord r;
    EXPECT_EQ(r.lookup(dir.path().c_str(), 1200), 0); // no Mic333.cal: nothing is searched
    WriteMicCal(dir.file("Mic333.cal"), 1300, 1310, {{1300, 1, 1, 1, 1, 1}});
    EXPECT_EQ(r.lookup(dir.path().c_str(), 1200), 1);
    EXPECT_EQ(r.m_fSensitivity, 48.5f);
    WriteMicCal(dir.file("Mic336.cal"), 1400, 1410, {{1400, 1, 1, 1, 1, 1}});
    EXPECT_EQ(r.lookup(dir.path().c_str(), 1400), 0); // 335 missing ends the search
}
