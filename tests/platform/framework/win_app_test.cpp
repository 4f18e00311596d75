// The application's message loop: keyboard messages pass the PreTranslateMessage of their window and
// of the windows above it before they are dispatched.
#include "platform/framework/win_app.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/framework/wnd.h"
#include "platform/system/messages.h"
#include "tests/support/scoped_config_home.h"

namespace {

// Notes what reaches it, swallows keys in PreTranslateMessage when told so.
class KeyWnd : public CWnd {
public:
    std::vector<UINT> pre, dispatched;
    UINT swallow = 0; // a key code
    BOOL PreTranslateMessage(MSG* m) override {
        pre.push_back(m->message);
        return m->message == WM_KEYUP && m->wParam == swallow;
    }
    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
        if (message == WM_KEYUP || message == WM_KEYDOWN || message == WM_TIMER)
            dispatched.push_back(message);
        return CWnd::WindowProc(message, w, l);
    }
};

class LoopApp : public CWinApp {
public:
    LoopApp() : CWinApp("LoopProbe") {}
    BOOL OnIdle(LONG) override {
        PostQuitMessage(0);
        return FALSE;
    }
};

} // namespace

TEST(WinApp, KeyboardMessagesPassPreTranslateUpTheParentChain) {
    ScopedConfigHome config;
    LoopApp app;
    KeyWnd parent, child;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr));
    ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD, 0, 0, 50, 50, parent.GetSafeHwnd(), nullptr));
    parent.swallow = 0x25; // the parent takes Left before the child sees it dispatched
    child.PostMessage(WM_KEYUP, 0x25, 0);
    child.PostMessage(WM_KEYUP, 0x27, 0);
    child.PostMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(child.pre, (std::vector<UINT>{WM_KEYUP, WM_KEYUP})); // timers do not pass
    EXPECT_EQ(parent.pre, (std::vector<UINT>{WM_KEYUP, WM_KEYUP}));
    EXPECT_EQ(child.dispatched, (std::vector<UINT>{WM_KEYUP, WM_TIMER})); // only Right was dispatched
}
