// Colour buttons and the bar graph.
#include "common/controls/bar_graph.h"
#include "common/controls/color_button.h"
#include "common/controls/color_button_auto.h"
#include "tests/common/controls/controls_env.h"

namespace {

DRAWITEMSTRUCT ButtonItem(CButton& b, HDC dc, RECT rc, UINT state) {
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_BUTTON;
    d.itemAction = ODA_DRAWENTIRE;
    d.itemState = state;
    d.hwndItem = b.GetSafeHwnd();
    d.hDC = dc;
    d.rcItem = rc;
    return d;
}

RECT Ink(const Picture& p, RECT area, COLORREF background) {
    RECT b{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (p.At(x, y) != background) {
                b.left = std::min<LONG>(b.left, x);
                b.top = std::min<LONG>(b.top, y);
                b.right = std::max<LONG>(b.right, x + 1);
                b.bottom = std::max<LONG>(b.bottom, y + 1);
            }
    return b;
}

} // namespace

using ColorButtons = ControlsTest;

TEST_F(ColorButtons, AttachSubclassesAnOwnerDrawButton) {
    CButton plain;
    ASSERT_TRUE(
        plain.Create("Start", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{0, 0, 80, 24}, &m_parent, 1200));
    plain.Detach();
    CColorButton button;
    EXPECT_EQ(button.m_clrFace, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(button.m_clrDarkShadow, GetSysColor(COLOR_3DDKSHADOW));
    button.SetColor(RGB(0, 0, 0), RGB(0, 255, 0)); // no window yet: only stored
    EXPECT_EQ(button.m_clrFace, RGB(0, 255, 0));
    EXPECT_TRUE(button.Attach(1200, &m_parent, 0xC0C0C0, 0x010101, 0x808080, 2));
    EXPECT_EQ(CWnd::FromHandlePermanent(button.GetSafeHwnd()), &button);
    EXPECT_STREQ(CString(button.GetRuntimeClass()->m_lpszClassName), "CColorButton");
    CColorButton missing;
    EXPECT_FALSE(missing.Attach(4711, &m_parent, 0xC0C0C0, 0x010101, 0x808080, 2));
}

TEST_F(ColorButtons, StatesDrawFaceFrameCaptionAndFocus) {
    CColorButton button;
    ASSERT_TRUE(
        button.Create("Measure", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{0, 0, 90, 30}, &m_parent, 1201));
    button.SetColor(RGB(0, 0, 0), RGB(0, 255, 0));
    button.m_clrDisabledFace = RGB(200, 200, 200);
    const UINT states[4] = {0, ODS_SELECTED, ODS_FOCUS, ODS_DISABLED};
    Picture pic(4 * 100, 40, RGB(255, 255, 255));
    for (int i = 0; i < 4; ++i) {
        DRAWITEMSTRUCT d = ButtonItem(button, pic.dc, RECT{i * 100, 5, i * 100 + 90, 35}, states[i]);
        button.DrawItem(&d);
    }
    ASSERT_TRUE(pic.Save("color_buttons.png"));
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), dk = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF light = GetSysColor(COLOR_3DLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    // Raised.
    EXPECT_EQ(pic.At(0, 5), hi);
    EXPECT_EQ(pic.At(89, 34), dk);
    EXPECT_EQ(pic.At(1, 6), light);
    EXPECT_EQ(pic.At(88, 33), shadow);
    EXPECT_EQ(pic.At(5, 20), RGB(0, 255, 0));
    // Pushed.
    EXPECT_EQ(pic.At(100, 5), dk);
    EXPECT_EQ(pic.At(101, 6), shadow);
    // Focused: black outline, the raised bevel inside it, a focus rectangle 4 pixels in.
    EXPECT_EQ(pic.At(200, 5), RGB(0, 0, 0));
    EXPECT_EQ(pic.At(201, 6), hi);
    EXPECT_EQ(pic.At(204, 9), RGB(255, 0, 255)) << "focus dot: the green face inverted";
    // Disabled: its own face and an embossed caption in white and grey.
    EXPECT_EQ(pic.At(305, 20), RGB(200, 200, 200));
    RECT face{302, 8, 388, 32};
    int whiteish = 0;
    for (int y = face.top; y < face.bottom; ++y)
        for (int x = face.left; x < face.right; ++x) {
            COLORREF c = pic.At(x, y);
            whiteish += GetRValue(c) > 225 && GetGValue(c) > 225 && GetBValue(c) > 225;
        }
    EXPECT_GT(whiteish, 5) << "the white copy shows beside the grey one";
    EXPECT_GT(pic.Count(RGB(128, 128, 128), face), 5);
    // The pushed caption stands one pixel right of the released one (centred vertically).
    RECT n = Ink(pic, RECT{4, 8, 86, 32}, RGB(0, 255, 0));
    RECT p = Ink(pic, RECT{104, 8, 186, 32}, RGB(0, 255, 0));
    EXPECT_EQ(p.left - 100, n.left + 1);
    EXPECT_EQ(p.top, n.top);
}

TEST_F(ColorButtons, MultilineCaptionIsABlockOfTwoLines) {
    CColorButton button;
    ASSERT_TRUE(button.Create("Level\nmeter", WS_CHILD | BS_OWNERDRAW | BS_MULTILINE | 0x0300 /* centred */,
                              RECT{0, 0, 100, 60}, &m_parent, 1202));
    button.SetColor(RGB(0, 0, 0), RGB(255, 255, 255));
    Picture pic(100, 60);
    DRAWITEMSTRUCT d = ButtonItem(button, pic.dc, RECT{0, 0, 100, 60}, 0);
    button.DrawItem(&d);
    ASSERT_TRUE(pic.Save("color_button_multiline.png"));
    TEXTMETRIC tm;
    pic.dc.GetTextMetrics(&tm);
    RECT ink = Ink(pic, RECT{3, 3, 96, 56}, RGB(255, 255, 255));
    EXPECT_GT(ink.bottom - ink.top, tm.tmHeight) << "two lines";
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 29, 4) << "centred as a block";
}

TEST_F(ColorButtons, AutoButtonColoursItsCaption) {
    CColorButtonAuto check;
    EXPECT_EQ(check.m_color, GetSysColor(COLOR_WINDOW));
    ASSERT_TRUE(
        check.Create("Pass", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, RECT{0, 0, 80, 20}, &m_parent, 1203));
    check.m_color = RGB(0, 255, 0);
    Picture pic(80, 20);
    HBRUSH brush = check.CtlColor(&pic.dc, 0);
    EXPECT_EQ(brush, static_cast<HBRUSH>(check.m_brush.GetSafeHandle()));
    EXPECT_EQ(pic.dc.GetTextColor(), RGB(0, 255, 0));
    LOGBRUSH lb;
    check.m_brush.GetLogBrush(&lb);
    EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_WINDOW)) << "the brush keeps the colour of construction";
    // Painted as the parent does with the answer: the brush behind, the caption in the colour.
    RECT all{0, 0, 80, 20};
    pic.dc.FillRect(&all, CBrush::FromHandle(brush));
    pic.dc.SetBkMode(TRANSPARENT);
    pic.dc.TextOut(18, 2, "Pass");
    ASSERT_TRUE(pic.Save("color_button_auto.png"));
    EXPECT_GT(pic.Count(RGB(0, 255, 0), all), 5);
    LRESULT r = 0;
    EXPECT_TRUE(check.OnChildNotify(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(pic.dc.GetSafeHdc()), 0, &r));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(r), brush);
}

TEST(BarGraph, LayoutFillAndLimits) {
    struct Case {
        int width, count, bar, gap;
    };
    for (Case c : {Case{200, 2, 86, 25}, Case{100, 2, 43, 12}, Case{200, 1, 200, 60}, Case{640, 64, 7, 2}}) {
        CBarGraph g;
        g.m_left = 0;
        g.m_top = 0;
        g.m_right = c.width;
        g.m_bottom = 50;
        g.m_count = c.count;
        g.m_minimum = 0;
        g.m_maximum = 1;
        Picture pic(c.width, 50);
        g.Draw(&pic.dc, RECT{0, 0, c.width, 50});
        EXPECT_EQ(g.m_barWidth, c.bar) << c.width << "/" << c.count;
        EXPECT_EQ(g.m_gap, c.gap) << c.width << "/" << c.count;
    }
    CBarGraph empty;
    empty.m_right = 100;
    empty.m_bottom = 50;
    Picture pic(100, 50, RGB(1, 2, 3));
    empty.Draw(&pic.dc, RECT{0, 0, 100, 50});
    EXPECT_EQ(pic.Count(RGB(1, 2, 3), RECT{0, 0, 100, 50}), 5000) << "a count of 0 draws nothing";
}

TEST(BarGraph, BarsFillInProportionAndClamp) {
    CBarGraph g;
    g.m_left = 10;
    g.m_top = 10;
    g.m_right = 330;
    g.m_bottom = 110;
    g.m_minimum = -60;
    g.m_maximum = 0;
    const float values[6] = {-80.f, -60.f, -45.f, -30.f, 0.f, 12.f};
    g.m_count = 6;
    for (int i = 0; i < 6; ++i)
        g.m_values[i] = values[i];
    Picture pic(340, 120, RGB(230, 230, 230));
    CBrush* before = pic.dc.GetCurrentBrush();
    g.Draw(&pic.dc, RECT{0, 0, 0, 0});
    EXPECT_EQ(pic.dc.GetCurrentBrush(), before) << "the DC's brush is selected again";
    ASSERT_TRUE(pic.Save("bar_graph.png"));
    const COLORREF green = RGB(0, 255, 0), white = RGB(255, 255, 255);
    int step = g.m_barWidth + g.m_gap;
    auto centre = [&](int i) { return 10 + i * step + g.m_barWidth / 2; };
    EXPECT_EQ(pic.At(centre(0), 105), white) << "below the minimum: empty";
    EXPECT_EQ(pic.At(centre(1), 105), white);
    EXPECT_EQ(pic.At(centre(2), 105), green);
    EXPECT_EQ(pic.At(centre(2), 80), white) << "a quarter filled: 25 of 100 pixels";
    EXPECT_EQ(pic.At(centre(2), 88), green);
    EXPECT_EQ(pic.At(centre(3), 62), green);
    EXPECT_EQ(pic.At(centre(4), 12), green) << "at the maximum: full";
    EXPECT_EQ(pic.At(centre(5), 12), green);
    EXPECT_EQ(pic.At(10, 10), RGB(0, 0, 0)) << "outlines use the DC's pen";
    // Maximum equal to the minimum: above is full, anything else empty.
    CBarGraph flat;
    flat.m_right = 100;
    flat.m_bottom = 40;
    flat.m_minimum = flat.m_maximum = 5;
    flat.m_count = 2;
    flat.m_values[0] = 6;
    flat.m_values[1] = 5;
    Picture p2(100, 40);
    flat.Draw(&p2.dc, RECT{0, 0, 100, 40});
    EXPECT_EQ(p2.At(flat.m_barWidth / 2, 5), green);
    EXPECT_EQ(p2.At(flat.m_barWidth + flat.m_gap + flat.m_barWidth / 2, 35), white);
}
