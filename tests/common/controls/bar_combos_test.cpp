// Status-bar and tool-bar combo boxes and the combo tool bar.
#include "common/controls/combo_tool_bar.h"
#include "common/controls/status_bar_combo.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/message_box.h"
#include "tests/common/controls/controls_env.h"

using BarCombos = ControlsTest;

TEST_F(BarCombos, StatusBarComboTakesItsPaneAndTheBarsFont) {
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(&m_parent));
    const UINT panes[] = {ID_SEPARATOR, 301, 302};
    bar.SetIndicators(panes, 3);
    bar.SetPaneInfo(1, 301, SBPS_NORMAL, 120);
    bar.SetPaneText(1, "old text");
    CStatusBarCombo combo;
    ASSERT_TRUE(combo.CreateInPane(&bar, 301, WS_VISIBLE | WS_BORDER | CBS_DROPDOWNLIST));
    EXPECT_STREQ(bar.GetPaneText(1), "") << "the pane's text is cleared";
    CRect pane, wr;
    bar.GetItemRect(1, &pane);
    combo.GetWindowRect(&wr);
    bar.ScreenToClient(&wr);
    EXPECT_EQ(wr.left, pane.left);
    EXPECT_EQ(wr.Width(), 120);
    EXPECT_EQ(combo.GetDlgCtrlID(), 301);
    EXPECT_EQ(combo.SendMessage(WM_GETFONT), bar.SendMessage(WM_GETFONT));
    // After a resize of the frame the box goes back over its pane.
    combo.MoveWindow(0, 0, 10, 10);
    RepositionInStatusPane(&combo);
    combo.GetWindowRect(&wr);
    bar.ScreenToClient(&wr);
    EXPECT_EQ(wr.left, pane.left);
    EXPECT_EQ(wr.Width(), pane.Width());
    RepositionInStatusPane(nullptr);
}

TEST_F(BarCombos, PaneWithoutRoomGivesAStripBesideTheBar) {
    CWnd tiny;
    ASSERT_TRUE(tiny.CreateEx(0, nullptr, "tiny", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr));
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(&tiny));
    const UINT panes[] = {ID_SEPARATOR, 301};
    bar.SetIndicators(panes, 2);
    CRect r;
    EXPECT_FALSE(GetStatusPaneRect(&bar, 301, &r));
    CRect b;
    bar.GetWindowRect(&b);
    EXPECT_EQ(r.left, b.right + 1);
    EXPECT_EQ(r.right, b.right + 2);
    tiny.DestroyWindow();
}

TEST_F(BarCombos, DropDownListHeightFollowsItemsAndScreenRoom) {
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(&m_parent));
    const UINT panes[] = {ID_SEPARATOR, 301};
    bar.SetIndicators(panes, 2);
    CStatusBarCombo combo;
    ASSERT_TRUE(combo.CreateInPane(&bar, 301, WS_VISIBLE | CBS_DROPDOWNLIST));
    int h = static_cast<int>(combo.SendMessage(CB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(h, 0);
    // With fewer than two items the list is (2 + 2) items high. The box itself stays one line high;
    // the height it is given is its dropped list's.
    m_parent.SendMessage(WM_COMMAND, MAKEWPARAM(301, CBN_DROPDOWN),
                         reinterpret_cast<LPARAM>(combo.GetSafeHwnd()));
    auto dropped = [&combo] {
        CRect r;
        combo.SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    };
    CRect wr;
    combo.GetWindowRect(&wr);
    EXPECT_EQ(dropped().Height(), 4 * h);
    EXPECT_LT(wr.Height(), 4 * h);
    // Near the bottom of the screen, with 100 items: as many whole items as fit above or below.
    for (int i = 0; i < 100; ++i)
        combo.AddString("item");
    int screen = GetSystemMetrics(SM_CYSCREEN);
    m_parent.MoveWindow(0, screen - 200, 640, 180);
    combo.MoveWindow(0, 0, 120, 20);
    combo.GetWindowRect(&wr);
    m_parent.SendMessage(WM_COMMAND, MAKEWPARAM(301, CBN_DROPDOWN),
                         reinterpret_cast<LPARAM>(combo.GetSafeHwnd()));
    CRect after = dropped();
    int lines = std::max(static_cast<int>(wr.top) / h, (screen - static_cast<int>(wr.bottom)) / h);
    EXPECT_EQ(after.Height(), std::min(lines * h, 102 * h));
    EXPECT_EQ(after.top, wr.top) << "the box does not move";
}

TEST_F(BarCombos, ToolBarComboFontAndHistory) {
    CToolBarCombo box;
    EXPECT_EQ(box.m_nMaxItems, 10);
    EXPECT_EQ(box.m_lfHeight, -10);
    EXPECT_EQ(box.m_lfWeight, 400);
    EXPECT_STREQ(box.m_strFaceName, "MS Sans Serif");
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{0, 0, 80, 130}, &m_parent, 5));
    ASSERT_NE(box.m_font.GetSafeHandle(), nullptr);
    LOGFONT lf;
    box.m_font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -10);
    EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(box.AddToHistory(""), -1);
    EXPECT_EQ(box.GetCount(), 0);
    for (int i = 0; i < 10; ++i) {
        CString s;
        s.Format("%d Hz", 100 * (i + 1));
        EXPECT_EQ(box.AddToHistory(s), i);
    }
    // A known text moves to the end.
    EXPECT_EQ(box.AddToHistory("300 hz"), 9);
    CString t;
    box.GetLBText(9, t);
    EXPECT_STREQ(t, "300 hz");
    EXPECT_EQ(box.GetCount(), 10);
    // Full: the oldest entry goes, the newest stays.
    EXPECT_EQ(box.AddToHistory("2 kHz"), 9);
    EXPECT_EQ(box.GetCount(), 10);
    box.GetLBText(0, t);
    EXPECT_STREQ(t, "200 Hz");
    box.GetLBText(8, t);
    EXPECT_STREQ(t, "300 hz");
    box.GetLBText(9, t);
    EXPECT_STREQ(t, "2 kHz");
}

namespace {
class View : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> got;
    LRESULT OnNotifyMsg(WPARAM w, LPARAM l) {
        got.emplace_back(w, l);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(View, CWnd)
ON_MESSAGE(0x40C, OnNotifyMsg)
END_MESSAGE_MAP()
} // namespace

TEST_F(BarCombos, ComboToolBarPlacesItsBoxAndForwardsChoices) {
    CComboToolBar bar;
    ASSERT_TRUE(bar.Create(&m_parent));
    const UINT buttons[] = {33006, 33007, ID_SEPARATOR, 33008};
    bar.SetButtons(buttons, 4);
    ASSERT_TRUE(bar.CreateCombo(&bar.m_combo1, 0, 33006, 50, 130));
    bar.m_nNotifyMsg = 1036;
    EXPECT_EQ(bar.m_nComboId, 33006u);
    EXPECT_EQ(bar.GetButtonStyle(0), TBBS_SEPARATOR);
    CRect r;
    bar.m_combo1.GetWindowRect(&r);
    bar.ScreenToClient(&r);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.Width(), 50);
    EXPECT_EQ(bar.m_combo2.GetSafeHwnd(), nullptr) << "the second box has no window";
    bar.m_combo1.AddToHistory("1 kHz");
    bar.m_combo1.SetCurSel(0);

    View view;
    ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    LPARAM box = reinterpret_cast<LPARAM>(bar.m_combo1.GetSafeHwnd());
    // No open document: nothing is sent.
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(33006, CBN_SELENDOK), box);
    EXPECT_TRUE(view.got.empty());
    CComboToolBar::SetViewFinder([&view]() -> CWnd* { return &view; });
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(33007, CBN_SELENDOK), box);
    EXPECT_TRUE(view.got.empty()) << "another control id";
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(33006, CBN_SELENDOK), box);
    ASSERT_EQ(view.got.size(), 1u);
    EXPECT_EQ(view.got[0].first, reinterpret_cast<WPARAM>(bar.m_combo1.GetSafeHwnd()));
    EXPECT_EQ(view.got[0].second, 0);

    // Enter in the box: a message box with the box's number and text.
    std::vector<CString> shown;
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        shown.push_back(r.text);
        return IDOK;
    });
    bar.SendMessage(WM_COMMAND, IDOK, 0);
    SetMessageBoxResponder(old);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_STREQ(shown[0], "Command from ComboBox[1]: 1 kHz");
    CComboToolBar::SetViewFinder(nullptr);

    // The bar as it shows: the face with the box in place of the first button.
    m_parent.UpdateWindow();
    bar.SendMessage(WM_PAINT);
    CImageFile img;
    ASSERT_TRUE(img.CreateFromHBITMAP(GetWindowSurface(bar)));
    EXPECT_EQ(img.GetPixelColor(100, 5), GetSysColor(COLOR_BTNFACE));
    ASSERT_TRUE(img.Save((TestTmpDir() + "/combo_tool_bar.png").c_str(), IMAGE_FORMAT_PNG));
    view.DestroyWindow();
}
