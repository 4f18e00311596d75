#include "plot/styles/curve_label.h"

#include "tests/support/config_home_test.h"

namespace {

class CurveLabel : public ConfigHomeTest {};

TEST_F(CurveLabel, LabelsByKindAndIndex) {
    SetDefaultLanguageCode(LANG_CODE_ENGLISH);
    const struct {
        int index, kind;
        const char* label;
    } cases[] = {
        {0, 0, "Ch#1"}, {63, 0, "Ch#64"}, {64, 0, ""}, {-1, 0, ""},         {0, 1, "MAX"},
        {1, 1, "MIN"},  {2, 1, "AVG"},    {3, 1, ""},  {0, 2, "overlay 1"}, {63, 2, "overlay 64"},
        {64, 2, ""},    {-1, 2, ""},      {5, 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(GetCurveLabel(c.index, c.kind).GetString(), c.label) << c.index << " " << c.kind;
}

TEST_F(CurveLabel, OverlayLabelIsTranslated) {
    SetDefaultLanguageCode(LANG_CODE_GERMAN);
    EXPECT_STREQ(GetCurveLabel(1, 2).GetString(), "\xC3\x9C"
                                                  "berlagerung 2");
}

} // namespace
