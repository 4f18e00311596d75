#pragma once
// CPlotLineElement: a line between two points over a plot. Its own position is the first point; the
// second is an element of its own whose parent is the line. Hit parts: 1 first point, 2 second point,
// 3 the line's body.
#include "platform/graphics/pen.h"
#include "plot/styles/plot_element.h"
#include "plot/styles/plot_element_style.h"

constexpr int PLOT_LINE_RECORD = 720;

class CPlotLineElement : public CPlotElement {
public:
    CPlotLineElement();
    ~CPlotLineElement() override = default;

    void Draw(CDC* dc) override;
    int HitTest(int x, int y) override;
    int GetSize() const override { return PLOT_LINE_RECORD; }
    void Serialize(CArchive& ar) override;
    void DragTo(int x, int y) override;
    void UpdateScreenPos() override;
    void BeginDrag(int x, int y) override;
    void EndDrag(int x, int y) override;
    void WriteSettings(const CString& path, const CString& section) override;
    void LoadBody(CArchive& ar) override;

    CPlotElement m_point2;
    CPlotElementStyle m_style;
    CPen m_pen; // the creator may replace it; drawing uses only this pen
    int m_selectedElement = 0;
    int m_mouseOverElement = 0;
    int m_selectRange = 5; // pick radius in pixels

protected:
    void DrawLine(CDC* dc);
    void DrawMarks(CDC* dc);
};
