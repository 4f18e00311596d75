#include "common/path_helpers.h"
#include "platform/system/special_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct PathCase {
    const char* path;
    const char* fileName;
    const char* folder;
    const char* parent;
    const char* extension;
    int dot;
};

// Both separators are taken apart alike.
const PathCase kPaths[] = {
    {"", "", "", "", "", -1},
    {"/data/", "", "/data", "data", "", -1},
    {"C:\\data\\", "", "C:\\data", "data", "", -1},
    {"/data/run.1/level", "level", "/data/run.1", "run.1", "", -1},
    {"C:\\data\\run.1\\level", "level", "C:\\data\\run.1", "run.1", "", -1},
    {"/data/my file.tar gz", "my file.tar gz", "/data", "data", "", -1},
    {"/data/a.b.wav", "a.b.wav", "/data", "data", ".wav", 9},
    {"run.1/level", "level", "run.1", "run.1", "", -1},
    {"a", "a", "", "", "", -1},
    {".", ".", "", "", "", -1},
    {".wav", ".wav", "", "", ".wav", 0},
    {"a.", "a.", "", "", ".", 1},
    {"/m/room1/a.wav", "a.wav", "/m/room1", "room1", ".wav", 10},
    {"C:\\a.wav", "a.wav", "C:", "C:", ".wav", 4},
    {"/a.wav", "a.wav", "", "", ".wav", 2},
    {"mixed\\dir/name.csv", "name.csv", "mixed\\dir", "dir", ".csv", 14},
};

TEST(PathHelpers, TakesPathsApart) {
    for (const PathCase& c : kPaths) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFileNameOfPath(c.path), c.fileName);
        EXPECT_EQ(GetFolderOfPath(c.path), c.folder);
        EXPECT_EQ(GetParentFolderName(c.path), c.parent);
        int dot = 99;
        EXPECT_EQ(GetExtension(c.path, &dot), c.extension);
        EXPECT_EQ(dot, c.dot);
        CString noDot = c.extension;
        noDot.Remove('.');
        EXPECT_EQ(GetExtensionNoDot(c.path), noDot);
        CString expectedStem = c.dot < 0 ? CString(c.path) : CString(c.path).Left(c.dot);
        EXPECT_EQ(RemoveExtension(c.path), expectedStem);
    }
}

TEST(PathHelpers, ChangesTheExtension) {
    struct {
        const char* path;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"/r/report", "csv", "/r/report.csv"},
        {"/r/report.txt", ".csv", "/r/report.csv"},
        {"report.txt", ".csv", "report.csv"},
        {"C:\\r\\report.txt", "csv", "C:\\r\\report.csv"},
        {"x.tar", "", "x."},
        {"/data/run.1/level", "wav", "/data/run.1/level.wav"},
        {"a", ".t.x.t", "a.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChangeExtension(c.path, c.extension), c.expected) << c.path << " " << c.extension;
        EXPECT_EQ(ChangeExtensionCore(c.path, c.extension), c.expected);
    }
}

TEST(PathHelpers, StripPathAndFileTitle) {
    struct {
        const char* path;
        const char* stripped;
        const char* title;
    } cases[] = {
        {"/data/a.b.wav", "a.b.wav", "a.b"},
        {"C:\\data\\level.csv", "level.csv", "level"},
        {"/data/run/", "run/", "run/"},
        {"name", "name", "name"},
        {"/data/run.1/level", "level", "level"},
        {"", "", ""},
        {"/", "/", "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StripPath(c.path), c.stripped) << c.path;
        EXPECT_EQ(GetFileTitle(c.path), c.title) << c.path;
    }
}

TEST(PathHelpers, JoinPathAddsOneSeparator) {
    const struct {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"/data/run", "a.wav", "/data/run/a.wav"},
        {"/data/run/", "a.wav", "/data/run/a.wav"},
        {"", "a.wav", "a.wav"},
        {"/", "a.wav", "/a.wav"},
        {"rel", "sub/a.wav", "rel/sub/a.wav"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

TEST(PathHelpers, ModulePathIsThisTestProgram) {
    CString path = GetModulePath();
    ASSERT_FALSE(path.IsEmpty());
    EXPECT_EQ(path[0], '/');
    EXPECT_EQ(access(path.GetString(), X_OK), 0);
    EXPECT_EQ(GetModuleFolder(), GetFolderOfPath(path));
    EXPECT_NE(GetModuleFolder().Right(1), "/");
}

} // namespace
