#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "common/file_helpers.h"
#include "common/folder_tree_functions.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

} // namespace

TEST(DeleteFolderTree, EmptiesTheFolderAndKeepsIt) {
    TempDir dir;
    std::string root = dir.file("data");
    WriteFile(root + "/a.txt", "a");
    WriteFile(root + "/noext", "n");
    WriteFile(root + "/sub/deep/b.wav", "b");
    WriteFile(root + "/.hidden/c", "c");
    EXPECT_EQ(DeleteFolderTree(CString(root.c_str())), 0);
    EXPECT_TRUE(fs::is_directory(root));
    EXPECT_TRUE(fs::is_empty(root));
}

TEST(DeleteFolderTree, FollowsNoLinkOutOfTheTree) {
    TempDir dir;
    std::string root = dir.file("data"), outside = dir.file("keep");
    WriteFile(outside + "/precious.txt", "p");
    fs::create_directories(root);
    fs::create_directory_symlink(outside, root + "/link");
    DeleteFolderTree(CString(root.c_str()));
    EXPECT_TRUE(fs::is_empty(root));
    EXPECT_TRUE(fs::exists(outside + "/precious.txt"));
}

TEST(DeleteFolderTree, GuardedFoldersDeleteNothing) {
    for (const char* text : {"/", "..", "", ".", "\\", "C:\\", "c:\\", "h:\\"})
        EXPECT_TRUE(IsProtectedFolderTree(text)) << text;
    const char* home = getenv("HOME");
    if (home && *home) {
        EXPECT_TRUE(IsProtectedFolderTree(home));
    }
    EXPECT_TRUE(IsProtectedFolderTree("/tmp"));
    EXPECT_FALSE(IsProtectedFolderTree("c:")); // a plain folder name, like any other

    // A folder that the program does not own is left alone.
    TempDir dir;
    std::string foreign = dir.file("foreign");
    WriteFile(foreign + "/f.txt", "f");
    char* oldTest = getenv("QVX_TEST_TMP");
    std::string keepTest = oldTest ? oldTest : "";
    char* oldTmp = getenv("TMPDIR");
    std::string keepTmp = oldTmp ? oldTmp : "";
    // Make the test folder look foreign: no owned root holds it any more.
    setenv("QVX_TEST_TMP", "/qvx-nowhere", 1);
    setenv("TMPDIR", "/qvx-nowhere-tmp", 1);
    DeleteFolderTree(CString(foreign.c_str()));
    if (oldTest)
        setenv("QVX_TEST_TMP", keepTest.c_str(), 1);
    else
        unsetenv("QVX_TEST_TMP");
    if (oldTmp)
        setenv("TMPDIR", keepTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_TRUE(fs::exists(foreign + "/f.txt"));
}

TEST(CopyFolderTree, CopiesTheTreeAndReplacesFiles) {
    TempDir dir;
    std::string src = dir.file("src"), dst = dir.file("dst");
    WriteFile(src + "/a.txt", "new");
    WriteFile(src + "/noext", "n");
    WriteFile(src + "/sub/deep/b.wav", "b");
    WriteFile(dst + "/a.txt", "old");
    EXPECT_EQ(CopyFolderTree(CString(src.c_str()), CString(dst.c_str())), 0);
    std::ifstream f(dst + "/a.txt");
    std::string text;
    std::getline(f, text);
    EXPECT_EQ(text, "new");
    EXPECT_TRUE(fs::exists(dst + "/noext"));
    EXPECT_TRUE(fs::exists(dst + "/sub/deep/b.wav"));
}

TEST(CopyFolderTree, RefusesItselfAndADestinationInsideTheSource) {
    TempDir dir;
    std::string src = dir.file("src");
    WriteFile(src + "/a.txt", "a");
    EXPECT_EQ(CopyFolderTree(CString(src.c_str()), CString(src.c_str())), 0);
    EXPECT_EQ(CopyFolderTree(CString(src.c_str()), CString((src + "/inner").c_str())), 0);
    EXPECT_FALSE(fs::exists(src + "/inner"));
    EXPECT_EQ(CopyFolderTree(CString(src.c_str()), CString((src + "/../src/x").c_str())), 0);
    EXPECT_FALSE(fs::exists(src + "/x"));
}
