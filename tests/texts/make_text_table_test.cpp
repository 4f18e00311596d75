// The build-time tool that turns the text data files into C++: it refuses damaged data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tests/support/build_paths.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

class MakeTextTable : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = m_tmp.path();
        Write("res.tsv", "# none\n33151\t0407\tAuswertung\n");
    }

    void Write(const std::string& name, const std::string& text) { WriteFile(m_dir + "/" + name, text); }
    std::string Read(const std::string& name) { return ReadFile(m_dir + "/" + name); }
    // Exit status of the tool on table.tsv and res.tsv.
    int Run() {
        std::string cmd = std::string("'") + kMakeTextTableProgram + "' '" + m_dir + "/table.tsv' '" + m_dir +
                          "/res.tsv' '" + m_dir + "/out.cpp' 2>'" + m_dir + "/err.txt'";
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    // A complete table with every text "t<id>"; a row can be replaced.
    static std::string Table(int replaceId = 0, const std::string& replacement = "") {
        std::string s = "# header\n";
        for (int id = 1000015; id <= 1000875; ++id) {
            if (id == replaceId) {
                s += replacement;
                continue;
            }
            std::string t = "t" + std::to_string(id);
            s += std::to_string(id) + "\t" + t + "\t" + t;
            if (id <= 1000607)
                s += "\t" + t + "\t" + t + "\t" + t;
            s += "\n";
        }
        return s;
    }

    TempDir m_tmp{"maketable-"};
    std::string m_dir;
};

TEST_F(MakeTextTable, WritesEscapedLiterals) {
    Write("table.tsv",
          Table(1000016, "1000016\tline\\none\tq\"uote\t\\\\back\ttab\\tx\t\xC3\x89t\xC3\xA9 \n"));
    ASSERT_EQ(Run(), 0) << Read("err.txt");
    std::string out = Read("out.cpp");
    EXPECT_NE(out.find("\"line\\012one\""), std::string::npos);
    EXPECT_NE(out.find("\"q\\042uote\""), std::string::npos);
    EXPECT_NE(out.find("\"\\134back\""), std::string::npos);
    EXPECT_NE(out.find("\"tab\\011x\""), std::string::npos);
    EXPECT_NE(out.find("\"\\303\\211t\\303\\251 \""), std::string::npos); // bytes kept, trailing blank too
    EXPECT_NE(out.find("{33151u, 0x407, \"Auswertung\"}"), std::string::npos);
}

TEST_F(MakeTextTable, RefusesDamagedData) {
    struct Case {
        const char* what;
        std::string table;
    } cases[] = {
        {"missing row", Table(1000500, "")},
        {"wrong id", Table(1000500, "1000501\ta\ta\ta\ta\ta\n")},
        {"too few fields", Table(1000100, "1000100\ta\ta\ta\ta\n")},
        {"five languages after the localised range", Table(1000700, "1000700\ta\ta\ta\ta\ta\n")},
        {"unknown escape", Table(1000020, "1000020\ta\\q\ta\ta\ta\ta\n")},
        {"invalid UTF-8", Table(1000020, "1000020\ta\xE9\ta\ta\ta\ta\n")},
        {"carriage return", Table(1000020, "1000020\ta\ta\ta\ta\ta\r\n")},
        {"extra row", Table() + "1000876\ta\ta\n"},
    };
    for (const Case& c : cases) {
        Write("table.tsv", c.table);
        EXPECT_EQ(Run(), 1) << c.what;
        EXPECT_FALSE(Read("err.txt").empty()) << c.what;
    }
    Write("table.tsv", Table());
    Write("res.tsv", "33151\t0407\n");
    EXPECT_EQ(Run(), 1);
    Write("res.tsv", "33151\tzz\ttext\n");
    EXPECT_EQ(Run(), 1);
}

} // namespace
