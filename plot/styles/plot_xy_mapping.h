#pragma once
// CPlotXYMapping: the ranges, flags and scaling of a chart's two axes (the header the plot engine
// reads) followed by one mapping per axis.
#include "plot/styles/plot_mapping.h"

class CPlotXYMapping {
public:
    CPlotXYMapping() = default;
    CPlotXYMapping(const CPlotXYMapping&) = default;
    CPlotXYMapping& operator=(const CPlotXYMapping&) = default;

    // The header's defaults again; the two mappings stay.
    void ResetHeader();
    double GetYSpan() const { return m_yMax - m_yMin; }
    double GetXSpan() const { return m_xMax - m_xMin; }

    double m_yMax = 1.0;
    double m_yMin = 0.0;
    double m_xMin = 0.0;
    double m_xMax = 1.0;
    double m_xOffset = 0.0;
    double m_yOffset = 0.0;
    int m_xLog = 0;
    int m_yLog = 0;
    int m_valueLogMode = 0; // 1: values shown as logarithmic factor x log10(v) + logarithmic offset
    int m_pointCount = 0;
    double m_xFactor = 1.0;
    double m_yFactor = 1.0;
    double m_logFactor = 10.0;
    double m_logOffset = 0.0;
    CPlotMapping m_x;
    CPlotMapping m_y;
};
