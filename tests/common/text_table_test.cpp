#include "common/text_table.h"

#include <sys/stat.h>

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(TextTable, GrowsOnAccess) {
    CTextTable t;
    EXPECT_EQ(t.GetColumnCount(), 0);
    EXPECT_EQ(t.GetRowCount(), 0);
    EXPECT_EQ(t.GetCell(4, 2), "");
    EXPECT_EQ(t.GetColumnCount(), 3);
    EXPECT_EQ(t.GetRowCount(), 5);
    t.GetCell(1, 0) = "kept";
    t.GetCell(7, 0);
    EXPECT_EQ(t.GetRowCount(), 8);
    EXPECT_EQ(t.GetCell(1, 0), "kept");
    t.Clear();
    EXPECT_EQ(t.GetColumnCount(), 0);
    EXPECT_EQ(t.GetRowCount(), 0);
}

TEST(TextTable, ConvertTurnsTheFileRound) {
    TempDir dir;
    struct {
        const char* input;
        const char* output;
    } cases[] = {
        {"a;b;c\n1;2;3\n", "a;1\nb;2\nc;3\n"}, {"a;b\n1;2;3\n", "a;1\nb;2\n;3\n"}, {"x;y\n", "x\ny\n"},
        {"a;b\n\n1;2\n", "a;;1\nb;;2\n"},      {"a;b\r\n1;2\r\n", "a;1\nb;2\n"},   {"single\n", "single\n"},
        {"L\xE4nge;b\n", "L\xC3\xA4nge\nb\n"},
    };
    for (const auto& c : cases) {
        WriteFile(dir.file("t.csv"), c.input);
        EXPECT_EQ(ConvertTextTableFile(dir.file("t.csv").c_str(), ";"), 1) << c.input;
        EXPECT_EQ(ReadFile(dir.file("t.csv")), c.output) << c.input;
    }
}

TEST(TextTable, MissingOrEmptyFilesAreNotTouched) {
    TempDir dir;
    EXPECT_EQ(ConvertTextTableFile(dir.file("missing.csv").c_str(), ";"), 0);
    struct stat st;
    EXPECT_NE(stat(dir.file("missing.csv").c_str(), &st), 0);
    WriteFile(dir.file("empty.csv"), "");
    EXPECT_EQ(ConvertTextTableFile(dir.file("empty.csv").c_str(), ";"), 0);
    EXPECT_EQ(ReadFile(dir.file("empty.csv")), "");
}

TEST(TextTable, LoadAndSave) {
    TempDir dir;
    WriteFile(dir.file("in"), "a;b,c\nd\n");
    CTextTable t;
    t.GetCell(9, 9) = "old";
    EXPECT_EQ(LoadTextTable(dir.file("missing").c_str(), t, ";"), 0);
    EXPECT_EQ(t.GetCell(9, 9), "old") << "unchanged when the file gives no line";
    ASSERT_EQ(LoadTextTable(dir.file("in").c_str(), t, ";,"), 1);
    EXPECT_EQ(t.GetColumnCount(), 3);
    EXPECT_EQ(t.GetRowCount(), 2);
    EXPECT_EQ(t.GetCell(0, 2), "c");
    EXPECT_EQ(t.GetCell(1, 0), "d");
    EXPECT_EQ(SaveTextTableTransposed(dir.file("out").c_str(), t, " | "), 1);
    EXPECT_EQ(ReadFile(dir.file("out")), "a | d\nb | \nc | \n");

    CTextTable empty;
    EXPECT_EQ(SaveTextTableTransposed(dir.file("none").c_str(), empty, ";"), 0);
    struct stat st;
    EXPECT_NE(stat(dir.file("none").c_str(), &st), 0) << "nothing is created";
    EXPECT_EQ(SaveTextTableTransposed(dir.file("no/such/folder").c_str(), t, ";"), 0);
}

TEST(TextTable, ReadTextLines) {
    TempDir dir;
    WriteFile(dir.file("l"), "one\r\n\ntwo\nlast without end");
    CStringArray lines;
    lines.Add("stale");
    EXPECT_EQ(ReadTextLines(dir.file("l").c_str(), lines), 4);
    EXPECT_EQ(lines[0], "one");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[3], "last without end");
    EXPECT_EQ(ReadTextLines(dir.file("missing").c_str(), lines), 0);
    EXPECT_EQ(lines.GetSize(), 0);
}

} // namespace
