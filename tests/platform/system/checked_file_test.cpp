#include "platform/system/checked_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "platform/system/atomic_file.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class CheckedFileTest : public ::testing::Test {
protected:
    void TearDown() override { DisarmIoFaults(); }
    TempDir dir{"checked_file"};
};

TEST_F(CheckedFileTest, WritesThroughTheStreamAndSyncs) {
    CCheckedFile f;
    ASSERT_EQ(f.Open(dir.file("a"), "wb"), 0);
    std::fputs("hello ", f.stream());
    EXPECT_EQ(f.Write("world", 5), 0);
    const int64_t syncs = GetIoSyncCount();
    EXPECT_EQ(f.Sync(), 0);
    EXPECT_EQ(GetIoSyncCount(), syncs + 1);
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(Read(dir.file("a")), "hello world");
    ASSERT_EQ(f.Open(dir.file("a"), "ab"), 0);
    EXPECT_EQ(f.Write("!", 1), 0);
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(Read(dir.file("a")), "hello world!");
    EXPECT_EQ(GetFileSizeBytes(dir.file("a")), 12);
    EXPECT_EQ(GetFileSizeBytes(dir.file("missing")), -1);
}

TEST_F(CheckedFileTest, NoSpaceIsReportedByCloseAndRewindDropsTheRest) {
    CCheckedFile f;
    ASSERT_EQ(f.Open(dir.file("b"), "wb"), 0);
    ArmIoFaultNoSpace(4);
    std::fputs("abcdefgh", f.stream());
    EXPECT_EQ(f.Sync(), ENOSPC);
    EXPECT_EQ(f.Error(), ENOSPC);
    DisarmIoFaults();
    EXPECT_EQ(Read(dir.file("b")), "abcd");
    EXPECT_EQ(f.RewindTo(2), 0);
    EXPECT_EQ(f.Write("XY", 2), 0);
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(Read(dir.file("b")), "abXY");
}

TEST_F(CheckedFileTest, AFullDiskStillRewritesTheBytesAFileHas) {
    CCheckedFile f;
    ASSERT_EQ(f.Open(dir.file("r"), "wb"), 0);
    EXPECT_EQ(f.Write("abcdefgh", 8), 0);
    EXPECT_EQ(f.Close(), 0);
    ArmIoFaultNoSpace(0);
    ASSERT_EQ(f.Open(dir.file("r"), "r+b"), 0);
    ASSERT_EQ(fseeko(f.stream(), 2, SEEK_SET), 0);
    EXPECT_EQ(f.Write("XY", 2), 0);
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(Read(dir.file("r")), "abXYefgh");
    // Past the end only the rewritten part goes out.
    ASSERT_EQ(f.Open(dir.file("r"), "r+b"), 0);
    ASSERT_EQ(fseeko(f.stream(), 6, SEEK_SET), 0);
    EXPECT_EQ(f.Write("1234", 4), 0);
    EXPECT_EQ(f.Close(), ENOSPC);
    EXPECT_EQ(Read(dir.file("r")), "abXYef12");
    ASSERT_EQ(f.Open(dir.file("r"), "ab"), 0);
    EXPECT_EQ(f.Write("z", 1), 0);
    EXPECT_EQ(f.Close(), ENOSPC);
    EXPECT_EQ(Read(dir.file("r")), "abXYef12");
}

TEST_F(CheckedFileTest, APowerCutMakesEveryLaterOperationDoNothing) {
    ASSERT_EQ(WriteFileAtomically(dir.file("c"), "old", true), 0);
    ArmIoFaultPowerCut(0);
    EXPECT_EQ(WriteFileAtomically(dir.file("c"), "new", true), 0);
    CCheckedFile f;
    EXPECT_EQ(f.Open(dir.file("d"), "wb"), 0);
    EXPECT_EQ(f.Write("x", 1), 0);
    EXPECT_EQ(f.Close(), 0);
    DisarmIoFaults();
    EXPECT_EQ(Read(dir.file("c")), "old");
    EXPECT_EQ(GetFileSizeBytes(dir.file("d")), -1);
}

TEST_F(CheckedFileTest, AtomicWriteOnAFullDiskKeepsTheOldFile) {
    ASSERT_EQ(WriteFileAtomically(dir.file("e"), "old", true), 0);
    ArmIoFaultNoSpace(1);
    EXPECT_EQ(WriteFileAtomically(dir.file("e"), "longer", true), ENOSPC);
    DisarmIoFaults();
    EXPECT_EQ(Read(dir.file("e")), "old");
    EXPECT_EQ(SyncFolder(dir.path()), 0);
    EXPECT_EQ(RenameFileChecked(dir.file("e"), dir.file("f")), 0);
    EXPECT_EQ(Read(dir.file("f")), "old");
}

} // namespace
