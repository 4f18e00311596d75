#include "plot/styles/plot_label_line_element.h"

CPlotLabelLineElement::CPlotLabelLineElement() {
    m_type = PLOT_ELEMENT_LABEL_LINE;
    m_label.m_parent = this;
}

void CPlotLabelLineElement::Draw(CDC* dc) {
    CPlotLineElement::Draw(dc);
    m_label.TakeContext(*this);
    m_label.m_x = m_x;
    m_label.m_y = m_y;
    m_label.UpdateScreenPos();
    m_label.Draw(dc);
}
