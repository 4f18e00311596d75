// The room-acoustics builders: reverberation time per band, and the spatial decay of the speech level
// and the speech transmission index along a measuring line with their regressions.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "common/interpolation.h"
#include "noise_reports/audio_file_report.h"
#include "plot/plot_image.h"
#include "plot/styles/plot_colors.h"
#include "texts/lang_string.h"

namespace {

constexpr int kTextFrequency = 1000030;
constexpr int kTextDistance = 1000709;
constexpr int kPointMarker = 10;

// Whether the curve's distances allow a regression line: at least two different ones.
bool hasTwoDistances(const CFloatMatrix* curve) {
    const int n = curve->GetColumns();
    // Comparing against the first column is enough: if no distance differs from it, all are equal.
    // With zero or one column the loop never runs and the answer is false.
    for (int i = 1; i < n; ++i)
        if (curve->GetX(i) != curve->GetX(0))
            return true;
    return false;
}

// The point count comes from x alone, so y must hold at least as many values as x.
void setPoints(CFloatMatrix* m, const std::vector<double>& x, const std::vector<double>& y) {
    m->SetFromDoubles(x.data(), y.data(), static_cast<int>(x.size()));
}

} // namespace

// Works in the order curves, x range, level range, legend, output. The result is 0 on each path,
// so a caller cannot tell a drawn chart from an empty list.
int CAudioFileReport::createRT60Chart(CPlotImage* chart, CString fileName, const CFloatMatrixPtrArray& curves,
                                      CString title) {
    m_axisMode = 1;
    if (curves.GetSize() < 1)
        return 0;
    CFloatMatrix* first = curves[0];
    std::unique_ptr<CPlotImage> release;
    // The chart to draw on comes from beginChart. The holder is declared at function scope, so a
    // chart placed in it stays alive until after finishChart.
    CPlotImage* c = beginChart(chart, first, release);
    if (!c)
        return 0;
    c->m_rect = CRect(0, 0, 750, 750);
    CPlotEngine& e = c->m_engine;
    setBackgroundColors(c);
    e.m_bandDisplayMode = 0;
    c->SetXLabel(GetLangString(kTextFrequency));
    c->SetYLabel("RT60 [s]");
    e.SetBandLabelsUnmarked();
    m_frequencyMin = 45.0;
    m_frequencyMax = 21000.0;
    m_autoFrequencyRange = 0;
    e.m_xAxis.m_clockTime = 0;
    c->SetLogX(1);
    const CPlotColors defaults;
    addOverlayCurves(c, curves, defaults);
    applyXRange(c);
    c->AutoScaleY();
    // Both settings belong to the object and outlive this chart, so they are saved before being
    // overridden and put back after finishChart. The frequency range members are not put back.
    const int savedAutoLevel = m_autoLevelRange, savedKeepStyle = m_keepCurveStyle;
    m_autoLevelRange = 0;
    // Comes after AutoScaleY so that this fixed range replaces the automatic one. The axis starts
    // at zero and leaves a fifth above the largest value of all curves: a maximum of 2.0 s gives 0
    // to 2.4 s.
    c->SetYRange(0.0, 1.2 * MaxOfMatrixList(curves));
    setLegend(c, curves, 1, defaults);
    m_keepCurveStyle = 1;
    finishChart(c, fileName, title);
    m_autoLevelRange = savedAutoLevel;
    m_keepCurveStyle = savedKeepStyle;
    return 0;
}

// Common first step of the two distance charts. It leaves the axis ranges and the choice between
// logarithmic and linear distance to the caller, because these differ between the two.
void CAudioFileReport::setupDistanceChart(CPlotImage* chart, CString yLabel) {
    chart->m_rect = CRect(0, 0, 750, 750);
    CPlotEngine& e = chart->m_engine;
    e.SetPlotRect(chart->m_rect.left, chart->m_rect.top, chart->m_rect.right, chart->m_rect.bottom);
    setBackgroundColors(chart);
    e.m_bandDisplayMode = 0;
    chart->SetXLabel(GetLangString(kTextDistance));
    chart->SetYLabel(yLabel);
    e.m_xAxis.m_type = CPlotAxis::VALUE_AXIS;
    e.m_xAxis.m_clockTime = 0;
}

// Common last step of both distance charts, called once ranges and lines are in place. The flags
// it sets on the object stay set after it returns.
int CAudioFileReport::finishDistanceChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve,
                                          CString title) {
    m_autoLevelRange = 0;
    CFloatMatrixPtrArray legend;
    legend.Add(curve);
    const CPlotColors defaults;
    setLegend(chart, legend, 1, defaults);
    // Must follow setLegend, which works on the entries. The list holds just the measured curve,
    // so entry 0 is that curve, and the regression and marker lines are not listed.
    chart->m_engine.m_legend.m_entries[0].m_marker = kPointMarker;
    chart->m_engine.m_readout.m_markersOnly = 1;
    m_keepCurveStyle = 1;
    m_showLogo = 1;
    return finishChart(chart, fileName, title);
}

// Fits the level as k * ln(r) + b over the distance r, then reads the level at 4 m and the decay
// per doubling from the fit, not from single measured points. If no fit is possible, the chart
// shows the measured curve alone.
int CAudioFileReport::createSpatialDecayChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve,
                                              CString title) {
    std::unique_ptr<CPlotImage> release;
    CPlotImage* c = beginChart(chart, curve, release);
    if (!c)
        return 0;
    setupDistanceChart(c, "Lp,A,S,n [dB]");
    CPlotEngine& e = c->m_engine;
    const int n = curve->GetColumns();
    const double rMin = curve->MinX(), rMax = curve->MaxX();
    // The margins are factors because the axis is logarithmic: distances from 2 to 16 m give an
    // axis from 1.8 to 17.6 m.
    m_frequencyMin = 0.9 * rMin;
    m_frequencyMax = 1.1 * rMax;
    m_autoFrequencyRange = 0;
    c->SetXRange(m_frequencyMin, m_frequencyMax);
    c->SetLogX(1);
    c->AutoScaleY();
    c->SetYRange(static_cast<float>(curve->MinValue() - 2.0), curve->MaxValue() + 2.0);
    e.UpdateLogScale();

    // A slope needs two different distances, and the logarithm needs positive ones. Checking the
    // smallest distance covers the rest.
    if (hasTwoDistances(curve) && rMin > 0.0) {
        std::vector<float> lnR(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            lnR[static_cast<size_t>(i)] = static_cast<float>(std::log(curve->GetX(i)));
        double k = 0.0, b = 0.0;
        LinearRegression(n, lnR.data(), curve->GetRow(0), &k, &b, nullptr);
        const double level4m = k * std::log(4.0) + b;
        // The level at 2 m minus the level at 4 m. The offset b cancels, leaving -k * ln(2), so a
        // falling level gives a positive number. With k = -7.2 and b = 60 the text reads 50.0
        // dB(A) and 5.0 dB.
        const double perDoubling = (k * std::log(2.0) + b) - level4m;
        CFloatMatrix* line = newCurve();
        // Two points are enough, since the fit is straight over a logarithmic axis.
        setPoints(line, {rMin, rMax}, {k * std::log(rMin) + b, k * std::log(rMax) + b});
        const CPlotColors defaults;
        addOverlayLine(c, line, defaults.GetColor(PLOT_COLOR_CURVE + 1));
        CFloatMatrix* mark = newCurve();
        // Runs level from the left edge to 4 m and then drops far below the visible range, which
        // draws an angle down to the axis. The third x is slightly larger so that the distances
        // keep rising.
        setPoints(mark, {0.9 * rMin, 4.0, 4.001}, {level4m, level4m, -10000.0});
        addOverlayLine(c, mark, defaults.GetColor(PLOT_COLOR_CURVE + 1));
        CString text;
        text.Format("%.1fdB(A) DL2S=%.1fdB", level4m, perDoubling);
        addText(c, 0.9 * rMin, level4m, text);
    }
    return finishDistanceChart(c, fileName, curve, title);
}

// Fits the index as a * r + b over the plain distance and solves it for the distances where it
// reaches 0.5 (rD) and 0.2 (rP). Unlike the decay chart, the distance axis is linear.
int CAudioFileReport::createSTIChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve,
                                     CString title) {
    std::unique_ptr<CPlotImage> release;
    CPlotImage* c = beginChart(chart, curve, release);
    if (!c)
        return 0;
    setupDistanceChart(c, "STI");
    CPlotEngine& e = c->m_engine;
    const int n = curve->GetColumns();
    const double rMin = curve->MinX(), rMax = curve->MaxX();
    // The axis begins 1 m before the nearest point but not below zero: 0.6 m gives 0, 3 m gives 2
    // m.
    m_frequencyMin = std::max(rMin - 1.0, 0.0);
    m_frequencyMax = 1.1 * rMax;
    m_autoFrequencyRange = 0;
    c->SetLogX(0);
    c->SetYRange(0.0, static_cast<float>(1.02));
    m_autoLevelRange = 0;

    double a = 0.0, b = 0.0;
    const bool regression = hasTwoDistances(curve);
    if (regression) {
        std::vector<float> r(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            r[static_cast<size_t>(i)] = curve->GetX(i);
        LinearRegression(n, r.data(), curve->GetRow(0), &a, &b, nullptr);
    }
    double xMax = m_frequencyMax;
    // A level line never crosses 0.5 or 0.2 at a single distance, and a zero slope would divide by
    // zero below.
    if (regression && a != 0.0 && std::isfinite(a)) {
        const double rD = (0.5 - b) / a, rP = (0.2 - b) / a;
        // Keeps rP in view even when it lies beyond the last measured point. With a = -0.05 and b
        // = 0.8, rD is 6 m and rP 12 m; points up to 10 m give an axis to 16.8 m, points up to 20
        // m give 20 m.
        xMax = rMax <= 1.4 * rP ? 1.4 * rP : rMax;
        m_frequencyMax = xMax;
        c->SetXRange(m_frequencyMin, xMax);
        e.UpdateLogScale();
        const CPlotColors defaults;
        const COLORREF color = defaults.GetColor(PLOT_COLOR_CURVE + 1);
        CFloatMatrix* line = newCurve();
        // The line ends where it leaves the axis at STI 0: the chart would otherwise pull its end up to
        // the bottom edge and draw another slope.
        double endX = xMax, endY = a * xMax + b;
        // With a = -0.05, b = 0.8 and an axis to 16.8 m the end value would be -0.04, so the line
        // stops at 16 m with value 0.
        if (endY < 0.0 && a < 0.0) {
            endX = -b / a;
            endY = 0.0;
        }
        setPoints(line, {rMin, endX}, {a * rMin + b, endY});
        addOverlayLine(c, line, color);
        CFloatMatrix* markD = newCurve();
        // Same angle shape as in the decay chart: level at 0.5 up to rD, then down past the bottom
        // edge. The factor 1.001 keeps the last two distances apart.
        setPoints(markD, {m_frequencyMin, rD, 1.001 * rD}, {0.5, 0.5, -10000.0});
        addOverlayLine(c, markD, color);
        CFloatMatrix* markP = newCurve();
        setPoints(markP, {m_frequencyMin, rP, 1.001 * rP}, {0.2, 0.2, -10000.0});
        addOverlayLine(c, markP, color);
        CString text;
        text.Format("rD=%.1fm", rD);
        addText(c, m_frequencyMin, 0.5, text);
        text.Format("rP=%.1fm", rP);
        addText(c, m_frequencyMin, 0.2, text);
    } else {
        // Without a usable slope the range stays at 1.1 times the largest distance, and no lines
        // or texts are added.
        c->SetXRange(m_frequencyMin, xMax);
        e.UpdateLogScale();
    }
    return finishDistanceChart(c, fileName, curve, title);
}
