#include "platform/framework/wnd.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

constexpr UINT ID_FIRST = 100, ID_SECOND = 101, ID_RANGE_LO = 200, ID_RANGE_HI = 209, ID_NOHANDLER = 300;

class BaseTarget : public CWnd {
public:
    std::vector<std::string> log;
    afx_msg void OnFirst() { log.push_back("base first"); }
    afx_msg void OnSecond() { log.push_back("base second"); }
    afx_msg BOOL OnSecondEx(UINT) { return FALSE; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseTarget, CWnd)
ON_COMMAND(ID_FIRST, OnFirst)
ON_COMMAND(ID_SECOND, OnSecond)
END_MESSAGE_MAP()

class DerivedTarget : public BaseTarget {
public:
    BOOL enableFirst = TRUE;
    int sizes = 0;
    int lastCx = 0, lastCy = 0;
    bool destroyed = false;
    bool* postNcDestroy = nullptr;

    afx_msg void OnFirst() { log.push_back("derived first"); }
    afx_msg BOOL OnSecondDeclines(UINT) {
        log.push_back("derived declines");
        return FALSE;
    }
    afx_msg void OnRange(UINT id) { log.push_back("range " + std::to_string(id)); }
    afx_msg void OnUpdateFirst(CCmdUI* ui) { ui->Enable(enableFirst); }
    afx_msg void OnSize(UINT, int cx, int cy) {
        ++sizes;
        lastCx = cx;
        lastCy = cy;
    }
    afx_msg void OnDestroy() { destroyed = true; }
    void PostNcDestroy() override {
        if (postNcDestroy)
            *postNcDestroy = true;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedTarget, BaseTarget)
ON_COMMAND(ID_FIRST, OnFirst)
ON_COMMAND_EX(ID_SECOND, OnSecondDeclines)
ON_COMMAND_RANGE(ID_RANGE_LO, ID_RANGE_HI, OnRange)
ON_UPDATE_COMMAND_UI(ID_FIRST, OnUpdateFirst)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

// A control class that takes its own click first.
class SelfClickingChild : public CWnd {
public:
    int clicks = 0;
    BOOL passOn = FALSE;
    afx_msg void OnClicked() { ++clicks; }
    afx_msg BOOL OnClickedEx() {
        ++clicks;
        return !passOn;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(SelfClickingChild, CWnd)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClickedEx)
END_MESSAGE_MAP()

class ClickParent : public CWnd {
public:
    int clicks = 0;
    afx_msg void OnChildClicked() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ClickParent, CWnd)
ON_BN_CLICKED(ID_FIRST, OnChildClicked)
END_MESSAGE_MAP()

WPARAM Cmd(UINT id, int code = 0) {
    return MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code));
}

} // namespace

TEST(MessageMap, DerivedEntriesWinAndDecliningHandlersPassOnToTheBase) {
    DerivedTarget t;
    ASSERT_TRUE(t.CreateEx(0, nullptr, "cmd", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    t.SendMessage(WM_COMMAND, Cmd(ID_FIRST));
    t.SendMessage(WM_COMMAND, Cmd(ID_SECOND));
    t.SendMessage(WM_COMMAND, Cmd(ID_RANGE_LO + 3));
    t.SendMessage(WM_COMMAND, Cmd(ID_RANGE_HI + 1)); // no handler: nothing happens
    EXPECT_EQ(t.log,
              (std::vector<std::string>{"derived first", "derived declines", "base second", "range 203"}));
}

TEST(MessageMap, ACommandWhoseUpdateHandlerDisablesItIsNotRun) {
    DerivedTarget t;
    ASSERT_TRUE(t.CreateEx(0, nullptr, "disabled", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    t.enableFirst = FALSE;
    t.SendMessage(WM_COMMAND, Cmd(ID_FIRST));
    t.SendMessage(WM_COMMAND, Cmd(ID_FIRST, 1)); // an accelerator: the same check
    EXPECT_TRUE(t.log.empty());
    t.enableFirst = TRUE;
    t.SendMessage(WM_COMMAND, Cmd(ID_FIRST));
    t.SendMessage(WM_COMMAND, Cmd(ID_RANGE_LO)); // no update handler: runs
    EXPECT_EQ(t.log, (std::vector<std::string>{"derived first", "range 200"}));
}

TEST(MessageMap, UpdateQueriesReachTheHandlerOrDisableWithoutOne) {
    DerivedTarget t;
    ASSERT_TRUE(t.CreateEx(0, nullptr, "ui", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    struct Recorder : CCmdUI {
        int enabled = -1;
        void Enable(BOOL on) override {
            m_bEnableChanged = TRUE;
            enabled = on ? 1 : 0;
        }
    };
    Recorder first;
    first.m_nID = ID_FIRST;
    t.enableFirst = FALSE;
    EXPECT_TRUE(first.DoUpdate(&t, TRUE));
    EXPECT_EQ(first.enabled, 0);
    Recorder withCommandOnly; // a command handler but no update handler: stays enabled
    withCommandOnly.m_nID = ID_RANGE_LO;
    EXPECT_FALSE(withCommandOnly.DoUpdate(&t, TRUE));
    EXPECT_EQ(withCommandOnly.enabled, 1);
    Recorder none;
    none.m_nID = ID_NOHANDLER;
    EXPECT_FALSE(none.DoUpdate(&t, TRUE));
    EXPECT_EQ(none.enabled, 0);
    Recorder untouched;
    untouched.m_nID = ID_NOHANDLER;
    untouched.DoUpdate(&t, FALSE);
    EXPECT_EQ(untouched.enabled, -1);
}

TEST(MessageMap, ReflectedNotificationReachesTheParentOnlyWhenTheControlPassesItOn) {
    ClickParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED, 0, 0, 200, 200, nullptr, nullptr));
    SelfClickingChild child;
    ASSERT_TRUE(child.Create(nullptr, "child", WS_VISIBLE, RECT{1, 2, 51, 22}, &parent, ID_FIRST));
    parent.SendMessage(WM_COMMAND, Cmd(ID_FIRST, BN_CLICKED), reinterpret_cast<LPARAM>(child.m_hWnd));
    EXPECT_EQ(child.clicks, 1);
    EXPECT_EQ(parent.clicks, 0);
    child.passOn = TRUE;
    parent.SendMessage(WM_COMMAND, Cmd(ID_FIRST, BN_CLICKED), reinterpret_cast<LPARAM>(child.m_hWnd));
    EXPECT_EQ(child.clicks, 2);
    EXPECT_EQ(parent.clicks, 1);
}

TEST(Wnd, ChildrenIdsTitlesAndGeometry) {
    DerivedTarget top;
    ASSERT_TRUE(
        top.CreateEx(0, nullptr, "Wnd test top", WS_OVERLAPPEDWINDOW, 100, 50, 400, 300, nullptr, nullptr));
    CWnd a, b;
    ASSERT_TRUE(a.Create(nullptr, "a", WS_VISIBLE, RECT{10, 20, 110, 70}, &top, 11));
    ASSERT_TRUE(b.Create(nullptr, "b", 0, RECT{0, 0, 5, 5}, &top, 12));
    EXPECT_EQ(top.GetDlgItem(11), &a);
    EXPECT_EQ(top.GetDlgItem(12), &b);
    EXPECT_EQ(top.GetDlgItem(13), nullptr);
    EXPECT_EQ(a.GetParent(), &top);
    EXPECT_EQ(a.GetDlgCtrlID(), 11);
    EXPECT_EQ(top.GetWindow(GW_CHILD), &a);
    EXPECT_EQ(a.GetWindow(GW_HWNDNEXT), &b);
    EXPECT_TRUE(top.IsChild(&b));

    CString title;
    top.SetWindowText("Renamed top");
    top.GetWindowText(title);
    EXPECT_STREQ(title, "Renamed top");
    EXPECT_EQ(CWnd::FindWindow(nullptr, "Renamed top"), &top);
    EXPECT_EQ(CWnd::FindWindow(nullptr, "Wnd test top"), nullptr);
    EXPECT_EQ(CWnd::FindWindow(nullptr, "a"), nullptr); // children are not top-level windows

    RECT r{};
    a.GetWindowRect(&r);
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.top, 70);
    EXPECT_EQ(r.right - r.left, 100);
    a.GetClientRect(&r);
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(r.bottom, 50);
    POINT p{0, 0};
    a.ClientToScreen(&p);
    EXPECT_EQ(p.x, 110);
    EXPECT_EQ(p.y, 70);

    top.MoveWindow(0, 0, 640, 480);
    EXPECT_EQ(top.sizes, 1);
    EXPECT_EQ(top.lastCx, 640);
    EXPECT_EQ(top.lastCy, 480);
    top.MoveWindow(5, 5, 640, 480); // moved, not sized
    EXPECT_EQ(top.sizes, 1);

    EXPECT_FALSE(top.IsWindowVisible());
    EXPECT_FALSE(a.IsWindowVisible()); // a visible child of a hidden window is not visible
    top.ShowWindow(SW_SHOW);
    EXPECT_TRUE(a.IsWindowVisible());
    EXPECT_FALSE(b.IsWindowVisible());
    EXPECT_TRUE(b.IsWindowEnabled());
    b.EnableWindow(FALSE);
    EXPECT_FALSE(b.IsWindowEnabled());
    EXPECT_TRUE(b.EnableWindow(TRUE)); // answers "was disabled"

    top.ShowWindow(SW_MAXIMIZE);
    EXPECT_TRUE(top.IsZoomed());
    EXPECT_EQ(top.lastCx, GetSystemMetrics(SM_CXSCREEN));
    WINDOWPLACEMENT wp{};
    top.GetWindowPlacement(&wp);
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(wp.rcNormalPosition.right - wp.rcNormalPosition.left, 640);
    top.ShowWindow(SW_RESTORE);
    EXPECT_EQ(top.lastCx, 640);
}

TEST(Wnd, DestroyTakesTheChildrenAlongAndCallsPostNcDestroy) {
    bool ncDestroyed = false;
    DerivedTarget top;
    top.postNcDestroy = &ncDestroyed;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "destroy", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, "child", 0, RECT{0, 0, 10, 10}, &top, 1));
    HWND hTop = top.m_hWnd, hChild = child.m_hWnd;
    CWnd* wrapper = CWnd::FromHandle(hChild);
    EXPECT_EQ(wrapper, &child);
    EXPECT_TRUE(top.DestroyWindow());
    EXPECT_TRUE(top.destroyed);
    EXPECT_TRUE(ncDestroyed);
    EXPECT_EQ(top.m_hWnd, nullptr);
    EXPECT_EQ(child.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(hTop));
    EXPECT_FALSE(IsWindow(hChild));
    EXPECT_FALSE(::PostMessage(hTop, WM_USER, 0, 0));
    EXPECT_EQ(::SendMessage(hTop, WM_USER, 0, 0), 0);
    EXPECT_EQ(CWnd::FromHandle(hTop), nullptr);
}

TEST(Wnd, WindowsWithoutAnObjectGetOneFromFromHandle) {
    EnsureFrameworkClasses();
    HWND top = CreateWindowEx(0, kFrameworkWindowClass, "raw", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_TRUE(top);
    EXPECT_EQ(CWnd::FromHandlePermanent(top), nullptr);
    CWnd* w = CWnd::FromHandle(top);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->m_hWnd, top);
    EXPECT_EQ(CWnd::FromHandle(top), w); // the same object until the window goes
    CString t;
    w->GetWindowText(t);
    EXPECT_STREQ(t, "raw");
    DestroyWindow(top); // frees the object
}

TEST(Wnd, FindWindowPrefersTheMostRecentOfEqualTitles) {
    CWnd first, second;
    ASSERT_TRUE(first.CreateEx(0, nullptr, "Same title", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr));
    ASSERT_TRUE(second.CreateEx(0, nullptr, "Same title", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr));
    EXPECT_EQ(CWnd::FindWindow(nullptr, "Same title"), &second);
    std::vector<HWND> order;
    EnumWindows(
        [](HWND h, LPARAM l) {
            char buf[64];
            GetWindowText(h, buf, sizeof buf);
            if (std::string(buf) == "Same title")
                reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&order));
    EXPECT_EQ(order, (std::vector<HWND>{second.m_hWnd, first.m_hWnd}));
    first.BringWindowToTop();
    EXPECT_EQ(CWnd::FindWindow(nullptr, "Same title"), &first);
}

TEST(Wnd, KeepsABigAndASmallIconAndSetIconAnswersTheOneItReplaces) {
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "icons", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    int a = 0, b = 0;
    HICON first = reinterpret_cast<HICON>(&a), second = reinterpret_cast<HICON>(&b);
    EXPECT_EQ(w.GetIcon(TRUE), nullptr);
    EXPECT_EQ(w.SetIcon(first, TRUE), nullptr);
    EXPECT_EQ(w.GetIcon(TRUE), first);
    EXPECT_EQ(w.GetIcon(FALSE), nullptr);
    EXPECT_EQ(w.SetIcon(second, FALSE), nullptr);
    EXPECT_EQ(w.SetIcon(second, TRUE), first);
    EXPECT_EQ(w.GetIcon(TRUE), second);
    EXPECT_EQ(w.GetIcon(FALSE), second);
    // A window without a handler for WM_QUERYDRAGICON answers none.
    EXPECT_EQ(w.SendMessage(WM_QUERYDRAGICON, 0, 0), 0);
    w.DestroyWindow();
}

TEST(CWnd, MoveWindowToARectangleWiderThanAnInt) {
    // A saved rectangle from INT_MIN to INT_MAX: its width does not fit an int; the window keeps the
    // 16-bit limits from its left edge.
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "wide", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    const RECT wide{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    w.MoveWindow(&wide, FALSE);
    CRect r;
    w.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(-32768, -32768, -1, -1));
    w.DestroyWindow();
}
