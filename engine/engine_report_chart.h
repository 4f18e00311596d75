#pragma once
// CEngineReportChart: the report-chart builder of the noise reports.
#include <cstdint>

#include "platform/base/cstring.h"

class CFloatMatrix;
class CPlotImage;

class CEngineReportChart {
public:
    virtual ~CEngineReportChart() = default;
    // Draws the curve as a third-octave spectrum chart into the chart (a new one when null) and saves
    // it as a PNG picture at path; 0.
    virtual int createSpectrumChart(CPlotImage* chart, CString path, const CFloatMatrix* curve,
                                    CString name) = 0;

    int32_t m_bAutoRangeX = 0;
    int32_t m_bAutoRangeY = 0;
};
