/*
 * Checks the two exports of band levels, one binary and one CSV, by reading the files back. The
 * binary file is decoded byte by byte at fixed offsets, independent of the machine's byte order.
 * The CSV is searched for its header and for rows with known values. A last test lets both exports
 * run out of disk space and demands that the earlier file stays as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "common/decimal_comma.h"
#include "logging/spl_statistics.h"
#include "platform/system/checked_file.h"
#include "tests/logging/logger_fixture.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

// Little-endian fields of the band-level file, read as its table describes them.
int32_t Int32At(const std::string& b, size_t at) {
    // Starts at the highest byte and shifts down to the lowest. The cast to unsigned char keeps
    // bytes from 0x80 up from being sign-extended over the others.
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return static_cast<int32_t>(v);
}

double DoubleAt(const std::string& b, size_t at) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    double d;
    // Copies the bit pattern; reading the integer through a double pointer would break the
    // aliasing rules.
    std::memcpy(&d, &v, 8);
    return d;
}

float FloatAt(const std::string& b, size_t at) {
    const uint32_t v = static_cast<uint32_t>(Int32At(b, at));
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

// Each block and band gets its own level. The band part reaches at most 0.29, less than the step
// of 1 between blocks, so a swapped index shows.
void Fill(CSPL_Statistics& s) {
    for (int64_t k = 0; k < 3; ++k)
        for (int i = 0; i < 30; ++i)
            s.setBlockRecord(k, -1, i, logger_fixture::Steady(0.5 + k + 0.01 * i, s.getBlockSamples(k)));
}

TEST(SplStatisticsExports, BinaryBandLevelsReadBack) {
    TempDir dir("spl_bin");
    CSPL_Statistics s;
    logger_fixture::Build(s, 3, 3, 30, 3, 48000.0, 0.125, 6000);
    Fill(s);
    const std::string path = dir.path() + "/bands.bin";
    ASSERT_EQ(s.exportBandLevelsBin(CString(path.c_str())), 0);
    const std::string b = ReadFile(path);
    // A header of 544 bytes, 30 centre frequencies of 4 bytes, then 3 x 30 levels of 4 bytes.
    ASSERT_EQ(b.size(), 544u + 120u + 360u);
    EXPECT_EQ(Int32At(b, 0), 544);
    EXPECT_EQ(Int32At(b, 4), 1);
    EXPECT_EQ(Int32At(b, 8), 3);
    EXPECT_EQ(Int32At(b, 12), 1);
    EXPECT_EQ(Int32At(b, 16), 3);
    EXPECT_EQ(Int32At(b, 20), 30);
    EXPECT_EQ(DoubleAt(b, 24), 0.125);
    EXPECT_EQ(b.substr(32, 512), std::string(512, '\0'));
    for (int i = 0; i < 30; ++i)
        EXPECT_FLOAT_EQ(FloatAt(b, 544 + 4 * i), static_cast<float>(s.getBandCenter(i)));
    // The levels start at 544 + 120 = 664 and run through all bands of a block before the next
    // block.
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 30; ++i)
            EXPECT_NEAR(FloatAt(b, 664 + 4 * (30 * k + i)), 0.5 + k + 0.01 * i, 1e-6) << k << "," << i;
    EXPECT_EQ(s.exportBandLevelsBin(CString((dir.path() + "/no/such.bin").c_str())), -1);
}

TEST(SplStatisticsExports, CsvBandLevels) {
    GetLangString(1000031);
    const int saved = g_bDecimalComma;
    TempDir dir("spl_bandcsv");
    CSPL_Statistics s;
    logger_fixture::Build(s, 3, 3, 30, 3, 48000.0, 0.125, 6000);
    Fill(s);
    // A level of zero has no decibel value and must come out as "--".
    s.setBlockRecord(2, -1, 4, logger_fixture::Steady(0.0, 6000));
    s.m_data.m_bands.setCenter(0, 25.0);
    const std::string path = dir.path() + "/bands.csv";
    g_bDecimalComma = 1;
    ASSERT_EQ(s.exportBandLevelsCsv(CString(path.c_str())), 0);
    g_bDecimalComma = saved;
    const std::string text = ReadFile(path);
    const std::string header = text.substr(0, text.find('\n'));
    EXPECT_EQ(header.rfind("\"" + std::string(GetLangString(1000031).GetString()) + "[s]\";\"25,0Hz\";", 0), 0u)
        << header;
    // Block 2 at 0.25 s, band 0 at 2.5 (8.0 dB).
    EXPECT_NE(text.find("\n\"0,2500\";\"8,0\";"), std::string::npos) << text;
    EXPECT_NE(text.find(";\"--\""), std::string::npos);
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    // One header line and one line for each of the 3 blocks.
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(s.exportBandLevelsCsv(CString((dir.path() + "/no/such.csv").c_str())), -1);
}

TEST(SplStatisticsExports, AFailedExportLeavesTheOldFileWhole) {
    TempDir dir("spl_bandfull");
    CSPL_Statistics s;
    logger_fixture::Build(s, 3, 3, 30, 3, 48000.0, 0.125, 6000);
    Fill(s);
    using Export = int (CSPL_Statistics::*)(const CString&) const;
    // Member pointers let both exports pass through the same steps.
    for (Export e : {&CSPL_Statistics::exportBandLevelsCsv, &CSPL_Statistics::exportBandLevelsBin}) {
        const std::string path = dir.path() + "/bands.out";
        WriteFile(path, "old");
        // Each budget is smaller than the finished file, so the write breaks off at its start,
        // early on or near its end.
        for (int64_t budget : {0, 100, 600}) {
            ArmIoFaultNoSpace(budget);
            EXPECT_EQ((s.*e)(CString(path.c_str())), -1) << budget;
            DisarmIoFaults();
            EXPECT_EQ(ReadFile(path), "old") << budget;
            // The only entry left in the folder is the old file, so no temporary stays behind.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1) << budget;
        }
        EXPECT_EQ((s.*e)(CString(path.c_str())), 0);
        // Proves that the budget of 600 really was too small.
        EXPECT_GT(ReadFile(path).size(), 600u);
    }
}

} // namespace
