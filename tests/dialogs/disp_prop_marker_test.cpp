/*
 * Checks how ParseFrequencies turns marker text, one frequency per line, into an array of doubles,
 * through a table of texts with expected values and a separate run that offers more values than
 * fit.
 */
#include "dialogs/disp_prop_marker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DispPropMarker, ParsingSkipsEmptyLinesDropsZeroAndRepeatsAndStops) {
    struct Case {
        std::string text;
        std::vector<double> expected;
    } const cases[] = {
        {"100\r\n100\r\n0\r\n250", {100, 250}},
        {"\r\n\r\n1000.5\n\n2000", {1000.5, 2000}},
        {"100\r\n200\r\n100", {100, 200, 100}}, // only the value just before counts as a repeat
        {"50\r\n" + std::string(1001, '7') + "\r\n60", {50}},
        {"50\r\n" + std::string(1000, ' ') + "\r\n60", {50, 60}},
        {"abc\r\n-20", {-20}},
        {"", {}},
    };
    for (const Case& c : cases) {
        double values[CDispProp_marker::MAX_MARKERS] = {};
        const int n =
            CDispProp_marker::ParseFrequencies(c.text.c_str(), values, CDispProp_marker::MAX_MARKERS);
        // Stops here on a wrong count, since the loop below indexes expected up to n.
        ASSERT_EQ(n, static_cast<int>(c.expected.size())) << c.text.substr(0, 40);
        for (int i = 0; i < n; ++i)
            EXPECT_DOUBLE_EQ(values[i], c.expected[static_cast<size_t>(i)]);
    }
    std::string many;
    for (int i = 1; i <= 300; ++i)
        many += std::to_string(i) + "\r\n";
    double values[CDispProp_marker::MAX_MARKERS];
    EXPECT_EQ(CDispProp_marker::ParseFrequencies(many.c_str(), values, CDispProp_marker::MAX_MARKERS), 256);
    EXPECT_DOUBLE_EQ(values[255], 256);
}
