#include "common/text_list_file.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/message_box.h"
#include "tests/support/file_contents.h"
#include "tests/support/string_arrays.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<std::string> Texts(const CStringArray& a) {
    std::vector<std::string> v;
    for (int i = 0; i < a.GetSize(); i++)
        v.push_back(a[i].str());
    return v;
}

TEST(TextListFile, RoundTrips) {
    TempDir dir;
    const std::vector<std::vector<const char*>> lists = {
        {},
        {"one"},
        {"/data/2024_1_5/level.wav", "", "  indented", "last"},
        {"", "first empty", " "},
        {"Größe µPa"},
    };
    for (const auto& texts : lists) {
        CStringArray list;
        for (const char* t : texts)
            list.Add(t);
        CString path = dir.file("list.txt").c_str();
        ASSERT_EQ(SaveStringArray(path, list), 0);
        CStringArray back = MakeStringArray({"stale"});
        ASSERT_EQ(LoadStringArray(path, back), 0);
        EXPECT_EQ(Texts(back), Texts(list));
    }
}

TEST(TextListFile, FileLayout) {
    TempDir dir;
    CStringArray list = MakeStringArray({"a", "", "c"});
    SaveStringArray(dir.file("l").c_str(), list);
    EXPECT_EQ(ReadFile(dir.file("l")), "3\na\n\nc\n");
    CStringArray empty;
    SaveStringArray(dir.file("e").c_str(), empty);
    EXPECT_EQ(ReadFile(dir.file("e")), "0\n");
}

TEST(TextListFile, DoesNotTrustTheCount) {
    TempDir dir;
    struct {
        const char* content;
        int result;
        std::vector<std::string> texts;
    } cases[] = {
        {"4294967295\na\nb\n", 0, {"a", "b"}}, // a huge count allocates nothing
        {"5\r\nx\r\ny\r\n", 0, {"x", "y"}},    // a short file gives what it has
        {"1\nonly\nmore\n", 0, {"only"}},      // texts past the count are left
        {"-3\na\n", -1, {}},                   // no usable count
        {"", -1, {}},
        {"text\nb\n", -1, {}},
        {"99999999999999999999999\na\n", -1, {}},
        {"2\nlatin \xE4\xF6\n\n", 0, {"latin \xC3\xA4\xC3\xB6", ""}}, // older 8-bit texts become UTF-8
    };
    for (const auto& c : cases) {
        WriteFile(dir.file("l"), c.content);
        CStringArray list = MakeStringArray({"stale"});
        EXPECT_EQ(LoadStringArray(dir.file("l").c_str(), list), c.result) << c.content;
        EXPECT_EQ(Texts(list), c.texts) << c.content;
    }
    CStringArray list = MakeStringArray({"stale"});
    EXPECT_EQ(LoadStringArray(dir.file("missing").c_str(), list), -1);
    EXPECT_EQ(list.GetSize(), 0);
}

TEST(TextListFile, SaveComplainsWhenItCannotWrite) {
    TempDir dir;
    std::vector<std::string> texts;
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        texts.push_back(r.text.str());
        return IDOK;
    });
    CStringArray list = MakeStringArray({"a"});
    std::string bad = dir.file("no/such/l");
    EXPECT_EQ(SaveStringArray(bad.c_str(), list), -1);
    SetMessageBoxResponder(old);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "SaveStringArray:Can't write to '" + bad + "'");
}

TEST(TextListFile, StripLineEnd) {
    struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"abc", "abc"},   {"abc\n", "abc"}, {"abc\r\n", "abc"}, {"\nabc", ""},
        {"a\rb\nc", "a"}, {"", ""},         {"ab\n\r", "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripLineEnd(c.text), c.expected) << c.text;
}

} // namespace
