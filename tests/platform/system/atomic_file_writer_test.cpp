#include "platform/system/atomic_file_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

std::string Read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int FilesIn(const std::string& folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

class AtomicFileWriterTest : public ::testing::Test {
protected:
    void TearDown() override { DisarmIoFaults(); }
    TempDir dir{"atomic_writer"};
};

TEST_F(AtomicFileWriterTest, TheTargetChangesOnlyAtCommit) {
    std::ofstream(dir.file("t.csv")) << "old";
    CAtomicFileWriter w;
    ASSERT_EQ(w.Open(dir.file("t.csv")), 0);
    std::fputs("new;table\n", w.stream());
    EXPECT_EQ(Read(dir.file("t.csv")), "old");
    const int64_t syncs = GetIoSyncCount();
    EXPECT_EQ(w.Commit(), 0);
    EXPECT_EQ(GetIoSyncCount(), syncs + 2); // the file and its folder
    EXPECT_EQ(Read(dir.file("t.csv")), "new;table\n");
    EXPECT_EQ(FilesIn(dir.path()), 1);
}

TEST_F(AtomicFileWriterTest, AFailedOrAbandonedWriteLeavesTheOldFileAndNoTemporary) {
    std::ofstream(dir.file("t.csv")) << "old";
    {
        CAtomicFileWriter w;
        ASSERT_EQ(w.Open(dir.file("t.csv")), 0);
        ArmIoFaultNoSpace(3);
        std::fputs("longer than three", w.stream());
        EXPECT_EQ(w.Commit(), ENOSPC);
        DisarmIoFaults();
    }
    EXPECT_EQ(Read(dir.file("t.csv")), "old");
    EXPECT_EQ(FilesIn(dir.path()), 1);
    {
        CAtomicFileWriter w;
        ASSERT_EQ(w.Open(dir.file("t.csv")), 0);
        std::fputs("never committed", w.stream());
    }
    EXPECT_EQ(Read(dir.file("t.csv")), "old");
    EXPECT_EQ(FilesIn(dir.path()), 1);
    CAtomicFileWriter w;
    EXPECT_NE(w.Open(dir.file("no/such/folder/t.csv")), 0);
    EXPECT_EQ(w.stream(), nullptr);
    EXPECT_EQ(w.Commit(), EBADF);
}

} // namespace
