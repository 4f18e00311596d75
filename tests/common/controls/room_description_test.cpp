#include <gtest/gtest.h>

#include <string>

#include "common/controls/room_description.h"
#include "tests/support/config_home_test.h"
#include "tests/support/file_contents.h"
#include "texts/lang_string.h"

class RoomDescriptionTest : public ConfigHomeTest {};

TEST_F(RoomDescriptionTest, LabelsComeFromTheTextTableInTheCurrentLanguage) {
    SetDefaultLanguageCode(LANG_CODE_GERMAN);
    CRoomDescription german;
    EXPECT_EQ(german.m_DateDescr, "Datum");
    EXPECT_EQ(german.m_RoomVolumeDescr, "Raumvolumen");
    EXPECT_EQ(german.m_Date, "");
    SetDefaultLanguageCode(LANG_CODE_ENGLISH);
    CRoomDescription english;
    EXPECT_EQ(english.m_RoomVolumeDescr, "Room capacity");
}

TEST_F(RoomDescriptionTest, SavesTwentyTwoKeysInOrderAndLoadsWithFallbacks) {
    SetDefaultLanguageCode(LANG_CODE_ENGLISH);
    CRoomDescription d;
    d.m_Date = "1.2.2024";
    d.m_WallAndCeiling = "Beton\\nPutz";
    d.m_OrganizationDescr = "Prüfer";
    const std::string path = Path("description.cfg");
    d.Save(path.c_str(), "");
    const std::string text = ReadFile(path);
    size_t last = 0;
    for (int k = 0; k < CRoomDescription::kTexts; k++) {
        size_t at = text.find(std::string(CRoomDescription::TextKey(k)) + "=");
        ASSERT_NE(at, std::string::npos) << k;
        EXPECT_GE(at, last);
        last = at;
    }
    for (int k = 0; k < CRoomDescription::kTexts; k++) {
        size_t at = text.find(std::string(CRoomDescription::LabelKey(k).GetString()) + "=");
        ASSERT_NE(at, std::string::npos) << k;
        EXPECT_GT(at, last);
        last = at;
    }
    CRoomDescription loaded;
    loaded.m_Organization = "kept?";
    loaded.Load(path.c_str(), "");
    EXPECT_EQ(loaded.m_Date, "1.2.2024");
    EXPECT_EQ(loaded.m_WallAndCeiling, "Beton\\nPutz");
    EXPECT_EQ(loaded.m_OrganizationDescr, "Prüfer");
    EXPECT_EQ(loaded.m_Organization, ""); // stored empty

    CRoomDescription missing;
    missing.m_Date = "stays";
    missing.Load(Path("none.cfg").c_str(), "");
    EXPECT_EQ(missing.m_Date, "stays");
    EXPECT_EQ(missing.m_DateDescr, "date");
}
