// The time-chart builders: curves over seconds or clock time, level curves with their floor.
#include <cmath>
#include <memory>

#include "noise_reports/audio_file_report.h"
#include "plot/plot_image.h"
#include "texts/lang_string.h"

namespace {

constexpr int kTextTime = 1000031;
// Spans up to this get a seconds axis, longer ones clock time.
constexpr double kClockAxisSpan = 300.0;
// The curve drawing style of time charts: the average of the values in a pixel column.
constexpr int kTimeDrawingStyle = 1;

// Raises every value of row 0 below the floor to it.
void raiseToFloor(CFloatMatrix* curve, double floor) {
    float* row = curve->GetRow(0);
    const float f = static_cast<float>(floor);
    for (int c = 0; row && c < curve->GetColumns(); ++c)
        if (row[c] < f)
            row[c] = f;
}

} // namespace

void CAudioFileReport::raiseToLevelFloor(CFloatMatrix* curve) {
    const double max = curve->MaxValue();
    // A curve without a positive value has no level to take the floor from.
    if (m_autoLevelRange == 0)
        raiseToFloor(curve, std::pow(10.0, m_levelMin / 20.0));
    else if (max > 0.0)
        raiseToFloor(curve, std::pow(10.0, (20.0 * std::log10(max) - 120.0) / 20.0));
}

void CAudioFileReport::setupTimeChart(CPlotImage* chart, CFloatMatrix* curve, CString yLabel) {
    m_timeChart = 1;
    m_axisMode = 3;
    chart->SetCurve(curve);
    CPlotEngine& e = chart->m_engine;
    e.m_reductionMode = kTimeDrawingStyle;
    setBackgroundColors(chart);
    chart->SetXLabel(GetLangString(kTextTime));
    e.m_columnsInvalid = e.m_reductionsInvalid = 1;
    e.m_xAxis.m_type = CPlotAxis::TIME_AXIS;
    if (m_useStartTime)
        setTimeRange(m_startTime);
    chart->SetYLabel(yLabel);
}

int CAudioFileReport::createTimeChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve, CString title,
                                      CString yLabel) {
    m_axisMode = 3;
    std::unique_ptr<CPlotImage> release;
    CPlotImage* c = beginChart(chart, curve, release);
    if (!c)
        return 0;
    CPlotEngine& e = c->m_engine;
    e.m_reductionMode = kTimeDrawingStyle;
    setBackgroundColors(c);
    CString xLabel = GetLangString(kTextTime);
    c->SetYLabel(yLabel);
    double first, last;
    c->GetDataRangeX(&first, &last);
    if (last - first > kClockAxisSpan)
        e.m_xAxis.m_type = CPlotAxis::TIME_AXIS;
    else
        xLabel += " [s]";
    c->SetXLabel(xLabel);
    if (!m_autoLevelRange)
        c->SetYRange(m_levelMin, m_levelMax);
    c->SetLogY(m_logY == 1);
    return finishChart(c, fileName, title);
}

int CAudioFileReport::createTimeChart2(CPlotImage* chart, CString fileName, CFloatMatrix* curve,
                                       CString title, CString xLabel, CString yLabel) {
    std::unique_ptr<CPlotImage> release;
    CPlotImage* c = beginChart(chart, curve, release);
    if (!c)
        return 0;
    setBackgroundColors(c);
    c->SetXLabel(xLabel);
    c->SetYLabel(yLabel);
    c->m_engine.m_xAxis.m_type = CPlotAxis::VALUE_AXIS;
    c->m_engine.m_xAxis.m_clockTime = 0;
    if (m_logY == 1)
        c->SetLogY(1);
    return finishChart(c, fileName, title);
}

int CAudioFileReport::createLevelTimeChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve,
                                           CString title, CString yLabel) {
    m_axisMode = 3;
    std::unique_ptr<CPlotImage> release;
    CPlotImage* c = beginChart(chart, curve, release);
    if (!c)
        return 0;
    setupTimeChart(c, curve, yLabel);
    raiseToLevelFloor(curve);
    c->ResetScaling();
    return finishChart(c, fileName, title);
}

int CAudioFileReport::createSPLChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve,
                                     CString title) {
    return createLevelTimeChart(chart, fileName, curve, title, "dB");
}

int CAudioFileReport::createLevelChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve,
                                       CString title) {
    m_axisMode = 3;
    std::unique_ptr<CPlotImage> release;
    CPlotImage* c = beginChart(chart, curve, release);
    if (!c)
        return 0;
    CPlotEngine& e = c->m_engine;
    e.m_reductionMode = kTimeDrawingStyle;
    setBackgroundColors(c);
    c->SetXLabel(GetLangString(kTextTime));
    c->SetYLabel("dB");
    e.m_xAxis.m_type = CPlotAxis::VALUE_AXIS;
    e.m_xAxis.m_timeOrigin = CTime();
    e.m_xAxis.m_clockTime = 0;
    raiseToLevelFloor(curve);
    c->ResetScaling();
    return finishChart(c, fileName, title);
}

int CAudioFileReport::createMultiLevelTimeChart(CPlotImage* chart, CString fileName,
                                                const CFloatMatrixPtrArray& curves, CString title,
                                                CString yLabel) {
    m_axisMode = 3;
    if (curves.GetSize() < 1)
        return -1;
    CFloatMatrix* first = curves[0];
    std::unique_ptr<CPlotImage> release;
    CPlotImage* c = beginChart(chart, first, release);
    if (!c)
        return 0;
    setupTimeChart(c, first, yLabel);
    const double max = MaxOfMatrixList(curves), min = MinOfMatrixList(curves);
    // Without a positive minimum there is no floor to raise to; the axis then reaches 120 dB below the
    // maximum (0 dB without a positive maximum).
    const double high = max > 0.0 ? 20.0 * std::log10(max) + 5.0 : 0.0;
    double low = m_levelMin;
    if (m_autoLevelRange != 0)
        low = min > 0.0 ? 20.0 * std::log10(min) - 5.0 : high - 125.0;
    const bool floored = m_autoLevelRange == 0 || min > 0.0;
    const double floor = std::pow(10.0, low / 20.0);
    if (floored)
        raiseToFloor(first, floor);
    c->ResetScaling();
    const int savedAutoLevel = m_autoLevelRange, savedKeepStyle = m_keepCurveStyle;
    m_autoLevelRange = 0;
    c->SetYRange(low, high);
    const CPlotColors& colors = c->m_engine.m_colors;
    for (int j = 1; j < curves.GetSize(); ++j) {
        CFloatMatrix* curve = curves[j];
        if (!curve)
            continue;
        if (floored)
            raiseToFloor(curve, floor);
        addOverlayLine(c, curve, colors.GetColor(PLOT_COLOR_CURVE + j));
    }
    setLegend(c, curves, 2, colors);
    m_keepCurveStyle = 1;
    finishChart(c, fileName, title);
    m_autoLevelRange = savedAutoLevel;
    m_keepCurveStyle = savedKeepStyle;
    return 0;
}
