// The plot's context menus as menu data: one pop-up each with the commands of its place and mode.
#include "view/view_context_menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/framework/frame_wnd.h"
#include "platform/framework/menu.h"
#include "platform/system/window_api.h"
#include "texts/lang_string.h"

namespace {

// The command ids of the pop-up and its sub-menus, depth first.
void Collect(const CMenu& menu, std::vector<UINT>& ids) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        const UINT id = menu.GetMenuItemID(i);
        if (id == kMenuPopupId)
            Collect(*menu.GetSubMenu(i), ids);
        else if (id != 0)
            ids.push_back(id);
    }
}

std::vector<UINT> Commands(UINT resource) {
    CMenu menu;
    EXPECT_TRUE(LoadMenuResource(resource, menu)) << resource;
    std::vector<UINT> ids;
    EXPECT_EQ(menu.GetMenuItemCount(), 1) << resource; // the pop-up that is tracked
    if (CMenu* popup = menu.GetSubMenu(0))
        Collect(*popup, ids);
    return ids;
}

CString Caption(UINT resource, UINT id) {
    CMenu menu;
    LoadMenuResource(resource, menu);
    CString s;
    menu.GetMenuString(id, s, MF_BYCOMMAND);
    return s;
}

} // namespace

TEST(ViewContextMenus, EachMenuHoldsItsCommands) {
    RegisterViewContextMenus();
    RegisterViewContextMenus(); // a second call changes nothing
    const std::vector<UINT> frequency{32901, 32902, 32895, 32897, 32898, 32954, 32956, 32896, 32927};
    const std::vector<UINT> legend{32919, 32920, 32949, 32950, 32951};
    EXPECT_EQ(Commands(IDR_VIEW_MENU_FREQUENCY), frequency);
    EXPECT_EQ(Commands(IDR_VIEW_MENU_FREQUENCY_GERMAN), frequency);
    EXPECT_EQ(Commands(IDR_VIEW_MENU_PLAIN), (std::vector<UINT>{32901, 32902, 32895}));
    EXPECT_EQ(Commands(IDR_VIEW_MENU_LEGEND), legend);
    EXPECT_EQ(Commands(IDR_VIEW_MENU_LEGEND_GERMAN), legend);
    EXPECT_EQ(Commands(IDR_VIEW_MENU_BARS_GERMAN),
              (std::vector<UINT>{33115, 32901, 32902, 32895, 32954, 32956}));
    const std::vector<UINT> viewer = Commands(IDR_VIEW_MENU_LEVEL_VIEWER);
    ASSERT_GE(viewer.size(), 4u);
    EXPECT_EQ(std::vector<UINT>(viewer.begin(), viewer.begin() + 3),
              (std::vector<UINT>{32901, 32902, 32895}));
    EXPECT_EQ(std::vector<UINT>(viewer.end() - 5, viewer.end()),
              (std::vector<UINT>{33135, 32897, 32898, 32954, 32956}));
    for (UINT id : {33280u, 33303u, 33143u, 33216u, 33125u, 33358u, 33301u, 33329u, 33275u, 33357u, 33334u,
                    33213u, 33276u, 33209u, 33278u, 33299u, 33300u})
        EXPECT_NE(std::find(viewer.begin(), viewer.end(), id), viewer.end()) << id;
}

TEST(ViewContextMenus, GermanMenusCarryTheGermanTexts) {
    RegisterViewContextMenus();
    EXPECT_EQ(Caption(IDR_VIEW_MENU_FREQUENCY, 32901), "undo zoom");
    EXPECT_EQ(Caption(IDR_VIEW_MENU_FREQUENCY_GERMAN, 32901), "Zoom zurück");
    EXPECT_EQ(Caption(IDR_VIEW_MENU_FREQUENCY_GERMAN, 32897), "Marker setzen");
    EXPECT_EQ(Caption(IDR_VIEW_MENU_BARS_GERMAN, 32895), "Standard Zoom");
}
