#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/view_command_menus.h"
#include "platform/framework/menu.h"
#include "texts/lang_string.h"

TEST(ViewCommandMenus, TheMenusWithTheViewsCommands) {
    SetDefaultLanguageCode(0);
    CMenu bar;
    bar.CreateMenu();
    AppendViewCommandMenus(bar);
    ASSERT_EQ(bar.GetMenuItemCount(), 6);
    std::vector<std::string> titles;
    for (int i = 0; i < 6; ++i) {
        CString t;
        bar.GetMenuString(i, t, MF_BYPOSITION);
        titles.push_back(t.GetString());
        EXPECT_NE(bar.GetSubMenu(i), nullptr) << i;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"DSP", "Plug-Ins", "Building acoustics", "Schallleistung", "ASIO",
                                                "Phonetogram"}));
    const struct {
        UINT id;
        const char* text;
    } items[] = {{32908, "Filter #3"},
                 {33271, "Filter #10"},
                 {33326, "Total frequency response"},
                 {33257, "18998/5"},
                 {33289, "17639/1"},
                 {33295, "17633/7"},
                 {33254, "Active"},
                 {32892, "1/3 octave plot"},
                 {32964, "STI-PA"},
                 {32816, "Start/Stop"},
                 {32973, "Phonetogram"},
                 {32982, "Schnelle Anzeige"},
                 {33027, "ASIO Generator #11"},
                 {33102, "Bericht"},
                 {33187, "Pm laden"},
                 {33190, "RLR messen"},
                 {33192, "elektrisch kalibrieren"},
                 {33136, "Gesamtbericht erstellen"},
                 {33296, "Für ein Zeitintervall laden"},
                 {33140, "Messung löschen"},
                 {33177, "Intervall anpassen"},
                 {33328, "Load"}};
    for (const auto& item : items) {
        CString text;
        bar.GetMenuString(item.id, text, MF_BYCOMMAND);
        EXPECT_EQ(text, item.text) << item.id;
    }
    bar.DestroyMenu();
}

TEST(ViewCommandMenus, BuildingAcousticsInTheProgramsLanguage) {
    const struct {
        int language;
        const char* title;
        const char* testStand;
        UINT id;
        const char* text;
    } cases[] = {
        {LANG_CODE_GERMAN, "Bauakustik", "Prüfstand", 33151, "Luftschall"},
        {LANG_CODE_GERMAN, "Bauakustik", "Prüfstand", 33202, "Lüfter (Dn,e,w)"},
        {LANG_CODE_GERMAN, "Bauakustik", "Prüfstand", 33168, "Trittschall-Minderung"},
        {0, "Building acoustics", "Test stand", 33151, "air sound isolation"},
        {0, "Building acoustics", "Test stand", 33154, "impact noise"},
        {0, "Building acoustics", "Test stand", 33273, "ASTM E 2179 - 03"},
        {0, "Building acoustics", "Test stand", 33205, "Schallleistung im Hallraum (ISO3741)"},
        {0, "Building acoustics", "Test stand", 33282, "Schallleistung (ISO6395)"},
    };
    for (const auto& c : cases) {
        SetDefaultLanguageCode(c.language);
        CMenu bar;
        bar.CreateMenu();
        AppendViewCommandMenus(bar);
        CString title, text, stand, lab;
        bar.GetMenuString(2, title, MF_BYPOSITION);
        EXPECT_EQ(title, c.title);
        bar.GetMenuString(c.id, text, MF_BYCOMMAND);
        EXPECT_EQ(text, c.text) << c.id;
        CMenu* building = bar.GetSubMenu(2);
        ASSERT_NE(building, nullptr);
        building->GetMenuString(5, stand, MF_BYPOSITION);
        EXPECT_EQ(stand, c.testStand);
        bar.GetMenuString(33283, lab, MF_BYCOMMAND);
        EXPECT_EQ(lab, "ISO 10140-2");
        bar.DestroyMenu();
    }
    SetDefaultLanguageCode(0);
}
