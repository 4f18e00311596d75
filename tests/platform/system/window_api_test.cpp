#include "platform/system/window_api.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/system/messages.h"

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

namespace {

struct SizeSeen {
    int cx = -1, cy = -1;
};
SizeSeen g_sizeSeen;

LRESULT SizeProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_SIZE) {
        g_sizeSeen.cx = LOWORD(l);
        g_sizeSeen.cy = HIWORD(l);
    }
    return DefWindowProc(h, msg, w, l);
}

} // namespace

TEST(SetWindowFrame, TheClientAreaLiesInsideTheFrameAndTheWindowKeepsItsRectangle) {
    WNDCLASS wc{};
    wc.lpfnWndProc = SizeProc;
    wc.lpszClassName = "QvxFrameSizeTest";
    RegisterClass(&wc);
    HWND w = CreateWindowEx(0, "QvxFrameSizeTest", "framed", WS_OVERLAPPEDWINDOW, 100, 50, 300, 200, nullptr,
                            nullptr, nullptr, nullptr);
    HWND child = CreateWindowEx(0, "QvxFrameSizeTest", "child", WS_CHILD, 10, 20, 30, 40, w, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(child, nullptr);
    g_sizeSeen = SizeSeen{};
    // A border of 1, a title bar of 20 and a menu bar of 18.
    ASSERT_TRUE(SetWindowFrame(w, RECT{1, 38, 1, 1}));
    EXPECT_EQ(g_sizeSeen.cx, 298) << "the window was not told its client size";
    EXPECT_EQ(g_sizeSeen.cy, 161);
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(r.bottom, 250);
    GetClientRect(w, &r);
    EXPECT_EQ(r.right, 298);
    EXPECT_EQ(r.bottom, 161);
    POINT p{0, 0};
    ClientToScreen(w, &p);
    EXPECT_EQ(p.x, 101);
    EXPECT_EQ(p.y, 88);
    ScreenToClient(w, &p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    // Children are placed in the client area.
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 111);
    EXPECT_EQ(r.top, 108);
    // A move places the frame; a resize gives the client area what the frame leaves.
    g_sizeSeen = SizeSeen{};
    MoveWindow(w, 0, 0, 200, 100, FALSE);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(g_sizeSeen.cx, 198);
    EXPECT_EQ(g_sizeSeen.cy, 61);
    // A frame larger than the window leaves an empty client area; child windows take no frame.
    ASSERT_TRUE(SetWindowFrame(w, RECT{150, 150, 150, 150}));
    GetClientRect(w, &r);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.bottom, 0);
    EXPECT_FALSE(SetWindowFrame(child, RECT{1, 1, 1, 1}));
    DestroyWindow(w);
    // A window whose client area is given (a dialog's template) grows by its frame instead.
    HWND dlg = CreateWindowEx(0, "QvxFrameSizeTest", "dialog", WS_POPUP | WS_CAPTION, 10, 10, 200, 100,
                              nullptr, nullptr, nullptr, nullptr);
    g_sizeSeen = SizeSeen{};
    ASSERT_TRUE(SetWindowFrame(dlg, RECT{2, 24, 2, 2}, TRUE));
    GetWindowRect(dlg, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 214);
    EXPECT_EQ(r.bottom, 136);
    GetClientRect(dlg, &r);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.bottom, 100);
    EXPECT_EQ(g_sizeSeen.cx, -1) << "the client area kept its size";
    DestroyWindow(dlg);
}
