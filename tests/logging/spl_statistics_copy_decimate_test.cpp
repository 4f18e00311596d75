/*
 * Tests CopyDecimate, which merges groups of consecutive source blocks into single, longer blocks
 * of a destination. BuildSource fills a source with values that differ per block and record, and
 * ExpectMerged works out the expected merge independently: energies and sample counts are summed,
 * levels take their maximum or minimum. The tests cover group sizes, a new or prepared
 * destination, chained calls, partial ranges, an empty source, a full destination and differing
 * band counts. A prepared destination has its block count set by the test before the call, because
 * writing starts at the index passed in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "logging/spl_statistics.h"
#include "platform/system/debug_output.h"
#include "tests/logging/logger_fixture.h"

namespace {

// The record of wideband w or band b of source block k: values that differ per block, record and field.
CSPL_BlockLevels SourceRecord(int64_t k, int r) {
    CSPL_BlockLevels x;
    // Adding r keeps the records of a block apart, so a value merged from the wrong record shows.
    x.energyTotal = 1000.0 + 10.0 * static_cast<double>(k) + r;
    x.energyBlock = 1.0 + 0.5 * static_cast<double>(k) + 0.01 * r;
    // The remainders scatter the extremes over the blocks, so that taking just the first or last
    // block of a group gives a wrong result. For k = 0 to 9, (k * 7) % 11 runs 0, 7, 3, 10, 6, 2,
    // 9, 5, 1, 8, with its maximum at k = 3.
    x.rmsFast = 0.1 + 0.01 * static_cast<double>((k * 7) % 11) + r;
    x.rmsSlow = 0.2 + 0.01 * static_cast<double>((k * 5) % 13) + r;
    x.splMax = 1.0 + 0.01 * static_cast<double>((k * 3) % 17) + r;
    x.splMin = -1.0 - 0.01 * static_cast<double>((k * 11) % 19) - r;
    // A mark that must not survive: ExpectMerged demands fresh fastStats in the destination.
    x.fastStats.maximum = 99.0;
    return x;
}

// Field by field: the record's padding is not part of it.
bool SameRecord(const CSPL_BlockLevels& a, const CSPL_BlockLevels& b) {
    // The memcmp starts at sampleStats and covers four statistics of that size, so it relies on
    // these members lying next to each other. Inserting a member between them would change what is
    // compared.
    return a.mode == b.mode && a.energyTotal == b.energyTotal && a.energyBlock == b.energyBlock &&
           a.rmsFast == b.rmsFast && a.rmsSlow == b.rmsSlow && a.splMin == b.splMin && a.splMax == b.splMax &&
           a.reserved == b.reserved &&
           std::memcmp(&a.sampleStats, &b.sampleStats, 4 * sizeof a.sampleStats) == 0;
}

// A source of n blocks of `interval` seconds (100 samples plus k each) with three widebands and bands.
void BuildSource(CSPL_Statistics& s, int64_t n, double interval, int bands = 2) {
    // At least one block is allocated even for n = 0; the count set next is what makes the source
    // empty.
    logger_fixture::Build(s, std::max<int64_t>(n, 1), 3, bands, 3, 1000.0, interval, 100);
    s.m_data.m_nDataBlocksCnt = n;
    s.m_data.m_nChannel = 4;
    for (int64_t k = 0; k < n; ++k) {
        s.getBlock(k)->samples = 100 + k;
        // The three wideband records come first, the bands follow from index 3.
        for (int r = 0; r < 3 + bands; ++r)
            s.getBlock(k)->levels[r] = SourceRecord(k, r);
    }
}

// Destination block j against the merge of source blocks first .. first + m - 1.
void ExpectMerged(const CSPL_Statistics& dst, int64_t j, const CSPL_Statistics& src, int64_t first, int m,
                  int records) {
    // Here j is the absolute index in the destination and first the source block its group starts
    // with. With m = 1 the merge comes down to the source's own values.
    const CSPL_Block* out = dst.getBlock(j);
    ASSERT_NE(out, nullptr);
    int64_t samples = 0;
    for (int64_t k = first; k < first + m; ++k)
        samples += src.getBlock(k)->samples;
    EXPECT_EQ(out->samples, samples) << j;
    for (int r = 0; r < records; ++r) {
        double eT = 0.0, eB = 0.0, fast = -1e99, slow = -1e99, mx = -1e99, mn = 1e99;
        for (int64_t k = first; k < first + m; ++k) {
            const CSPL_BlockLevels& x = src.getBlock(k)->levels[r];
            eT += x.energyTotal;
            eB += x.energyBlock;
            fast = std::max(fast, x.rmsFast);
            slow = std::max(slow, x.rmsSlow);
            mx = std::max(mx, x.splMax);
            mn = std::min(mn, x.splMin);
        }
        const CSPL_BlockLevels& y = out->levels[r];
        // Sums may differ in the last digits with the order of adding, so they are compared with a
        // small tolerance. Maxima and minima are taken over unchanged and have to match exactly.
        EXPECT_DOUBLE_EQ(y.energyTotal, eT) << j << " " << r;
        EXPECT_DOUBLE_EQ(y.energyBlock, eB) << j << " " << r;
        EXPECT_EQ(y.rmsFast, fast);
        EXPECT_EQ(y.rmsSlow, slow);
        EXPECT_EQ(y.splMax, mx);
        EXPECT_EQ(y.splMin, mn);
        // An aggregate carries no time-weighting statistics of its own.
        const CSPL_BlockLevels fresh;
        EXPECT_EQ(std::memcmp(&y.fastStats, &fresh.fastStats, sizeof y.fastStats), 0);
    }
}

TEST(CopyDecimate, MergesWholeGroupsOfSourceBlocks) {
    // perBlock is the number of source blocks per group and written the number of full groups. For
    // 0.25 from 0.1 the ratio 2.5 is rounded up to 3, and 35 blocks give 11 groups with 2 left
    // over.
    const struct {
        double s, n;
        int64_t blocks;
        int perBlock;
        int64_t written;
    } cases[] = {
        {0.1, 1.0, 35, 10, 3},  // the last 5 source blocks are dropped
        {0.1, 0.1, 35, 1, 35},  // block by block
        {0.1, 0.0, 12, 1, 12},  // 0: the source's interval
        {0.1, 0.25, 35, 3, 11}, // the counter must reach 2.5
        {0.3, 3.0, 25, 10, 2},  // 3 / 0.3 is a little above 10 in doubles
        {1.0, 5.0, 3600, 5, 720},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s << " -> " << c.n);
        CSPL_Statistics src, dst;
        BuildSource(src, c.blocks, c.s);
        // A value the call cannot return, so the check below proves that next was written.
        int64_t next = -7;
        // Writing starts at block 4 of an unprepared destination. The result is the index after
        // the last block written, 7 in the first case, and the destination's block count equals
        // it.
        const int64_t w = src.CopyDecimate(&dst, 4, c.n, -1, -1, &next);
        EXPECT_EQ(w, 4 + c.written);
        EXPECT_EQ(next, w);
        EXPECT_EQ(dst.m_data.m_nDataBlocksCnt.load(), w);
        EXPECT_DOUBLE_EQ(dst.m_data.m_dIntervalFast, c.n > 0.0 ? c.n : c.s);
        // Group j begins at source block j * perBlock. The 5 records are three widebands and two
        // bands.
        for (int64_t j = 0; j < c.written; ++j)
            ExpectMerged(dst, 4 + j, src, j * c.perBlock, c.perBlock, 5);
    }
}

TEST(CopyDecimate, ANewDestinationTakesTheSourceSettingsAndTheBlocksItNeeds) {
    CSPL_Statistics src, dst;
    BuildSource(src, 35, 0.1);
    src.m_data.m_dSampleRate = 48000.0;
    // 35 blocks make 3 groups of 10, written from index 5 on, so the result is 5 + 3 = 8. Exactly
    // that many blocks are allocated, the skipped ones in front included.
    EXPECT_EQ(src.CopyDecimate(&dst, 5, 1.0, -1, -1), 8);
    EXPECT_EQ(dst.m_data.m_dSampleRate, 48000.0);
    EXPECT_EQ(dst.m_data.m_nChannel, 4);
    EXPECT_EQ(dst.m_data.getNumberOfBands(), 2);
    EXPECT_EQ(dst.m_data.m_nWidebandsAllocated, 3);
    EXPECT_EQ(dst.m_data.m_nBlocksAllocated, 8);
    EXPECT_EQ(dst.m_data.m_nDataBlocksCnt.load(), 8);
    ExpectMerged(dst, 7, src, 20, 10, 5);
}

TEST(CopyDecimate, ChainedCallsAppend) {
    CSPL_Statistics a, b, dst;
    BuildSource(a, 35, 0.1);
    BuildSource(b, 20, 0.1);
    logger_fixture::Build(dst, 20, 3, 2, 3, 1000.0, 1.0, 1000);
    dst.m_data.m_nDataBlocksCnt = 0;
    int64_t w = 0;
    // The index goes in by value as the start and comes back through the pointer, ready for the
    // next call.
    a.CopyDecimate(&dst, w, 1.0, -1, -1, &w);
    EXPECT_EQ(w, 3);
    b.CopyDecimate(&dst, w, 1.0, -1, -1, &w);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(dst.m_data.m_nDataBlocksCnt.load(), 5);
    ExpectMerged(dst, 2, a, 20, 10, 5);
    // The group starts with b's first block: the 5 blocks left over from a are dropped, not
    // carried into the next call.
    ExpectMerged(dst, 3, b, 0, 10, 5);
    ExpectMerged(dst, 4, b, 10, 10, 5);
}

TEST(CopyDecimate, ARangeOfTheSourceIsTakenFromItsFirstBlock) {
    CSPL_Statistics src, dst;
    BuildSource(src, 35, 0.1);
    // The last two arguments are a first block and a count, not an end. Nine blocks from 7 on make
    // the pairs 7-8, 9-10, 11-12 and 13-14; block 15 is left over.
    EXPECT_EQ(src.CopyDecimate(&dst, 0, 0.2, 7, 9), 4);
    for (int64_t j = 0; j < 4; ++j)
        ExpectMerged(dst, j, src, 7 + 2 * j, 2, 5);
}

TEST(CopyDecimate, AnEmptySourceWritesNothing) {
    CSPL_Statistics src, dst;
    BuildSource(src, 0, 0.1);
    logger_fixture::Build(dst, 10, 3, 2, 3, 1000.0, 1.0, 1000);
    dst.m_data.m_nDataBlocksCnt = 2;
    // Block 2 is where the call would write first. The mark shows that it is not even cleared when
    // there is nothing to merge.
    dst.getBlock(2)->levels[0].energyBlock = 42.0;
    int64_t next = -1;
    EXPECT_EQ(src.CopyDecimate(&dst, 2, 1.0, -1, -1, &next), 2);
    EXPECT_EQ(next, 2);
    EXPECT_EQ(dst.m_data.m_nDataBlocksCnt.load(), 2);
    EXPECT_EQ(dst.getBlock(2)->levels[0].energyBlock, 42.0);
}

// The hook is a plain function and cannot capture a local, so it reaches the test's list through
// this pointer. The pointer must be set before the hook is installed.
std::vector<std::string>* g_debugLines = nullptr;
void CollectDebugLine(const char* line) {
    g_debugLines->push_back(line);
}

TEST(CopyDecimate, AFullDestinationStopsAtItsAllocatedBlocks) {
    CSPL_Statistics src, dst;
    BuildSource(src, 50, 0.1);
    logger_fixture::Build(dst, 10, 3, 2, 3, 1000.0, 0.1, 100);
    dst.m_data.m_nDataBlocksCnt = 0;
    std::vector<std::string> lines;
    g_debugLines = &lines;
    SetDebugOutputHook(&CollectDebugLine);
    // One source block per destination block: 10 of the 50 fit and 40 are dropped.
    EXPECT_EQ(src.CopyDecimate(&dst, 0, 0.1, -1, -1), 10);
    EXPECT_EQ(dst.m_data.m_nDataBlocksCnt.load(), 10);
    // Nothing wrapped into the first blocks.
    for (int64_t j = 0; j < 10; ++j)
        ExpectMerged(dst, j, src, j, 1, 5);
    // The start index already equals the allocated size, so all 50 blocks are dropped and 10 comes
    // back unchanged. Block 0 is checked again to show that it was not overwritten.
    EXPECT_EQ(src.CopyDecimate(&dst, 10, 0.1, -1, -1), 10);
    ExpectMerged(dst, 0, src, 0, 1, 5);
    // One line per call that dropped blocks; a call that fits says nothing.
    CSPL_Statistics roomy;
    logger_fixture::Build(roomy, 50, 3, 2, 3, 1000.0, 0.1, 100);
    roomy.m_data.m_nDataBlocksCnt = 0;
    EXPECT_EQ(src.CopyDecimate(&roomy, 0, 0.1, -1, -1), 50);
    // Removed while the list still exists, since the hook writes to it.
    SetDebugOutputHook(nullptr);
    const std::string line = "CopyDecimate: the destination holds 10 blocks; 40 source blocks dropped\n";
    EXPECT_EQ(lines,
              std::vector<std::string>(
                  {line, "CopyDecimate: the destination holds 10 blocks; 50 source blocks dropped\n"}));
}

TEST(CopyDecimate, BandsTheSourceLacksStayCleared) {
    CSPL_Statistics src, dst;
    BuildSource(src, 10, 0.1, 2);
    logger_fixture::Build(dst, 5, 3, 4, 3, 1000.0, 1.0, 1000);
    dst.m_data.m_nDataBlocksCnt = 0;
    // Stale values in all 7 records of each block, so a record that is skipped instead of cleared
    // is noticed.
    for (int64_t j = 0; j < 5; ++j)
        for (int r = 0; r < 7; ++r)
            dst.getBlock(j)->levels[r].energyBlock = 123.0;
    EXPECT_EQ(src.CopyDecimate(&dst, 0, 1.0, -1, -1), 1);
    ExpectMerged(dst, 0, src, 0, 10, 5);
    const CSPL_BlockLevels cleared;
    // The source has 3 + 2 records, the destination 3 + 4, so records 5 and 6 have nothing to take
    // over.
    for (int r = 5; r < 7; ++r)
        EXPECT_TRUE(SameRecord(dst.getBlock(0)->levels[r], cleared)) << r;
    // A source with more bands than the destination fills only the destination's.
    CSPL_Statistics wide, narrow;
    BuildSource(wide, 10, 0.1, 4);
    logger_fixture::Build(narrow, 5, 3, 2, 3, 1000.0, 1.0, 1000);
    narrow.m_data.m_nDataBlocksCnt = 0;
    EXPECT_EQ(wide.CopyDecimate(&narrow, 0, 1.0, -1, -1), 1);
    ExpectMerged(narrow, 0, wide, 0, 10, 5);
}

} // namespace
