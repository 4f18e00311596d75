// The measure rectangle: handles, the close box, dragging and what the plot engine gives it.
#include "plot/measure_rect.h"

#include <gtest/gtest.h>

#include <memory>

#include "plot/plot_engine.h"
#include "plot/styles/named_colors.h"
#include "tests/support/gdi_test_util.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);

CMeasureRect* Shown(CMeasureRect& m, int l, int t, int r, int b) {
    m.m_rect.SetRect(l, t, r, b);
    m.m_shown = 1;
    return &m;
}

} // namespace

TEST(MeasureRect, ConstructionDefaults) {
    CMeasureRect m;
    EXPECT_EQ(m.m_initialStyle.m_colorIndex, 3);
    EXPECT_EQ(m.m_initialStyle.m_width, 2);
    EXPECT_EQ(m.m_handleSize, 10);
    EXPECT_EQ(m.IsActive(), 0);
    EXPECT_TRUE(m.CornersUnset());
    Canvas c(50, 50);
    EXPECT_EQ(m.Draw(&c.dc), nullptr);
    EXPECT_EQ(c.Count(kWhite), 50 * 50);
    m.m_active2 = 1;
    EXPECT_EQ(m.IsActive(), 1);
}

TEST(MeasureRect, HandlesOfAnOddSizeAndDrawnParts) {
    CMeasureRect m;
    Shown(m, 20, 20, 80, 60);
    m.m_handleSize = 11;
    Canvas c(100, 100);
    EXPECT_NE(m.Draw(&c.dc), nullptr);
    EXPECT_EQ(m.m_topLeftHandle, CRect(15, 15, 25, 25));
    EXPECT_EQ(m.m_bottomRightHandle.Width(), 10);
    EXPECT_EQ(m.m_bottomRightHandle.Height(), 10);
    EXPECT_EQ(m.m_closeBox, CRect(75, 15, 85, 25));
    const COLORREF red = GetNamedColor(3);
    EXPECT_EQ(c.At(50, 20), red) << "the top edge";
    EXPECT_EQ(c.At(50, 40), kWhite) << "hollow inside";
    // Empty texts: nothing outside the rectangle and its handles.
    EXPECT_EQ(c.Count(red, RECT{0, 66, 100, 100}), 0);
    EXPECT_EQ(c.Count(red, RECT{0, 0, 12, 100}), 0);
}

TEST(MeasureRect, DraggingTheTopLeftHandlePastTheOtherCornerFlips) {
    CMeasureRect m;
    Shown(m, 20, 20, 80, 60);
    Canvas c(120, 120);
    m.Draw(&c.dc);
    EXPECT_EQ(m.OnButtonDown(CPoint(21, 19)), 0);
    EXPECT_EQ(m.m_dragPart, 1);
    EXPECT_EQ(m.OnMouseMove(1, CPoint(100, 90)), 1);
    EXPECT_EQ(m.m_rect, CRect(80, 60, 100, 90));
    EXPECT_EQ(m.m_dragPart, 1);
    m.OnButtonUp(CPoint(100, 90));
    EXPECT_EQ(m.m_dragPart, 0);
}

TEST(MeasureRect, ShiftDragsMoveTheWholeRectangle) {
    CMeasureRect m;
    Shown(m, 20, 20, 80, 60);
    Canvas c(200, 200);
    m.Draw(&c.dc);
    m.OnButtonDown(CPoint(80, 60));
    ASSERT_EQ(m.m_dragPart, 2);
    m.OnMouseMove(1 | 4, CPoint(90, 75));
    EXPECT_EQ(m.m_rect, CRect(30, 35, 90, 75));
    m.OnButtonUp(CPoint(90, 75));
    m.Draw(&c.dc);
    m.OnButtonDown(CPoint(30, 35));
    ASSERT_EQ(m.m_dragPart, 1);
    m.OnMouseMove(4, CPoint(10, 15));
    EXPECT_EQ(m.m_rect, CRect(10, 15, 70, 55));
}

TEST(MeasureRect, CloseBoxHighlightsAndHides) {
    CMeasureRect m;
    Shown(m, 20, 20, 80, 60);
    m.m_style.m_colorIndex = 1; // the normal pen differs from the highlight pen
    Canvas c(100, 100);
    m.Draw(&c.dc);
    EXPECT_EQ(m.OnMouseMove(0, CPoint(80, 20)), 1);
    EXPECT_EQ(m.m_hover, 2);
    EXPECT_EQ(m.OnMouseMove(0, CPoint(81, 21)), 0) << "no change";
    Canvas hover(100, 100);
    m.Draw(&hover.dc);
    const COLORREF red = GetNamedColor(3), normal = GetNamedColor(1);
    EXPECT_EQ(hover.At(78, 18), red) << "the close box's diagonal in the highlight pen";
    EXPECT_EQ(hover.At(50, 60), normal);
    EXPECT_EQ(hover.At(20, 40), normal);
    EXPECT_EQ(m.OnButtonDown(CPoint(80, 20)), 1);
    EXPECT_EQ(m.m_shown, 0);
    Canvas after(100, 100);
    EXPECT_EQ(m.Draw(&after.dc), nullptr);
    EXPECT_EQ(after.Count(kWhite), 100 * 100);
}

TEST(MeasureRect, TextsUnderAndBeside) {
    CMeasureRect m;
    Shown(m, 40, 20, 100, 60);
    m.m_bottomText = "1 kHz";
    m.m_sideText = "10 dB";
    Canvas c(160, 120);
    m.Draw(&c.dc);
    const RECT ink = c.Ink(kWhite);
    EXPECT_GT(ink.bottom, 62) << "the bottom text reaches below the rectangle";
    EXPECT_LT(ink.left, 36) << "the side text stands left of it";
}

TEST(MeasureRect, EngineConvertsSetCornersAndGivesRole15) {
    auto e = std::make_unique<CPlotEngine>();
    std::vector<float> y(100, 0.5f);
    e->m_channelData[0] = y.data();
    e->m_channelCount = 1;
    e->m_data.m_pointCount = e->m_view.m_pointCount = 100;
    e->m_xSpacing = 1.0;
    e->m_view.m_xMin = 0;
    e->m_view.m_xMax = 100;
    e->m_view.m_yMin = 0;
    e->m_view.m_yMax = 1;
    e->PrepareCurves();
    CMeasureRect m;
    e->m_measureRect = &m;
    e->m_colors.SetColorIndex(15, 2);
    Canvas c(400, 300);
    Shown(m, 5, 6, 7, 8);
    e->Draw(&c.dc, 0, 0, 400, 300);
    EXPECT_EQ(m.m_rect, CRect(5, 6, 7, 8)) << "never set: the pixels stay";
    EXPECT_EQ(m.m_style.m_colorIndex, 2);
    m.m_x1 = 25;
    m.m_y1 = 0.75;
    m.m_x2 = 75;
    m.m_y2 = 0.25;
    e->Draw(&c.dc, 0, 0, 400, 300);
    POINT a, b;
    e->ValueToPixel(&a, 25, 0.75);
    e->ValueToPixel(&b, 75, 0.25);
    EXPECT_EQ(m.m_rect, CRect(a.x, a.y, b.x, b.y));
    EXPECT_EQ(c.At((a.x + b.x) / 2, a.y), GetNamedColor(2));
}
