// The band plot of the real-time analyser: fractional-octave bands summed from each curve's power
// spectrum, drawn as bars or a staircase with falling peaks, hold markers, value texts, a title and
// the loudness read-out; and the band and level label lists of the axes.
#include <algorithm>
#include <cmath>

#include "common/numeric_helpers.h"
#include "dsp/band_filters.h"
#include "plot/plot_engine.h"
#include "psychoacoustics/stationary_loudness.h"
#include "texts/lang_string.h"

namespace {

const double kOctaveCentres[19] = {1,    2,    4,    8,    16,    31.5,  63,    125,    250,   500,
                                   1000, 2000, 4000, 8000, 16000, 31500, 63000, 125000, 250000};

// 1.0 and 10^(k/10) for k = 1 .. 54, each the product of k factors 10^0.1.
const double* ThirdOctaveCentres() {
    static const struct Table {
        double v[PLOT_THIRD_OCTAVE_CENTRES];
        Table() {
            const double step = std::pow(10.0, 0.1);
            v[0] = 1.0;
            for (int k = 1; k < PLOT_THIRD_OCTAVE_CENTRES; ++k)
                v[k] = v[k - 1] * step;
        }
    } table;
    return table.v;
}

// Lines s = i df, s + df, ... that start below fu: at least one.
int LinesBelow(double s, double df, double fu, int limit) {
    const double further = std::ceil((fu - s) / df) - 1.0;
    if (!(further > 0.0))
        return 1;
    return 1 + static_cast<int>(std::min(further, static_cast<double>(limit)));
}

// Below the first external band by more than the 1 % that matches a centre: the exact series centre
// 19.95 Hz is the nominal 20 Hz band and counts, so that band b is the external table's band b.
bool BelowFirstExternal(double g, float first) {
    return g < first && RelativeDifference(g, first) >= 0.01;
}

// floor(v) as a line index; values beyond the int range or NaN give -1 (no such line).
int LineIndex(double v) {
    const double f = std::floor(v);
    return f >= 0.0 && f < 2.0e9 ? static_cast<int>(f) : -1;
}

} // namespace

CString CPlotEngine::BandFrequencyText(double centre) {
    CString t;
    t.Format(" %iHz ", ClampToInt(centre + 0.5, 0, 1 << 30));
    return t;
}

const double* CPlotEngine::OctaveBandTable() {
    return kOctaveCentres;
}

const double* CPlotEngine::ThirdOctaveBandTable() {
    return ThirdOctaveCentres();
}

void CPlotEngine::DrawBandPlot(CDC* dc) {
    const int n = std::min(m_bandDisplayMode, PLOT_MAX_BANDS_PER_OCTAVE);
    const bool external = m_extBandCount >= 1 && m_extBandX && m_extBandValues;
    CFont* oldFont = dc->SelectObject(&m_fontReadout);
    float display[PLOT_BAND_TABLE] = {};
    const int channels = EnabledChannelLimit();
    int sharing = 0; // the curves that share a band
    for (int u = 0; u < channels; ++u)
        sharing += m_channelOn[u] == 1;
    m_drawnChannelCount = sharing;
    const int points = m_data.m_pointCount;
    const double xmin = m_view.m_xMin, xmax = m_view.m_xMax;
    const RECT& plot = m_plot;
    float* peaks = reinterpret_cast<float*>(m_workBuffer);
    float* holds = m_workBuffer2;
    int barWidth = -1;      // of the first bar drawn
    int thirdTextsFit = -1; // decided once per draw: -1 open, 0 no, 1 yes
    int b = 0, t = 0;
    const double r = n > 0 ? std::pow(2.0, 1.0 / n) : 2.0, h = std::sqrt(r);
    const double* table = n == 1 ? kOctaveCentres : n == 3 ? ThirdOctaveCentres() : nullptr;
    const int tableCount = n == 1 ? 19 : PLOT_THIRD_OCTAVE_CENTRES;

    for (int u = 0; u < channels && n > 0; ++u) {
        if (m_channelOn[u] != 1)
            continue;
        CPlotCurveResult& result = m_results[std::min(t, PLOT_MAX_CHANNELS - 1)];
        std::fill(result.m_bandValues, result.m_bandValues + PLOT_BAND_VALUES, 0.0f);
        const float* p = GetChannelData(u);
        if (m_curveMode == 2 && m_holdMode == 2)
            p = m_averageMatrix ? m_averageMatrix + static_cast<ptrdiff_t>(std::max(m_refChannel, 0)) * points
                                : nullptr;
        double g;
        if (table) {
            g = table[0];
        } else {
            if (!(xmin > 0.0) || !std::isfinite(xmin)) { // no first centre below 0 Hz
                ++t;
                continue;
            }
            g = std::pow(10.0, std::floor(std::log10(xmin)));
            while (g < xmin)
                g *= r;
        }
        const double df = external ? 1.0 : m_xSpacing;
        if (!(df > 0.0) || (!external && !p)) {
            ++t;
            continue;
        }
        CBrush* oldBrush = dc->SelectObject(&m_curveBrushes[u]);
        float* peak = peaks + static_cast<ptrdiff_t>(u) * PLOT_BAND_TABLE;
        float* hold = holds + static_cast<ptrdiff_t>(u) * PLOT_BAND_TABLE;
        b = 0;
        int tableIndex = 0;
        bool firstBand = true, firstHold = true;
        int textHeight = 0;
        bool otherTexts = false;
        POINT lineAt{0, 0}, holdAt{0, 0};
        while (g <= xmax && b < PLOT_BAND_TABLE && (!external || b < m_extBandCount)) {
            const double fl = g / h, fu = g * h;
            const int i = LineIndex(fl / df);
            const double s = i * df;
            m_bandCentres[b] = static_cast<float>(g);
            const double nominal = GetNominalBandCenter(g, n);
            if (nominal > 0.0)
                m_bandCentres[b] = static_cast<float>(nominal);

            // The raw band value; only lines that exist count.
            double v = 0.0;
            if (external) {
                hold[b] = -1.0f;
                if (!BelowFirstExternal(g, m_extBandX[0]))
                    for (int j = 0; j < m_extBandCount; ++j)
                        if (RelativeDifference(g, m_extBandX[j]) < 0.01) {
                            const ptrdiff_t at = static_cast<ptrdiff_t>(u) * m_extBandCount + j;
                            v = m_extBandValues[at];
                            if (m_extBandHold)
                                hold[b] = m_extBandHold[at];
                            break;
                        }
            } else if (i >= 0 && i < points) {
                double power;
                if (fu - fl < df) {
                    power = p[i];
                    if (i + 1 < points)
                        power += (p[i + 1] - p[i]) * (g - s) / df;
                } else {
                    const int m = LinesBelow(s, df, fu, points);
                    const int end = std::min(i + m, points);
                    power = 0.0;
                    for (int k = i; k < end; ++k)
                        power += p[k];
                }
                v = std::sqrt(std::max(power, 0.0));
            }
            if (v > peak[b])
                peak[b] = static_cast<float>(v);
            peak[b] = static_cast<float>(peak[b] * m_barDecay);
            result.m_bandValues[b] = static_cast<float>(v);
            const double K = ScaleValue(static_cast<float>(v));
            display[b] = static_cast<float>(K);

            if (fu <= xmax) { // a band beyond x maximum is counted, not drawn
                POINT pu, pl;
                ValueToPixel(&pu, fu, 0.0);
                ValueToPixel(&pl, fl, K);
                const int xUpper = pu.x, xLower = pl.x;
                const int y = std::clamp<int>(pl.y, plot.top, plot.bottom);
                const int gap = n == 1 || n == 3 ? 1 : 0;
                const int left0 = xLower + gap + 1;
                const double per = static_cast<double>(xUpper - gap - left0 - 1) / std::max(sharing, 1);
                const int left = static_cast<int>(t * per + left0);
                const int right = static_cast<int>(left + per);
                const bool placed = left0 >= plot.left && fl >= xmin;
                if (m_bandBarMode) {
                    CPen* oldPen = dc->SelectObject(&m_nullPen);
                    if (placed && v > 0.0) {
                        dc->Rectangle(left, y, right, plot.bottom);
                        if (barWidth < 0)
                            barWidth = right - left;
                    }
                    dc->SelectObject(oldPen);
                    if (m_peakHold) {
                        if (!external || !m_extBandHold)
                            hold[b] = static_cast<float>(std::max<double>(hold[b], v));
                        if (hold[b] > 0.0f) {
                            POINT ph;
                            ValueToPixel(&ph, fl, ScaleValue(hold[b]));
                            const int yh = std::clamp<int>(ph.y, plot.top, plot.bottom - 2);
                            if (placed) {
                                const RECT marker{left, yh, right, yh + 4};
                                dc->FillRect(&marker, &m_redBrush);
                            }
                        }
                        hold[b] = static_cast<float>(hold[b] * m_markerDecay);
                    }
                } else {
                    CPen* oldPen = dc->SelectObject(&m_curveStyles[u].m_pen);
                    POINT a, c;
                    ValueToPixel(&a, fl, K);
                    ValueToPixel(&c, fu, K);
                    if (firstBand)
                        dc->MoveTo(a);
                    else
                        dc->LineTo(a);
                    dc->LineTo(c);
                    lineAt = c;
                    if (m_peakHold) {
                        // The held staircase rises with the bands as the held markers of the bars do.
                        if (!external || !m_extBandHold)
                            hold[b] = static_cast<float>(std::max<double>(hold[b], v));
                        if (hold[b] > 0.0f) {
                            const double Kh = ScaleValue(hold[b]);
                            dc->SelectObject(&m_redPen);
                            ValueToPixel(&a, fl, Kh);
                            ValueToPixel(&c, fu, Kh);
                            // The held staircase continues from its own last point.
                            dc->MoveTo(firstHold ? a : holdAt);
                            dc->LineTo(a);
                            dc->LineTo(c);
                            holdAt = c;
                            firstHold = false;
                            hold[b] = static_cast<float>(hold[b] * m_markerDecay);
                            dc->SelectObject(&m_curveStyles[u].m_pen);
                            dc->MoveTo(lineAt);
                        } else {
                            hold[b] = static_cast<float>(hold[b] * m_markerDecay);
                        }
                    }
                    dc->SelectObject(oldPen);
                }

                // Value texts under or over the bars.
                if (m_bandValueTextsOn) {
                    const int c = left - static_cast<int>(-0.5 * (right - left) + 8);
                    CString text;
                    auto measure = [&]() {
                        CFont* f = dc->SelectObject(&m_fontVertical);
                        CString probe;
                        probe.Format("% 6.1f", -800.9);
                        RECT box{0, 0, 0, 0};
                        dc->DrawText(probe, &box, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
                        textHeight = box.right - box.left;
                        dc->SelectObject(f);
                    };
                    auto vertical = [&](int x0) {
                        text.Format("% 6.1fdB ", K);
                        CFont* f = dc->SelectObject(&m_fontVertical);
                        RECT box{x0, plot.bottom - textHeight - 2, x0 + 16, plot.bottom + 12};
                        dc->DrawText(text, &box, DT_SINGLELINE | DT_BOTTOM);
                        dc->SelectObject(f);
                    };
                    if (n == 1) {
                        if (right >= plot.left) {
                            RECT box{xLower + 1, plot.bottom - 15, xUpper - 1, plot.bottom + 12};
                            text = BandFrequencyText(g);
                            dc->DrawText(text, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
                            text.Format(" %.1fdB ", K);
                            if (sharing <= 1) {
                                OffsetRect(&box, 0, -15);
                                dc->DrawText(text, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
                            } else {
                                CFont* f = dc->SelectObject(&m_fontVertical);
                                RECT vbox{c, plot.bottom - 104, c + 16, plot.bottom + 100};
                                dc->DrawText(text, &vbox, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
                                dc->SelectObject(f);
                            }
                        }
                    } else if (n == 3) {
                        if (firstBand)
                            measure();
                        if (thirdTextsFit < 0 && barWidth >= 0)
                            thirdTextsFit = barWidth + 2 > 16 ? 1 : 0;
                        if (m_bandBarMode && thirdTextsFit == 1 && t < 16 && placed)
                            vertical(c + 1);
                    } else {
                        if (firstBand) {
                            otherTexts = right - left >= 16;
                            if (otherTexts)
                                measure();
                        }
                        if (otherTexts && t < 2 && placed)
                            vertical(c + 2);
                    }
                }
                firstBand = false;
            }

            // The next band.
            if (!external || !BelowFirstExternal(g, m_extBandX[0]))
                ++b;
            if (table) {
                if (++tableIndex >= tableCount)
                    break;
                g = table[tableIndex];
            } else {
                g *= r;
            }
        }
        dc->SelectObject(oldBrush);
        ++t;
    }
    m_bandPlotCount = b;
    if (!m_legendCaption.IsEmpty())
        dc->TextOut(plot.left + 2, plot.top + 10, m_legendCaption);
    dc->SelectObject(oldFont);

    // Loudness of the third-octave levels 25 Hz .. 12.5 kHz.
    if (n == 3 && m_loudnessOn && b > 0 && m_bandCentres[0] <= std::sqrt(781.25) * 0.95) {
        int first = -1;
        for (int k = 0; k < b; ++k)
            if (m_bandCentres[k] >= std::sqrt(500.0)) {
                first = k;
                break;
            }
        if (first >= 0 && first + PLOT_LOUDNESS_BANDS <= PLOT_BAND_TABLE) {
            const float N = CalcLoudnessFromBandLevels(display + first);
            const float LA = CalcLevelAFromBandLevels(display + first);
            m_loudnessLevelA = LA;
            m_loudness = N > 0.0f && N < 1000.0f ? N : 0.0f;
            CFont* f = dc->SelectObject(&m_fontLarge);
            CString s, line;
            s.Format(N < 10.0f ? "%3.2f" : "%3.1f", static_cast<double>(N));
            if (LA <= 0.0f)
                line.Format(GetLangString(1000611), static_cast<double>(LA));
            else
                line.Format("Loudness %s Sone %3.1fdB(A)", s.GetString(), static_cast<double>(LA));
            dc->TextOut(plot.left + 100, plot.top + 10, line);
            dc->SelectObject(f);
        }
    }
    if (n > 0 && !m_loudnessOn)
        DrawLevelText(dc);
}

namespace {

struct BandLabel {
    double value;
    const char* label;
    const char* shortLabel;
};

const BandLabel kBandLabels[50] = {
    {1.0, "", "1"},          {1.25, "", "1.25"},       {1.6, "", "1.6"},        {2.0, "2.0", "2.0"},
    {2.5, "", "2.5"},        {3.15, "", "3.15"},       {4.0, "4.0", "4.0"},     {5.0, "", "5.0"},
    {6.3, "", "6.3"},        {8.0, "8.0", "8.0"},      {10, "", "10"},          {12.5, "", "12.5"},
    {16, "16", "16"},        {20, "", "20"},           {25, "", "25"},          {31.5, "31.5", "31.5"},
    {40, "", "40"},          {50, "", "50"},           {63, "63", "63"},        {80, "", "80"},
    {100, "", "100"},        {125, "125", "125"},      {160, "", "160"},        {200, "", "200"},
    {250, "250", "250"},     {315, "", "315"},         {400, "", "400"},        {500, "500", "500"},
    {630, "", "630"},        {800, "", "800"},         {1000, "1000", "1K"},    {1250, "", "1K25"},
    {1600, "", "1K6"},       {2000, "2000", "2K"},     {2500, "", "2K5"},       {3150, "", "3K1"},
    {4000, "4000", "4K"},    {5000, "", "5K"},         {6300, "", "6K3"},       {8000, "8000", "8K"},
    {10000, "", "10K"},      {12500, "", "12K5"},      {16000, "16000", "16K"}, {20000, "", "20K"},
    {25000, "", "25K"},      {31500, "31500", "31K5"}, {40000, "", "40K"},      {50000, "", "50K"},
    {63000, "63000", "63K"}, {80000, "", "80K"}};

// The list set to count entries; entries added start as kind 1, shown 1, old ones keep theirs.
void ResizeLabels(CPlotAxis& axis, int count) {
    const int old = static_cast<int>(axis.m_customLabels.GetSize());
    axis.m_customLabels.SetSize(count);
    for (int k = old; k < count; ++k) {
        axis.m_customLabels[k].m_kind = AXIS_LABEL_NORMAL;
        axis.m_customLabels[k].m_shown = 1;
    }
    axis.m_customLabelsUsed = 1;
}

void FillBandLabels(CPlotAxis& axis, bool shortTexts, bool emphasise) {
    ResizeLabels(axis, 50);
    for (int k = 0; k < 50; ++k) {
        CAxisLabel& l = axis.m_customLabels[k];
        l.m_value = kBandLabels[k].value;
        l.m_text = shortTexts ? kBandLabels[k].shortLabel : kBandLabels[k].label;
        if (l.m_text.IsEmpty()) {
            l.m_kind = AXIS_LABEL_TICK_ONLY;
            l.m_shown = 0;
        }
        if (emphasise && (l.m_value == 100.0 || l.m_value == 3150.0))
            l.m_kind = AXIS_LABEL_EMPHASISED;
    }
}

} // namespace

void CPlotEngine::SetBandLabels() {
    FillBandLabels(m_xAxis, false, true);
}

void CPlotEngine::SetBandLabelsUnmarked() {
    FillBandLabels(m_xAxis, false, false);
}

void CPlotEngine::SetBandLabelsShort() {
    FillBandLabels(m_xAxis, true, false);
}

void CPlotEngine::SetLevelScaleLabels() {
    ResizeLabels(m_yAxis, 41);
    for (int k = 0; k < 41; ++k) {
        CAxisLabel& l = m_yAxis.m_customLabels[k];
        l.m_value = k * 10 - 200;
        l.m_text.Format("%.0f", l.m_value);
    }
}
