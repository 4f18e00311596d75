/*
 * Checks the archive form of the long-term settings by storing an object into memory and loading
 * it into a fresh one. The tests fix the stored size, the cut of the block count to 32 bits and
 * the exception on input that ends too early.
 */
#include "logging/spl_statistics_basic_longterm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/framework/archive.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/file.h"

namespace {

std::vector<BYTE> Store(CSPL_Statistics_basic_longterm& s) {
    CMemFile mem;
    {
        // The inner scope ends the archive before the memory file is read. Close writes out what
        // the archive still buffers; without it the bytes could be incomplete.
        CArchive ar(&mem, CArchive::store);
        s.Serialize(ar);
        ar.Close();
    }
    return mem.GetData();
}

TEST(SplStatisticsBasicLongtermTest, RoundTripWithA32BitBlockCount) {
    CSPL_Statistics_basic_longterm s;
    EXPECT_EQ(s.version, 1);
    s.autoSaveFileCount = 4;
    s.longtermDuration = 86400.5;
    s.autoSaveMode = 1;
    s.measurementStart.time.fromCTime(CTime(2024, 5, 1, 13, 0, 0));
    s.blockCount = 0x1'2345'6789LL; // only the low 32 bits are stored
    s.measurementId = -77;
    s.periodStart.time.fromCTime(CTime(2024, 5, 1, 13, 30, 0));
    s.periodStop.time.fromCTime(CTime(2024, 5, 1, 14, 0, 0));
    s.interval = 0.125;
    const std::vector<BYTE> bytes = Store(s);
    // 132 bytes in all. The three terms of 32 are the three times; the block count takes only 4
    // bytes although its member holds larger values.
    EXPECT_EQ(bytes.size(), 4 + 4 + 8 + 4 + 32 + 4 + 4 + 32 + 32 + 8u);
    CSPL_Statistics_basic_longterm back;
    // CMemFile wants a writable pointer, hence the cast; loading only reads from the buffer, which
    // must outlive the archive.
    CMemFile in(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CArchive ar(&in, CArchive::load);
    back.Serialize(ar);
    EXPECT_EQ(back.autoSaveFileCount, 4);
    EXPECT_EQ(back.longtermDuration, 86400.5);
    // The leading 1 of 0x1'2345'6789 lies above bit 31 and is lost.
    EXPECT_EQ(back.blockCount, 0x2345'6789LL);
    EXPECT_EQ(back.measurementId, -77);
    EXPECT_EQ(back.periodStart.time.minute, 30);
    EXPECT_EQ(back.periodStop.time.hour, 14);
    EXPECT_EQ(back.interval, 0.125);

    // A block count with the top bit set reads back without a sign.
    s.blockCount = 0xFFFF'FFFFLL;
    const std::vector<BYTE> high = Store(s);
    CSPL_Statistics_basic_longterm h;
    CMemFile hin(const_cast<BYTE*>(high.data()), static_cast<UINT>(high.size()));
    CArchive har(&hin, CArchive::load);
    h.Serialize(har);
    // 4294967295; reading the 32 bits as a signed number would give -1.
    EXPECT_EQ(h.blockCount, 0xFFFF'FFFFLL);
}

TEST(SplStatisticsBasicLongtermTest, TruncatedInputThrows) {
    CSPL_Statistics_basic_longterm s;
    std::vector<BYTE> bytes = Store(s);
    // Leaves 30 of the 132 bytes, so loading runs out of data partway through the fields.
    bytes.resize(30);
    CSPL_Statistics_basic_longterm back;
    CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&in, CArchive::load);
    bool thrown = false;
    try {
        back.Serialize(ar);
    } catch (CArchiveException* e) {
        // Framework exceptions are thrown as pointers, and the handler that ends them has to
        // release them with Delete.
        e->Delete();
        thrown = true;
    }
    EXPECT_TRUE(thrown);
}

} // namespace
