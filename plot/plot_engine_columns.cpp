// Pixel columns of the curves, their reductions, and the small drawings along them.
#include <algorithm>
#include <cmath>

#include "common/interpolation.h"
#include "plot/plot_engine.h"
#include "plot/styles/markers.h"

// Thins curves out to what the screen can show and paints small items beside them.
// BuildPixelColumns counts the samples up to a column's x, then ReduceColumns walks the samples by
// those counts and turns a group into one value and one y. Slot 0 and the last slot are edges that
// take no samples; the columns between stand at least 2 pixels apart. Samples at pixels 10, 11, 12
// and 15 give x 10, 12 and 15 with counts 1, 2 and 1. DrawCurveMarkers reads finished columns,
// while DrawBars needs just levels and peaks.
void CPlotEngine::BuildPixelColumns(int* counts, POINT* columns, int* columnCount, int width, double,
                                    int first, int last, const float*) {
    *columnCount = 0;
    const int capacity = width + 2;
    if (capacity < 3 || !counts || !columns)
        return;
    std::fill(counts, counts + capacity, 0);
    const int points = m_data.m_pointCount;
    columns[0].x = XToPixel(GetXValue(0));
    columns[0].y = 0;
    int n = 1;       // columns written
    int current = 1; // the slot that takes the next sample
    int start = -1;
    for (int i = std::max(first, 0); i <= last && i < points; ++i) {
        const int px = XToPixel(GetXValue(i));
        // Stops one slot short of the capacity so that the right edge still finds room. Samples
        // that come later are counted in that last slot, and the count is cleared below.
        if (px >= start + 2 && n < capacity - 1) {
            columns[n].x = px;
            columns[n].y = 0;
            ++counts[current];
            current = n + 1;
            ++n;
            start = px;
        } else if (current < capacity) {
            ++counts[current];
        }
    }
    columns[n].x = XToPixel(GetXValue(points - 1));
    columns[n].y = 0;
    // Samples left over after the last full column are dropped here; ReduceColumns works out the
    // right edge from the data itself.
    counts[n] = 0;
    *columnCount = n + 1;
}

// Fills values and the y of the columns; x stays as the caller set it. The counts must belong to
// the same first and last, because i moves through data by them alone.
void CPlotEngine::ReduceColumns(const int* counts, POINT* columns, const float* data, float* values,
                                int columnCount, int first, int last, int mode) {
    if (columnCount < 2 || !data)
        return;
    const int points = AvailablePoints(data);
    if (points < 1)
        return;
    first = std::clamp(first, 0, points - 1);
    last = std::clamp(last, first, points - 1);
    auto store = [&](int k, float v) {
        values[k] = v;
        columns[k].y = YToPixel(ScaleValue(v));
    };
    auto interpolateAt = [&](int a, double x) {
        const int b = std::min(a + 1, points - 1);
        const double x0 = GetXValue(a), x1 = GetXValue(b);
        // The last point has no right neighbour, and two samples at the same x would divide by
        // zero.
        if (a == b || x1 == x0)
            return data[a];
        return static_cast<float>(LinearInterpolate(x0, x1, data[a], data[b], x));
    };
    // Left edge: at x minimum between the samples around it.
    if (first == 0)
        store(0, data[0]);
    else if (m_view.m_xMin > GetXValue(first))
        store(0, interpolateAt(first, m_view.m_xMin));
    else
        store(0, interpolateAt(first - 1, m_view.m_xMin));
    int i = first;
    double reference = 0.0;
    for (int k = 1; k < columnCount - 1; ++k) {
        // Caps the group at the last visible sample, so counts that add up to more cannot read
        // past it.
        const int n = std::min(counts[k], last + 1 - i);
        float v = 0.0f;
        if (n > 0) {
            const float* p = data + i;
            switch (mode) {
            case 0: {
                // Keeps the sample farthest from zero, with its sign: 1, -3, 2 gives -3. On a tie
                // the earlier one stays.
                v = p[0];
                for (int j = 1; j < n; ++j)
                    if (std::fabs(p[j]) > std::fabs(v))
                        v = p[j];
                break;
            }
            case 1: {
                double sum = 0;
                for (int j = 0; j < n; ++j)
                    sum += p[j];
                v = static_cast<float>(sum / n);
                break;
            }
            case 2: {
                if (n == 1) {
                    v = p[0];
                    break;
                }
                float lo = p[0], hi = p[0];
                for (int j = 1; j < n; ++j) {
                    lo = std::min(lo, p[j]);
                    hi = std::max(hi, p[j]);
                }
                // Takes the extreme farther from the value chosen before, so swings survive. With
                // reference 5 and samples 1 and 6 the distances are 4 and 1, so 1 is drawn and
                // becomes the new reference.
                v = std::fabs(hi - reference) >= std::fabs(lo - reference) ? hi : lo;
                reference = v;
                break;
            }
            case 4:
                v = *std::min_element(p, p + n);
                break;
            case 5:
                v = *std::max_element(p, p + n);
                break;
            case 6: {
                double sum = 0;
                for (int j = 0; j < n; ++j)
                    sum += p[j];
                v = static_cast<float>(sum);
                break;
            }
            default:
                break;
            }
            i += n;
        }
        // A column with no samples left is stored as 0.
        store(k, v);
    }
    // Right edge: the last sample when it is the last point, else at x maximum between the two samples
    // around it. The last visible sample may lie beyond x maximum: extrapolating through the next one
    // runs past both samples, for a spectrum even below zero, whose logarithm is no level.
    if (last == m_data.m_pointCount - 1 || last == points - 1)
        store(columnCount - 1, data[last]);
    else if (last > 0 && GetXValue(last) > m_view.m_xMax)
        store(columnCount - 1, interpolateAt(last - 1, m_view.m_xMax));
    else
        store(columnCount - 1, interpolateAt(last, m_view.m_xMax));
}

void CPlotEngine::DrawCurveMarkers(CDC* dc, int kind, const POINT* columns) {
    if (kind < 1 || !columns || m_columnCount < 1)
        return;
    // Ten markers split the plot into eleven parts: a plot 550 pixels wide puts them 50 pixels
    // apart.
    const int step = (m_plot.right - m_plot.left) / 11;
    for (int m = 1; m <= 10; ++m) {
        const int x = m_plot.left + m * step;
        int k = 0;
        // Relies on the columns being in rising x order; k ends at the first one at or right of
        // the marker.
        while (k < m_columnCount && columns[k].x < x)
            ++k;
        if (k >= m_columnCount || (k == 0 && columns[0].x > x))
            continue; // the curve does not reach this marker
        int y = columns[k].y;
        // Puts the marker on the line between two columns. From (100, 40) to (110, 60), x 104
        // gives 40 + 20 * 4 / 10 = 48; multiplying first keeps the integer division from losing
        // the slope.
        if (k > 0 && columns[k].x != columns[k - 1].x)
            y = columns[k - 1].y + (columns[k].y - columns[k - 1].y) * (x - columns[k - 1].x) /
                                       (columns[k].x - columns[k - 1].x);
        DrawMarker(dc, x, y, 4, kind);
    }
}

void CPlotEngine::DrawBars(CDC* dc) {
    if (!m_readout.m_barsOn)
        return;
    const bool two = m_readout.m_barCountMode >= 1;
    const int offsets[2] = {two ? 18 : 15, 10};
    const int width = two ? 7 : 10;
    const bool logScale = m_data.m_valueLogMode == 1;
    auto display = [&](double v) { return logScale ? 20.0 * std::log10(v) : v; };
    const double ymin = m_view.m_yMin, ymax = m_view.m_yMax;
    CPen barPen(PS_SOLID, 1, m_colors.GetColor(16)), peakPen(PS_SOLID, 1, m_colors.GetColor(17));
    CPen* oldPen = dc->SelectObject(&peakPen);
    CBrush* oldBrush = dc->SelectObject(&m_redBrush);
    for (int b = 0; b < (two ? 2 : 1); ++b) {
        const int x0 = m_plot.left - offsets[b], x1 = x0 + width;
        const double current = display(m_level[b]);
        // On a log scale the second peak is set to y minimum, which fails the test below, so it is
        // not drawn.
        const double peaks[2] = {display(m_barPeak), logScale ? ymin : display(m_barPeak2)};
        dc->SelectObject(&peakPen);
        dc->SelectObject(&m_redBrush);
        for (double peak : peaks)
            if (peak > ymin && peak < ymax) {
                const int y = YToPixel(peak);
                dc->Rectangle(x0, y - 4, x1, y);
            }
        const int base = logScale ? m_plot.bottom : YToPixel(0.0);
        dc->SelectObject(&barPen);
        dc->SelectObject(&m_greenBrush);
        // A level of 0 becomes minus infinity in dB, fails both tests and leaves no bar; one above
        // the range fills the full height.
        if (current > ymin && current < ymax)
            dc->Rectangle(x0, YToPixel(current), x1, base);
        else if (current > ymax)
            dc->Rectangle(x0, m_plot.top, x1, base);
    }
    // The two pens are locals and must be out of the DC before they are destroyed.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

// Uses the font, pen and background colour the caller has selected. The box is just 8 pixels wide,
// so DT_NOCLIP is what lets longer text show.
void CPlotEngine::DrawReadoutLabel(CDC* dc, int x, int y, int stem, const CString& text) {
    dc->MoveTo(x, y);
    dc->LineTo(x, y - stem);
    RECT r{x - 4, y - 30, x + 4, y - 40};
    dc->DrawText(text, &r, DT_CENTER | DT_NOCLIP);
}
