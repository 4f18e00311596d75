// Window DCs, the headless list view, tool bar and status bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/client_dc.h"
#include "platform/framework/list_ctrl.h"
#include "platform/framework/statusbar.h"
#include "platform/framework/toolbar.h"
#include "platform/graphics/image_file.h"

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

TEST(WindowDc, ClientDcDrawsIntoTheWindowsBackingBitmap) {
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "dc", WS_OVERLAPPED, 0, 0, 120, 80, nullptr, nullptr));
    {
        CClientDC dc(&top);
        ASSERT_NE(dc.GetSafeHdc(), nullptr);
        RECT r{10, 10, 30, 20};
        dc.FillSolidRect(&r, RGB(255, 0, 0));
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    }
    HBITMAP surface = GetWindowSurface(top);
    ASSERT_NE(surface, nullptr);
    CImageFile img;
    ASSERT_TRUE(img.CreateFromHBITMAP(surface));
    EXPECT_EQ(img.GetWidth(), 120);
    EXPECT_EQ(img.GetPixelColor(15, 15), RGB(255, 0, 0));
    EXPECT_EQ(img.GetPixelColor(40, 40), RGB(255, 255, 255));
    {
        CPaintDC paint(&top);
        EXPECT_EQ(paint.GetPixel(15, 15), RGB(255, 0, 0)) << "a paint DC sees the same pixels";
        EXPECT_EQ(paint.m_ps.rcPaint.right, 120);
    }
    top.DestroyWindow();
    EXPECT_EQ(GetWindowSurface(top.GetSafeHwnd()), nullptr);
}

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

TEST(ControlBars, ToolBarButtonsAndSeparators) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPED, 0, 0, 500, 300, nullptr, nullptr));
    CToolBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    const UINT ids[] = {100, ID_SEPARATOR, 101, 102};
    bar.SetButtons(ids, 4);
    EXPECT_EQ(bar.CommandToIndex(101), 2);
    RECT r;
    bar.GetItemRect(2, &r);
    EXPECT_EQ(r.left, CToolBar::BUTTON_WIDTH + CToolBar::SEPARATOR_WIDTH);
    bar.SetButtonInfo(0, 555, TBBS_SEPARATOR, 50);
    bar.GetItemRect(2, &r);
    EXPECT_EQ(r.left, 50 + CToolBar::SEPARATOR_WIDTH);
    bar.GetItemRect(0, &r);
    EXPECT_EQ(r.right - r.left, 50);
    EXPECT_EQ(bar.GetItemID(0), 555u);
    RECT wr;
    bar.GetWindowRect(&wr);
    EXPECT_EQ(wr.right - wr.left, 500);
    frame.DestroyWindow();
}

TEST(ControlBars, StatusBarPanesShareTheWidth) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPED, 0, 0, 500, 300, nullptr, nullptr));
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    const UINT ids[] = {ID_SEPARATOR, 201, 202};
    bar.SetIndicators(ids, 3);
    bar.SetPaneInfo(1, 201, SBPS_NORMAL, 80);
    RECT a, b, c;
    bar.GetItemRect(0, &a);
    bar.GetItemRect(1, &b);
    bar.GetItemRect(2, &c);
    EXPECT_EQ(b.right - b.left, 80);
    EXPECT_EQ(c.right - c.left, CStatusBar::DEFAULT_PANE_WIDTH);
    EXPECT_EQ(c.right, 500 - CStatusBar::PANE_GAP);
    EXPECT_EQ(a.right + CStatusBar::PANE_GAP, b.left);
    bar.SetPaneText(1, "48 kHz");
    EXPECT_STREQ(bar.GetPaneText(1), "48 kHz");
    EXPECT_EQ(bar.CommandToIndex(202), 2);
    EXPECT_EQ(bar.CommandToIndex(999), -1);
    EXPECT_NE(bar.SendMessage(WM_GETFONT), 0);
    frame.DestroyWindow();
}
