#include "common/html_escape.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlEscape, ReplacesMarkupCharacters) {
    struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"plain Größe µPa", "plain Größe µPa"},
        {"<script>", "&lt;script&gt;"},
        {"a & b", "a &amp; b"},
        {"&amp;", "&amp;amp;"},
        {"\"quoted\" 'single'", "&quot;quoted&quot; &#39;single&#39;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlEscape(c.text), c.expected) << c.text;
}

} // namespace
