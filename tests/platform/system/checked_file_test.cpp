#include "platform/system/checked_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

// Size() counts the bytes of a file written at its end, so it must agree with the file on disk after
// every kind of write, seek, cut and rewind.
TEST_F(CheckedFileTest, SizeIsTheSizeOnDiskAfterEveryChange) {
    const std::string p = dir.file("s");
    CCheckedFile f;
    auto same = [&](const char* step) {
        const int64_t size = f.Size();
        EXPECT_EQ(size, GetFileSizeBytes(p)) << step;
        return size;
    };
    ASSERT_EQ(f.Open(p, "wb"), 0);
    same("new");
    f.Write("abcdef", 6);
    EXPECT_EQ(same("written"), 6);
    std::fputs("gh", f.stream());
    EXPECT_EQ(same("through the stream"), 8);
    EXPECT_EQ(f.WriteAt("XYZ", 3, 7), 0);
    EXPECT_EQ(same("written past the end at a position"), 10);
    f.Write("i", 1);
    same("after it");
    EXPECT_EQ(f.Truncate(4), 0);
    same("cut");
    f.Write("j", 1);
    same("after the cut");
    EXPECT_EQ(f.RewindTo(3), 0);
    EXPECT_EQ(same("rewound"), 3);
    f.Write("kl", 2);
    EXPECT_EQ(same("appended"), 5);
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(f.Size(), -1);
    ASSERT_EQ(f.Open(p, "ab"), 0);
    EXPECT_EQ(same("opened to append"), 5);
    f.Write("m", 1);
    EXPECT_EQ(same("appended again"), 6);
    EXPECT_EQ(f.Close(), 0);
    ASSERT_EQ(f.Open(p, "r+b"), 0);
    ASSERT_EQ(fseeko(f.stream(), 4, SEEK_SET), 0);
    f.Write("nop", 3);
    EXPECT_EQ(same("rewritten in place and past the end"), 7);
    EXPECT_EQ(f.Close(), 0);
    // A write refused by a full disk: no size until the rewind.
    ASSERT_EQ(f.Open(p, "ab"), 0);
    ArmIoFaultNoSpace(1);
    f.Write("qr", 2);
    EXPECT_EQ(f.Size(), -1);
    DisarmIoFaults();
    EXPECT_EQ(f.RewindTo(7), 0);
    EXPECT_EQ(same("rewound after the full disk"), 7);
    EXPECT_EQ(f.Close(), 0);
}

// A kept target: the first replacement resolves a link and the mode, the later ones replace the same
// file with the same mode; another path is resolved again.
TEST_F(CheckedFileTest, AKeptTargetReplacesTheFileTheFirstReplacementFound) {
    const std::string real = dir.file("real"), link = dir.file("link"), other = dir.file("other");
    ASSERT_EQ(WriteFileAtomically(real, "0", false), 0);
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    std::filesystem::create_symlink(real, link);
    CAtomicFileTarget target;
    for (const char* text : {"1", "22", "333"}) {
        ASSERT_EQ(WriteFileAtomically(link, text, true, &target), 0);
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(Read(real), text);
        struct stat st;
        ASSERT_EQ(::stat(real.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
    ASSERT_EQ(WriteFileAtomically(other, "new", true, &target), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(other));
    EXPECT_EQ(Read(other), "new");
    EXPECT_EQ(Read(real), "333");
    ASSERT_EQ(WriteFileAtomically(other, "again", true, &target), 0);
    EXPECT_EQ(Read(other), "again");
    // A failed first replacement keeps nothing: the next one resolves the path itself.
    CAtomicFileTarget failed;
    ArmIoFaultNoSpace(0);
    EXPECT_EQ(WriteFileAtomically(link, "x", true, &failed), ENOSPC);
    DisarmIoFaults();
    EXPECT_TRUE(failed.resolved.empty());
    ASSERT_EQ(WriteFileAtomically(link, "4444", true, &failed), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Read(real), "4444");
    size_t temporaries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        temporaries += e.path().filename().string().find(".tmp") != std::string::npos ? 1 : 0;
    EXPECT_EQ(temporaries, 0u);
}

} // namespace
