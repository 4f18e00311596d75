/*
 * Checks the lookup from quantity codes to names and the label built from a code and a frequency
 * weighting. Both tests walk a table of cases and print the failing code in hexadecimal.
 */
#include "logging/codes/spl_quantity_codes.h"

#include <gtest/gtest.h>

TEST(SplQuantityCodes, NamesOfTheTableAndEmptyElsewhere) {
    const struct {
        int code;
        const char* name;
    } cases[] = {{0x2000, "LEQ"},
                 {0x2001, "SPL Fast"},
                 {0x2004, "Taktmaximalpegel LAFT(t)"},
                 {0x2009, "Loudness (sone)"},
                 {0x2013, "LEQ (0ms)"},
                 {0x2014, "Sharpness (acum)"},
                 {0x2015, ""},
                 {0x2064, ""},
                 {0x1FFF, ""},
                 {0, ""}};
    for (const auto& c : cases)
        EXPECT_STREQ(getSPLQuantityName(c.code).GetString(), c.name) << std::hex << c.code;
}

// A code with an empty name still gets its bracket, so 0x2016 with weighting 0 gives "(Z)", and
// the unlisted weighting 99 falls back to Z. Code 0x2006 reads LEQ(A) for weighting 0 and 2 alike.
TEST(SplQuantityCodes, LabelsBracketTheWeightingUnlessItIsImplied) {
    const struct {
        int code, weighting;
        const char* label;
    } cases[] = {{0x2003, 2, "Peak(C)"},     {0x2001, 1, "SPL Fast(A)"}, {0x2006, 0, "LEQ(A)"},
                 {0x2006, 2, "LEQ(A)"},      {0x2014, 1, "Sharpness (acum)"},
                 {0x2004, 1, "Taktmaximalpegel LAFT(t)"},
                 {0x2016, 0, "(Z)"},         {0x200A, 3, "Peak Impulse(ITU-468)"},
                 {0x2000, 99, "LEQ(Z)"}};
    for (const auto& c : cases)
        EXPECT_STREQ(getSPLQuantityLabel(c.code, c.weighting).GetString(), c.label) << std::hex << c.code;
}
