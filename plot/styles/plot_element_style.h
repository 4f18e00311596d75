#pragma once
// CPlotElementStyle: colours, thickness and style of a line element, stored and written with it.
#include <cstdint>

class CPlotElementStyle {
public:
    int m_color = 0;
    int m_colorBackground = 0;
    int m_thickness = 0;
    int m_style = 0;
};
