/*
 * Checks the level record of one block: clearing, gain, taking over a meter's block, and its text
 * and binary forms. The binary form is split in two: 56 bytes go to the main file, and in mode 128
 * another 256 bytes with the four stats records go to an extension file, which may carry an index
 * entry in front. Readers must therefore consume both files in the order they were written.
 * Further tests cover index entries of other sizes, records from longer formats, and the
 * allocation of cleared records.
 */
#include "logging/spl_block_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "logging/spl_bin_index_entry.h"
#include "logging/spl_block.h"
#include "logging/spl_meter.h"
#include "logging/spl_statistics_data.h"
#include "platform/system/message_box.h"
#include "tests/support/temp_dir.h"

namespace {

// Gives every kind of field a value that differs from the cleared state, so a test sees whether it
// was kept, scaled or reset. Only slowStats gets a reserved value, which shows whether that field
// survives a gain or a round trip.
CSPL_BlockLevels Filled() {
    CSPL_BlockLevels r;
    r.energyTotal = 2.0;
    r.energyBlock = 3.0;
    r.rmsFast = 0.5;
    r.rmsSlow = 0.25;
    r.splMin = -0.75;
    r.splMax = 0.875;
    for (CSPL_LevelStats* s : {&r.sampleStats, &r.impulseStats, &r.fastStats, &r.slowStats}) {
        s->current = 0.1;
        s->minimum = 0.01;
        s->maximum = 0.9;
        s->minimumCopy = 0.02;
        s->maximumCopy = 0.8;
        s->blockSum = 0.3;
        s->totalSum = 7.0;
    }
    r.slowStats.reserved = 11.0;
    return r;
}

// Compares with a freshly reset record instead of literals, so the start markers are defined in
// one place only.
void ExpectCleared(const CSPL_LevelStats& s) {
    const CSPL_LevelStats cleared = [] {
        CSPL_LevelStats c;
        c.reset();
        return c;
    }();
    EXPECT_EQ(s.current, cleared.current);
    EXPECT_EQ(s.minimum, cleared.minimum);
    EXPECT_EQ(s.maximum, cleared.maximum);
    EXPECT_EQ(s.totalSum, cleared.totalSum);
}

TEST(SplBlockLevelsTest, ClearedValues) {
    CSPL_BlockLevels r = Filled();
    r.clear();
    EXPECT_EQ(r.energyTotal, 0.0);
    // Minimum and maximum start the wrong way round, so the first real level replaces both.
    EXPECT_EQ(r.splMin, 1e99);
    EXPECT_EQ(r.splMax, -1e99);
    ExpectCleared(r.impulseStats);
    // More than the 56 + 256 = 312 bytes that the two binary files hold for a record.
    EXPECT_EQ(CSPL_BlockLevels::getMemorySize(), 320);
}

TEST(SplBlockLevelsTest, ApplyGainScalesAmplitudesAndEnergies) {
    const CSPL_BlockLevels base = Filled();
    CSPL_BlockLevels r = base;
    // 20 dB is a factor of 10 for amplitudes and 100 for energies. So rmsFast goes from 0.5 to 5
    // and blockSum from 0.3 to 3, while energyTotal goes from 2 to 200 and totalSum from 7 to 700.
    // splMin and splMax count as amplitudes in spite of their names.
    r.applyGain(20.0);
    EXPECT_NEAR(r.energyTotal, 200.0, 1e-12);
    EXPECT_NEAR(r.energyBlock, 300.0, 1e-12);
    EXPECT_NEAR(r.rmsFast, 5.0, 1e-12);
    EXPECT_NEAR(r.splMin, -7.5, 1e-12);
    EXPECT_NEAR(r.fastStats.maximum, 9.0, 1e-12);
    EXPECT_NEAR(r.fastStats.blockSum, 3.0, 1e-12);
    EXPECT_NEAR(r.fastStats.totalSum, 700.0, 1e-9);
    // Merging uses this field as the number of merged records, so a gain must leave it alone.
    EXPECT_EQ(r.slowStats.reserved, 11.0);
    CSPL_BlockLevels same = base;
    // 0 dB is a factor of exactly 1, hence the comparison without a tolerance.
    same.applyGain(0.0);
    EXPECT_EQ(same.rmsSlow, base.rmsSlow);
    EXPECT_EQ(same.slowStats.totalSum, base.slowStats.totalSum);
}

TEST(SplBlockLevelsTest, TakeFromMeterUsesDecimationRootsAndResetsTheBlock) {
    CSPL_Meter meter;
    meter.sampleRate = 24000.0;
    meter.decimation = 2;
    meter.reset();
    std::vector<float> x(2400);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 1000.0 * static_cast<double>(i) / 24000.0));
    meter.process(x.data(), static_cast<int>(x.size()));
    // These four are copied first because takeFromMeter resets the meter's block values. The
    // meter's energyTotal runs on over the blocks and can still be read afterwards.
    const double blockEnergy = meter.blockEnergy;
    const double impulseMax = meter.impulseStats.maximum;
    const double sampleBlockSum = meter.sampleStats.blockSum;
    const int blockSamples = meter.blockSamples;
    ASSERT_GT(blockSamples, 0);

    CSPL_BlockLevels r;
    r.takeFromMeter(meter);
    // Energies are multiplied by the decimation, here 2.
    EXPECT_DOUBLE_EQ(r.energyBlock, 2.0 * blockEnergy);
    EXPECT_DOUBLE_EQ(r.energyTotal, 2.0 * meter.energyTotal);
    // The meter holds squares. A maximum needs only the root, while the block sum is first
    // multiplied by the decimation and divided by the number of samples to give a mean.
    EXPECT_DOUBLE_EQ(r.impulseStats.maximum, std::sqrt(impulseMax));
    EXPECT_DOUBLE_EQ(r.sampleStats.blockSum, std::sqrt(2.0 * sampleBlockSum / blockSamples));
    EXPECT_EQ(meter.blockSamples, 0);
    EXPECT_EQ(meter.blockEnergy, 0.0);

    // A block without samples gives finite stats records, not square roots of the cleared markers.
    CSPL_BlockLevels empty;
    // The first call has emptied the block, so this one meets zero samples. The maximum then still
    // holds its negative start marker, whose square root would be NaN.
    empty.takeFromMeter(meter);
    EXPECT_FALSE(std::isnan(empty.impulseStats.maximum));
    EXPECT_EQ(empty.sampleStats.blockSum, 0.0);
}

TEST(SplBlockLevelsTest, TextFormRoundTripsAndKeepsMissingKeys) {
    TempDir dir("spl_levels");
    const CString file = (dir.path() + "/levels.ini").c_str();
    const CSPL_BlockLevels r = Filled();
    r.save(file, "Block");
    CSPL_BlockLevels back;
    back.load(file, "Block");
    EXPECT_NEAR(back.energyTotal, 2.0, 1e-9);
    EXPECT_NEAR(back.rmsSlow, 0.25, 1e-9);
    EXPECT_EQ(back.splMax, 0.875);
    // The text form brings back the levels but not the slow stats, which stay as they were
    // constructed.
    ExpectCleared(back.slowStats);
    CSPL_BlockLevels kept = Filled();
    // No such section was saved, so each lookup misses and the filled values must remain.
    kept.load(file, "Other");
    EXPECT_EQ(kept.energyTotal, 2.0);
    EXPECT_EQ(kept.splMin, -0.75);
}

TEST(SplBlockLevelsTest, BinaryFormsRoundTripLittleEndian) {
    TempDir dir("spl_bin");
    const std::string bin = dir.path() + "/a.bin", binx = dir.path() + "/a.binX";
    CSPL_BlockLevels r = Filled();
    r.energyTotal = 0.0; // kept exactly, unlike the text form
    CSPL_BinIndexEntry entry;
    entry.recordCount = 1;
    FILE* f = std::fopen(bin.c_str(), "wb");
    FILE* x = std::fopen(binx.c_str(), "wb");
    // The index entry goes in front of the stats, so the reading half below has to call
    // readEntry.read before readBinary.
    entry.write(x);
    EXPECT_EQ(r.writeBinary(f, 128, x, &entry), 0);
    std::fclose(f);
    std::fclose(x);

    f = std::fopen(bin.c_str(), "rb");
    unsigned char first[8];
    ASSERT_EQ(std::fread(first, 1, 8, f), 8u);
    EXPECT_EQ(first[7], 0x00); // energy 0.0
    std::fseek(f, 8, SEEK_SET);
    ASSERT_EQ(std::fread(first, 1, 8, f), 8u);
    EXPECT_EQ(first[7], 0x40); // 3.0 = 0x4008000000000000, highest byte last
    EXPECT_EQ(first[6], 0x08);
    std::fseek(f, 0, SEEK_END);
    // Seven doubles of 8 bytes each; the stats are in the other file.
    EXPECT_EQ(std::ftell(f), 56);
    std::rewind(f);
    x = std::fopen(binx.c_str(), "rb");
    CSPL_BinIndexEntry readEntry;
    ASSERT_EQ(readEntry.read(x), 1);
    CSPL_BlockLevels back;
    back.readBinary(f, 56, 128, x, &readEntry);
    // The mode is not stored in the record; it comes from the argument of readBinary.
    EXPECT_EQ(back.mode, 128);
    EXPECT_EQ(back.energyTotal, 0.0);
    EXPECT_EQ(back.energyBlock, 3.0);
    EXPECT_EQ(back.splMin, -0.75);
    EXPECT_EQ(back.fastStats.totalSum, 7.0);
    EXPECT_EQ(back.slowStats.reserved, 11.0);
    std::fclose(f);
    std::fclose(x);
}

TEST(SplBlockLevelsTest, ModeOneWithoutExtensionLeavesStatsCleared) {
    TempDir dir("spl_bin1");
    const std::string bin = dir.path() + "/a.bin";
    FILE* f = std::fopen(bin.c_str(), "wb");
    CSPL_BlockLevels r = Filled();
    r.writeBinary(f, 1, nullptr, nullptr);
    std::fclose(f);
    f = std::fopen(bin.c_str(), "rb");
    // Starts filled, so the cleared stats below prove that readBinary resets them even when there
    // is no extension to read.
    CSPL_BlockLevels back = Filled();
    back.readBinary(f, 56, 1, nullptr, nullptr);
    std::fclose(f);
    EXPECT_EQ(back.rmsFast, 0.5);
    ExpectCleared(back.sampleStats);
    ExpectCleared(back.slowStats);
}

TEST(SplBlockLevelsTest, LongerRecordsAreSkippedAndShortOnesLeaveTheRestCleared) {
    TempDir dir("spl_bin304");
    const std::string bin = dir.path() + "/a.bin";
    FILE* f = std::fopen(bin.c_str(), "wb");
    CSPL_BlockLevels r = Filled();
    r.writeBinary(f, 1, nullptr, nullptr);
    // Pads the first record to 56 + 248 = 304 bytes, the record size passed to the reads below.
    for (int i = 0; i < 248; ++i)
        std::fputc(0xEE, f);
    r.energyBlock = 42.0;
    r.writeBinary(f, 1, nullptr, nullptr);
    std::fclose(f);
    f = std::fopen(bin.c_str(), "rb");
    CSPL_BlockLevels a, b;
    // Takes the 56 known bytes and skips the other 248, which leaves the file at the start of the
    // second record.
    a.readBinary(f, 304, 1, nullptr, nullptr);
    b.readBinary(f, 304, 1, nullptr, nullptr); // only 56 bytes left
    std::fclose(f);
    EXPECT_EQ(a.energyBlock, 3.0);
    EXPECT_EQ(b.energyBlock, 42.0);
    EXPECT_EQ(b.reserved, 0.0);
}

TEST(SplBinIndexEntryTest, LongerEntryIsSkippedAndWrongMagicFails) {
    TempDir dir("spl_idx");
    const std::string path = dir.path() + "/a.binX";
    FILE* f = std::fopen(path.c_str(), "wb");
    CSPL_BinIndexEntry e;
    // 28 announces 8 bytes beyond the 20 that write puts out; the loop below supplies them. read
    // must skip them to find the second entry.
    e.entrySize = 28;
    e.recordCount = 5;
    e.write(f);
    for (int i = 0; i < 8; ++i)
        std::fputc(0x11, f);
    CSPL_BinIndexEntry second;
    second.recordCount = 9;
    second.write(f);
    std::fputc(0x01, f); // wrong magic follows
    for (int i = 0; i < 19; ++i)
        std::fputc(0x00, f);
    std::fclose(f);
    EXPECT_EQ(CSPL_BinIndexEntry().write(nullptr), -1);

    f = std::fopen(path.c_str(), "rb");
    CSPL_BinIndexEntry r;
    ASSERT_EQ(r.read(f), 1);
    EXPECT_EQ(r.entrySize, 28);
    EXPECT_EQ(r.recordCount, 5);
    ASSERT_EQ(r.read(f), 1);
    EXPECT_EQ(r.recordCount, 9);
    EXPECT_EQ(r.entrySize, 20);
    // A failed read also sets the caller's file pointer to null, so no fclose follows it.
    EXPECT_EQ(r.read(f), -1);
    EXPECT_EQ(f, nullptr);
}

TEST(SplBinIndexEntryTest, ShortEntryFails) {
    TempDir dir("spl_idx_short");
    const std::string path = dir.path() + "/a.binX";
    FILE* f = std::fopen(path.c_str(), "wb");
    CSPL_BinIndexEntry e;
    // Promises 980 bytes more than the 20 that are written, so skipping the rest of the entry must
    // fail.
    e.entrySize = 1000;
    e.write(f);
    std::fclose(f);
    f = std::fopen(path.c_str(), "rb");
    CSPL_BinIndexEntry r;
    EXPECT_EQ(r.read(f), -1);
    EXPECT_EQ(f, nullptr);
}

TEST(SplBlockLevelsTest, BinaryFormsThroughTheDataObject) {
    TempDir dir("spl_bin_data");
    const std::string bin = dir.path() + "/a.bin", binx = dir.path() + "/a.binX";
    CSPL_Statistics_data d;
    d.m_binFile = std::fopen(bin.c_str(), "wb");
    d.m_binXFile = std::fopen(binx.c_str(), "wb");
    CSPL_BlockLevels r = Filled();
    EXPECT_EQ(r.writeBinaryWithData(d), 0);
    std::fclose(d.m_binFile);
    std::fclose(d.m_binXFile);
    EXPECT_EQ(std::filesystem::file_size(bin), 56u);
    // Four stats records of eight doubles, 4 * 64 bytes, with no index entry in front on this
    // path.
    EXPECT_EQ(std::filesystem::file_size(binx), 256u);
    d.m_binFile = std::fopen(bin.c_str(), "rb");
    d.m_binXFile = std::fopen(binx.c_str(), "rb");
    // The record size follows from the file version and has to be set before the read, which takes
    // it from the data object.
    d.m_nSizeDataBlock = CSPL_Statistics_data::RecordSizeOfVersion(d.m_nBinaryFileVersion);
    CSPL_BlockLevels back;
    back.readBinaryWithData(d);
    std::fclose(d.m_binFile);
    std::fclose(d.m_binXFile);
    EXPECT_EQ(back.rmsSlow, 0.25);
    EXPECT_EQ(back.impulseStats.maximumCopy, 0.8);
}

TEST(SplBlockLevelsTest, OverlongExtensionIsReportedAndLeavesStatsCleared) {
    TempDir dir("spl_bin_long");
    const std::string binx = dir.path() + "/a.binX";
    FILE* x = std::fopen(binx.c_str(), "wb");
    for (int i = 0; i < 2048; ++i)
        std::fputc(0x40, x);
    std::fclose(x);
    std::vector<std::string> texts;
    // Collects the message texts and answers at once. The lambda refers to the local vector, so
    // the previous responder must be back before the function is left.
    MessageBoxResponder previous = SetMessageBoxResponder([&texts](const MessageBoxRequest& m) {
        texts.push_back(m.text.GetString());
        return IDOK;
    });
    CSPL_BinIndexEntry entry;
    // One byte over the largest accepted length. Nothing is read in this case: the position of
    // 1024 after the next call comes from that call alone.
    entry.extensionLength = 1025;
    x = std::fopen(binx.c_str(), "rb");
    CSPL_BlockLevels r;
    r.readBinary(nullptr, 56, 128, x, &entry);
    entry.extensionLength = 1024; // read whole, the first 256 bytes kept
    CSPL_BlockLevels longer;
    longer.readBinary(nullptr, 56, 128, x, &entry);
    EXPECT_EQ(std::ftell(x), 1024);
    std::fclose(x);
    // Put back before ASSERT_EQ, which returns from the test when it fails.
    SetMessageBoxResponder(previous);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Internal Error #4353454");
    ExpectCleared(r.sampleStats);
    // The double whose eight bytes are all 0x40, so totalSum was filled from the file.
    EXPECT_DOUBLE_EQ(longer.slowStats.totalSum, 32.501960784313724);
}

TEST(SplBlockTest, AllocatesClearedRecords) {
    CSPL_Block b;
    // 3 + 30 gives 33 records, of which index 32 is the last.
    ASSERT_TRUE(b.allocateLevels(3, 30));
    EXPECT_EQ(b.levels[32].splMin, 1e99);
    // Allocates again without freeing first; the block has to replace its old records by itself.
    ASSERT_TRUE(b.allocateLevels(1, 0));
    b.freeLevels();
    EXPECT_EQ(b.levels, nullptr);
}

} // namespace
