// The menu data model: items, pop-ups, captions and their ownership.
#include <gtest/gtest.h>

#include <functional>

#include "platform/framework/menu.h"
#include "platform/system/window_api.h" // both declare HMENU

namespace {

CString Caption(const CMenu& m, UINT item, UINT flags = MF_BYPOSITION) {
    CString s;
    m.GetMenuString(item, s, flags);
    return s;
}

HMENU NewPopup(const char* first) {
    CMenu m;
    m.CreatePopupMenu();
    m.AppendMenu(MF_STRING, 100, first);
    return m.Detach();
}

TEST(Menu, ItemsByPositionAndCommand) {
    CMenu m;
    ASSERT_TRUE(m.CreateMenu());
    EXPECT_FALSE(m.CreateMenu());
    EXPECT_TRUE(m.AppendMenu(MF_STRING, 1, "One"));
    EXPECT_TRUE(m.AppendMenu(MF_SEPARATOR));
    EXPECT_TRUE(m.AppendMenu(MF_STRING, 3, "Three"));
    EXPECT_TRUE(m.InsertMenu(1, MF_BYPOSITION | MF_STRING, 2, "Two"));
    EXPECT_TRUE(m.InsertMenu(3, MF_BYCOMMAND | MF_STRING, 4, "Before three"));
    EXPECT_FALSE(m.InsertMenu(99, MF_BYCOMMAND | MF_STRING, 5, "x"));
    ASSERT_EQ(m.GetMenuItemCount(), 5);
    const UINT ids[] = {1, 2, 0, 4, 3};
    const char* captions[] = {"One", "Two", "", "Before three", "Three"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m.GetMenuItemID(i), ids[i]);
        EXPECT_EQ(Caption(m, static_cast<UINT>(i)), captions[i]);
    }
    EXPECT_EQ(Caption(m, 3, MF_BYCOMMAND), "Three");
    EXPECT_EQ(Caption(m, 7), "");
    EXPECT_EQ(m.GetMenuItemID(5), 0u);
    EXPECT_EQ(m.GetMenuItemID(-1), 0u);

    EXPECT_TRUE(m.DeleteMenu(2, MF_BYPOSITION));
    EXPECT_TRUE(m.RemoveMenu(4, MF_BYCOMMAND));
    EXPECT_FALSE(m.RemoveMenu(4, MF_BYCOMMAND));
    EXPECT_EQ(m.GetMenuItemCount(), 3);
}

TEST(Menu, CaptionIntoABufferIsCutWhole) {
    CMenu m;
    m.CreateMenu();
    m.AppendMenu(MF_STRING, 1, "Öffnen");
    char buf[3];
    EXPECT_EQ(m.GetMenuString(0, buf, sizeof buf, MF_BYPOSITION), 2);
    EXPECT_STREQ(buf, "Ö");
    char one[2];
    EXPECT_EQ(m.GetMenuString(0, one, sizeof one, MF_BYPOSITION), 0);
    EXPECT_STREQ(one, "");
    char big[64];
    EXPECT_EQ(m.GetMenuString(0, big, sizeof big, MF_BYPOSITION), 7);
    EXPECT_STREQ(big, "Öffnen");
}

TEST(Menu, PopupsBelongToTheirParent) {
    CMenu bar;
    bar.CreateMenu();
    HMENU file = NewPopup("Open");
    ASSERT_TRUE(bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File"));
    // Already placed: it cannot be placed a second time, nor can a menu contain itself.
    EXPECT_FALSE(bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file), "Again"));
    EXPECT_FALSE(bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(bar.GetSafeHmenu()), "Self"));
    EXPECT_FALSE(bar.AppendMenu(MF_POPUP, 12345, "Bad handle"));
    EXPECT_EQ(bar.GetMenuItemCount(), 1);
    EXPECT_EQ(bar.GetMenuItemID(0), kMenuPopupId);
    EXPECT_EQ(static_cast<int>(bar.GetMenuItemID(0)), -1);
    CMenu* sub = bar.GetSubMenu(0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetSafeHmenu(), file);
    EXPECT_EQ(bar.GetSubMenu(0), sub);
    EXPECT_EQ(bar.GetSubMenu(1), nullptr);
    EXPECT_EQ(Caption(*sub, 0), "Open");
    // By command the search reaches into pop-ups.
    EXPECT_EQ(Caption(bar, 100, MF_BYCOMMAND), "Open");
    EXPECT_EQ(bar.GetMenuState(0, MF_BYPOSITION) >> 8, 1u);

    // A CMenu that still holds the pop-up does not destroy it.
    {
        CMenu holder;
        holder.Attach(file);
    }
    EXPECT_TRUE(IsMenu(file));
    bar.DestroyMenu();
    EXPECT_FALSE(IsMenu(file));
    EXPECT_EQ(bar.GetMenuItemCount(), -1);
}

TEST(Menu, ModifyKeepsOrReplacesThePopup) {
    CMenu bar;
    bar.CreateMenu();
    HMENU first = NewPopup("a");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(first), "First");
    EXPECT_TRUE(bar.ModifyMenu(0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(first), "Erste"));
    EXPECT_EQ(Caption(bar, 0), "Erste");
    EXPECT_TRUE(IsMenu(first));
    EXPECT_EQ(bar.GetSubMenu(0)->GetSafeHmenu(), first);

    HMENU second = NewPopup("b");
    EXPECT_TRUE(bar.ModifyMenu(0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(second), "Zweite"));
    EXPECT_FALSE(IsMenu(first));
    EXPECT_EQ(bar.GetSubMenu(0)->GetSafeHmenu(), second);

    EXPECT_TRUE(bar.ModifyMenu(0, MF_BYPOSITION | MF_STRING, 7, "Plain"));
    EXPECT_FALSE(IsMenu(second));
    EXPECT_EQ(bar.GetMenuItemID(0), 7u);
    EXPECT_EQ(bar.GetSubMenu(0), nullptr);
    EXPECT_FALSE(bar.ModifyMenu(3, MF_BYPOSITION | MF_STRING, 7, "none"));
    EXPECT_EQ(Caption(bar, 0), "Plain");
}

TEST(Menu, RemoveHandsThePopupBack) {
    CMenu bar;
    bar.CreateMenu();
    HMENU sub = NewPopup("x");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Sub");
    EXPECT_TRUE(bar.RemoveMenu(0, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub));
    CMenu again;
    ASSERT_TRUE(again.Attach(sub));
    EXPECT_EQ(Caption(again, 0), "x");
    EXPECT_TRUE(again.DestroyMenu());
    EXPECT_FALSE(IsMenu(sub));
}

TEST(Menu, CheckAndEnableAnswerThePreviousState) {
    CMenu m;
    m.CreateMenu();
    m.AppendMenu(MF_STRING, 5, "Item");
    EXPECT_EQ(m.CheckMenuItem(5, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(m.CheckMenuItem(5, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(m.EnableMenuItem(0, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(m.GetMenuState(5, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(m.EnableMenuItem(5, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(m.CheckMenuItem(6, MF_CHECKED), kMenuPopupId);
    EXPECT_EQ(m.GetMenuState(6, MF_BYCOMMAND), kMenuPopupId);
}

// A change anywhere in a menu's tree gives the tree a new count; a state set to what it was, a change
// in another menu and reading are no change.
TEST(Menu, EveryChangeOfATreeAndOnlyAChangeGivesItANewCount) {
    CMenu bar, other;
    bar.CreateMenu();
    other.CreateMenu();
    HMENU popup = NewPopup("first");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&File");
    bar.AppendMenu(MF_STRING, 7, "Seven");
    CMenu* sub = CMenu::FromHandle(popup);
    ASSERT_NE(sub, nullptr);
    const struct {
        const char* what;
        bool changes;
        std::function<void()> act;
    } steps[] = {
        {"check an item of the pop-up", true, [&] { sub->CheckMenuItem(100, MF_CHECKED); }},
        {"check it again", false, [&] { sub->CheckMenuItem(100, MF_CHECKED); }},
        {"grey an item of the bar", true, [&] { bar.EnableMenuItem(7, MF_GRAYED); }},
        {"grey it again", false, [&] { bar.EnableMenuItem(7, MF_GRAYED); }},
        {"read the bar", false, [&] { (void)bar.GetMenuState(7, MF_BYCOMMAND); }},
        {"change another menu", false, [&] { other.AppendMenu(MF_STRING, 8, "Eight"); }},
        {"new caption in the pop-up", true, [&] { sub->ModifyMenu(0, MF_BYPOSITION, 100, "renamed"); }},
        {"the same caption again", false, [&] { sub->ModifyMenu(0, MF_BYPOSITION, 100, "renamed"); }},
        {"the pop-up's title again", false,
         [&] { bar.ModifyMenu(0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&File"); }},
        {"a new title", true,
         [&] { bar.ModifyMenu(0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&Data"); }},
        {"append to the pop-up", true, [&] { sub->AppendMenu(MF_STRING, 101, "second"); }},
        {"delete from the bar", true, [&] { bar.DeleteMenu(7, MF_BYCOMMAND); }},
    };
    for (const auto& step : steps) {
        const unsigned before = MenuChangeCount(bar), pop = MenuChangeCount(popup);
        step.act();
        EXPECT_EQ(MenuChangeCount(bar) != before, step.changes) << step.what;
        EXPECT_EQ(MenuChangeCount(popup), MenuChangeCount(bar)) << step.what << ": one count for the tree";
        EXPECT_EQ(pop, before) << step.what;
    }
    // A menu made after a change never has that change's count, nor has a menu that is gone.
    const unsigned last = MenuChangeCount(bar);
    CMenu fresh;
    fresh.CreateMenu();
    EXPECT_GT(MenuChangeCount(fresh), last);
    HMENU gone = fresh.GetSafeHmenu();
    fresh.DestroyMenu();
    EXPECT_EQ(MenuChangeCount(gone), 0u);
}

TEST(Menu, WrapperThatDestroysItsOwnMenu) {
    HMENU h = NewPopup("y");
    CMenu* w = CMenu::FromHandle(h);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(CMenu::FromHandle(h), w);
    EXPECT_TRUE(w->DestroyMenu());
    EXPECT_FALSE(IsMenu(h));
    EXPECT_EQ(w->GetMenuItemCount(), -1);
    EXPECT_EQ(CMenu::FromHandle(h), nullptr);
    EXPECT_EQ(CMenu::FromHandle(nullptr), nullptr);
}

} // namespace

// Tracking a pop-up menu: the UI backend's pick goes to the owner as a command, or comes back with
// TPM_RETURNCMD; nothing reaches the owner for no pick or an item the menu does not offer.
#include <vector>

#include "platform/framework/headless_ui.h"
#include "platform/framework/wnd.h"

namespace {

class MenuOwner : public CWnd {
public:
    std::vector<UINT> commands;
    MenuOwner() {
        EXPECT_TRUE(CreateEx(0, nullptr, "owner", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr));
    }
    BOOL OnCommand(WPARAM w, LPARAM l) override {
        commands.push_back(LOWORD(w));
        return CWnd::OnCommand(w, l);
    }
};

struct PopupPick {
    PopupMenuResponder previous;
    explicit PopupPick(PopupMenuResponder r) : previous(SetPopupMenuResponder(std::move(r))) {}
    ~PopupPick() { SetPopupMenuResponder(previous); }
};

} // namespace

TEST(Menu, TrackPopupMenuSendsThePickedCommandToTheOwner) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 10, "Ten");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 11, "Eleven");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(NewPopup("Inner")), "Sub");
    MenuOwner owner;
    struct Case {
        UINT pick;
        UINT flags;
        BOOL result;
        std::vector<UINT> sent;
    };
    const Case cases[] = {
        {10, TPM_RIGHTBUTTON, TRUE, {10}}, {100, TPM_RIGHTBUTTON, TRUE, {100}}, // an item of a sub-menu
        {10, TPM_RETURNCMD, 10, {}},       {0, TPM_RIGHTBUTTON, FALSE, {}},     // closed without a pick
        {11, TPM_RIGHTBUTTON, FALSE, {}},                                       // greyed
        {55, TPM_RIGHTBUTTON, FALSE, {}},                                       // not in the menu
    };
    for (const Case& c : cases) {
        PopupMenuRequest seen;
        PopupPick pick([&](const PopupMenuRequest& r) {
            seen = r;
            return c.pick;
        });
        owner.commands.clear();
        EXPECT_EQ(menu.TrackPopupMenu(c.flags, 300, 200, &owner), c.result) << c.pick;
        EXPECT_EQ(owner.commands, c.sent) << c.pick;
        EXPECT_EQ(seen.menu, menu.GetSafeHmenu());
        EXPECT_EQ(seen.x, 300);
        EXPECT_EQ(seen.y, 200);
        EXPECT_EQ(seen.flags, c.flags);
        EXPECT_EQ(seen.owner, owner.GetSafeHwnd());
    }
}

TEST(Menu, TrackPopupMenuWithoutResponderPicksNothing) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 10, "Ten");
    MenuOwner owner;
    PopupPick none(nullptr);
    EXPECT_FALSE(menu.TrackPopupMenu(TPM_RIGHTBUTTON, 0, 0, &owner));
    EXPECT_TRUE(owner.commands.empty());
}
