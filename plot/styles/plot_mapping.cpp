#include "plot/styles/plot_mapping.h"

#include <cmath>

double CPlotMapping::ValueToPixel(double value) const {
    const double a = m_log == 1 ? std::log10(value / m_min) * m_pixelsPerDecade
                                : (value - m_min) * (m_pixelEnd - m_pixelStart) / (m_max - m_min);
    return m_reversed ? m_pixelEnd - a : m_pixelStart + a;
}

int CPlotMapping::IsEqual(const CPlotMapping& o) const {
    return m_min == o.m_min && m_max == o.m_max && m_auxFlag2 == o.m_auxFlag2 && m_auxFlag3 == o.m_auxFlag3 &&
                   m_log == o.m_log && m_pixelsPerDecade == o.m_pixelsPerDecade &&
                   m_auxValue3 == o.m_auxValue3 && m_reversed == o.m_reversed
               ? 1
               : 0;
}
