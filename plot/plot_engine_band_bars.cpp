// Band displays of the bar mode: the band plot, the step line of a level table, or bands computed
// from the first curve's narrow-band spectrum as falling bars with peak markers.
#include <algorithm>
#include <cmath>

#include "plot/plot_engine.h"

void CPlotEngine::DrawBandBars(CDC* dc) {
    if (GetCurveCount() < 1)
        return;
    const int analysed = std::min(std::max(2, m_channelCount), EnabledChannelLimit());
    for (int c = 0; c < analysed; ++c)
        if (m_channelOn[c] == 1)
            AnalyseCurve(GetCurveOfChannel(c));
    float fx, fy;
    PixelToValue(m_mouse, &fx, &fy);
    m_cursorX = fx;
    m_cursorY = fy;
    if (m_bandDisplayMode >= 1)
        DrawBandPlot(dc);
    else if (m_levelTableMode > 0)
        DrawStepCurve(dc);
    else
        ComputeBandBars(dc);
    if (m_overlays) {
        m_legend.m_background = m_colors.GetColor(0);
        m_legend.Draw(dc, CRect(m_plot));
    }
}

void CPlotEngine::ComputeBandBars(CDC* dc) {
    const double d = m_xSpacing;
    const int Z = m_bandsPerOctave;
    const double xmin = m_view.m_xMin, xmax = m_view.m_xMax;
    const float* y = GetCurveData(0);
    // No spacing, no fraction, or no first centre (x minimum at or below 0 Hz): no bands.
    if (!(d > 0.0) || Z < 1 || !y || !(xmin > 0.0) || !std::isfinite(xmin))
        return;
    const int points = AvailablePoints(y);
    const double k = std::pow(2.0, 1.0 / std::min(Z, PLOT_MAX_BANDS_PER_OCTAVE)), h = std::sqrt(k);
    const int curve = std::clamp(m_refChannel, 0, PLOT_MAX_CHANNELS - 1);
    CBrush* oldBrush = dc->SelectObject(&m_curveBrushes[curve]);
    double m = std::pow(10.0, std::floor(std::log10(xmin)));
    while (m < xmin)
        m *= k;
    double q = std::floor(m / d);
    int i = 0;
    for (; m <= xmax && i < PLOT_BAND_TABLE; ++i) {
        const double l = m / h, u = m * h;
        double value;
        if (u - l >= d) {
            double further = std::ceil((u - q * d) / d) - 1.0; // points after q that start below u
            const double n = 1.0 + std::max(further, 0.0);
            if (!(q + n <= points)) // a band reaching past the curve's last point is not drawn
                break;
            const int first = static_cast<int>(q), count = static_cast<int>(n);
            double sum = 0.0;
            for (int j = first; j < first + count; ++j)
                sum += y[j];
            value = sum / count;
        } else {
            const double jd = std::floor(m / d);
            if (!(jd + 1 < points))
                break;
            const int j = static_cast<int>(jd);
            value = y[j] + (m - j * d) * (y[j + 1] - y[j]) / d;
        }
        value = std::max<double>(value, m_barHold[i]);
        m_barHold[i] = static_cast<float>(value * m_barDecay);
        m_bandValue[i] = static_cast<float>(value);
        m_bandLower[i] = static_cast<float>(l);
        m_bandCentre[i] = static_cast<float>(m);

        POINT pl, pu, pv;
        ValueToPixel(&pu, u, 0.0);
        ValueToPixel(&pl, l, 0.0);
        ValueToPixel(&pv, l, ScaleValue(static_cast<float>(value)));
        const int right = pu.x - 1, left = pl.x + 1;
        const int top = std::clamp<int>(pv.y, m_plot.top, m_plot.bottom);
        dc->Rectangle(left, top, right, m_plot.bottom);
        if (m_peakHold) {
            m_markerHold[i] = static_cast<float>(std::max<double>(m_markerHold[i], value));
            POINT pm;
            ValueToPixel(&pm, l, ScaleValue(m_markerHold[i]));
            const int ym = std::clamp<int>(pm.y, m_plot.top, m_plot.bottom - 2);
            const RECT marker{left, ym, right, ym + 4};
            dc->FillRect(&marker, &m_redBrush);
            m_markerHold[i] = static_cast<float>(m_markerHold[i] * m_markerDecay);
        }
        m *= k;
        const double lower = m / h;
        while ((q + 1) * d < lower)
            q += 1.0;
    }
    m_bandTableCount = i;
    dc->SelectObject(oldBrush);
}

void CPlotEngine::DrawStepCurve(CDC* dc) {
    const int n = m_data.m_pointCount;
    if (n < 1)
        return;
    const int curve = std::clamp(m_refChannel, 0, PLOT_MAX_CHANNELS - 1);
    CPen* oldPen = dc->SelectObject(&m_curveStyles[curve].m_pen);
    POINT p;
    double s = GetScaledCurveValue(0, 0);
    ValueToPixel(&p, m_view.m_xMin, s);
    dc->MoveTo(p);
    ValueToPixel(&p, GetXValue(0), s);
    dc->LineTo(p);
    for (int i = 1; i < n; ++i) {
        s = GetScaledCurveValue(0, i);
        ValueToPixel(&p, GetXValue(i - 1), s);
        dc->LineTo(p);
        ValueToPixel(&p, GetXValue(i), s);
        dc->LineTo(p);
    }
    dc->SelectObject(oldPen);
}
