// Reading the limit files, interpolating a limit and the check of the limit folder before a run.
#include "production/limit_file_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/system/message_box.h"
#include "production/limit_table.h"
#include "tests/support/temp_dir.h"

namespace {

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

struct Messages {
    Messages() {
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            shown.push_back(r.text.GetString());
            return IDOK;
        });
    }
    ~Messages() { SetMessageBoxResponder(nullptr); }
    std::vector<std::string> shown;
};

TEST(LimitTable, SkipsHeaderCommentsAndNonFiniteValues) {
    TempDir dir("limits-");
    Write(dir.file("a.lim"), "frequency level\n100 1.5\n# comment\n200 2.5\nnan 3\n300 inf\n400 4.5\n");
    CLimitTable t;
    ASSERT_EQ(t.Read(dir.file("a.lim").c_str()), 3);
    EXPECT_FLOAT_EQ(t.m_x[2], 400.0f);
    EXPECT_FLOAT_EQ(t.m_y[1], 2.5f);
    EXPECT_EQ(t.Read(dir.file("missing.lim").c_str()), -1);
}

TEST(LimitTable, InterpolatesOverLogFrequencyAndHoldsTheEnds) {
    TempDir dir("limits-");
    Write(dir.file("a.lim"), "100 0\n10000 20\n");
    CLimitTable t;
    ASSERT_EQ(t.Read(dir.file("a.lim").c_str()), 2);
    EXPECT_NEAR(t.At(1000.0f), 10.0f, 1e-4);
    EXPECT_FLOAT_EQ(t.At(50.0f), 0.0f);
    EXPECT_FLOAT_EQ(t.At(20000.0f), 20.0f);
    Write(dir.file("b.lim"), "0 7\n");
    ASSERT_EQ(t.Read(dir.file("b.lim").c_str()), 1);
    EXPECT_FLOAT_EQ(t.At(1234.0f), 7.0f);
}

TEST(LimitFileCheck, Cases) {
    struct Case {
        const char* content; // of THD.lim; nullptr: no file
        int result;
        const char* message; // followed by the file's path; "" none
    };
    const Case cases[] = {
        {"500 1\n1000 1\n1000 1\n2000 1\n", 1, ""},
        {"500 1\n1000 1\n800 1\n", 0, "Limit file is not monotonic: "},
        {"0 1\n1000 1\n", 0, "Limit file contains zero or negative values: "},
        {"-10 1\n1000 1\n", 0, "Limit file contains zero or negative values: "},
        {"0 1\n", 1, ""},
        {nullptr, 1, "No limit file were found"},
    };
    for (const Case& c : cases) {
        TempDir dir("limits-");
        CProductionTest_settings s;
        s.m_strLimitFolder = dir.path().c_str();
        if (c.content)
            Write(dir.file("THD.lim"), c.content);
        Messages m;
        EXPECT_EQ(CheckProductionLimitFiles(s), c.result) << c.content;
        if (!*c.message) {
            EXPECT_TRUE(m.shown.empty()) << c.content;
        } else {
            ASSERT_EQ(m.shown.size(), 1u);
            std::string expected = c.message;
            if (c.content)
                expected += dir.file("THD.lim");
            EXPECT_EQ(m.shown[0], expected);
        }
    }
}

} // namespace
