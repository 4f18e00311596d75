#include "plot/styles/plot_rect_element.h"

#include "platform/graphics/brush.h"

void CPlotRectElement::Draw(CDC* dc) {
    m_point2.TakeContext(*this);
    CPen* oldPen = dc->SelectObject(&m_pen);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(m_posScreen.x, m_posScreen.y, m_point2.m_posScreen.x, m_point2.m_posScreen.y);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

int CPlotRectElement::HitTest(int x, int y) {
    if (!m_enable)
        return 0;
    const POINT a = m_posScreen, b = m_point2.m_posScreen;
    return a.x <= x && x <= b.x && a.y <= y && y <= b.y ? 1 : 0;
}
