#include "room_projects/report_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/support/file_contents.h"

namespace {

std::string TempDir() {
    const char* base = getenv("QVX_TEST_TMP");
    std::string root = base && *base ? base : "/tmp";
    mkdir(root.c_str(), 0700);
    std::string tmpl = root + "/room_projects_XXXXXX";
    if (!mkdtemp(&tmpl[0]))
        ADD_FAILURE() << "mkdtemp";
    return tmpl;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            out.push_back(line);
    return out;
}

// Key names of the file in their order.
std::vector<std::string> Keys(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& l : Lines(text)) {
        size_t eq = l.find('=');
        if (eq != std::string::npos)
            out.push_back(l.substr(0, eq));
    }
    return out;
}

} // namespace

TEST(CReportData, EmptyRecordWritesEveryKeyInOrder) {
    std::string path = TempDir() + "/report.data";
    CReportData empty;
    empty.Write(path.c_str(), "");
    std::string text = ReadFile(path);
    std::vector<std::string> lines = Lines(text);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "[]");
    const std::vector<std::string> want = {"Date",
                                           "Responsible Company",
                                           "Output file",
                                           "Title",
                                           "Title description",
                                           "Title table picture",
                                           "Plot file",
                                           "Logo file",
                                           "Result box",
                                           "Description.Cnt",
                                           "Lines.Cnt",
                                           "Col 1 title",
                                           "Col 1 title1",
                                           "Col 1 data.Cnt",
                                           "Col 2 title",
                                           "Col 2 title1",
                                           "Col 2 data.Cnt"};
    EXPECT_EQ(Keys(text), want);
    for (const std::string& l : lines) {
        if (l.find(".Cnt=") != std::string::npos) {
            EXPECT_EQ(l.substr(l.find('=')), "=0") << l;
        } else if (l != "[]") {
            EXPECT_EQ(l.back(), '=') << l;
        }
    }
}

TEST(CReportData, ListsAndRewriteInPlace) {
    std::string path = TempDir() + "/report.data";
    CReportData nine;
    for (int i = 1; i <= 9; ++i) {
        nine.m_description.Add(("Zeile " + std::to_string(i)).c_str());
        nine.m_lines.Add(("Wert " + std::to_string(i)).c_str());
    }
    nine.m_title = "Alt";
    nine.Write(path.c_str(), "");
    CReportData three;
    for (int i = 1; i <= 3; ++i)
        three.m_description.Add(("Neu " + std::to_string(i)).c_str());
    three.m_title = "Neu";
    three.Write(path.c_str(), "");
    std::string text = ReadFile(path);
    EXPECT_NE(text.find("Description.Cnt=3\n"), std::string::npos);
    EXPECT_NE(text.find("Description.1=Neu 1\n"), std::string::npos);
    EXPECT_NE(text.find("Description.9=Zeile 9\n"), std::string::npos)
        << "old elements stay beyond the count";
    EXPECT_NE(text.find("Lines.Cnt=0\n"), std::string::npos);
    EXPECT_NE(text.find("Title=Neu\n"), std::string::npos);
    EXPECT_EQ(text.find("Title=Alt"), std::string::npos);
    EXPECT_EQ(Keys(text).size(), Keys(ReadFile(path)).size());
}

TEST(CReportData, ValuesCannotStartAnotherKey) {
    std::string path = TempDir() + "/report.data";
    CReportData r;
    r.m_resultBox = "Ergebnis\\n bleibt"; // the two characters, written unchanged
    r.m_lines.Add("erste\r\nzweite\nPlot file=/etc/passwd");
    r.m_title = "Titel\n[other]\nOutput file=/tmp/evil.pdf";
    r.m_description.Add("a\rb");
    r.m_col1.m_data.Add("1\n2");
    r.Write(path.c_str(), "");
    std::string text = ReadFile(path);
    EXPECT_NE(text.find("Result box=Ergebnis\\n bleibt\n"), std::string::npos);
    // Breaks of the rows become the escape that Leafrend turns back into breaks.
    EXPECT_NE(text.find("Lines.1=erste\\nzweite\\nPlot file=/etc/passwd\n"), std::string::npos) << text;
    // Elsewhere they become spaces.
    EXPECT_NE(text.find("Title=Titel [other] Output file=/tmp/evil.pdf\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Description.1=a b\n"), std::string::npos);
    EXPECT_NE(text.find("Col 1 data.1=1 2\n"), std::string::npos);
    std::vector<std::string> lines = Lines(text);
    EXPECT_EQ(lines.size(), 1u + 17u + 3u) << "section, the seventeen keys and three elements";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("[]")), 1);
}
