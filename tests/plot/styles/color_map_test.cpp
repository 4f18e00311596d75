// The level colour map: its telling rows, the index rule at and beyond the ends, the grey mode.
#include "plot/styles/color_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(ColorMap, TellingRowsExactly) {
    struct Row {
        int k, r, g, b;
    };
    const Row rows[] = {{0, 0, 0, 25},        {8, 0, 0, 50},       {16, 0, 0, 89},     {24, 0, 0, 114},
                        {32, 0, 0, 159},      {40, 0, 0, 191},     {48, 0, 0, 223},    {56, 0, 0, 254},
                        {64, 0, 31, 254},     {96, 0, 159, 254},   {120, 0, 254, 254}, {128, 31, 254, 239},
                        {152, 127, 254, 143}, {184, 254, 254, 15}, {192, 254, 239, 0}, {200, 254, 207, 0},
                        {232, 254, 79, 0},    {248, 254, 15, 0},   {255, 254, 0, 0}};
    for (const Row& r : rows)
        EXPECT_EQ(ColorMapEntry(r.k), RGB(r.r, r.g, r.b)) << r.k;
}

TEST(ColorMap, RampsRiseAndFallSteadily) {
    for (int k = 1; k < 256; ++k) {
        const COLORREF a = ColorMapEntry(k - 1), b = ColorMapEntry(k);
        if (k <= 56)
            EXPECT_GT(GetBValue(b), GetBValue(a)) << k;
        else if (k <= 120)
            EXPECT_GT(GetGValue(b), GetGValue(a)) << k;
        else if (k <= 184)
            EXPECT_TRUE(GetRValue(b) > GetRValue(a) && GetBValue(b) < GetBValue(a)) << k;
        else
            EXPECT_LT(GetGValue(b), GetGValue(a)) << k;
    }
}

TEST(ColorMap, IndexOfAValueOnARange) {
    for (double v : {0.0, 0.5, 1.0, 99.9, 200.0, 254.99, 255.0})
        EXPECT_EQ(ColorMapRGB(v, 0, 255), ColorMapEntry(static_cast<int>(v))) << v;
    EXPECT_EQ(ColorMapRGB(-3, 0, 255), ColorMapEntry(0));
    EXPECT_EQ(ColorMapRGB(300, 0, 255), ColorMapEntry(255));
    // Top at entry 0 and bottom at 255: (n, N - 1, 0) puts n = 0 at the red end.
    EXPECT_EQ(ColorMapRGB(0, 3, 0), ColorMapEntry(255));
    EXPECT_EQ(ColorMapRGB(3, 3, 0), ColorMapEntry(0));
    EXPECT_EQ(ColorMapRGB(1, 3, 0), ColorMapEntry(170));
    // A range of zero and values that are not numbers give entry 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double v : {0.0, 5.0, -5.0, nan, inf})
        EXPECT_EQ(ColorMapRGB(v, 0, 0), ColorMapEntry(0)) << v;
    EXPECT_EQ(ColorMapRGB(nan, 0, 255), ColorMapEntry(0));
    EXPECT_EQ(ColorMapRGB(inf, 0, 255), ColorMapEntry(255));
    EXPECT_EQ(ColorMapRGB(5, nan, 255), ColorMapEntry(0));
}

TEST(ColorMap, BgrExchangesRedAndBlue) {
    for (int k : {0, 100, 190, 255}) {
        const COLORREF rgb = ColorMapRGB(k, 0, 255), bgr = ColorMapBGR(k, 0, 255);
        EXPECT_EQ(GetRValue(bgr), GetBValue(rgb));
        EXPECT_EQ(GetGValue(bgr), GetGValue(rgb));
        EXPECT_EQ(GetBValue(bgr), GetRValue(rgb));
    }
    EXPECT_EQ(ColorMapBGR(255, 0, 255), 0xFE0000u) << "red as a 32-bit DIB pixel";
}

TEST(ColorMap, GreyModeGivesTheLevelAsGrey) {
    EXPECT_EQ(ColorMapLevel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(ColorMapLevel(255, 0), RGB(255, 255, 255));
    EXPECT_EQ(ColorMapLevel(77, 0), RGB(77, 77, 77));
    EXPECT_EQ(ColorMapLevel(77, 1), ColorMapEntry(77));
    EXPECT_EQ(ColorMapLevel(300, 2), ColorMapEntry(255));
}
