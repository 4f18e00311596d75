#include "common/string_array_helpers.h"

#include <gtest/gtest.h>

#include "tests/support/string_arrays.h"

namespace {

TEST(StringArrayHelpers, CopyReplacesTheDestination) {
    CStringArray src = MakeStringArray({"a", "b", "c"});
    CStringArray dst = MakeStringArray({"x", "y", "z", "w", "v"});
    CopyStringArray(src, dst);
    ASSERT_EQ(dst.GetSize(), 3);
    EXPECT_EQ(dst[0], "a");
    EXPECT_EQ(dst[2], "c");
    CopyStringArray(dst, dst);
    EXPECT_EQ(dst.GetSize(), 3);
    CStringArray empty;
    CopyStringArray(empty, dst);
    EXPECT_EQ(dst.GetSize(), 0);
}

TEST(StringArrayHelpers, DeleteRemovesOneElementOrNothing) {
    struct Case {
        int index;
        std::vector<const char*> expected;
    } cases[] = {
        {1, {"a", "c"}}, {0, {"b", "c"}}, {2, {"a", "b"}}, {3, {"a", "b", "c"}}, {-1, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        CStringArray a = MakeStringArray({"a", "b", "c"});
        DeleteStringArray(a, c.index);
        ASSERT_EQ(a.GetSize(), static_cast<int>(c.expected.size())) << c.index;
        for (int i = 0; i < a.GetSize(); i++)
            EXPECT_EQ(a[i], c.expected[static_cast<size_t>(i)]) << c.index;
    }
    CStringArray one = MakeStringArray({"only"});
    DeleteStringArray(one, 0);
    EXPECT_EQ(one.GetSize(), 0);
    DeleteStringArray(one, 0);
    EXPECT_EQ(one.GetSize(), 0);
}

TEST(StringArrayHelpers, Searches) {
    CStringArray a = MakeStringArray({"Level", "", "Time", "Level"});
    EXPECT_EQ(FindString(a, "Level"), 0);
    EXPECT_EQ(FindString(a, "Time"), 2);
    EXPECT_EQ(FindString(a, "LEVEL"), -1);
    EXPECT_EQ(FindString(a, ""), 1);
    EXPECT_EQ(FindString(a, "Tim"), -1);
    EXPECT_EQ(FindNonEmptyString(a, ""), -1);
    EXPECT_EQ(FindNonEmptyString(a, "Time"), 2);
    EXPECT_EQ(FindStringNoCase(a, "LEVEL"), 0);
    EXPECT_EQ(FindStringNoCase(a, "time"), 2);
    EXPECT_EQ(FindStringNoCase(a, "times"), -1);
    CStringArray empty;
    EXPECT_EQ(FindString(empty, ""), -1);
    EXPECT_EQ(FindNonEmptyString(empty, "x"), -1);
    EXPECT_EQ(FindStringNoCase(empty, "x"), -1);
}

} // namespace
