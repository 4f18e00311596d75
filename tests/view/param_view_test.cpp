// The big read-out window: its title, and its text drawn in its colour on its ground.
#include "view/param_view.h"

#include <gtest/gtest.h>

#include "platform/graphics/dc.h"
#include "platform/graphics/window_dc.h"

namespace {

// Pixels of a colour in the window's picture.
int CountColour(CWnd& wnd, COLORREF colour) {
    CRect client;
    wnd.GetClientRect(&client);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc.SelectObject(GetWindowSurface(wnd.GetSafeHwnd()));
    int n = 0;
    for (int y = 0; y < client.Height(); ++y)
        for (int x = 0; x < client.Width(); ++x)
            n += dc.GetPixel(x, y) == colour;
    dc.SelectObject(old);
    return n;
}

} // namespace

TEST(ParamView, ShowsItsTextInItsColourUnderItsTitle) {
    CParamView view;
    view.m_title = "Level";
    view.m_text = "88";
    view.m_colorFont = RGB(0, 255, 0);
    ASSERT_TRUE(view.Create(IDD_PARAM_VIEW_BIG));
    CString title;
    view.GetWindowText(title);
    EXPECT_EQ(title, "Level");
    view.MoveWindow(0, 0, 240, 120);
    view.SendMessage(WM_PAINT, 0, 0);
    const int text = CountColour(view, RGB(0, 255, 0));
    EXPECT_GT(text, 50);
    EXPECT_GT(CountColour(view, RGB(0, 0, 0)), text); // the black ground around the figures
    view.m_text = "";
    view.Invalidate();
    view.SendMessage(WM_PAINT, 0, 0);
    EXPECT_EQ(CountColour(view, RGB(0, 255, 0)), 0);
    view.DestroyWindow();
}

TEST(ParamView, WithoutATitleItKeepsTheTemplatesCaption) {
    CParamView view;
    ASSERT_TRUE(view.Create(IDD_PARAM_VIEW_BIG));
    CString title;
    view.GetWindowText(title);
    EXPECT_EQ(title, "Abweichung der Tonh\xC3\xB6he");
    view.DestroyWindow();
}
