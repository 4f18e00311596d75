#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "common/find_files.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Sorted(const CStringArray& a) {
    std::vector<std::string> v;
    for (int i = 0; i < a.GetSize(); ++i)
        v.push_back(a[i].str());
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST(WindowsWildcard, MatchesAsTheWindowsSearchDoes) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"a.wav", "*.wav", true},
        {"A.WAV", "*.wav", true},
        {"a.wave", "*.wav", false},
        {"readme", "*.*", true},
        {"a.b.c", "*.*", true},
        {".hidden", "*.*", true},
        {"readme", "*", true},
        {"readme", "*.", true},
        {"a.txt", "*.", false},
        {"day1.spl", "day?.spl", true},
        {"day10.spl", "day?.spl", false},
        {"Report", "rep*", true},
        {"data", "data.*", true},
        {"data.txt", "data.*", true},
        {"xdata", "data.*", false},
        {"abc", "a*c*", true},
        {"ab", "a?c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesWindowsWildcard(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(FindFiles, ListsFullPathsOfMatchingFilesButNoFolders) {
    TempDir dir;
    for (const char* f : {"a.wav", "B.WAV", "c.txt", "noext", ".hidden.wav"})
        std::ofstream(dir.file(f)) << "x";
    fs::create_directory(dir.file("x.wav"));
    fs::create_directory(dir.file("sub"));
    CStringArray list;
    list.Add("stale");
    CString folder(dir.path().c_str());
    EXPECT_EQ(FindFiles(folder, &list, "*.wav"), 3);
    EXPECT_EQ(Sorted(list),
              (std::vector<std::string>{dir.file(".hidden.wav"), dir.file("B.WAV"), dir.file("a.wav")}));
    EXPECT_EQ(FindFiles(folder, &list, ""), 5); // empty pattern is "*.*": names without a dot too
    EXPECT_EQ(FindFiles(folder + "/", &list, "noext"), 1);
    EXPECT_EQ(list[0].str(), dir.file("noext"));
    EXPECT_EQ(FindFiles(CString(dir.file("missing").c_str()), &list, "*.*"), 0);
    EXPECT_EQ(list.GetSize(), 0);
}

TEST(FindSubfolders, ListsBareNamesNeverDotEntries) {
    TempDir dir;
    fs::create_directory(dir.file("Waves"));
    fs::create_directory(dir.file("x.wav"));
    fs::create_directory(dir.file(".cache"));
    std::ofstream(dir.file("file.txt")) << "x";
    CStringArray list;
    CString folder(dir.path().c_str());
    EXPECT_EQ(FindSubfolders(folder, &list, "*.*"), 3);
    EXPECT_EQ(Sorted(list), (std::vector<std::string>{".cache", "Waves", "x.wav"}));
    EXPECT_EQ(FindSubfolders(folder, &list, "w*"), 1);
    EXPECT_EQ(list[0], "Waves");
    EXPECT_EQ(FindSubfolders(CString(dir.file("missing").c_str()), &list, ""), 0);
}
