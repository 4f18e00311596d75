// The frequency-axis builders: band bars, band curves, reference curves, spectra with tone marks.
#include <memory>

#include "noise_reports/audio_file_report.h"
#include "plot/plot_image.h"
#include "plot/styles/plot_colors.h"
#include "plot/styles/plot_line_element.h"

namespace {

// The plot's band display modes: lines, or bars of third octaves.
constexpr int kBandLines = 0;
constexpr int kBandBars = 3;
// The curve drawing style of spectra: the largest value of a pixel column.
constexpr int kSpectrumDrawingStyle = 5;

// Third-octave bars of the values as they are, without the live view's falling peak markers.
void setBandBars(CPlotImage* chart) {
    CPlotEngine& e = chart->m_engine;
    e.m_bandDisplayMode = kBandBars;
    e.m_bandBarMode = 1;
    e.m_peakHold = 0;
    e.m_barDecay = 0.0;
}

// Reads the curve directly, so it must not be null. A curve without a unit of its own is labelled
// as dB.
CString unitLabel(const CFloatMatrix* curve) {
    return curve->m_yLabel.IsEmpty() ? CString("dB") : curve->m_yLabel;
}

} // namespace

// Shared worker of the three single-curve bar charts, which differ just in the flags they pass.
// Besides choosing the band-edge range, edgeRange decides whether the automatic range settings are
// put back at the end. The result is 0 on each path.
int CAudioFileReport::createBandBars(CPlotImage* chart, CString fileName, CFloatMatrix* curve, CString title,
                                     bool edgeRange, bool shortLabels, bool resetScaling) {
    m_axisMode = 1;
    const int savedAutoFrequency = m_autoFrequencyRange, savedAutoLevel = m_autoLevelRange;
    std::unique_ptr<CPlotImage> release;
    CPlotImage* c = beginChart(chart, curve, release);
    if (!c)
        return 0;
    CPlotEngine& e = c->m_engine;
    setBandBars(c);
    setupFrequencyChart(c, unitLabel(curve));
    e.m_xAxis.m_type = CPlotAxis::VALUE_AXIS;
    e.m_xAxis.m_clockTime = 0;
    c->SetLogX(1);
    // Applies only while the range is automatic, so a frequency range fixed by the caller is kept.
    if (edgeRange && m_autoFrequencyRange == 1)
        setBandEdgeRange(curve);
    if (shortLabels)
        e.SetBandLabelsShort();
    // Done after the axis setup and directly before finishChart.
    if (resetScaling)
        c->ResetScaling();
    finishChart(c, fileName, title);
    // The other two variants leave these settings as the chart building left them.
    if (edgeRange) {
        m_autoFrequencyRange = savedAutoFrequency;
        m_autoLevelRange = savedAutoLevel;
    }
    return 0;
}

// Takes the x range from the band edges, keeps the long band labels and resets the scaling. It is
// the one variant that restores the automatic range settings.
int CAudioFileReport::createRTAChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve,
                                     CString title) {
    return createBandBars(chart, fileName, curve, title, true, false, true);
}

int CAudioFileReport::createSpectrumChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve,
                                          CString title) {
    return createBandBars(chart, fileName, curve, title, false, true, false);
}

// Same as createSpectrumChart except that the scaling is reset before output.
int CAudioFileReport::createSpectrumChartScaled(CPlotImage* chart, CString fileName, CFloatMatrix* curve,
                                                CString title) {
    return createBandBars(chart, fileName, curve, title, false, true, true);
}

// Draws several curves as third-octave bars in one chart. The first entry is the base curve handed
// to beginChart, and the whole list goes to the overlay and legend steps.
int CAudioFileReport::createBandOverlayChart(CPlotImage* chart, CString fileName,
                                             const CFloatMatrixPtrArray& curves, CString title) {
    m_axisMode = 1;
    if (curves.GetSize() < 1)
        return 0;
    // Saved before beginChart and the later steps can change them, and restored after finishChart,
    // so the next chart of this object starts with the caller's settings.
    const int savedAutoFrequency = m_autoFrequencyRange, savedAutoLevel = m_autoLevelRange,
              savedKeepStyle = m_keepCurveStyle;
    CFloatMatrix* first = curves[0];
    std::unique_ptr<CPlotImage> release;
    CPlotImage* c = beginChart(chart, first, release);
    if (!c)
        return 0;
    CPlotEngine& e = c->m_engine;
    setBandBars(c);
    setupFrequencyChart(c, "dB");
    c->SetLogY(0);
    e.m_xAxis.m_clockTime = 0;
    c->SetLogX(1);
    e.SetBandLabelsShort();
    const CPlotColors defaults;
    addOverlayCurves(c, curves, defaults);
    if (m_autoFrequencyRange == 1) {
        // A null last entry takes the band edges of the first curve.
        const CFloatMatrix* last = curves[curves.GetSize() - 1];
        // A last curve without columns falls back to the first one as well. The null test has to
        // come first because GetColumns is called on the pointer. The choice is made before
        // applyXRange, so the x range is applied with it.
        setBandEdgeRange(last && last->GetColumns() > 0 ? last : first);
    }
    setLegend(c, curves, 1, defaults);
    m_keepCurveStyle = 1;
    applyXRange(c);
    c->AutoScaleY();
    finishChart(c, fileName, title);
    m_autoFrequencyRange = savedAutoFrequency;
    m_autoLevelRange = savedAutoLevel;
    m_keepCurveStyle = savedKeepStyle;
    return 0;
}

// Draws the curves as lines instead of bars, over a fixed frequency range and with a level range
// widened around the data.
int CAudioFileReport::createBandChart(CPlotImage* chart, CString fileName, const CFloatMatrixPtrArray& curves,
                                      CString title) {
    m_axisMode = 1;
    if (curves.GetSize() < 1)
        return 0;
    const int savedAutoLevel = m_autoLevelRange, savedKeepStyle = m_keepCurveStyle;
    CFloatMatrix* first = curves[0];
    std::unique_ptr<CPlotImage> release;
    CPlotImage* c = beginChart(chart, first, release);
    if (!c)
        return 0;
    c->m_rect = CRect(0, 0, 750, 750);
    CPlotEngine& e = c->m_engine;
    setupFrequencyChart(c, "dB");
    e.m_bandDisplayMode = kBandLines;
    e.SetBandLabels();
    e.SetLevelScaleLabels();
    // The fixed range is set with the automatic one switched off, before applyXRange runs. These
    // three members keep their values after the return, unlike the level and style settings.
    m_frequencyMin = 45.0;
    m_frequencyMax = 5500.0;
    m_autoFrequencyRange = 0;
    e.m_xAxis.m_clockTime = 0;
    c->SetLogX(1);
    const CPlotColors defaults;
    addOverlayCurves(c, curves, defaults);
    applyXRange(c);
    c->AutoScaleY();
    m_autoLevelRange = 0;
    // Needs the limits that AutoScaleY has just left in the view, so the order matters. Limits of
    // 40 and 70 dB become 25 and 85 dB.
    c->SetYRange(e.m_view.m_yMin - 15.0, e.m_view.m_yMax + 15.0);
    setLegend(c, curves, 1, defaults);
    m_keepCurveStyle = 1;
    finishChart(c, fileName, title);
    m_autoLevelRange = savedAutoLevel;
    m_keepCurveStyle = savedKeepStyle;
    return 0;
}

// Draws a measured curve with an optional reference line on a level axis placed around the
// reference. Without a reference, or with an empty one, the automatically scaled axis stays.
int CAudioFileReport::createReferenceCurveChart(CPlotImage* chart, CString fileName, CFloatMatrix* measured,
                                                CString title, CFloatMatrix* reference) {
    m_axisMode = 1;
    std::unique_ptr<CPlotImage> release;
    CPlotImage* c = beginChart(chart, measured, release);
    if (!c)
        return 0;
    c->m_rect = CRect(0, 0, 750, 750);
    CPlotEngine& e = c->m_engine;
    setupFrequencyChart(c, "dB");
    e.m_bandDisplayMode = kBandLines;
    e.m_xAxis.m_type = CPlotAxis::VALUE_AXIS;
    e.m_xAxis.m_clockTime = 0;
    e.SetBandLabels();
    e.SetLevelScaleLabels();
    m_frequencyMin = 45.0;
    m_frequencyMax = 5500.0;
    m_autoFrequencyRange = 0;
    c->SetLogX(1);
    const CPlotColors defaults;
    // Guards both uses below: the overlay line, and the read of the middle column, which needs at
    // least one column.
    const bool withReference = reference && reference->GetColumns() > 0;
    if (withReference)
        addOverlayLine(c, reference, defaults.GetColor(PLOT_COLOR_CURVE + 1));
    applyXRange(c);
    c->AutoScaleY();
    if (withReference) {
        // The middle column of the reference anchors the axis: 16 columns give index 8. The
        // offsets add up to 30 dB on either side, so a value of 54 dB gives 24 to 84 dB.
        const double m = reference->Get(reference->GetColumns() / 2, 0);
        double low = m - 40.0 + 10.0, high = m + 20.0 + 10.0;
        const double largest = measured->MaxValue();
        // If the measured curve would leave the top, the window moves up and keeps its height of
        // 60 dB. With an upper limit of 84 and a largest value of 90, the axis becomes 32 to 92
        // dB.
        if (largest > high) {
            high = largest + 2.0;
            low = high - 60.0;
        }
        c->SetYRange(low, high);
    }
    m_autoLevelRange = 0;
    CFloatMatrixPtrArray legend;
    legend.Add(measured);
    legend.Add(reference);
    setLegend(c, legend, 1, defaults);
    m_keepCurveStyle = 1;
    return finishChart(c, fileName, title);
}

// An empty tone list makes createToneChart skip its marking block, so the plain spectrum takes the
// same path.
int CAudioFileReport::createFFTChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve,
                                     CString title) {
    return createToneChart(chart, fileName, curve, title, CDoubleArray());
}

// Draws a spectrum as a line and adds a short vertical mark at the bottom for each frequency in
// tones. The x axis is set to logarithmic only if m_logFrequency asks for it.
int CAudioFileReport::createToneChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve, CString title,
                                      const CDoubleArray& tones) {
    m_axisMode = 1;
    std::unique_ptr<CPlotImage> release;
    CPlotImage* c = beginChart(chart, curve, release);
    if (!c)
        return 0;
    CPlotEngine& e = c->m_engine;
    setupFrequencyChart(c, "dB");
    e.m_bandDisplayMode = kBandLines;
    m_autoFrequencyRange = 0;
    if (m_logFrequency == 1)
        c->SetLogX(1);
    applyXRange(c);
    c->AutoScaleY();
    m_autoLevelRange = 1;
    e.m_reductionMode = kSpectrumDrawingStyle;
    if (tones.GetSize() > 0) {
        // ValueToPixel depends on the plot rectangle and the axis scale, so both are brought up to
        // date before tones are converted. Otherwise the marks could sit at positions of an
        // earlier layout.
        e.SetPlotRect(c->m_rect.left, c->m_rect.top, c->m_rect.right, c->m_rect.bottom);
        e.UpdateLogScale();
        const RECT& plot = e.m_plot;
        for (int i = 0; i < tones.GetSize(); ++i) {
            POINT bottom, top;
            // The extreme levels lie far outside a normal level axis. Of the upper point just the
            // x is used; its height is worked out from the lower point instead.
            e.ValueToPixel(&bottom, tones[i], -10000.0);
            e.ValueToPixel(&top, tones[i], 10000.0);
            // Created once per tone and handed to the chart's element list, with no delete here.
            auto* mark = new CPlotLineElement;
            mark->m_enable = 1;
            // Both end points use mode 0, and the coordinates stored below are the pixels from
            // ValueToPixel, not frequencies and levels.
            mark->m_mapMode = mark->m_point2.m_mapMode = 0;
            mark->m_x = bottom.x;
            mark->m_y = bottom.y;
            mark->m_point2.m_x = top.x;
            // Pixel rows count downwards, so subtracting moves up. The mark is a tenth of the plot
            // height: 50 pixels in a plot 500 pixels high.
            mark->m_point2.m_y = bottom.y - 0.1 * (plot.bottom - plot.top);
            c->m_elements.AddTail(mark);
        }
    }
    return finishChart(c, fileName, title);
}
