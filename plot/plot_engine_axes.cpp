// The scales around the plot: the vertical scales, the horizontal value, logarithmic, time and band
// axes, and the axis titles. Degenerate ranges (no span, no step, a logarithmic scale from 0 or below,
// values that are not finite) draw no labels.
#include <algorithm>
#include <climits>
#include <cmath>

#include "common/numeric_helpers.h"
#include "common/text_format.h"
#include "plot/plot_engine.h"
#include "plot/styles/plot_ticks.h"
#include "texts/lang_string.h"

namespace {

constexpr int kTextFrequency = 1000030;
constexpr int kTextTime = 1000031;
constexpr int kMaxLines = 4096; // a scale never has more; the rest of a range that asks for it is cut

bool UsableRange(double lo, double hi) {
    return std::isfinite(lo) && std::isfinite(hi) && hi > lo;
}

bool IsPowerOfTen(double v) {
    const double l = std::log10(v);
    return l == 0.0 || std::fabs(l - std::round(l)) / std::fabs(l) < 1e-5;
}

int Pixel(double v) {
    return ClampToInt(v, -1000000, 1000000);
}

} // namespace

CRect CPlotEngine::CenterLabelRect(CDC* dc, const CString& text, const RECT& label, int rightLimit) const {
    CRect r(label);
    const int d = (label.left + label.right) / 2 + dc->GetTextExtent(text).cx / 2 - rightLimit;
    if (d >= 1) {
        r.left -= d;
        r.right -= d;
    }
    return r;
}

void CPlotEngine::LayoutYScale(CDC* dc, double lo, double hi, int logScale, CPlotScaleLayout* out) {
    CFont* oldFont = dc->SelectObject(&m_fontLabel);
    const int h = dc->GetTextExtent("000").cy;
    dc->SelectObject(oldFont);
    out->lines.clear();
    out->labels.clear();
    const double bottom = m_plot.bottom, top = m_plot.top;
    if (!UsableRange(lo, hi))
        return;
    double s, first, last;
    ComputeNiceTicks(lo, hi, 13, &s, &first, &last);
    const int height = m_plot.bottom - m_plot.top;
    if (height > 400)
        s /= 2;
    if (height < 180)
        s *= 2;
    if (height < 90)
        s *= 2;
    if (height < 45)
        s *= 2;
    CString text;
    if (!logScale) {
        if (!(s > 0.0))
            return;
        const double m = std::max(std::fabs(first), std::fabs(last));
        int width = m <= 100000 && m > 1000 ? 2 : 4;
        int precision = m <= 1 ? 4 : m <= 10 ? 3 : m <= 100 ? 2 : m <= 1000 ? 1 : 0;
        if (s >= 10)
            precision = 0;
        else if (std::fabs(s - 2.5) < 1e-5 || (s >= 0.1 && s < 10))
            precision = 1;
        else if (s >= 0.01 && s < 0.1)
            precision = 2;
        else if (s >= 0.001 && s < 0.01)
            precision = 3;
        else if (s >= 0.0001 && s < 0.001)
            precision = 4;
        const int n = ClampToInt(std::ceil((last - first) / s + 0.9), 0, kMaxLines);
        for (int k = 0; k < n; ++k) {
            const double v = first + k * s;
            const int y = Pixel(MapValue(v, lo, hi, bottom, top, 0));
            if (y < m_plot.top)
                continue;
            out->lines.push_back({y, 0});
            text.Format("% *.*f", width, precision, v);
            out->labels.push_back({y, text, 0});
        }
        return;
    }
    if (!(lo > 0.0))
        return;
    int e = -9;
    while (std::pow(10.0, e) <= lo && e < 308)
        ++e;
    double decade = std::pow(10.0, e - 1);
    const double span = std::log10(hi / lo);
    if (span < 5) {
        double step = decade;
        if (span < 1)
            step = (hi - lo) / (decade / 10) < 46 ? decade / 10 : s;
        if (step > 0.0) {
            int prevTick = -100000000, prevLabel = -100000000;
            int count = 0;
            for (double v = decade; v <= hi && count < kMaxLines; ++count) {
                if (v >= lo) {
                    const int y = Pixel(MapValue(v, lo, hi, bottom, top, 1));
                    if (std::abs(y - prevTick) > 2) {
                        out->lines.push_back({y, 0});
                        prevTick = y;
                    }
                    const bool near = std::abs(y - prevLabel) <= 1.3 * h;
                    if (!IsPowerOfTen(v)) {
                        if (!near) {
                            out->labels.push_back({y, FormatTickValue(v, step), 0});
                            prevLabel = y;
                        }
                    } else {
                        if (near && !out->labels.empty() && out->labels.back().pos == prevLabel)
                            out->labels.pop_back(); // the decade label wins the room
                        out->labels.push_back({y, FormatTickValue(v, step), 0});
                        prevLabel = y;
                    }
                }
                v += step;
                if (std::fabs(v - 10 * decade) / (10 * decade) < 1e-5 && span > 0.7) {
                    decade *= 10;
                    step *= 10;
                }
            }
        }
    }
    for (int k = e; k < 308; ++k) {
        const double big = std::pow(10.0, k);
        if (big > hi * (1 + 1e-12))
            break;
        const int y = Pixel(MapValue(big, lo, hi, bottom, top, 1));
        out->lines.push_back({y, 1});
        out->labels.push_back({y, FormatTickValue(big, 6 * big), 1});
    }
}

void CPlotEngine::DrawYScale(CDC* dc, const RECT& chart, double lo, double hi, const CString& title, int side,
                             int logScale, int grid, int) {
    (void)chart;
    if (lo > hi)
        std::swap(lo, hi);
    const int axis = side == 0 ? m_plot.left : m_plot.right;
    CFont* oldFont = dc->SelectObject(&m_fontLabel);
    CPen* oldPen = dc->GetCurrentPen();
    const COLORREF plotBack = m_colors.GetColor(0), frameBack = m_colors.GetColor(1);
    auto labelBox = [&](int y) {
        return side == 0 ? CRect(axis - m_leftMargin - 12, y - 8, axis - 20, y + 8)
                         : CRect(axis + 10, y - 8, axis + m_leftMargin - 20, y + 8);
    };
    if (m_yAxis.m_customLabelsUsed) {
        for (int i = 0; i < m_yAxis.m_customLabels.GetSize(); ++i) {
            const CAxisLabel& l = m_yAxis.m_customLabels[i];
            if (!(l.m_value >= lo && l.m_value <= hi))
                continue;
            const int y = Pixel(MapValue(l.m_value, lo, hi, m_plot.bottom, m_plot.top, logScale));
            if (l.m_kind != 0) {
                dc->SelectObject(&m_majorGridPen);
                dc->SetBkColor(plotBack);
                dc->MoveTo(m_plot.left, y);
                dc->LineTo(m_plot.right, y);
            }
            if (l.m_shown) {
                dc->SetBkColor(frameBack);
                CRect box(axis - 30, y - 8, axis - 10, y + 4);
                dc->DrawText(l.m_text, &box, DT_RIGHT | DT_SINGLELINE | DT_NOCLIP);
            }
        }
    } else {
        CPlotScaleLayout layout;
        LayoutYScale(dc, lo, hi, logScale, &layout);
        dc->SetBkColor(plotBack);
        for (const CPlotScaleLine& l : layout.lines) {
            dc->SelectObject(l.major ? &m_majorGridPen : &m_minorGridPen);
            dc->MoveTo(grid ? m_plot.left : axis - 10, l.pos);
            dc->LineTo(grid ? m_plot.right : axis + 10, l.pos);
        }
        dc->SetBkColor(frameBack);
        for (const CPlotScaleLabel& l : layout.labels) {
            CRect box = labelBox(l.pos);
            dc->DrawText(l.text, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        }
    }
    // The title, upright along the scale in the label margin.
    dc->SelectObject(&m_fontTitleV);
    dc->SetBkColor(frameBack);
    const CSize size = dc->GetTextExtent(title);
    const int mid = (m_plot.top + m_plot.bottom) / 2;
    const int x = side == 0 ? axis - m_leftMargin + 2 : axis + m_leftMargin - 18;
    dc->TextOut(x, mid + size.cx / 2, title);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
}

void CPlotEngine::RightTimeScale(double* low, double* high, CString* title) const {
    double lo = 0, hi = (m_plot.bottom - m_plot.top) * m_refreshInterval;
    const CSpectrogram& s = m_spectrogram;
    if (m_spectrogramMode && s.m_Nlines > 0) {
        lo = s.m_timeMapping.m_min;
        hi = s.m_timeMapping.m_max;
        // A strip without a signal of its own holds one line per refresh.
        if (s.m_sampleRate <= 0 && !s.m_pictureMode && m_refreshInterval > 0)
            hi = std::min(hi, s.m_Nlines * m_refreshInterval);
        if (s.m_timeMapping.m_reversed)
            std::swap(lo, hi);
    }
    title->Format("%s [s]", GetLangString(kTextTime).GetString());
    if (std::max(lo, hi) < 2) {
        lo *= 1000;
        hi *= 1000;
        title->Format("%s [ms]", GetLangString(kTextTime).GetString());
    }
    *low = lo;
    *high = hi;
}

void CPlotEngine::DrawYAxes(CDC* dc, const RECT& chart) {
    const int grid = m_spectrogramMode ? 0 : 1;
    DrawYScale(dc, chart, m_view.m_yMin, m_view.m_yMax, m_yTitle, 0, m_data.m_yLog, grid, m_secondYAxis);
    if (!m_secondYAxis)
        return;
    CString title;
    switch (m_yAxisKind) {
    case 1: {
        double lo = 0, hi = 0;
        RightTimeScale(&lo, &hi, &title);
        DrawYScale(dc, chart, lo, hi, title, 1, 0, 0, 1);
        break;
    }
    case 3: {
        if (!(m_view.m_yMin > 0))
            break;
        const double f = m_data.m_logFactor;
        DrawYScale(dc, chart, 100 * std::pow(10.0, m_view.m_yMin / f),
                   100 * std::pow(10.0, m_view.m_yMax / f), "%", 1, 1, 0, 1);
        break;
    }
    case 5:
        title.Format("%s [Hz]", GetLangString(kTextFrequency).GetString());
        if (m_spectrogramMode && m_spectrogram.m_direction_mode == 1 &&
            (m_spectrogram.m_Nlines > 0 || m_spectrogram.m_pictureMode)) {
            const CPlotMapping& f = m_spectrogram.m_freqMapping;
            double lo = f.m_min, hi = f.m_max;
            if (f.m_reversed)
                std::swap(lo, hi);
            DrawYScale(dc, chart, lo, hi, title, 1, f.m_log, 0, 1);
        } else {
            DrawYScale(dc, chart, m_view.m_xMin, m_view.m_xMax, title, 1, 1, 0, 1);
        }
        break;
    default:
        break;
    }
}

void CPlotEngine::LayoutLogXAxis(CDC* dc, double lo, double hi, CPlotScaleLayout* out) {
    CFont* oldFont = dc->SelectObject(&m_fontLabel);
    const double room = dc->GetTextExtent("000").cx;
    dc->SelectObject(oldFont);
    out->lines.clear();
    out->labels.clear();
    if (!UsableRange(lo, hi) || !(lo > 0.0))
        return;
    const double left = m_plot.left, right = m_plot.right;
    const double g = MapValue(1.111 * lo, lo, hi, left, right, 1) - left;
    // Which multiples 2..9 of a decade are labelled.
    bool labelled[10] = {};
    for (int k = 2; k <= 9; ++k)
        labelled[k] = g >= 0.98 * room || (g >= 0.5 * room ? k % 2 == 0
                                           : g >= room / 3 ? (k == 2 || k == 4 || k == 6)
                                                           : (k == 2 || k == 4));
    int e = -2;
    while (std::pow(10.0, e) <= lo && e < 308)
        ++e;
    double decade = std::pow(10.0, e - 1), step = decade;
    int count = 0;
    for (double v = std::floor(lo / step + 1) * step; v <= hi && count < kMaxLines; ++count) {
        if (std::fabs(v - 10 * decade) / (10 * decade) < 1e-6) {
            decade *= 10;
            step *= 10;
        } else {
            const int x = Pixel(MapValue(v, lo, hi, left, right, 1));
            out->lines.push_back({x, 0});
            const int k = static_cast<int>(v / decade + 1e-9);
            if (k >= 2 && k <= 9 && labelled[k])
                out->labels.push_back({x, FormatTickValue(v, step), 0});
        }
        v += step;
    }
    e = -6;
    while (std::pow(10.0, e) <= lo && e < 308)
        ++e;
    for (; e < 308; ++e) {
        const double big = std::pow(10.0, e);
        if (big > hi * (1 + 1e-12))
            break;
        const int x = Pixel(MapValue(big, lo, hi, left, right, 1));
        out->lines.push_back({x, 1});
        out->labels.push_back({x, FormatTickValue(big, big), 1});
    }
}

void CPlotEngine::DrawXAxis(CDC* dc, const RECT& chart, int baseLine) {
    const double lo = m_view.m_xMin, hi = m_view.m_xMax;
    const int grid = m_spectrogramMode ? 0 : 1;
    double step = 0, first = 0, last = 0;
    ComputeNiceTicks(lo, hi, 10, &step, &first, &last);
    m_xAxis.m_min = lo;
    m_xAxis.m_max = hi;
    m_xAxis.m_log = m_data.m_xLog;
    m_xAxis.m_pixelStart = m_plot.left;
    m_xAxis.m_pixelEnd = m_plot.right;
    m_xAxis.m_divisions = std::fabs(hi - lo) < 300 ? 5 : 10;
    if (m_xAxis.m_customLabelsUsed) {
        DrawBandXAxis(dc, chart, baseLine);
        return;
    }
    if (m_xAxis.m_type == CPlotAxis::TIME_AXIS) {
        DrawTimeXAxis(dc, chart, baseLine, grid);
        return;
    }
    CFont* oldFont = dc->SelectObject(&m_fontLabel);
    CPen* oldPen = dc->GetCurrentPen();
    const COLORREF plotBack = m_colors.GetColor(0), frameBack = m_colors.GetColor(1);
    auto line = [&](int x, bool major) {
        if (!grid)
            return;
        dc->SelectObject(major ? &m_majorGridPen : &m_minorGridPen);
        dc->SetBkColor(plotBack);
        dc->MoveTo(x, m_plot.bottom);
        dc->LineTo(x, m_plot.top);
    };
    auto label = [&](int x, int top, const CString& text) {
        dc->SetBkColor(frameBack);
        CRect box = CenterLabelRect(dc, text, CRect(x - 10, top, x + 10, top + 16), chart.right);
        dc->DrawText(text, &box, DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
    };
    if (m_data.m_xLog) {
        CPlotScaleLayout layout;
        LayoutLogXAxis(dc, lo, hi, &layout);
        for (const CPlotScaleLine& l : layout.lines)
            line(l.pos, l.major != 0);
        for (const CPlotScaleLabel& l : layout.labels)
            label(l.pos, baseLine - (l.major ? 45 : 57), l.text);
    } else if (step > 0.0 && UsableRange(lo, hi)) {
        const double minor = step / 5;
        int count = 0;
        for (double k = std::ceil(lo / minor); k <= std::floor(hi / minor) && count < kMaxLines; ++k, ++count)
            line(Pixel(MapValue(k * minor, lo, hi, m_plot.left, m_plot.right, 0)), false);
        count = 0;
        for (double v = first; v <= last + step * 1e-9 && count < kMaxLines; v += step, ++count) {
            const int x = Pixel(MapValue(v, lo, hi, m_plot.left, m_plot.right, 0));
            line(x, true);
            label(x, baseLine - 57, FormatTickValue(v, step));
        }
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
}

void CPlotEngine::DrawTimeXAxis(CDC* dc, const RECT&, int baseLine, int grid) {
    CPlotAxis& a = m_xAxis;
    a.UpdateScale();
    a.ComputeTicks();
    CFont* oldFont = dc->SelectObject(&m_fontLabel);
    CPen* oldPen = dc->GetCurrentPen();
    dc->SetBkColor(m_colors.GetColor(0));
    auto xOf = [&](double pos) { return Pixel(a.ValueToPixel(pos)); };
    if (grid) {
        dc->SelectObject(&m_minorGridPen);
        for (int i = 0; i < a.m_minorCountWork; ++i) {
            dc->MoveTo(xOf(a.m_minorPos[i]), m_plot.bottom);
            dc->LineTo(xOf(a.m_minorPos[i]), m_plot.top);
        }
        dc->SelectObject(&m_majorGridPen);
        for (int i = 0; i < a.m_majorCount; ++i) {
            dc->MoveTo(xOf(a.m_majorPos[i]), m_plot.bottom);
            dc->LineTo(xOf(a.m_majorPos[i]), m_plot.top);
        }
    }
    dc->SetBkColor(m_colors.GetColor(1));
    for (int i = 0; i < a.m_majorCount; ++i) {
        const int x = xOf(a.m_majorPos[i]);
        CRect box(x - 10, baseLine - 57, x + 10, baseLine - 41);
        dc->DrawText(a.m_majorLabel[i], &box, DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
    }
    if (a.m_clockTime) {
        CRect box(m_plot.left, baseLine - 45, m_plot.right, baseLine - 29);
        dc->DrawText(FormatDateTimeText(a.m_timeOrigin), &box, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
}

void CPlotEngine::DrawBandXAxis(CDC* dc, const RECT&, int baseLine) {
    const double lo = m_view.m_xMin, hi = m_view.m_xMax;
    CFont* oldFont = dc->SelectObject(&m_fontLabel);
    CPen* oldPen = dc->SelectObject(&m_majorGridPen);
    const CArray<CAxisLabel>& labels = m_xAxis.m_customLabels;
    int shown = 0;
    for (int i = 0; i < labels.GetSize(); ++i)
        shown += labels[i].m_value >= lo && labels[i].m_value <= hi && labels[i].m_shown;
    const int w = dc->GetTextExtent("8888").cx;
    const int textHeight = dc->GetTextExtent("8888").cy;
    const bool alternate = 1.15 * (m_plot.right - m_plot.left) < static_cast<double>(shown) * w;
    int row = 0;
    // The right end of the last text of each row: a label that would touch it is left out, so that
    // crowded labels never run into each other, whatever the width.
    int rowEnd[2] = {INT_MIN, INT_MIN};
    for (int i = 0; i < labels.GetSize(); ++i) {
        const CAxisLabel& l = labels[i];
        if (!(l.m_value >= lo && l.m_value <= hi))
            continue;
        const int x = Pixel(MapValue(l.m_value, lo, hi, m_plot.left, m_plot.right, m_data.m_xLog));
        dc->SetBkColor(m_colors.GetColor(0));
        if (l.m_kind == 1) {
            dc->MoveTo(x, m_plot.bottom);
            dc->LineTo(x, m_plot.top);
        } else if (l.m_kind == 2) {
            dc->MoveTo(x, m_plot.bottom);
            dc->LineTo(x, m_plot.bottom - 5);
        } else if (l.m_kind == 3) {
            for (int y = m_plot.bottom; y - 5 > m_plot.top + 5; y -= 10) {
                dc->MoveTo(x, y);
                dc->LineTo(x, y - 5);
            }
        }
        if (!l.m_shown)
            continue;
        const int half = (dc->GetTextExtent(l.m_text).cx + 1) / 2;
        if (x - half <= rowEnd[row] + 4)
            continue;
        rowEnd[row] = x + half;
        dc->SetBkColor(m_colors.GetColor(1));
        int top = baseLine - 57;
        if (alternate) {
            top = baseLine - 60 + static_cast<int>(row * 1.002 * textHeight);
            row ^= 1;
        }
        CRect box(x - 10, top, x + 10, top + textHeight);
        dc->DrawText(l.m_text, &box, DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
}

void CPlotEngine::DrawXTitle(CDC* dc, int baseLine) {
    CString title = m_xTitle;
    if (m_xAxis.m_type == CPlotAxis::TIME_AXIS)
        title.Format("%s", GetLangString(kTextTime).GetString());
    CFont* oldFont = dc->SelectObject(&m_fontTitle);
    dc->SetBkColor(m_colors.GetColor(1));
    CRect box(m_plot.left, baseLine - 26, m_plot.right, baseLine - 6);
    dc->DrawText(title, &box, DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
    dc->SelectObject(oldFont);
}
