#include "plot/styles/plot_xy_mapping.h"

void CPlotXYMapping::ResetHeader() {
    const CPlotMapping x = m_x, y = m_y;
    *this = CPlotXYMapping();
    m_x = x;
    m_y = y;
}
