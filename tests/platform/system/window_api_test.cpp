#include "platform/system/window_api.h"

#include <gtest/gtest.h>

#include <climits>

TEST(AdjustWindowRect, HeadlessWindowsHaveNoFrame) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "QvxFramelessTest";
    RegisterClass(&wc);
    const DWORD styles[] = {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_OVERLAPPEDWINDOW,
                            WS_POPUP | WS_THICKFRAME};
    for (DWORD style : styles) {
        HWND w = CreateWindowEx(WS_EX_DLGMODALFRAME, "QvxFramelessTest", "frame", style, 10, 20, 100, 200,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        RECT client, window;
        GetClientRect(w, &client);
        ClientToScreen(w, reinterpret_cast<POINT*>(&client.left));
        ClientToScreen(w, reinterpret_cast<POINT*>(&client.right));
        EXPECT_TRUE(AdjustWindowRectEx(&client, style, TRUE, WS_EX_DLGMODALFRAME));
        GetWindowRect(w, &window);
        EXPECT_EQ(client.left, window.left);
        EXPECT_EQ(client.top, window.top);
        EXPECT_EQ(client.right, window.right);
        EXPECT_EQ(client.bottom, window.bottom);
        DestroyWindow(w);
    }
    EXPECT_FALSE(AdjustWindowRect(nullptr, WS_POPUP, FALSE));
}

TEST(SetWindowPos, PositionsAndSizesStayInSixteenBits) {
    // Extreme values (a damaged layout file) are kept at the 16-bit limits, so that the window's right
    // and bottom edges are the sums of what it keeps.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "QvxLimitsTest";
    RegisterClass(&wc);
    HWND w = CreateWindowEx(0, "QvxLimitsTest", "limits", WS_POPUP, INT_MAX, INT_MIN + 1, INT_MAX, INT_MAX,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 32767);
    EXPECT_EQ(r.top, -32768);
    EXPECT_EQ(r.right, 65534);
    EXPECT_EQ(r.bottom, -1);
    EXPECT_TRUE(MoveWindow(w, INT_MAX, INT_MAX, INT_MAX, INT_MAX, FALSE));
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 32767);
    EXPECT_EQ(r.top, 32767);
    EXPECT_EQ(r.right, 65534);
    EXPECT_EQ(r.bottom, 65534);
    // A move keeps the size and a resize keeps the place, both within the limits.
    EXPECT_TRUE(SetWindowPos(w, nullptr, INT_MIN, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, -32768);
    EXPECT_EQ(r.right, -1);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.bottom, 32772);
    DestroyWindow(w);
}
