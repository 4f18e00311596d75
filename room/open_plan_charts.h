#pragma once
// COpenPlanChartNeighbour: the report charts of a measuring line of an open-plan office (level decay and
// STI over distance), drawn by the noise reports' chart builder and saved as PNG. Installed at start-up;
// without it a line's evaluation computes its figures and writes no chart.
#include "platform/base/cstring.h"

class COpenPlanChartNeighbour {
public:
    virtual ~COpenPlanChartNeighbour() = default;
    // Each saves the chart at path; non-zero when it was written.
    virtual int createDecayChartPNG(CString path, const float* distances, const float* levels, int count,
                                    CString title) = 0;
    virtual int createSTIChartPNG(CString path, const float* distances, const float* values, int count,
                                  CString title) = 0;
};

COpenPlanChartNeighbour* GetOpenPlanChartNeighbour();
void SetOpenPlanChartNeighbour(COpenPlanChartNeighbour* neighbour);
