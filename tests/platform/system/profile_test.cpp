#include "platform/system/profile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <vector>

#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Get(const char* sec, const char* key, const char* def, const std::string& file,
                DWORD size = 256) {
    std::vector<char> buf(size + 1, 'Z');
    DWORD n = GetPrivateProfileStringA(sec, key, def, buf.data(), size, file.c_str());
    EXPECT_EQ(n, std::string(buf.data()).size());
    return std::string(buf.data(), n);
}

std::vector<std::string> List(const char* sec, const std::string& file) {
    char buf[512];
    DWORD n = GetPrivateProfileStringA(sec, nullptr, "", buf, sizeof buf, file.c_str());
    std::vector<std::string> out;
    for (DWORD i = 0; i < n; i += static_cast<DWORD>(out.back().size()) + 1)
        out.emplace_back(buf + i);
    return out;
}

} // namespace

TEST(Profile, ReadsWithWindowsRules) {
    TempDir dir;
    std::string f = dir.file("a.ini");
    std::ofstream(f, std::ios::binary) << "; comment\r\n"
                                          "[General]\r\n"
                                          "  Name = Kanal A  \r\n"
                                          "Quoted=\"  padded  \"\r\n"
                                          "Empty=\r\n"
                                          "novalue\r\n"
                                          "Level=-12\r\n"
                                          "Hex=0x1F\r\n"
                                          "Junk=12abc\r\n"
                                          "[ Other ]\r\n"
                                          "Name=second\r\n";
    struct Case {
        const char *sec, *key, *def, *want;
    };
    const Case cases[] = {
        {"General", "Name", "x", "Kanal A"},      {"general", "NAME", "x", "Kanal A"},
        {"General", "Quoted", "x", "  padded  "}, {"General", "Empty", "x", ""},
        {"General", "novalue", "dflt", "dflt"},   {"General", "Missing", "dflt  ", "dflt"},
        {"Missing", "Name", nullptr, ""},         {"OTHER", "name", "x", "second"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(c.sec, c.key, c.def, f), c.want) << c.sec << "/" << c.key;
    EXPECT_EQ(Get("General", "Name", "", dir.file("none.ini")), "");
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("General", "Level", 5, f.c_str())), -12);
    EXPECT_EQ(GetPrivateProfileIntA("General", "Hex", 5, f.c_str()), 31u);
    EXPECT_EQ(GetPrivateProfileIntA("General", "Junk", 5, f.c_str()), 12u);
    EXPECT_EQ(GetPrivateProfileIntA("General", "Empty", 5, f.c_str()), 5u);
    EXPECT_EQ(GetPrivateProfileIntA("General", "Name", 5, f.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileIntA("General", "Missing", 7, f.c_str()), 7u);
}

TEST(Profile, BufferLimitCutsTheValue) {
    TempDir dir;
    std::string f = dir.file("long.ini");
    std::string value(300, 'v');
    ASSERT_TRUE(WritePrivateProfileStringA("S", "K", value.c_str(), f.c_str()));
    EXPECT_EQ(Get("S", "K", "", f, 255), std::string(254, 'v'));
    EXPECT_EQ(Get("S", "missing", "defaultlong", f, 5), "defa");
    EXPECT_EQ(Get("S", "K", "", f, 1), "");
}

TEST(Profile, WritesCreateReplaceAndDelete) {
    TempDir dir;
    std::string f = dir.file("w.ini");
    EXPECT_TRUE(WritePrivateProfileStringA("One", "a", "1", f.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("Two", "b", "2", f.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("one", "C", "3", f.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("ONE", "A", "10", f.c_str()));
    EXPECT_EQ(ReadFile(f), "[One]\na=10\nC=3\n\n[Two]\nb=2\n");
    EXPECT_EQ(List(nullptr, f), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(List("one", f), (std::vector<std::string>{"a", "C"}));
    EXPECT_TRUE(WritePrivateProfileStringA("One", "a", nullptr, f.c_str()));
    EXPECT_EQ(Get("One", "a", "gone", f), "gone");
    EXPECT_TRUE(WritePrivateProfileStringA("one", nullptr, nullptr, f.c_str()));
    EXPECT_EQ(Get("One", "C", "gone", f), "gone");
    EXPECT_EQ(ReadFile(f), "[Two]\nb=2\n");
    EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "v", dir.file("no/folder/x.ini").c_str()));
}

TEST(Profile, KeepsOtherLinesAndCrLfFilesOnRewrite) {
    TempDir dir;
    std::string f = dir.file("keep.ini");
    std::ofstream(f, std::ios::binary) << "; kept\r\n[S]\r\nx=1\r\n\r\n[T]\r\ny=2\r\n";
    EXPECT_TRUE(WritePrivateProfileStringA("S", "z", "3", f.c_str()));
    EXPECT_EQ(ReadFile(f), "; kept\n[S]\nx=1\nz=3\n\n[T]\ny=2\n");
}

TEST(Profile, LineBreaksCannotInjectKeys) {
    TempDir dir;
    std::string f = dir.file("inj.ini");
    EXPECT_TRUE(WritePrivateProfileStringA("S", "Name", "evil\n[Other]\nk=v", f.c_str()));
    EXPECT_EQ(Get("Other", "k", "none", f), "none");
    EXPECT_EQ(Get("S", "Name", "", f), "evil [Other] k=v");
    EXPECT_FALSE(WritePrivateProfileStringA("S\n[X]", "k", "v", f.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("S", "a=b", "v", f.c_str()));
}

TEST(Profile, ChangesByOthersAreSeen) {
    TempDir dir;
    std::string f = dir.file("ext.ini");
    WritePrivateProfileStringA("S", "k", "first", f.c_str());
    EXPECT_EQ(Get("S", "k", "", f), "first");
    std::ofstream(f, std::ios::binary) << "[S]\nk=changed outside\n";
    EXPECT_EQ(Get("S", "k", "", f), "changed outside");
    std::remove(f.c_str());
    EXPECT_EQ(Get("S", "k", "gone", f), "gone");
}

TEST(Profile, LegacyBytesReadAsUtf8) {
    TempDir dir;
    std::string f = dir.file("legacy.ini");
    std::ofstream(f, std::ios::binary) << "[Raum]\nName=B\xFC"
                                          "ro\n";
    EXPECT_EQ(Get("Raum", "Name", "", f), "B\xC3\xBC"
                                          "ro");
}

TEST(Profile, AFileNotValidUtf8IsWindows1252Throughout) {
    TempDir dir;
    std::string f = dir.file("legacy.ini");
    // "Ã¤" in Windows-1252 is C3 A4, which alone would pass for UTF-8 "ä".
    std::ofstream(f, std::ios::binary) << "[Raum]\nName=B\xFCro\nOrt=\xC3\xA4\n";
    EXPECT_EQ(Get("Raum", "Ort", "", f), "\xC3\x83\xC2\xA4");
    std::ofstream(f, std::ios::binary) << "[Raum]\nName=B\xC3\xBCro\nOrt=\xC3\xA4\n";
    EXPECT_EQ(Get("Raum", "Ort", "", f), "\xC3\xA4") << "a UTF-8 file stays as it is";
}

TEST(Profile, BatchWritesOnceAtTheEnd) {
    TempDir dir;
    std::string f = dir.file("batch.ini");
    WritePrivateProfileStringA("S", "a", "1", f.c_str());
    {
        ProfileWriteBatch outer;
        WritePrivateProfileStringA("S", "a", "2", f.c_str());
        {
            ProfileWriteBatch inner;
            WritePrivateProfileStringA("T", "b", "3", f.c_str());
        }
        EXPECT_EQ(ReadFile(f), "[S]\na=1\n") << "held back while a batch is open";
        EXPECT_EQ(Get("S", "a", "", f), "2") << "but visible to reads in the process";
        EXPECT_EQ(Get("T", "b", "", f), "3");
    }
    EXPECT_EQ(ReadFile(f), "[S]\na=2\n\n[T]\nb=3\n");
    {
        ProfileWriteBatch batch;
        WritePrivateProfileStringA("S", "a", "4", f.c_str());
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, f.c_str());
        EXPECT_EQ(ReadFile(f), "[S]\na=4\n\n[T]\nb=3\n") << "all-null write flushes";
    }
}

TEST(Profile, ThreadsWritingOneFileLoseNothing) {
    TempDir dir;
    std::string f = dir.file("threads.ini");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&f, t] {
            for (int i = 0; i < 25; ++i) {
                std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
                WritePrivateProfileStringA(t % 2 ? "Odd" : "Even", key.c_str(), key.c_str(), f.c_str());
                char buf[64];
                GetPrivateProfileStringA(t % 2 ? "Odd" : "Even", key.c_str(), "", buf, sizeof buf, f.c_str());
                EXPECT_EQ(std::string(buf), key);
            }
        });
    for (auto& t : threads)
        t.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i) {
            std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
            EXPECT_NE(ReadFile(f).find(key + "=" + key + "\n"), std::string::npos) << key;
        }
}

TEST(Profile, SameSizeRewriteByOthersIsSeenAtOnce) {
    TempDir dir;
    std::string f = dir.file("same.ini");
    for (int i = 0; i < 10; ++i) {
        std::ofstream(f, std::ios::binary | std::ios::trunc) << "[S]\nk=" << i << "\n";
        EXPECT_EQ(Get("S", "k", "", f), std::to_string(i));
    }
}

// A file with a time stamp this recent is parsed again at every read, since a change in the same clock
// tick would not show; a read batch parses it once. Another size is seen inside the batch too.
TEST(Profile, AReadBatchParsesAJustWrittenFileOnce) {
    TempDir dir;
    const std::string f = dir.file("recent.ini");
    struct timespec stamp[2];
    clock_gettime(CLOCK_REALTIME, &stamp[0]);
    stamp[0].tv_sec += 60; // recent for the whole test, however slow it runs
    stamp[1] = stamp[0];
    auto write = [&](const char* text) {
        std::ofstream(f, std::ios::binary | std::ios::trunc) << text;
        ASSERT_EQ(utimensat(AT_FDCWD, f.c_str(), stamp, 0), 0);
    };
    write("[S]\nk=1\n");
    {
        ProfileReadBatch reads;
        EXPECT_EQ(Get("S", "k", "", f), "1");
        write("[S]\nk=22\n");
        EXPECT_EQ(Get("S", "k", "", f), "22");
        write("[S]\nk=33\n"); // same inode, size and time stamp
        EXPECT_EQ(Get("S", "k", "", f), "22");
    }
    EXPECT_EQ(Get("S", "k", "", f), "33");
}

TEST(Profile, SectionNamesWithOuterBlanksMeetTheirWrites) {
    TempDir dir;
    const std::string f = dir.file("blank.ini");
    ASSERT_TRUE(WritePrivateProfileStringA(" info", "Channel", "3", f.c_str()));
    EXPECT_EQ(Get(" info", "Channel", "x", f), "3");
    EXPECT_EQ(Get("info", "Channel", "x", f), "3");
    char buf[64] = {};
    EXPECT_GT(GetPrivateProfileSectionA(" info", buf, sizeof buf, f.c_str()), 0u);
}

// A whole-file writer starts the file afresh: the old file is not read, and the new text is exactly that
// of the same writes to a file that did not exist.
TEST(Profile, StartFileReplacesTheFileWithTheWritesSince) {
    struct Write {
        const char* section;
        const char* key;
        const char* value;
    };
    const Write writes[] = {{"Info", "A", "1"},          {"Info", "B", " two "}, {"info.Sub", "C", "3"},
                            {"INFO", "a", "4"},          {"Info", ";c", "5"},    {"Info", "[k", "6"},
                            {" info.sub ", "D", "\"7\""}};
    const std::string expected = "[Info]\nA=4\nB= two \n;c=5\n[k=6\n\n[info.Sub]\nC=3\nD=\"7\"\n";
    TempDir dir;
    const std::string fresh = dir.file("fresh.ini");
    for (const Write& w : writes)
        EXPECT_TRUE(WritePrivateProfileStringA(w.section, w.key, w.value, fresh.c_str()));
    EXPECT_EQ(ReadFile(fresh), expected);

    const std::string f = dir.file("old.ini");
    const std::string old = "; old\n[Info]\nOld=1\nA=old\n\n[Gone]\nx=1\n";
    WriteFile(f, old);
    EXPECT_EQ(Get("Info", "Old", "", f), "1");
    {
        ProfileWriteBatch batch;
        ProfileStartFile(f.c_str());
        EXPECT_EQ(Get("Info", "Old", "none", f), "none");
        for (const Write& w : writes)
            EXPECT_TRUE(WritePrivateProfileStringA(w.section, w.key, w.value, f.c_str()));
        EXPECT_EQ(ReadFile(f), old) << "held back until the batch closes";
    }
    EXPECT_EQ(ReadFile(f), expected);
    EXPECT_EQ(Get("info.sub", "d", "", f), "7");

    // Outside a batch the first write replaces the file.
    WriteFile(f, old);
    ProfileStartFile(f.c_str());
    EXPECT_TRUE(WritePrivateProfileStringA("New", "k", "v", f.c_str()));
    EXPECT_EQ(ReadFile(f), "[New]\nk=v\n");
}
