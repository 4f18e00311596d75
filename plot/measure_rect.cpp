#include "plot/measure_rect.h"

#include <utility>

CMeasureRect::CMeasureRect() {
    m_initialStyle.m_colorIndex = 3;
    m_initialStyle.m_width = 2;
    m_initialStyle.m_penStyle = PS_SOLID;
    m_initialStyle.m_marker = 0;
    m_style = m_initialStyle;
    // The hatched brush is never drawn with: the rectangle is hollow.
    LOGBRUSH lb{};
    lb.lbStyle = BS_NULL;
    lb.lbColor = RGB(0, 192, 192);
    m_brush.CreateBrushIndirect(&lb);
    m_labelFont.CreateFont(16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0x20, "Arial");
    m_labelFontV.CreateFont(16, 0, 900, 900, 400, 0, 0, 0, 0, 0, 0, 0, 0x20, "Arial");
    m_highlightStyle = m_initialStyle;
    m_cachedStyle = m_style;
    m_highlightStyle.MakePen(m_highlightPen);
    m_cachedStyle.MakePen(m_pen);
}

CMeasureRect::~CMeasureRect() = default;

CPen* CMeasureRect::Draw(CDC* dc) {
    if (!m_shown)
        return nullptr;
    if (!m_style.IsEqual(m_cachedStyle)) {
        m_pen.DeleteObject();
        m_cachedStyle = m_style;
        m_cachedStyle.MakePen(m_pen);
    }
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    CPen* oldPen = dc->SelectObject(&m_pen);
    const int c = m_handleSize / 2;
    const CRect& r = m_rect;
    m_topLeftHandle.SetRect(r.left - c, r.top - c, r.left + c, r.top + c);
    m_bottomRightHandle.SetRect(r.right - c, r.bottom - c, r.right + c, r.bottom + c);
    m_closeBox.SetRect(r.right - c, r.top - c, r.right + c, r.top + c);

    dc->SelectObject(m_hover == 2 ? &m_highlightPen : &m_pen);
    dc->Rectangle(&m_closeBox);
    dc->MoveTo(m_closeBox.left, m_closeBox.top);
    dc->LineTo(m_closeBox.right, m_closeBox.bottom);
    dc->MoveTo(m_closeBox.right, m_closeBox.top);
    dc->LineTo(m_closeBox.left, m_closeBox.bottom);
    dc->SelectObject(m_hover == 1 ? &m_highlightPen : &m_pen);
    dc->Rectangle(&m_topLeftHandle);
    dc->SelectObject(m_hover == 3 ? &m_highlightPen : &m_pen);
    dc->Rectangle(&m_bottomRightHandle);
    dc->SelectObject(&m_pen);
    dc->Rectangle(&r);

    if (!m_bottomText.IsEmpty() || !m_sideText.IsEmpty()) {
        const UINT oldAlign = dc->SetTextAlign(TA_CENTER | TA_TOP);
        CFont* oldFont = nullptr;
        if (!m_bottomText.IsEmpty()) {
            oldFont = dc->SelectObject(&m_labelFont);
            dc->TextOut((r.left + r.right) / 2, r.bottom - 10, m_bottomText);
        }
        if (!m_sideText.IsEmpty()) {
            CFont* before = dc->SelectObject(&m_labelFontV);
            if (!oldFont)
                oldFont = before;
            dc->TextOut(r.left - 10, (r.top + r.bottom) / 2, m_sideText);
        }
        dc->SelectObject(oldFont);
        dc->SetTextAlign(oldAlign);
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    return oldPen;
}

int CMeasureRect::OnButtonDown(CPoint point) {
    if (!m_shown)
        return 0;
    m_dragPart = 0;
    if (m_bottomRightHandle.PtInRect(point))
        m_dragPart = 2;
    if (m_topLeftHandle.PtInRect(point))
        m_dragPart = 1;
    if (m_closeBox.PtInRect(point)) {
        m_shown = 0;
        return 1;
    }
    return 0;
}

void CMeasureRect::OnButtonUp(CPoint) {
    m_dragPart = 0;
}

int CMeasureRect::HoverPart(CPoint p) const {
    int part = 0;
    if (m_topLeftHandle.PtInRect(p))
        part = 1;
    if (m_closeBox.PtInRect(p))
        part = 2;
    if (m_bottomRightHandle.PtInRect(p))
        part = 3;
    return part;
}

int CMeasureRect::OnMouseMove(UINT flags, CPoint point) {
    m_mouse = point;
    if (!m_shown)
        return 0;
    const CRect before = m_rect;
    const bool shift = (flags & 4) != 0;
    CRect& r = m_rect;
    if (m_dragPart == 1) {
        const int w = r.right - r.left, h = r.bottom - r.top;
        r.left = point.x;
        r.top = point.y;
        if (shift) {
            r.right = r.left + w;
            r.bottom = r.top + h;
        }
    } else if (m_dragPart == 2) {
        const int dx = point.x - r.right, dy = point.y - r.bottom;
        r.right = point.x;
        r.bottom = point.y;
        if (shift) {
            r.left += dx;
            r.top += dy;
        }
    }
    if (m_dragPart) {
        if (r.left > r.right)
            std::swap(r.left, r.right);
        if (r.top > r.bottom)
            std::swap(r.top, r.bottom);
    }
    const int hover = HoverPart(point);
    const bool changed = hover != m_hover || (m_dragPart && r != before);
    m_hover = hover;
    return changed ? 1 : 0;
}
