// The production test's list of tests, its type table, the active flags and their registry store.
#include "production/production_test_settings.h"

#include <gtest/gtest.h>

#include "common/registry_values.h"
#include "platform/base/maker_name.h"
#include "tests/support/scoped_config_home.h"
#include "texts/lang_codes.h"
#include "texts/lang_string.h"

namespace {

// Pins down the numbers and texts that the settings give for the thirteen tests. Labels, limit
// files and units come from static functions that take a type number, while the list, the active
// flags and the limit folder belong to an object. After construction type n lies in slot n - 1;
// the slots behind the thirteenth hold type -1 but still carry an active flag of 1. The tests that
// use the language or the registry create a ScopedConfigHome before they touch either.
TEST(ProductionTestSettings, ConstructionListsTypesOneToThirteenAllActive) {
    CProductionTest_settings s;
    EXPECT_EQ(s.m_nCount, 13);
    for (int i = 0; i < CProductionTest_settings::kMaxTests; ++i) {
        EXPECT_EQ(s.m_nTestTypes[i], i < 13 ? i + 1 : -1) << i;
        EXPECT_EQ(s.m_nActive[i], 1) << i;
    }
    EXPECT_TRUE(s.m_strLimitFolder.IsEmpty());
}

TEST(ProductionTestSettings, TypeTable) {
    struct Row {
        int type;
        const char *label, *file, *unit;
        int axis, kind;
    };
    // Types 0 and 14 lie just outside the list at either end and have no label or file. They still
    // differ: 0 has no unit and no axis, while 14 falls to "dB", a frequency axis and kind 0.
    const Row rows[] = {
        {0, "", "", "", 0, 0},
        {1, "THD", "THD.lim", "%", 1, 1},
        {3, "Sensitivity", "sensitivity.lim", "dB", 1, 0},
        {8, "Freq. resp. ref", "frequency_response_reference.lim", "dB", 1, 0},
        {9, "polarity", "polarity.lim", "", 0, 2},
        {10, "Balance", "balance.lim", "dB", 0, 0},
        {11, "Routing", "LR_routing.lim", "", 0, 2},
        {12, "FFT size", "FFTsizes.lim", "dB", 1, 2},
        {13, "Settling time", "Settlingtimes.lim", "ms", 1, 2},
        {14, "", "", "dB", 1, 0},
    };
    for (const Row& r : rows) {
        EXPECT_STREQ(CProductionTest_settings::GetLabel(r.type), r.label) << r.type;
        EXPECT_STREQ(CProductionTest_settings::GetLimitFileName(r.type), r.file) << r.type;
        EXPECT_STREQ(CProductionTest_settings::GetUnit(r.type), r.unit) << r.type;
        EXPECT_EQ(CProductionTest_settings::HasFrequencyAxis(r.type), r.axis) << r.type;
        EXPECT_EQ(CProductionTest_settings::GetValueKind(r.type), r.kind) << r.type;
    }
    // The overlay name is "lim:" plus the label, but a type without a label gives an empty text
    // and not a bare "lim:".
    EXPECT_STREQ(CProductionTest_settings::GetOverlayName(1), "lim:THD");
    EXPECT_STREQ(CProductionTest_settings::GetOverlayName(0), "");
    EXPECT_STREQ(CProductionTest_settings::GetOverlayName(14), "");
}

TEST(ProductionTestSettings, PathsJoinTheFolderWithASlash) {
    CProductionTest_settings s;
    // The slash is added even when the folder is empty, so the path then starts at the root.
    EXPECT_STREQ(s.GetLimitFilePath(4), "/frequency_response_lower.lim");
    s.m_strLimitFolder = "/data/limits";
    EXPECT_STREQ(s.GetLimitFilePath(4), "/data/limits/frequency_response_lower.lim");
    // Type 0 has an empty file name, which leaves the folder and its slash.
    EXPECT_STREQ(s.GetLimitFilePath(0), "/data/limits/");
    EXPECT_STREQ(s.GetIniPath(), "/data/limits/ProductionTest.ini");
}

TEST(ProductionTestSettings, AxisLabelFollowsTheLanguage) {
    ScopedConfigHome config;
    SetDefaultLanguageCode(LANG_CODE_GERMAN);
    EXPECT_STREQ(CProductionTest_settings::GetXAxisLabel(3), "Frequenz [Hz]");
    SetDefaultLanguageCode(0);
    EXPECT_STREQ(CProductionTest_settings::GetXAxisLabel(3), "frequency [Hz]");
    EXPECT_STREQ(CProductionTest_settings::GetXAxisLabel(9), "");
}

TEST(ProductionTestSettings, ActiveFlagsByType) {
    CProductionTest_settings s;
    EXPECT_EQ(s.IsActive(14), -1);
    EXPECT_EQ(s.SetActive(14, 0), -1);
    // SetActive returns the slot it changed, not the type: type 5 sits in slot 4. A type that is
    // not in the list gives -1, as it does for IsActive.
    EXPECT_EQ(s.SetActive(5, 0), 4);
    EXPECT_EQ(s.IsActive(5), 0);
    EXPECT_EQ(s.IsActive(6), 1);
    s.SetAllActive(0);
    for (int type = 1; type <= 13; ++type)
        EXPECT_EQ(s.IsActive(type), 0) << type;
}

TEST(ProductionTestSettings, RegistryKeepsFlagsAndFolder) {
    ScopedConfigHome config;
    {
        // This object ends with the inner block, so the second one can get the folder and the
        // flags only from the registry.
        CProductionTest_settings s;
        s.m_strLimitFolder = "/srv/limits";
        s.SetActive(1, 0);
        s.SetActive(13, 0);
        s.SaveToRegistry();
    }
    CProductionTest_settings s;
    // A folder unlike the saved one shows that loading replaces it.
    s.m_strLimitFolder = "/default";
    s.LoadFromRegistry();
    EXPECT_STREQ(s.m_strLimitFolder, "/srv/limits");
    for (int type = 1; type <= 13; ++type)
        EXPECT_EQ(s.IsActive(type), type == 1 || type == 13 ? 0 : 1) << type;
}

TEST(ProductionTestSettings, MissingValuesKeepFlagsAndFolder) {
    ScopedConfigHome config;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\" QVX_MAKER_NAME "\\Vexmora\\Production Test", 0,
                             nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // "THDN" is the value of type 2 and the only one stored, so loading may change that flag
    // alone.
    RegWriteDword(key, "THDN", 0);
    RegCloseKey(key);
    CProductionTest_settings s;
    s.m_strLimitFolder = "/default";
    // Type 3 is switched off without a stored value. It must stay 0 after loading, which would
    // fail if a missing value were read as the default 1.
    s.SetActive(3, 0);
    s.LoadFromRegistry();
    EXPECT_STREQ(s.m_strLimitFolder, "/default");
    EXPECT_EQ(s.IsActive(2), 0);
    EXPECT_EQ(s.IsActive(3), 0);
    EXPECT_EQ(s.IsActive(4), 1);
}

} // namespace
