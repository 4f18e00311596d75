#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/system/private_folder.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

TEST(PrivateFolder, IsMadeForTheUserAloneAndNarrowedWhenWider) {
    TempDir dir("private");
    const std::string f = dir.file("exchange");
    ASSERT_TRUE(QvxMakePrivateFolder(f));
    struct stat st {};
    ASSERT_EQ(lstat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    chmod(f.c_str(), 0755);
    ASSERT_TRUE(QvxMakePrivateFolder(f));
    lstat(f.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::filesystem::create_directory_symlink(f, dir.file("link"));
    EXPECT_FALSE(QvxMakePrivateFolder(dir.file("link")));
    WriteFile(dir.file("file"), "x");
    EXPECT_FALSE(QvxMakePrivateFolder(dir.file("file")));
    EXPECT_FALSE(QvxMakePrivateFolder(dir.file("no/parent")));
    EXPECT_FALSE(QvxMakePrivateFolder(""));
}

TEST(PrivateFolder, NamesResolveOnlyInsideTheFolder) {
    TempDir dir("resolve");
    const std::string root = dir.file("x");
    ASSERT_TRUE(QvxMakePrivateFolder(root));
    const std::string real = std::filesystem::canonical(root).string();
    std::filesystem::create_directory(root + "/sub");
    WriteFile(root + "/a.txt", "a");
    WriteFile(dir.file("out.txt"), "o");
    std::filesystem::create_symlink(dir.file("out.txt"), root + "/out-link");
    std::filesystem::create_symlink(dir.file("gone.txt"), root + "/dangling");
    std::filesystem::create_symlink(root + "/a.txt", root + "/in-link");
    struct Case {
        std::string name, path; // empty path: refused
    } cases[] = {
        {"a.txt", real + "/a.txt"},
        {"new.txt", real + "/new.txt"},
        {"sub/../a.txt", real + "/a.txt"},
        {"sub/new.txt", real + "/sub/new.txt"},
        {root + "/a.txt", real + "/a.txt"},
        {"in-link", real + "/a.txt"},
        {"../out.txt", ""},
        {"sub/../../out.txt", ""},
        {dir.file("out.txt"), ""},
        {"out-link", ""},
        {"dangling", ""},
        {"missing/new.txt", ""},
        {"", ""},
        {".", ""},
        {"sub/..", ""},
        {root, ""},
        {"/", ""},
    };
    for (const Case& c : cases) {
        std::string path = "unchanged";
        bool ok = QvxResolveInsideFolder(root, c.name, &path);
        EXPECT_EQ(ok, !c.path.empty()) << c.name;
        EXPECT_EQ(path, ok ? c.path : "unchanged") << c.name;
    }
    std::string path;
    EXPECT_FALSE(QvxResolveInsideFolder(dir.file("none"), "a.txt", &path));
}

TEST(PrivateFolder, TheUsersNameLiesInTheTemporaryFolder) {
    TempDir dir("usertmp");
    ScopedEnv env("TMPDIR", dir.path());
    std::string name = QvxUserTempFolderName("qvx_pipe");
    EXPECT_EQ(name.rfind(dir.path() + "/qvx_pipe_", 0), 0u) << name;
}
