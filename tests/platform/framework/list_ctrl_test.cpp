#include "platform/framework/list_ctrl.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/system/key_state.h"

namespace {

// A parent that answers the texts of a virtual list and records notifications.
class ListOwner : public CWnd {
public:
    std::vector<int> codes;
    int indentRow = -1;
    LRESULT beginAnswer = 0;
    std::string endText;
    bool endCancelled = false;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        codes.push_back(static_cast<int>(hdr->code));
        auto* di = reinterpret_cast<NMLVDISPINFO*>(lParam);
        switch (static_cast<int>(hdr->code)) {
        case LVN_GETDISPINFO:
            if (di->item.mask & LVIF_INDENT)
                indentRow = di->item.iItem;
            if (di->item.mask & LVIF_TEXT)
                snprintf(di->item.pszText, static_cast<size_t>(di->item.cchTextMax), "r%dc%d", di->item.iItem,
                         di->item.iSubItem);
            *pResult = 0;
            return TRUE;
        case LVN_BEGINLABELEDIT:
            *pResult = beginAnswer;
            return TRUE;
        case LVN_ENDLABELEDIT:
            endCancelled = di->item.pszText == nullptr;
            endText = di->item.pszText ? di->item.pszText : "";
            *pResult = 0;
            return TRUE;
        default:
            return CWnd::OnNotify(wParam, lParam, pResult);
        }
    }
};

} // namespace

TEST(ListCtrl, VirtualListAsksItsParentForTexts) {
    ListOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr));
    CListCtrl list;
    ASSERT_TRUE(
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, RECT{0, 0, 300, 200}, &owner, 7));
    list.InsertColumn(0, "A", LVCFMT_RIGHT, 80);
    list.InsertColumn(1, "B", LVCFMT_RIGHT, 60);
    list.SetItemCount(5);
    EXPECT_EQ(list.GetItemCount(), 5);
    EXPECT_STREQ(list.GetItemText(3, 1), "r3c1");
    EXPECT_EQ(list.GetColumnWidth(1), 60);
    LVCOLUMN c{};
    char title[16];
    c.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
    c.pszText = title;
    c.cchTextMax = sizeof title;
    ASSERT_TRUE(list.GetColumn(0, &c));
    EXPECT_STREQ(title, "A");
    EXPECT_EQ(c.fmt, LVCFMT_RIGHT);
    EXPECT_FALSE(list.GetColumn(2, &c)) << "no third column";
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetItemState(2, LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    RECT r;
    ASSERT_TRUE(list.GetItemRect(1, &r, LVIR_LABEL));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 80);
    EXPECT_EQ(r.bottom - r.top, list.GetRowHeight());
    list.DestroyWindow();
    owner.DestroyWindow();
}

TEST(ListCtrl, LabelEditorNotifiesBeginAndEnd) {
    ListOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr));
    CListCtrl list;
    ASSERT_TRUE(
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS, RECT{0, 0, 300, 200}, &owner, 8));
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    list.InsertItem(0, "first");
    list.InsertItem(1, "second");
    list.SetItemText(1, 1, "sub");
    EXPECT_STREQ(list.GetItemText(1, 0), "second");
    EXPECT_STREQ(list.GetItemText(1, 1), "sub");
    owner.beginAnswer = 1;
    EXPECT_EQ(list.EditLabel(1), nullptr) << "the parent refused";
    owner.beginAnswer = 0;
    CEdit* edit = list.EditLabel(1);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(list.GetEditControl(), edit);
    reinterpret_cast<CWnd*>(edit)->SetWindowText("renamed");
    list.EndEditLabel(FALSE);
    EXPECT_EQ(owner.endText, "renamed");
    EXPECT_FALSE(owner.endCancelled);
    EXPECT_EQ(list.GetEditControl(), nullptr);
    ASSERT_NE(list.EditLabel(0), nullptr);
    list.EndEditLabel(TRUE);
    EXPECT_TRUE(owner.endCancelled);
    list.DestroyWindow();
    owner.DestroyWindow();
}

TEST(ListCtrl, AClickSelectsTheRowAndTellsTheParent) {
    ListOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 300, 200}, &owner, 7));
    list.InsertColumn(0, "Band", LVCFMT_LEFT, 80);
    for (const char* t : {"63 Hz", "125 Hz", "250 Hz"})
        list.InsertItem(list.GetItemCount(), t);
    RECT row1, row2;
    ASSERT_TRUE(list.GetItemRect(1, &row1, LVIR_BOUNDS));
    ASSERT_TRUE(list.GetItemRect(2, &row2, LVIR_BOUNDS));
    auto click = [&](UINT msg, const RECT& r, WPARAM keys) {
        owner.codes.clear();
        list.SendMessage(msg, keys, MAKELPARAM(5, (r.top + r.bottom) / 2));
    };
    auto selected = [&] {
        std::vector<int> rows;
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItemState(i, LVIS_SELECTED))
                rows.push_back(i);
        return rows;
    };
    click(WM_LBUTTONDOWN, row1, MK_LBUTTON);
    EXPECT_EQ(selected(), (std::vector<int>{1}));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 1);
    EXPECT_EQ(owner.codes, (std::vector<int>{LVN_ITEMCHANGED, NM_CLICK}));
    // Another row: the first one is left, the new one taken.
    click(WM_LBUTTONDOWN, row2, MK_LBUTTON);
    EXPECT_EQ(selected(), (std::vector<int>{2}));
    EXPECT_EQ(owner.codes, (std::vector<int>{LVN_ITEMCHANGED, LVN_ITEMCHANGED, NM_CLICK}));
    // With Ctrl the row is added, and taken away again.
    click(WM_LBUTTONDOWN, row1, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2}));
    click(WM_LBUTTONDOWN, row1, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(selected(), (std::vector<int>{2}));
    // A double click reports itself; a click below the rows selects nothing and says so.
    click(WM_LBUTTONDBLCLK, row2, MK_LBUTTON);
    EXPECT_EQ(owner.codes, (std::vector<int>{NM_DBLCLK}));
    RECT below{0, 150, 300, 160};
    click(WM_LBUTTONDOWN, below, MK_LBUTTON);
    EXPECT_EQ(owner.codes, (std::vector<int>{NM_CLICK}));
    EXPECT_EQ(selected(), (std::vector<int>{2}));
    owner.DestroyWindow();
}

namespace {

// An owner-drawn list that notes the rows it was asked to draw, with their tops.
class DrawnList : public CListCtrl {
public:
    std::vector<std::pair<int, int>> drawn;
    void DrawItem(LPDRAWITEMSTRUCT d) override {
        drawn.emplace_back(static_cast<int>(d->itemID), static_cast<int>(d->rcItem.top));
    }
};

} // namespace

TEST(ListCtrl, AScrolledListDrawsHitsAndPlacesItsRowsFromItsTopRow) {
    ListOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, nullptr));
    DrawnList list;
    const int header = 20, row = list.GetRowHeight();
    // Ten whole rows below the header, fifty rows in all.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED,
                            RECT{0, 0, 300, header + 10 * row}, &owner, 7));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 80);
    list.SetItemCount(50);
    EXPECT_EQ(list.GetCountPerPage(), 10);
    EXPECT_EQ(list.GetTopIndex(), 0);
    const struct {
        UINT code;
        int pos;
        int top;
    } scrolls[] = {
        {SB_THUMBPOSITION, 20, 20}, {SB_LINEDOWN, 0, 21},       {SB_PAGEUP, 0, 11},    {SB_BOTTOM, 0, 40},
        {SB_LINEDOWN, 0, 40},       {SB_PAGEDOWN, 0, 40},       {SB_THUMBTRACK, 3, 3}, {SB_TOP, 0, 0},
        {SB_LINEUP, 0, 0},          {SB_THUMBPOSITION, 99, 40},
    };
    for (const auto& s : scrolls) {
        list.SendMessage(WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(s.code), static_cast<WORD>(s.pos)), 0);
        EXPECT_EQ(list.GetTopIndex(), s.top) << "code " << s.code << " pos " << s.pos;
    }
    // The wheel: three rows a notch, away from the user scrolls up.
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(120)), 0);
    EXPECT_EQ(list.GetTopIndex(), 37);
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), 0);
    EXPECT_EQ(list.GetTopIndex(), 40);
    list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 20), 0);

    // Drawn from the top row, the first at the header's foot.
    list.drawn.clear();
    list.Invalidate();
    list.UpdateWindow();
    ASSERT_FALSE(list.drawn.empty());
    EXPECT_EQ(list.drawn.front(), std::make_pair(20, header));
    EXPECT_EQ(list.drawn[2], std::make_pair(22, header + 2 * row));
    EXPECT_LE(list.drawn.back().first, 30);
    RECT r;
    ASSERT_TRUE(list.GetItemRect(22, &r, LVIR_BOUNDS));
    EXPECT_EQ(r.top, header + 2 * row);
    // A click on the third row shown selects row 22.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, header + 2 * row + 5));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 22);
    // Fewer rows than a page: the list goes back to its first row, and stays there.
    list.SetItemCount(5);
    EXPECT_EQ(list.GetTopIndex(), 0);
    list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(list.GetTopIndex(), 0);
    list.DestroyWindow();
    owner.DestroyWindow();
}

TEST(ListCtrl, KeysMoveTheFocusedRowAndKeepItInSight) {
    ListOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, nullptr));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA,
                            RECT{0, 0, 300, 20 + 10 * list.GetRowHeight()}, &owner, 7));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 80);
    list.SetItemCount(50);
    const struct {
        UINT key;
        int row;
        int top;
    } steps[] = {
        {VK_DOWN, 0, 0}, // nothing focused yet: the first row
        {VK_DOWN, 1, 0},   {VK_NEXT, 11, 2},   {VK_UP, 10, 2},  {VK_END, 49, 40},
        {VK_DOWN, 49, 40}, {VK_PRIOR, 39, 39}, {VK_HOME, 0, 0}, {VK_UP, 0, 0},
    };
    for (const auto& st : steps) {
        owner.codes.clear();
        list.SendMessage(WM_KEYDOWN, st.key, 1);
        EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), st.row) << "key " << st.key;
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), st.row);
        EXPECT_EQ(list.GetSelectedCount(), 1u);
        EXPECT_EQ(list.GetTopIndex(), st.top) << "key " << st.key;
    }
    // The parent hears the change of the rows' states.
    list.SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(owner.codes, (std::vector<int>{LVN_ITEMCHANGED, LVN_ITEMCHANGED}));
    list.DestroyWindow();
    owner.DestroyWindow();
}
