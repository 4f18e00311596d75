// Values and pixels of the plot area, scaling of samples, and which data curve n is.
#include <algorithm>
#include <cmath>

#include "common/fast_log.h"
#include "common/interpolation.h"
#include "common/numeric_helpers.h"
#include "plot/plot_engine.h"
#include "plot/styles/curve_label.h"
#include "settings/vectorscope_settings.h"

void CPlotEngine::SetPlotRect(int left, int top, int right, int bottom) {
    ComputePlotRect(&m_plot, left, top, right, bottom);
}

void CPlotEngine::ComputePlotRect(RECT* r, int left, int top, int right, int bottom) const {
    r->left = left + m_leftMargin;
    r->top = top + 10;
    r->right = m_secondYAxis ? right - 10 - m_leftMargin : right;
    r->bottom = bottom - m_bottomMargin;
}

void CPlotEngine::UpdateLogScale() {
    m_xPixelsPerDecade = (m_plot.right - m_plot.left) / std::log10(m_view.m_xMax / m_view.m_xMin);
    m_yPixelsPerDecade = (m_plot.bottom - m_plot.top) / std::log10(m_view.m_yMax / m_view.m_yMin);
}

// Degenerate ranges give meaningless pixels, but always pixels of the plot rectangle.
int CPlotEngine::XToPixel(double x) const {
    const CPlotXYMapping& v = m_view;
    if (!(x >= v.m_xMin)) // NaN counts as below the minimum
        return m_plot.left;
    if (x > v.m_xMax)
        return m_plot.right;
    const double px =
        m_data.m_xLog ? m_plot.left + FastLog10(static_cast<float>(x / v.m_xMin)) * m_xPixelsPerDecade
                      : m_plot.left + (m_plot.right - m_plot.left) * (x - v.m_xMin) / (v.m_xMax - v.m_xMin);
    return ClampToInt(px, m_plot.left, m_plot.right);
}

int CPlotEngine::YToPixel(double y) const {
    const CPlotXYMapping& v = m_view;
    if (!(y >= v.m_yMin))
        return m_plot.bottom;
    if (y > v.m_yMax)
        return m_plot.top;
    const double py =
        m_data.m_yLog ? m_plot.bottom - FastLog10(static_cast<float>(y / v.m_yMin)) * m_yPixelsPerDecade
                      : m_plot.bottom - (m_plot.bottom - m_plot.top) * (y - v.m_yMin) / (v.m_yMax - v.m_yMin);
    return ClampToInt(py, m_plot.top, m_plot.bottom);
}

void CPlotEngine::ValueToPixel(POINT* p, double x, double y) const {
    p->x = XToPixel(x);
    p->y = YToPixel(y);
}

void CPlotEngine::PixelToValue(POINT p, float* x, float* y) const {
    const CPlotXYMapping& v = m_view;
    if (m_data.m_xLog)
        *x = static_cast<float>(v.m_xMin * std::pow(10.0, (p.x - m_plot.left) / m_xPixelsPerDecade));
    else
        *x = static_cast<float>(v.m_xMin +
                                (v.m_xMax - v.m_xMin) * (p.x - m_plot.left) / (m_plot.right - m_plot.left));
    if (m_data.m_yLog)
        *y = static_cast<float>(v.m_yMin * std::pow(10.0, (m_plot.bottom - p.y) / m_yPixelsPerDecade));
    else
        *y = static_cast<float>(v.m_yMin +
                                (v.m_yMax - v.m_yMin) * (m_plot.bottom - p.y) / (m_plot.bottom - m_plot.top));
}

double CPlotEngine::ScaleValue(float v) const {
    if (m_data.m_valueLogMode == 1)
        return m_data.m_logFactor * FastLog10(v) + m_data.m_logOffset;
    return m_data.m_yFactor * v + m_data.m_yOffset;
}

double CPlotEngine::UnscaleValue(float d) const {
    if (m_data.m_valueLogMode == 1)
        return std::pow(10.0, (d - m_data.m_logOffset) / m_data.m_logFactor);
    return (d - m_data.m_yOffset) / m_data.m_yFactor;
}

void CPlotEngine::ComputeNiceTicks(double min, double max, int intervals, double* step, double* first,
                                   double* last) const {
    const double raw = (max - min) / intervals;
    if (!(raw > 0.0) || !std::isfinite(raw)) { // no range: no ticks
        *step = *first = *last = 0.0;
        return;
    }
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    const double m = raw / p;
    double mantissa = 10.0;
    for (double c : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (c >= m) {
            mantissa = c;
            break;
        }
    *step = p * mantissa;
    *first = std::ceil(min / *step) * *step;
    *last = std::floor(max / *step) * *step;
}

int CPlotEngine::GetCurveCount() const {
    if (m_curveMode == 1)
        return 1;
    int n = 0;
    for (int c = 0; c < EnabledChannelLimit(); ++c)
        n += m_channelOn[c] == 1;
    return m_curveMode == 2 ? n + 1 : n;
}

int CPlotEngine::GetChannelOfCurve(int n) const {
    if (m_curveMode == 1 || n < 0)
        return -1;
    for (int c = 0; c < EnabledChannelLimit(); ++c)
        if (m_channelOn[c] == 1 && n-- == 0)
            return c;
    return -1;
}

int CPlotEngine::GetCurveOfChannel(int channel) const {
    if (channel < 0)
        return -1;
    if (channel >= PLOT_SPECIAL_CURVE)
        return m_curveMode == 1 || m_curveMode == 2 ? GetCurveCount() - 1 : -1;
    int n = 0;
    for (int c = 0; c <= channel && c < EnabledChannelLimit(); ++c)
        n += m_channelOn[c] == 1;
    return n - 1;
}

float* CPlotEngine::GetChannelData(int channel) const {
    if (channel < 0)
        return nullptr;
    if (m_vectorscopeSettings && m_vectorscopeSettings->active)
        return m_vectorscopeData ? m_vectorscopeData + static_cast<ptrdiff_t>(channel) * m_data.m_pointCount
                                 : nullptr;
    if (!m_yData)
        return channel < PLOT_MAX_CHANNELS ? m_channelData[channel] : nullptr;
    const int stride = m_rowStride < 1 ? m_data.m_pointCount : m_rowStride;
    return m_yData + static_cast<ptrdiff_t>(channel) * stride;
}

float* CPlotEngine::GetCurveData(int n) const {
    const int channel = GetChannelOfCurve(n);
    if (channel >= 0) {
        if (!m_bandDisplayMode)
            return GetChannelData(channel);
        if (m_extBandValues)
            return m_extBandValues + static_cast<ptrdiff_t>(channel) * m_extBandCount;
        // The band plot keeps the values of drawn curve n in that curve's analysis block.
        return n < PLOT_MAX_CHANNELS ? const_cast<float*>(m_results[n].m_bandValues) : nullptr;
    }
    switch (m_holdMode) {
    case 0:
    case 1:
        return m_holdBuffer;
    case 2:
        if (!m_averageMatrix)
            return nullptr;
        return m_refChannel < 0
                   ? m_averageMatrix
                   : m_averageMatrix + static_cast<ptrdiff_t>(m_refChannel) * m_data.m_pointCount;
    default:
        return nullptr;
    }
}

int CPlotEngine::GetSpecialCurveMode(int n) const {
    return GetChannelOfCurve(n) < 0 ? m_holdMode : -1;
}

CString CPlotEngine::GetCurveName(int n) const {
    const int channel = GetChannelOfCurve(n);
    return channel >= 0 ? GetCurveLabel(channel, 0) : GetCurveLabel(m_holdMode, 1);
}

void CPlotEngine::GetCurveStyle(int n, CLineStyle& style) const {
    const int channel = GetChannelOfCurve(n);
    style = channel >= 0 ? m_curveStyles[channel] : m_defaultStyle;
}

void CPlotEngine::SetCurveStyle(int n, const CLineStyle& style) {
    const int channel = GetChannelOfCurve(n);
    (channel >= 0 ? m_curveStyles[channel] : m_defaultStyle) = style;
}

float* CPlotEngine::GetXArray() const {
    return m_bandDisplayMode ? const_cast<float*>(m_bandCentres) : m_xArray;
}

double CPlotEngine::GetXArrayValue(int i) const {
    if (m_xArray)
        return m_xArray[i];
    if (!m_bandDisplayMode)
        return i * m_xSpacing;
    return i >= 0 && i < PLOT_BAND_TABLE ? m_bandCentres[i] : 0.0;
}

double CPlotEngine::GetXValue(int i) const {
    if (!m_xArray && !(m_xSpacing > 0.0))
        return 0.0;
    const double f = m_view.m_xFactor, o = m_data.m_xOffset;
    if (m_xArray)
        return m_xArray[i] * f + o;
    if (m_bandDisplayMode)
        return (i >= 0 && i < PLOT_BAND_TABLE ? m_bandCentres[i] : 0.0) * f + o;
    if (IsBandBarMode())
        return i >= 0 && i < std::min(m_bandTableCount, PLOT_BAND_TABLE) ? m_bandCentre[i] * f + o : 0.0;
    return i * m_xSpacing * f + o;
}

float CPlotEngine::GetYValue(int curve, int i) const {
    if (IsBandBarMode())
        return i >= 0 && i < std::min(m_bandTableCount, PLOT_BAND_TABLE) ? m_bandValue[i] : 0.0f;
    const float* data = GetCurveData(curve);
    return data ? data[i] : 0.0f;
}

double CPlotEngine::GetScaledCurveValue(int curve, int i) const {
    if (IsBandBarMode() && !(i >= 0 && i < std::min(m_bandTableCount, PLOT_BAND_TABLE)))
        return 0.0;
    if (!IsBandBarMode() && !GetCurveData(curve))
        return 0.0;
    return ScaleValue(GetYValue(curve, i));
}

double CPlotEngine::GetColumnValueAt(float x, const float* values) const {
    if (!m_columns || !values || m_columnCount < 1 || !(x >= m_view.m_xMin && x <= m_view.m_xMax))
        return 0.0;
    const int px = XToPixel(x);
    int k = 0;
    while (k < m_columnCount && m_columns[k].x < px)
        ++k;
    double r;
    if (k >= m_columnCount) // data that ends before x maximum: the last column
        r = ScaleValue(values[m_columnCount - 1]);
    else if (k == 0)
        r = ScaleValue(values[0]);
    else {
        const double a = ScaleValue(values[k - 1]), b = ScaleValue(values[k]);
        const int x0 = m_columns[k - 1].x, x1 = m_columns[k].x;
        r = x1 == x0 ? b : a + (b - a) * (px - x0) / (x1 - x0);
    }
    return r < m_view.m_yMin ? m_view.m_yMin : r;
}

double CPlotEngine::GetScaledY(float x, int channel) const {
    if (channel < 0 || channel >= PLOT_MAX_CHANNELS)
        return 0.0;
    return GetColumnValueAt(x, m_columnBuffers[channel]);
}

double CPlotEngine::GetCurveValueAtX(int curve, float x) const {
    if (curve < 0 || curve >= GetCurveCount())
        return 0.0;
    const int channel = GetChannelOfCurve(curve);
    if (channel < 0)
        return GetColumnValueAt(x, m_specialColumnValues);
    return GetScaledY(x, channel);
}

double CPlotEngine::GetScaledArrayValue(int index, int channel) const {
    const CPlotReadoutSettings& r = m_readout;
    if (r.m_cursorListOn && r.m_cursorListX && index >= 0 && index < r.m_cursorListCount)
        return GetScaledY(static_cast<float>(r.m_cursorListX[index]), channel);
    return 0.0;
}

void CPlotEngine::GetVisibleRange(int* first, int* last, bool searchX) const {
    const int n = m_data.m_pointCount;
    if (n <= 0) {
        *first = *last = 0;
        return;
    }
    if (searchX) {
        int i = 0;
        while (i < n - 1 && GetXValue(i) < m_view.m_xMin)
            ++i;
        *first = i;
        i = n - 1;
        while (i > 0 && GetXValue(i) > m_view.m_xMax)
            --i;
        *last = i;
        return;
    }
    const double step = m_xSpacing * m_view.m_xFactor;
    *first = ClampToInt(std::ceil((m_view.m_xMin - m_data.m_xOffset) / step + 1e-6), 0, n - 1);
    *last = ClampToInt(std::ceil((m_view.m_xMax - m_data.m_xOffset) / step + 1e-6), 0, n - 1);
}

void CPlotEngine::GetVisibleRangeOrNone(int* first, int* last) const {
    const int n = GetPointCount();
    if (n <= 0 || GetXValue(0) > m_view.m_xMax || GetXValue(n - 1) < m_view.m_xMin) {
        *first = *last = -1;
        return;
    }
    GetVisibleRange(first, last, true);
}

void CPlotEngine::GetAutoRangeY(double* min, double* max) {
    PrepareCurves();
    double lo = 1.0e38, hi = -1.0e38;
    const int n = m_data.m_pointCount;
    auto take = [&](double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    };
    for (int curve = 0; curve < GetCurveCount(); ++curve) {
        if (!GetCurveData(curve) && !m_specialData)
            return;
        if (n <= 0)
            continue;
        int k = 0;
        while (k < n && GetXValue(k) < m_view.m_xMin)
            ++k;
        if (k == n)
            k = 0;
        int l = n - 1;
        while (l >= 0 && GetXValue(l) > m_view.m_xMax)
            --l;
        if (l < 0)
            l = n - 1;
        if (k < l) {
            for (int i = k; i <= l; ++i)
                take(GetScaledCurveValue(curve, i));
            continue;
        }
        if (k == l && l == n - 1) {
            take(GetScaledCurveValue(curve, l));
            continue;
        }
        // One point or none in the window: the curve interpolated at its two edges.
        auto at = [&](double x) {
            if (n == 1)
                return GetScaledCurveValue(curve, 0);
            int a = 0;
            while (a < n - 2 && GetXValue(a + 1) < x)
                ++a;
            const double x0 = GetXValue(a), x1 = GetXValue(a + 1);
            const double y0 = GetScaledCurveValue(curve, a), y1 = GetScaledCurveValue(curve, a + 1);
            return x1 == x0 ? y0 : LinearInterpolate(x0, x1, y0, y1, x);
        };
        take(at(m_view.m_xMin));
        take(at(m_view.m_xMax));
    }
    if (m_data.m_yLog) {
        lo /= 1.2;
        hi *= 1.2;
    } else {
        const double margin = 0.1 * (hi - lo);
        lo -= margin;
        hi += margin;
    }
    *min = lo;
    *max = hi;
}
