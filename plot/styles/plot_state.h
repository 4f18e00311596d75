#pragma once
// CPlotState: a chart's axis mapping with the time span and the direction of its impulse-response
// waterfall.
#include "plot/styles/plot_xy_mapping.h"

class CPlotState : public CPlotXYMapping {
public:
    CPlotState() { m_yMax = 90.0; }

    double m_startTime = 0.0;
    double m_endTime = -1.0; // 0 or below: to the end of the response
    int m_levelDB = 0;
    int m_reverse = 1;
};
