#include "platform/framework/list_ctrl.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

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
