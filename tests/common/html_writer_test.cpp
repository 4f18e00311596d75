#include "common/html_writer.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

const char kHead[] = "<HTML>\n<HEAD>\n<meta charset=\"utf-8\">\n<TITLE>T</TITLE>\n</HEAD><BODY>\n";

int FilesIn(const std::string& folder) {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(HtmlWriter, PageWithTitleAndHeading) {
    TempDir dir;
    CHtmlWriter w;
    EXPECT_EQ(w.m_closing, "</BODY></HTML>");
    EXPECT_EQ(w.m_file, nullptr);
    w.m_title = "T";
    w.m_path = dir.file("page.html").c_str();
    ASSERT_EQ(w.Open(), 1);
    w.H1("A");
    EXPECT_EQ(w.Close(), 0);
    EXPECT_EQ(w.m_file, nullptr);
    EXPECT_EQ(ReadFile(dir.file("page.html")), std::string(kHead) + "<h1>A</h1>\n</BODY></HTML>");
}

TEST(HtmlWriter, EveryElement) {
    TempDir dir;
    CHtmlWriter w;
    w.m_title = "a < b & c";
    w.m_path = dir.file("page.html").c_str();
    ASSERT_EQ(w.Open(), 1);
    w.H2("two");
    w.H3("three");
    w.HR();
    w.BR();
    w.WriteLine("line");
    w.WriteText("text");
    w.WriteLineBR("with break");
    w.Image("chart.png");
    w.Link("Report", "r.zip");
    w.WriteBytes("raw\0x", 5);
    w.Close();
    EXPECT_EQ(
        ReadFile(dir.file("page.html")),
        std::string("<HTML>\n<HEAD>\n<meta charset=\"utf-8\">\n<TITLE>a < b & c</TITLE>\n</HEAD><BODY>\n"
                    "<h2>two</h2>\n<h3>three</h3>\n<HR>\n<BR>\nline\ntext\nwith break\n<BR>\n"
                    "<IMG SRC=\"chart.png\" ALIGN=center>\n<a href=\"r.zip\">Report</a>\nraw") +
            std::string("\0x", 2) + "</BODY></HTML>");
}

TEST(HtmlWriter, ClosedWriterWritesNothing) {
    TempDir dir;
    CHtmlWriter w;
    w.H1("nothing");
    w.WriteBytes("x", 1);
    EXPECT_EQ(w.Close(), 0);
    w.m_path = dir.file("no/such/folder/page.html").c_str();
    EXPECT_EQ(w.Open(), 0);
    w.H1("still nothing");
    EXPECT_EQ(w.Close(), 0);
    EXPECT_EQ(FilesIn(dir.path()), 0);
    CHtmlWriter empty;
    EXPECT_EQ(empty.Open(), 0);
}

// A page that could not be written whole says so when it is closed (/dev/full: every write-out fails).
TEST(HtmlWriter, CloseReportsAPageThatDidNotReachTheDisk) {
    CHtmlWriter w;
    w.m_path = "/dev/full";
    ASSERT_EQ(w.Open(), 1);
    w.H1("lost");
    EXPECT_EQ(w.Close(), -1);
    EXPECT_EQ(w.m_file, nullptr);
}

TEST(HtmlWriter, DestroyedWhileOpenLeavesThePageWithoutClosingText) {
    TempDir dir;
    {
        CHtmlWriter w;
        w.m_title = "T";
        w.m_path = dir.file("page.html").c_str();
        w.Open();
        w.H1("A");
    }
    EXPECT_EQ(ReadFile(dir.file("page.html")), std::string(kHead) + "<h1>A</h1>\n");
}

TEST(HtmlWriter, OpenWhileOpenClosesTheFirstPage) {
    TempDir dir;
    CHtmlWriter w;
    w.m_title = "T";
    w.m_path = dir.file("one.html").c_str();
    w.Open();
    w.m_path = dir.file("two.html").c_str();
    ASSERT_EQ(w.Open(), 1);
    w.Close();
    EXPECT_EQ(ReadFile(dir.file("one.html")), std::string(kHead) + "</BODY></HTML>");
    EXPECT_EQ(ReadFile(dir.file("two.html")), std::string(kHead) + "</BODY></HTML>");
}

TEST(HtmlWriter, GetFolder) {
    CHtmlWriter w;
    EXPECT_EQ(w.GetFolder(), "");
    w.m_path = "/reports/run 1/page.html";
    EXPECT_EQ(w.GetFolder(), "/reports/run 1");
    w.m_path = "page.html";
    EXPECT_EQ(w.GetFolder(), "");
}

TEST(HtmlWriter, OpenForAppendContinuesAClosedPage) {
    TempDir dir;
    std::string page = dir.file("page.html");
    {
        CHtmlWriter w;
        w.m_title = "T";
        w.m_path = page.c_str();
        w.Open();
        w.H1("A");
        w.Close();
    }
    chmod(page.c_str(), 0640);
    CHtmlWriter w;
    w.m_path = page.c_str();
    ASSERT_EQ(w.OpenForAppend(), 1);
    w.H2("B");
    w.Close();
    // The closing text stood alone on the last line: it leaves an empty line.
    EXPECT_EQ(ReadFile(page), std::string(kHead) + "<h1>A</h1>\n\n<h2>B</h2>\n</BODY></HTML>");
    struct stat st;
    ASSERT_EQ(stat(page.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the page keeps its permissions";
    EXPECT_EQ(FilesIn(dir.path()), 1) << "no temporary file is left";
}

TEST(HtmlWriter, OpenForAppendRemovesEveryClosingText) {
    TempDir dir;
    std::string page = dir.file("page.html");
    WriteFile(page, "<HTML>\r\nx</BODY></HTML>y\r\n</BODY></HTML></BODY></HTML>");
    CHtmlWriter w;
    w.m_path = page.c_str();
    ASSERT_EQ(w.OpenForAppend(), 1);
    w.Close();
    EXPECT_EQ(ReadFile(page), "<HTML>\nxy\n\n</BODY></HTML>");
}

TEST(HtmlWriter, OpenForAppendOfAMissingPageStartsAnEmptyOne) {
    TempDir dir;
    CHtmlWriter w;
    w.m_path = dir.file("new.html").c_str();
    ASSERT_EQ(w.OpenForAppend(), 1);
    w.H1("A");
    w.Close();
    EXPECT_EQ(ReadFile(dir.file("new.html")), "<h1>A</h1>\n</BODY></HTML>");
}

TEST(HtmlWriter, OpenForAppendKeepsThePageWhenItCannotCopy) {
    // A page in a folder where no file can be created (even by root).
    const std::string proc = "/proc/self/comm";
    const std::string before = ReadFile(proc);
    {
        CHtmlWriter w;
        w.m_path = proc.c_str();
        EXPECT_EQ(w.OpenForAppend(), 0);
        w.H2("lost");
        w.Close();
    }
    EXPECT_EQ(ReadFile(proc), before);

    if (geteuid() == 0)
        return; // permissions do not stop root
    TempDir dir;
    std::string folder = dir.file("reports");
    std::filesystem::create_directories(folder);
    std::string page = folder + "/page.html";
    const std::string content = std::string(kHead) + "<h1>A</h1>\n</BODY></HTML>";
    WriteFile(page, content);
    chmod(folder.c_str(), 0500); // no temporary file can be made beside the page
    CHtmlWriter w;
    w.m_path = page.c_str();
    EXPECT_EQ(w.OpenForAppend(), 0);
    w.H2("lost");
    w.Close();
    chmod(folder.c_str(), 0700);
    EXPECT_EQ(ReadFile(page), content);
}

TEST(HtmlWriter, TwoWritersAppendInOneFolder) {
    TempDir dir;
    for (const char* name : {"a.html", "b.html"}) {
        CHtmlWriter w;
        w.m_title = name;
        w.m_path = dir.file(name).c_str();
        w.Open();
        w.Close();
    }
    // Both pages reopened at once: each uses a temporary file of its own.
    CHtmlWriter a, b;
    a.m_path = dir.file("a.html").c_str();
    b.m_path = dir.file("b.html").c_str();
    WriteFile(dir.file("ht.tmp"), "someone else's file");
    ASSERT_EQ(a.OpenForAppend(), 1);
    ASSERT_EQ(b.OpenForAppend(), 1);
    a.H1("for a");
    b.H1("for b");
    a.Close();
    b.Close();
    EXPECT_NE(ReadFile(dir.file("a.html")).find("<TITLE>a.html</TITLE>"), std::string::npos);
    EXPECT_NE(ReadFile(dir.file("a.html")).find("<h1>for a</h1>\n</BODY></HTML>"), std::string::npos);
    EXPECT_NE(ReadFile(dir.file("b.html")).find("<TITLE>b.html</TITLE>"), std::string::npos);
    EXPECT_NE(ReadFile(dir.file("b.html")).find("<h1>for b</h1>\n</BODY></HTML>"), std::string::npos);
    EXPECT_EQ(ReadFile(dir.file("ht.tmp")), "someone else's file");
    EXPECT_EQ(FilesIn(dir.path()), 3);
}

} // namespace
