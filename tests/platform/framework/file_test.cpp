#include "platform/framework/file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

TEST(CFile, WriteReadSeekLength) {
    TempDir dir;
    std::string path = dir.file("data.bin");
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        f.Write("abcdef", 6);
        EXPECT_EQ(f.GetLength(), 6u);
        f.Close();
    }
    CFile f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeReadWrite));
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 4), 4u);
    EXPECT_STREQ(buf, "abcd");
    f.Write("XY", 2); // a write right after a read lands at the position
    EXPECT_EQ(f.Seek(-1, CFile::end), 5u);
    EXPECT_EQ(f.Read(buf, 8), 1u) << "short read at the end";
    EXPECT_EQ(buf[0], 'Y');
    EXPECT_EQ(f.Read(buf, 8), 0u);
    f.SeekToBegin();
    EXPECT_EQ(f.GetPosition(), 0u);
    f.SetLength(3);
    f.Close();
    EXPECT_EQ(ReadFile(path), "abc");
    EXPECT_STREQ(f.GetFileName(), "data.bin");
    EXPECT_STREQ(f.GetFileTitle(), "data");
}

TEST(CFile, CreateModesTruncateOrKeep) {
    TempDir dir;
    std::string path = dir.file("keep.txt");
    std::ofstream(path) << "0123456789";
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        f.Write("ab", 2);
    }
    EXPECT_EQ(ReadFile(path), "ab23456789");
    { CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite); }
    EXPECT_EQ(ReadFile(path), "");
}

TEST(CFile, OpenFailuresReportTheCause) {
    TempDir dir;
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(dir.file("missing.bin").c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(f.Open(dir.path().c_str(), CFile::modeRead, &e)) << "a folder is not a file";
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    EXPECT_FALSE(f.Open(dir.file("no/such/folder/x").c_str(), CFile::modeCreate | CFile::modeWrite, &e));
    bool thrown = false;
    try {
        CFile g(dir.file("missing.bin").c_str(), CFile::modeRead);
    } catch (CFileException* ex) {
        thrown = true;
        EXPECT_EQ(ex->m_cause, CFileException::fileNotFound);
        EXPECT_NE(ex->GetErrorText().Find("missing.bin"), -1);
        ex->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(CStdioFile, ReadsLinesWithEitherLineEnd) {
    TempDir dir;
    std::string path = dir.file("lines.txt");
    std::ofstream(path, std::ios::binary) << "first\r\nsecond\n\nlast without end";
    CStdioFile f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeRead | CFile::typeText));
    CString line;
    const char* want[] = {"first", "second", "", "last without end"};
    for (const char* w : want) {
        ASSERT_TRUE(f.ReadString(line));
        EXPECT_STREQ(line, w);
    }
    EXPECT_FALSE(f.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
}

TEST(CStdioFile, LegacyBytesBecomeUtf8AndWritesAreUnchanged) {
    TempDir dir;
    std::string path = dir.file("legacy.txt");
    std::ofstream(path, std::ios::binary) << "Stra\xDF"
                                             "e 5 \x80\n"
                                          << "gr\xC3\xBC\xC3\x9F"
                                             "e\n";
    CStdioFile f(path.c_str(), CFile::modeRead);
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_STREQ(line, "Stra\xC3\x9F"
                       "e 5 \xE2\x82\xAC");
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_STREQ(line, "gr\xC3\xBC\xC3\x9F"
                       "e");
    f.Close();
    std::string out = dir.file("out.txt");
    CStdioFile w(out.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    w.WriteString("a\nb\n");
    w.Close();
    EXPECT_EQ(ReadFile(out), "a\nb\n");
}

TEST(CMemFile, GrowsAndReads) {
    CMemFile m;
    m.Write("hello", 5);
    m.Seek(10, CFile::begin);
    m.Write("!", 1);
    EXPECT_EQ(m.GetLength(), 11u);
    m.SeekToBegin();
    char buf[16] = {};
    EXPECT_EQ(m.Read(buf, 16), 11u);
    EXPECT_EQ(std::string(buf, 5), "hello");
    EXPECT_EQ(buf[7], '\0');
    BYTE* p = m.Detach();
    EXPECT_EQ(p[10], '!');
    free(p);
    EXPECT_EQ(m.GetLength(), 0u);
}
