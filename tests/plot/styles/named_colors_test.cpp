// Named plot colours: values, names by language, nearest colour; marker names by language.
#include <gtest/gtest.h>

#include "plot/styles/markers.h"
#include "plot/styles/named_colors.h"
#include "tests/support/config_home_test.h"

TEST(NamedColors, TableValuesAndOutOfRange) {
    EXPECT_EQ(GetNamedColor(0), RGB(0, 0, 0));
    EXPECT_EQ(GetNamedColor(5), RGB(255, 255, 255));
    EXPECT_EQ(GetNamedColor(12), RGB(116, 75, 0));
    EXPECT_EQ(GetNamedColor(13), RGB(255, 107, 0));
    EXPECT_EQ(GetNamedColor(19), RGB(64, 224, 208));
    EXPECT_EQ(GetNamedColor(20), 0u);
    EXPECT_EQ(GetNamedColor(-1), 0u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(FindNearestColorIndex(GetNamedColor(i)), i) << "an exact colour finds itself";
}

TEST(NamedColors, NearestColourAndTies) {
    EXPECT_EQ(FindNearestColorIndex(RGB(250, 250, 250)), 5);
    EXPECT_EQ(FindNearestColorIndex(RGB(10, 10, 10)), 0);
    EXPECT_EQ(FindNearestColorIndex(RGB(190, 190, 190)), 7);
    // Exactly between black (0) and dark grey (8), and between grey (6) and light grey (7): the lower
    // index wins the tie.
    EXPECT_EQ(FindNearestColorIndex(RGB(25, 25, 25)), 0);
    EXPECT_EQ(FindNearestColorIndex(RGB(26, 26, 26)), 8);
    EXPECT_EQ(FindNearestColorIndex(RGB(185, 185, 185)), 6);
    EXPECT_EQ(FindNearestColorIndex(RGB(186, 186, 186)), 7);
    EXPECT_EQ(FindNearestColorIndex(RGB(0, 0, 127)), 18) << "indigo is nearer than black or blue";
}

using NamedColorNames = ConfigHomeTest;

TEST_F(NamedColorNames, FollowTheLanguage) {
    SetDefaultLanguageCode(LANG_CODE_ENGLISH);
    EXPECT_STREQ(GetNamedColorName(0), "black");
    EXPECT_STREQ(GetNamedColorName(19), "turquoise");
    EXPECT_STREQ(GetNamedColorName(20), "");
    EXPECT_STREQ(GetNamedColorName(-1), "");
    EXPECT_STREQ(GetMarkerName(0), "none");
    EXPECT_STREQ(GetMarkerName(10), "box filled");
    SetDefaultLanguageCode(LANG_CODE_GERMAN);
    EXPECT_STREQ(GetNamedColorName(0), "schwarz");
    EXPECT_STREQ(GetNamedColorName(2), "grün");
    EXPECT_STREQ(GetMarkerName(1), "Dreieck runter");
    EXPECT_STREQ(GetMarkerName(10), "Quadrat gefüllt");
    SetDefaultLanguageCode(LANG_CODE_ITALIAN);
    EXPECT_STREQ(GetNamedColorName(0), "nero");
    EXPECT_STREQ(GetMarkerName(2), "triang up") << "marker names are English but in German";
    SetDefaultLanguageCode(LANG_CODE_FRENCH);
    EXPECT_STREQ(GetNamedColorName(1), "bleu");
    EXPECT_STREQ(GetMarkerName(6), "circle");
    EXPECT_STREQ(GetMarkerName(11), "");
}
