#pragma once
// CPlotLabelLineElement: a line with a text label standing at its first point. The label is not part
// of the archive record.
#include "plot/styles/plot_line_element.h"
#include "plot/styles/plot_text_element.h"

class CPlotLabelLineElement : public CPlotLineElement {
public:
    CPlotLabelLineElement();
    void Draw(CDC* dc) override;

    CPlotTextElement m_label;
};
