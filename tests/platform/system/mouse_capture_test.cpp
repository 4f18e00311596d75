#include "platform/system/mouse_capture.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/system/messages.h"
#include "platform/system/window_api.h"

namespace {

struct Lost {
    HWND window;
    HWND to;
};
std::vector<Lost> g_lost;

LRESULT CaptureProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_CAPTURECHANGED)
        g_lost.push_back(Lost{h, reinterpret_cast<HWND>(l)});
    return DefWindowProc(h, msg, w, l);
}

HWND Window() {
    static bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = CaptureProc;
        wc.lpszClassName = "QvxCaptureTest";
        return RegisterClass(&wc) != FALSE;
    }();
    (void)registered;
    return CreateWindow("QvxCaptureTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                        nullptr);
}

TEST(MouseCapture, OneHolderAtATimeAndTheOneBeforeHearsItLostIt) {
    g_lost.clear();
    HWND a = Window(), b = Window();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(GetCapture(), a);
    EXPECT_TRUE(g_lost.empty());
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_EQ(GetCapture(), b);
    ASSERT_EQ(g_lost.size(), 1u);
    EXPECT_EQ(g_lost[0].window, a);
    EXPECT_EQ(g_lost[0].to, b);
    EXPECT_EQ(SetCapture(b), b) << "taken again: nothing lost";
    EXPECT_EQ(g_lost.size(), 1u);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_EQ(g_lost.size(), 2u);
    EXPECT_EQ(g_lost[1].window, b);
    EXPECT_EQ(g_lost[1].to, nullptr);
    EXPECT_TRUE(ReleaseCapture()) << "without a holder";
    EXPECT_EQ(g_lost.size(), 2u);
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST(MouseCapture, AGoneHolderHoldsNothingAndNoWindowTakesNothing) {
    HWND a = Window();
    ASSERT_NE(a, nullptr);
    SetCapture(a);
    DestroyWindow(a);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(SetCapture(nullptr), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    ReleaseCapture();
}

} // namespace
