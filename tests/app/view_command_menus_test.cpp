#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/view_command_menus.h"
#include "platform/framework/menu.h"

TEST(ViewCommandMenus, TheFourMenusWithTheViewsCommands) {
    CMenu bar;
    bar.CreateMenu();
    AppendViewCommandMenus(bar);
    ASSERT_EQ(bar.GetMenuItemCount(), 4);
    std::vector<std::string> titles;
    for (int i = 0; i < 4; ++i) {
        CString t;
        bar.GetMenuString(i, t, MF_BYPOSITION);
        titles.push_back(t.GetString());
        EXPECT_NE(bar.GetSubMenu(i), nullptr) << i;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"DSP", "Plug-Ins", "ASIO", "Phonetogram"}));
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
