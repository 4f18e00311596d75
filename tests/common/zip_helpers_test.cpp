#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "common/process_helpers.h"
#include "common/zip_helpers.h"
#include "platform/system/message_box.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

// Entry names of an archive, sorted.
std::vector<std::string> Entries(const std::string& archive) {
    std::string listing = archive + ".list";
    CStringArray args;
    for (const char* a : {"sh", "-c", "unzip -Z1 \"$1\" > \"$2\"", "sh"})
        args.Add(a);
    args.Add(archive.c_str());
    args.Add(listing.c_str());
    DWORD code = 1;
    executeCommandLine(args, "", &code);
    std::vector<std::string> names;
    std::ifstream f(listing);
    for (std::string line; std::getline(f, line);)
        if (!line.empty() && line.back() != '/')
            names.push_back(line);
    fs::remove(listing);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(ZipSingleFile, PacksTheFileAloneBesideItAndReplacesAnOlderArchive) {
    TempDir dir;
    WriteFile(dir.file("day1.spl"), "levels");
    WriteFile(dir.file("other.txt"), "x");
    // An older archive of that name with another entry is replaced, not extended.
    ASSERT_EQ(ZipAddFile(CString(dir.file("day1.zip").c_str()), CString(dir.file("other.txt").c_str())), 0);
    ASSERT_EQ(Entries(dir.file("day1.zip")), std::vector<std::string>{"other.txt"});

    EXPECT_EQ(ZipSingleFile(CString(dir.file("day1.spl").c_str())), "day1.zip");
    EXPECT_EQ(Entries(dir.file("day1.zip")), std::vector<std::string>{"day1.spl"});
    EXPECT_TRUE(fs::exists(dir.file("day1.spl")));
}

TEST(ZipSingleFile, ReportsFailureWhenThereIsNothingToPack) {
    TempDir dir;
    SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
    EXPECT_EQ(ZipSingleFile(CString(dir.file("missing.spl").c_str())), "");
    EXPECT_FALSE(fs::exists(dir.file("missing.zip")));
    // An archive is never packed into itself.
    WriteFile(dir.file("keep.zip"), "not really a zip");
    EXPECT_EQ(ZipSingleFile(CString(dir.file("keep.zip").c_str())), "");
    EXPECT_TRUE(fs::exists(dir.file("keep.zip")));
    SetMessageBoxResponder(nullptr);
}

TEST(ZipFolder, PacksTheTreeOrOneSubFolderWithoutZipFiles) {
    TempDir dir;
    std::string work = dir.file("work");
    WriteFile(work + "/a.txt", "a");
    WriteFile(work + "/noext", "n");
    WriteFile(work + "/old.zip", "z");
    WriteFile(work + "/Waves/w1.wav", "w");
    WriteFile(work + "/Waves/deep/w2.wav", "w");
    WriteFile(work + "/Other/o.txt", "o");
    std::string all = dir.file("all.zip"), waves = dir.file("waves.zip");
    ZipFolder(CString(work.c_str()), CString(all.c_str()), "");
    EXPECT_EQ(Entries(all), (std::vector<std::string>{"Other/o.txt", "Waves/deep/w2.wav", "Waves/w1.wav",
                                                      "a.txt", "noext"}));
    ZipFolder(CString(work.c_str()), CString(waves.c_str()), "Waves");
    EXPECT_EQ(Entries(waves), (std::vector<std::string>{"Waves/deep/w2.wav", "Waves/w1.wav"}));
}

TEST(UnzipFile, UnpacksIntoTheArchivesFolderReplacingFiles) {
    TempDir dir;
    WriteFile(dir.file("src/data.txt"), "new");
    std::string archive = dir.file("out/pack.zip");
    fs::create_directories(dir.file("out"));
    ZipAddFile(CString(archive.c_str()), CString(dir.file("src/data.txt").c_str()));
    WriteFile(dir.file("out/data.txt"), "old");
    EXPECT_EQ(UnzipFile(CString(archive.c_str())), 0);
    std::ifstream f(dir.file("out/data.txt"));
    std::string text;
    std::getline(f, text);
    EXPECT_EQ(text, "new");
}

TEST(UnzipArchive, NamedMembersComeOutAloneAndNothingElse) {
    TempDir dir;
    WriteFile(dir.file("src/eq_IIR2"), "a");
    WriteFile(dir.file("src/eq_IIRana"), "b");
    WriteFile(dir.file("src/other"), "c");
    std::string archive = dir.file("out/pack.zip");
    fs::create_directories(dir.file("out"));
    for (const char* name : {"eq_IIR2", "eq_IIRana", "other"})
        ZipAddFile(CString(archive.c_str()), CString(dir.file(std::string("src/") + name).c_str()));
    CStringArray members;
    members.Add("eq_IIR2");
    members.Add("eq_IIRana");
    EXPECT_EQ(UnzipArchive(CString(archive.c_str()), members), 0);
    EXPECT_TRUE(fs::exists(dir.file("out/eq_IIR2")));
    EXPECT_TRUE(fs::exists(dir.file("out/eq_IIRana")));
    EXPECT_FALSE(fs::exists(dir.file("out/other")));
}
