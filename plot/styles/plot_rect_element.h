#pragma once
// CPlotRectElement: a hollow rectangle between the two points of a line element. It is hit (part 1)
// only inside the corners as they are, first point top left.
#include "plot/styles/plot_line_element.h"

class CPlotRectElement : public CPlotLineElement {
public:
    CPlotRectElement() { m_type = PLOT_ELEMENT_RECT; }
    void Draw(CDC* dc) override;
    int HitTest(int x, int y) override;
};
