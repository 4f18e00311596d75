#include "common/file_helpers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "tests/support/file_contents.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

TEST(FileHelpers, EmptyAndMissingPathsFail) {
    TempDir dir;
    for (CString path : {CString(""), CString(dir.file("missing").c_str())}) {
        EXPECT_FALSE(FileExistsLong(path));
        EXPECT_EQ(GetFileAttributesLong(path), INVALID_FILE_ATTRIBUTES);
        EXPECT_FALSE(PathExistsLong(path));
        EXPECT_FALSE(IsDirectoryLong(path));
        EXPECT_FALSE(DeleteFileLong(path));
        EXPECT_FALSE(RemoveDirectoryLong(path));
        EXPECT_EQ(GetDiskFreeSpaceLong(path), 0u);
    }
}

TEST(FileHelpers, AttributesOfFilesAndFolders) {
    TempDir dir;
    WriteFile(dir.file("plain.txt"), "x");
    WriteFile(dir.file("locked.txt"), "x");
    chmod(dir.file("locked.txt").c_str(), 0444);
    WriteFile(dir.file(".hidden"), "x");
    EXPECT_EQ(GetFileAttributesLong(dir.path().c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesLong(dir.file("plain.txt").c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesLong(dir.file("locked.txt").c_str()), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(GetFileAttributesLong(dir.file(".hidden").c_str()), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(FileExistsLong(dir.path().c_str()));
    EXPECT_TRUE(IsDirectoryLong(dir.path().c_str()));
    EXPECT_TRUE(PathExistsLong(dir.file("plain.txt").c_str()));
    EXPECT_FALSE(IsDirectoryLong(dir.file("plain.txt").c_str()));
    EXPECT_GT(GetDiskFreeSpaceLong(dir.path().c_str()), 0u);
}

TEST(FileHelpers, CreatesFoldersOneLevelOrRecursively) {
    TempDir dir;
    CString deep = (dir.path() + "/a/b/c").c_str();
    CreateDirectoryLong(deep);
    EXPECT_FALSE(Exists(dir.file("a"))) << "one level only";

    CreateDirectoryRecursive(deep);
    EXPECT_TRUE(IsDirectoryLong(deep));
    CString trailing = (dir.path() + "/x/y/").c_str();
    CreateDirectoryRecursive(trailing);
    EXPECT_TRUE(IsDirectoryLong((dir.path() + "/x/y").c_str()));
    CreateDirectoryRecursive(deep); // already there: nothing happens

    EXPECT_FALSE(RemoveDirectoryLong((dir.path() + "/a").c_str())) << "not empty";
    EXPECT_TRUE(RemoveDirectoryLong(deep));
    EXPECT_FALSE(Exists(deep.str()));
}

TEST(FileHelpers, ExclusiveFolderIsMadeOnceAndNeverOverAnotherName) {
    TempDir dir;
    CString mine = dir.file("mine").c_str();
    EXPECT_TRUE(CreateDirectoryExclusive(mine));
    EXPECT_TRUE(IsDirectoryLong(mine));
    EXPECT_FALSE(CreateDirectoryExclusive(mine)) << "already there";
    WriteFile(dir.file("taken"), "x");
    EXPECT_FALSE(CreateDirectoryExclusive(dir.file("taken").c_str()));
    ASSERT_EQ(symlink(dir.path().c_str(), dir.file("link").c_str()), 0);
    EXPECT_FALSE(CreateDirectoryExclusive(dir.file("link").c_str())) << "a link is not followed";
    EXPECT_FALSE(CreateDirectoryExclusive(""));
    struct stat st {};
    ASSERT_EQ(stat(mine.GetString(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(FileHelpers, SameFileThroughOtherSpellingsAndLinks) {
    TempDir dir;
    WriteFile(dir.file("a.wav"), "x");
    WriteFile(dir.file("b.wav"), "x");
    ASSERT_EQ(symlink(dir.file("a.wav").c_str(), dir.file("l.wav").c_str()), 0);
    mkdir(dir.file("sub").c_str(), 0777);
    EXPECT_TRUE(IsSameFileLong(dir.file("a.wav").c_str(), dir.file("sub/../a.wav").c_str()));
    EXPECT_TRUE(IsSameFileLong(dir.file("a.wav").c_str(), dir.file("l.wav").c_str()));
    EXPECT_FALSE(IsSameFileLong(dir.file("a.wav").c_str(), dir.file("b.wav").c_str()));
    EXPECT_FALSE(IsSameFileLong(dir.file("a.wav").c_str(), dir.file("new.wav").c_str()));
    EXPECT_TRUE(IsSameFileLong(dir.file("new.wav").c_str(), dir.file("new.wav").c_str()));
}

TEST(FileHelpers, DeleteFileRemovesFilesOnly) {
    TempDir dir;
    WriteFile(dir.file("f"), "x");
    mkdir(dir.file("d").c_str(), 0777);
    EXPECT_FALSE(DeleteFileLong(dir.file("d").c_str()));
    EXPECT_TRUE(Exists(dir.file("d")));
    EXPECT_TRUE(DeleteFileLong(dir.file("f").c_str()));
    EXPECT_FALSE(Exists(dir.file("f")));
}

TEST(FileHelpers, CopyReplacesTheDestinationAndKeepsTheMode) {
    TempDir dir;
    WriteFile(dir.file("src"), std::string(200000, 'a') + "end");
    chmod(dir.file("src").c_str(), 0640);
    WriteFile(dir.file("dst"), "old");
    EXPECT_TRUE(CopyFileLong(dir.file("src").c_str(), dir.file("dst").c_str()));
    EXPECT_EQ(ReadFile(dir.file("dst")), ReadFile(dir.file("src")));
    struct stat st;
    ASSERT_EQ(stat(dir.file("dst").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    std::string longName = dir.file(std::string(250, 'n'));
    EXPECT_TRUE(CopyFileLong(dir.file("src").c_str(), longName.c_str())) << "a name near the length limit";
    EXPECT_EQ(ReadFile(longName), ReadFile(dir.file("src")));

    mkdir(dir.file("into").c_str(), 0777);
    EXPECT_TRUE(CopyFileToFolder(dir.file("src").c_str(), dir.file("into").c_str()));
    EXPECT_EQ(ReadFile(dir.file("into/src")), ReadFile(dir.file("src")));
}

TEST(FileHelpers, FailedCopyLeavesTheDestination) {
    TempDir dir;
    WriteFile(dir.file("dst"), "old");
    mkdir(dir.file("folder").c_str(), 0777);
    EXPECT_FALSE(CopyFileLong(dir.file("missing").c_str(), dir.file("dst").c_str()));
    EXPECT_FALSE(CopyFileLong(dir.file("folder").c_str(), dir.file("dst").c_str()));
    EXPECT_FALSE(CopyFileLong(dir.file("dst").c_str(), dir.file("folder").c_str()));
    EXPECT_FALSE(CopyFileLong(dir.file("dst").c_str(), dir.file("no/such/folder/x").c_str()));
    EXPECT_EQ(ReadFile(dir.file("dst")), "old");
    // No temporary copies are left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(FileHelpers, MoveNeverReplacesAnExistingFile) {
    TempDir dir;
    WriteFile(dir.file("a"), "first");
    WriteFile(dir.file("b"), "second");
    EXPECT_FALSE(MoveFileLong(dir.file("a").c_str(), dir.file("b").c_str()));
    EXPECT_EQ(ReadFile(dir.file("a")), "first");
    EXPECT_EQ(ReadFile(dir.file("b")), "second");

    EXPECT_TRUE(MoveFileLong(dir.file("a").c_str(), dir.file("c").c_str()));
    EXPECT_FALSE(Exists(dir.file("a")));
    EXPECT_EQ(ReadFile(dir.file("c")), "first");

    mkdir(dir.file("d").c_str(), 0777);
    WriteFile(dir.file("d/inner"), "in");
    EXPECT_FALSE(MoveFileLong(dir.file("d").c_str(), dir.file("b").c_str()));
    EXPECT_TRUE(MoveFileLong(dir.file("d").c_str(), dir.file("e").c_str()));
    EXPECT_EQ(ReadFile(dir.file("e/inner")), "in");
    EXPECT_FALSE(MoveFileLong(dir.file("missing").c_str(), dir.file("f").c_str()));
    EXPECT_FALSE(MoveFileLong("", dir.file("f").c_str()));
}

TEST(FileHelpers, MoveToAnotherVolume) {
    TempDir dir;
    std::string tmpl = "/dev/shm/qvxXXXXXX";
    struct stat here, there;
    if (stat(dir.path().c_str(), &here) != 0 || stat("/dev/shm", &there) != 0 ||
        here.st_dev == there.st_dev || !mkdtemp(&tmpl[0]))
        GTEST_SKIP() << "no second volume";
    const std::string other = tmpl;
    struct Remove {
        std::string path;
        ~Remove() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } cleanup{other};
    WriteFile(dir.file("a"), "across");
    chmod(dir.file("a").c_str(), 0600);
    WriteFile(other + "/taken", "kept");
    EXPECT_FALSE(MoveFileLong(dir.file("a").c_str(), (other + "/taken").c_str()));
    EXPECT_EQ(ReadFile(other + "/taken"), "kept");
    EXPECT_TRUE(MoveFileLong(dir.file("a").c_str(), (other + "/a").c_str()));
    EXPECT_FALSE(Exists(dir.file("a")));
    EXPECT_EQ(ReadFile(other + "/a"), "across");
    struct stat st;
    ASSERT_EQ(stat((other + "/a").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(other), {}), 2)
        << "no temporary file is left";
    std::filesystem::remove_all(other);
}

TEST(FileHelpers, FindFileInFolders) {
    TempDir dir;
    mkdir(dir.file("one").c_str(), 0777);
    mkdir(dir.file("two").c_str(), 0777);
    WriteFile(dir.file("one/cal.txt"), "1");
    WriteFile(dir.file("two/cal.txt"), "2");
    WriteFile(dir.file("two/only.txt"), "2");
    CStringArray folders;
    folders.Add(dir.file("missing").c_str());
    folders.Add(dir.file("one").c_str());
    folders.Add(dir.file("two").c_str());

    CString existing = dir.file("two/cal.txt").c_str();
    EXPECT_EQ(FindFileInFolders(existing, folders), existing);
    EXPECT_EQ(FindFileInFolders("/elsewhere/cal.txt", folders), dir.file("one/cal.txt").c_str());
    EXPECT_EQ(FindFileInFolders("/elsewhere/only.txt", folders), dir.file("two/only.txt").c_str());
    EXPECT_EQ(FindFileInFolders("/elsewhere/none.txt", folders), "");
}

TEST(FileHelpers, IsFileLocked) {
    TempDir dir;
    WriteFile(dir.file("f"), "x");
    EXPECT_FALSE(IsFileLocked(dir.file("f").c_str()));
    EXPECT_TRUE(IsFileLocked(dir.file("missing").c_str()));
    EXPECT_TRUE(IsFileLocked(dir.path().c_str()));
    int fd = open(dir.file("f").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(IsFileLocked(dir.file("f").c_str()));
    close(fd);
    EXPECT_FALSE(IsFileLocked(dir.file("f").c_str()));
}

// Deleting is allowed only strictly below the folders the program owns.
class ShellDelete : public ::testing::Test {
protected:
    ShellDelete()
        : m_owned(m_base.file("owned")), m_outside(m_base.file("outside")), m_tmp("TMPDIR", m_owned),
          m_test("QVX_TEST_TMP", m_owned), m_config("QVX_CONFIG_HOME", m_owned + "/cfg"),
          m_home("HOME", m_owned + "/users/me") {
        std::filesystem::create_directories(m_owned + "/users/me/docs");
        std::filesystem::create_directories(m_outside);
        WriteFile(m_outside + "/keep", "keep");
    }
    bool Delete(const std::string& path) {
        CString p = path.c_str();
        return ShellDeletePath(p);
    }

    TempDir m_base;
    std::string m_owned, m_outside;
    ScopedEnv m_tmp, m_test, m_config, m_home;
};

TEST_F(ShellDelete, RemovesAFolderTreeBelowAnOwnedFolder) {
    std::filesystem::create_directories(m_owned + "/run/a/b");
    WriteFile(m_owned + "/run/a/b/x.wav", "x");
    WriteFile(m_owned + "/run/y.txt", "y");
    EXPECT_TRUE(Delete(m_owned + "/run"));
    EXPECT_FALSE(Exists(m_owned + "/run"));
    WriteFile(m_owned + "/file.txt", "f");
    EXPECT_TRUE(Delete(m_owned + "/file.txt"));
    EXPECT_FALSE(Exists(m_owned + "/file.txt"));
    EXPECT_FALSE(Delete(m_owned + "/file.txt")) << "nothing left to delete";
}

TEST_F(ShellDelete, RefusesEverythingElse) {
    const std::string refused[] = {
        "",
        "/",
        m_owned,
        m_owned + "/",
        m_owned + "/.",
        m_owned + "/users",    // holds the home folder
        m_owned + "/users/me", // the home folder
        m_outside,
        m_outside + "/keep",
        m_owned + "/../outside/keep",
        "relative/path",
    };
    for (const std::string& path : refused)
        EXPECT_FALSE(Delete(path)) << path;
    EXPECT_TRUE(Exists(m_outside + "/keep"));
    EXPECT_TRUE(Exists(m_owned + "/users/me/docs"));
    EXPECT_TRUE(Delete(m_owned + "/users/me/docs")) << "inside the home folder is fine";
}

TEST_F(ShellDelete, FollowsNoLinkOutOfTheOwnedFolder) {
    ASSERT_EQ(symlink(m_outside.c_str(), (m_owned + "/link").c_str()), 0);
    EXPECT_FALSE(Delete(m_owned + "/link/keep"));
    EXPECT_TRUE(Exists(m_outside + "/keep"));
    EXPECT_TRUE(Delete(m_owned + "/link")) << "the link itself";
    EXPECT_FALSE(Exists(m_owned + "/link"));
    EXPECT_TRUE(Exists(m_outside + "/keep"));
}

TEST_F(ShellDelete, AddedRootAllowsItsContents) {
    std::string data = m_base.file("data");
    std::filesystem::create_directories(data + "/measurement");
    EXPECT_FALSE(Delete(data + "/measurement"));
    AddShellDeleteRoot(data.c_str());
    AddShellDeleteRoot("/"); // never becomes a root
    EXPECT_FALSE(Delete(data));
    EXPECT_FALSE(Delete(m_outside + "/keep"));
    EXPECT_TRUE(Delete(data + "/measurement"));
    EXPECT_FALSE(Exists(data + "/measurement"));
}

TEST(FileHelpers, ReplaceTextInFileCopiesLineByLine) {
    TempDir dir;
    WriteFile(dir.file("in"), "a</B>b</B>\r\n</B>\n\nlast</B>");
    EXPECT_EQ(ReplaceTextInFile("</B>", "", dir.file("in").c_str(), dir.file("out").c_str()), 0);
    EXPECT_EQ(ReadFile(dir.file("out")), "ab\n\n\nlast\n");
    EXPECT_EQ(ReplaceTextInFile("aa", "a", dir.file("in2").c_str(), dir.file("out2").c_str()), 0);
    EXPECT_FALSE(Exists(dir.file("out2"))) << "a missing source writes nothing";
    WriteFile(dir.file("same"), "aaaa\n");
    EXPECT_EQ(ReplaceTextInFile("aa", "a", dir.file("same").c_str(), dir.file("same").c_str()), 0);
    EXPECT_EQ(ReadFile(dir.file("same")), "aaaa\n") << "a file is never emptied onto itself";
    WriteFile(dir.file("in3"), "aaaa\n");
    ReplaceTextInFile("aa", "a", dir.file("in3").c_str(), dir.file("out3").c_str());
    EXPECT_EQ(ReadFile(dir.file("out3")), "aa\n") << "left to right, without overlaps";
}

} // namespace
