#include "common/int_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

TEST(IntFile, ReadsTheFirstLinesNumberAndKeepsTheValueOtherwise) {
    TempDir dir{"intfile"};
    struct Case {
        const char* what;
        const char* content; // null: no file
        int result, value;
    } const cases[] = {
        {"missing file", nullptr, -1, 7}, {"empty file", "", -1, 7}, {"no number", "abc\n", -1, 7},
        {"a number", "42\n", 1, 42},      {"negative", "-1", 1, -1}, {"out of range", "99999999999", -1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file(std::string("f_") + std::to_string(&c - cases));
        if (c.content)
            std::ofstream(path) << c.content;
        int value = 7;
        EXPECT_EQ(readIntFile(path.c_str(), &value), c.result);
        EXPECT_EQ(value, c.value);
    }
}

TEST(IntFile, WriteReplacesTheFileByTheNumber) {
    TempDir dir{"intfile"};
    const std::string path = dir.file("n");
    std::ofstream(path) << "123456789\nmore\n";
    EXPECT_EQ(writeIntFile(path.c_str(), -1), 1);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "-1");
    EXPECT_EQ(writeIntFile(dir.file("missing/n").c_str(), 3), -1);
}
