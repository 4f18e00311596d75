#include "platform/system/window_api.h"

#include <gtest/gtest.h>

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
