#pragma once
// CMeasureRect: the rectangle the user drags over a chart to mark a region, with two corner handles, a
// close box and optional texts under its bottom edge and beside its left edge. The owner keeps its
// value corners; the plot engine converts them to pixels and draws it at the end of Draw.
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/graphics/brush.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/font.h"
#include "platform/graphics/pen.h"
#include "plot/styles/line_style.h"

class CMeasureRect {
public:
    CMeasureRect();
    virtual ~CMeasureRect();
    CMeasureRect(const CMeasureRect&) = delete;
    CMeasureRect& operator=(const CMeasureRect&) = delete;

    // The pen selected before, or null when the rectangle is not shown.
    CPen* Draw(CDC* dc);
    // 1 when the click hit the close box (the rectangle is hidden); a click on a handle starts a drag.
    int OnButtonDown(CPoint point);
    void OnButtonUp(CPoint point);
    // 1 when the rectangle must be drawn again. Flag 4 (Shift) moves the whole rectangle.
    int OnMouseMove(UINT flags, CPoint point);
    void Hide() {
        m_shown = 0;
        m_dragPart = 0;
    }
    int IsActive() const { return m_shown || m_active2; }
    // The value corners were never set: their product is exactly 1.
    bool CornersUnset() const { return m_x1 * m_y1 * m_x2 * m_y2 == 1.0; }

    CLineStyle m_initialStyle;
    CLineStyle m_style; // the owner may change it
    int m_hover = 0;    // 0 none, 1 top-left handle, 2 close box, 3 bottom-right handle
    int m_handleSize = 10;
    int m_shown = 0;
    int m_active2 = 0; // set and cleared by the owner
    int m_dragPart = 0; // 0 none, 1 top-left handle, 2 bottom-right handle
    CRect m_rect{0, 0, 0, 0};
    CRect m_topLeftHandle{0, 0, 0, 0};
    CRect m_bottomRightHandle{0, 0, 0, 0};
    CRect m_closeBox{0, 0, 0, 0};
    CBrush m_brush; // hatched; the rectangle itself is drawn hollow
    CFont m_labelFont;
    CFont m_labelFontV;
    CPen m_highlightPen;
    CPen m_pen;
    CPoint m_mouse{0, 0};
    // Value corners kept by the owner: (x1, y1) top left, (x2, y2) bottom right.
    double m_x1 = 1.0, m_y1 = 1.0, m_x2 = 1.0, m_y2 = 1.0;
    CString m_bottomText;
    CString m_sideText;
    CFont m_font3;
    CFont m_font4;
    CLineStyle m_highlightStyle;
    CLineStyle m_cachedStyle;

private:
    int HoverPart(CPoint p) const;
};
