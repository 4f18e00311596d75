#include "platform/system/file_rewriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/system/checked_file.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

ino_t InodeOf(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Texts of changing lengths: longer, much shorter, longer than any before, one byte, empty.
std::vector<std::string> Texts() {
    return {"[a]\nk=1\n", std::string(9000, 'x') + "\n", "[b]\n", std::string(20000, 'y'), "z", "",
            "[c]\nk=3\n"};
}

class FileRewriterTest : public ::testing::Test {
protected:
    void TearDown() override { DisarmIoFaults(); }
    TempDir dir{"file_rewriter"};
};

TEST_F(FileRewriterTest, EachReplacementLeavesExactlyItsTextAndReusesTheReplacedFile) {
    const std::string path = dir.file("h.spl.part");
    std::ofstream(path) << "before";
    ::chmod(path.c_str(), 0640);
    const std::vector<std::string> texts = Texts();
    std::vector<ino_t> inodes;
    {
        CFileRewriter w;
        for (size_t i = 0; i < texts.size(); ++i) {
            // A reader that opened the file before a replacement reads the text it opened whole.
            std::ifstream before(path, std::ios::binary);
            const std::string expected = i == 0 ? "before" : texts[i - 1];
            ASSERT_EQ(w.Replace(path, texts[i], true), 0) << i;
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>()),
                      expected)
                << i;
            EXPECT_EQ(Read(path), texts[i]) << i;
            const std::vector<std::string> names = NamesIn(dir.path());
            ASSERT_EQ(names.size(), 2u) << i; // the file and the spare with the text it replaced
            const std::string spare = names[0] == "h.spl.part" ? names[1] : names[0];
            EXPECT_EQ(spare.rfind("h.spl.part.tmp", 0), 0u) << spare;
            EXPECT_EQ(Read(dir.file(spare)), expected) << i;
            inodes.push_back(InodeOf(path));
            struct stat st;
            ASSERT_EQ(::stat(path.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0640u) << i;
        }
        w.Discard();
        EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"h.spl.part"});
        EXPECT_EQ(Read(path), texts.back());
    }
    // Two files take turns: no new file per replacement.
    for (size_t i = 2; i < inodes.size(); ++i)
        EXPECT_EQ(inodes[i], inodes[i - 2]) << i;
    EXPECT_NE(inodes[0], inodes[1]);
}

TEST_F(FileRewriterTest, APowerCutAtEveryOperationLeavesTheLastWholeText) {
    const std::vector<std::string> texts = Texts();
    std::vector<int64_t> opsAfter;
    {
        TempDir ref("file_rewriter_ref");
        CFileRewriter w;
        const int64_t base = GetIoOperationCount();
        for (const std::string& t : texts) {
            ASSERT_EQ(w.Replace(ref.file("h"), t, true), 0);
            opsAfter.push_back(GetIoOperationCount() - base);
        }
    }
    for (int64_t k = 0; k <= opsAfter.back(); ++k) {
        TempDir folder("file_rewriter_cut");
        const std::string path = folder.file("h");
        {
            CFileRewriter w;
            ArmIoFaultPowerCut(k);
            for (const std::string& t : texts)
                EXPECT_EQ(w.Replace(path, t, true), 0);
        }
        DisarmIoFaults();
        size_t done = 0;
        while (done < texts.size() && opsAfter[done] <= k)
            ++done;
        // The replacement done before the cut, or the one in flight when the cut came after its exchange.
        const bool exists = std::filesystem::exists(path);
        const std::string text = exists ? Read(path) : std::string();
        const bool last = done > 0 && exists && text == texts[done - 1];
        const bool inFlight = done < texts.size() && exists && text == texts[done];
        EXPECT_TRUE(last || inFlight || (done == 0 && !exists)) << "cut after " << k;
    }
}

TEST_F(FileRewriterTest, AFullDiskKeepsTheOldTextAndTheSpareTakesTextsItHasRoomFor) {
    const std::string path = dir.file("h");
    CFileRewriter w;
    ASSERT_EQ(w.Replace(path, std::string(100, 'a'), false), 0);
    ASSERT_EQ(w.Replace(path, std::string(100, 'b'), false), 0);
    ArmIoFaultNoSpace(10);
    // The spare holds 100 bytes: a text of 100 needs no new space, one of 200 does.
    EXPECT_EQ(w.Replace(path, std::string(200, 'c'), false), ENOSPC);
    EXPECT_EQ(Read(path), std::string(100, 'b'));
    EXPECT_EQ(w.Replace(path, std::string(100, 'd'), false), 0);
    EXPECT_EQ(Read(path), std::string(100, 'd'));
    DisarmIoFaults();
    EXPECT_EQ(w.Replace(path, std::string(200, 'e'), false), 0);
    EXPECT_EQ(Read(path), std::string(200, 'e'));
}

} // namespace
