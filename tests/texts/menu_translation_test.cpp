// Translating English menus through the text table.
#include <gtest/gtest.h>

#include "platform/framework/menu.h"
#include "texts/lang_string.h"
#include "texts/menu_translation.h"

namespace {

CString Caption(CMenu* m, int pos) {
    CString s;
    m->GetMenuString(static_cast<UINT>(pos), s, MF_BYPOSITION);
    return s;
}

// Appends a pop-up with the given caption and hands back its menu.
CMenu* AddPopup(CMenu& parent, const char* caption) {
    CMenu sub;
    sub.CreatePopupMenu();
    parent.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.GetSafeHmenu()), caption);
    sub.Detach();
    return parent.GetSubMenu(parent.GetMenuItemCount() - 1);
}

TEST(StripMenuText, Cases) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"&Open...\tCtrl+O", "Open..."},
        {"Save &As...", "Save As..."},
        {"Copy && Paste", "Copy  Paste"},
        {"&Print...\tCtrl+P \t", "Print..."},
        {"Next\tCtrl+F10", "Next\t10"},
        {"Exit\tAlt+F4", "Exit\tAlt+F4"},
        {"Plain", "Plain"},
        {"", ""},
        {"Ctrl+", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripMenuText(c.in), c.out) << c.in;
}

TEST(TranslateMenu, FileOpenIntoGerman) {
    CMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    CMenu* file = AddPopup(bar, "&File");
    file->AppendMenu(MF_STRING, 57601, "&Open...\tCtrl+O");
    file->AppendMenu(MF_SEPARATOR);

    EXPECT_EQ(TranslateMenu(&bar, 1), 0);
    EXPECT_EQ(Caption(&bar, 0), "Datei");
    CMenu* sub = bar.GetSubMenu(0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub, file);
    ASSERT_EQ(sub->GetMenuItemCount(), 2);
    EXPECT_EQ(Caption(sub, 0), "Öffnen");
    EXPECT_EQ(sub->GetMenuItemID(0), 57601u);
    EXPECT_EQ(Caption(sub, 1), "");
    EXPECT_EQ(sub->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
}

TEST(TranslateMenu, UnknownCaptionsAreCountedAndKept) {
    CMenu bar;
    bar.CreateMenu();
    CMenu* mystery = AddPopup(bar, "&Mystery");
    mystery->AppendMenu(MF_STRING, 1, "Copy");
    mystery->AppendMenu(MF_STRING, 2, "Neuer Text");          // German caption in an English menu
    mystery->AppendMenu(MF_STRING, 3, "Next pane\tCtrl+F6x"); // key name longer than one character
    bar.AppendMenu(MF_STRING, 4, "&Help");

    EXPECT_EQ(TranslateMenu(&bar, 3), 3);
    EXPECT_EQ(Caption(&bar, 0), "&Mystery");
    CMenu* sub = bar.GetSubMenu(0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(Caption(sub, 0), GetLangStringEx(1000416, 3));
    EXPECT_EQ(Caption(sub, 1), "Neuer Text");
    EXPECT_EQ(Caption(sub, 2), "Next pane\tCtrl+F6x");
    EXPECT_EQ(Caption(&bar, 1), GetLangStringEx(1000536, 3));
    EXPECT_EQ(bar.GetMenuItemID(1), 4u);
}

TEST(TranslateMenu, LowestIdWinsAndEnglishTakesTheTableCase) {
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, 10, "CONFIGURE");
    popup.AppendMenu(MF_STRING, 11, "Calibration");
    EXPECT_EQ(TranslateMenu(&popup, 0), 0);
    EXPECT_EQ(Caption(&popup, 0), "Configure");
    EXPECT_EQ(Caption(&popup, 1), "calibration");

    EXPECT_EQ(TranslateMenu(&popup, 1), 0);
    EXPECT_EQ(Caption(&popup, 0), "Configure"); // 1000521, not the German text of 1000718
    EXPECT_EQ(Caption(&popup, 1), "Kalibrierung");
}

TEST(TranslateMenu, NestedPopupsAndItemStateSurvive) {
    CMenu bar;
    bar.CreateMenu();
    CMenu* view = AddPopup(bar, "&View");
    CMenu* inner = AddPopup(*view, "Toolbar");
    inner->AppendMenu(MF_STRING | MF_CHECKED, 20, "Legend");
    inner->AppendMenu(MF_STRING | MF_GRAYED, 21, "Status Bar");

    EXPECT_EQ(TranslateMenu(&bar, 4), 0);
    EXPECT_EQ(Caption(&bar, 0), GetLangStringEx(1000522, 4));
    ASSERT_EQ(bar.GetSubMenu(0), view);
    EXPECT_EQ(Caption(view, 0), GetLangStringEx(1000523, 4));
    ASSERT_EQ(view->GetSubMenu(0), inner);
    EXPECT_EQ(view->GetMenuItemID(0), kMenuPopupId);
    EXPECT_EQ(Caption(inner, 0), GetLangStringEx(1000525, 4));
    EXPECT_EQ(inner->GetMenuState(20, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(inner->GetMenuState(21, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);

    // A second pass finds the translated captions no more.
    EXPECT_EQ(TranslateMenu(&bar, 4), 4);
}

TEST(TranslateMenu, NoMenu) {
    EXPECT_EQ(TranslateMenu(nullptr, 1), 0);
}

} // namespace
