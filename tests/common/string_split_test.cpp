#include "common/string_split.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const CStringArray& a) {
    std::vector<std::string> v;
    for (int i = 0; i < a.GetSize(); i++)
        v.push_back(a[i].str());
    return v;
}

TEST(StringSplit, SplitsAtAnySeparatorCharacter) {
    struct {
        const char* text;
        const char* separators;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a;b;c", ";", {"a", "b", "c"}},
        {"a;;b", ";", {"a", "", "b"}},
        {"abc", ";", {"abc"}},
        {"", ";", {""}},
        {"a;", ";", {"a", ""}},
        {";a", ";", {"", "a"}},
        {"1,5;2\t3", ";\t", {"1,5", "2", "3"}},
        {"a;b", "", {"a;b"}},
    };
    for (const auto& c : cases) {
        CStringArray list;
        list.Add("stale");
        SplitString(c.text, c.separators, list);
        EXPECT_EQ(Texts(list), c.pieces) << c.text;
    }
}

TEST(StringSplit, FindSubstringNoCase) {
    CStringArray list;
    list.Add("first entry");
    list.Add("Measurement LEVEL.wav");
    list.Add("level again");
    EXPECT_EQ(FindSubstringNoCase(list, "level"), 1);
    EXPECT_EQ(FindSubstringNoCase(list, "AGAIN"), 2);
    EXPECT_EQ(FindSubstringNoCase(list, "missing"), -1);
    EXPECT_EQ(FindSubstringNoCase(list, ""), 0);
    CStringArray empty;
    EXPECT_EQ(FindSubstringNoCase(empty, ""), -1);
}

} // namespace
