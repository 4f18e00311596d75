#include "plot/plot_vectorscope.h"

#include <algorithm>
#include <cmath>

#include "common/numeric_helpers.h"
#include "plot/plot_logo.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

BYTE Fade(BYTE v, double f) {
    return static_cast<BYTE>(static_cast<int>(v * f));
}

} // namespace

int CPlotVectorscope::TrailLength() const {
    return std::clamp(m_trailLength, 0, VECTORSCOPE_TRAIL_SLOTS);
}

COLORREF CPlotVectorscope::TrailColor(int k) const {
    // Factors from a document outside 0..1 would make the bytes wrap around.
    const double f = std::isfinite(m_fade) ? std::clamp(m_fade, 0.0, 1.0) : 0.0;
    BYTE r = GetRValue(m_traceColor), g = GetGValue(m_traceColor), b = GetBValue(m_traceColor);
    for (int i = 0; i < k; ++i) {
        r = Fade(r, f);
        g = Fade(g, f);
        b = Fade(b, f);
    }
    return RGB(r, g, b);
}

void CPlotVectorscope::Plot(CDC* dc, const int* xs, const int* ys, int n) const {
    if (n < 1)
        return;
    if (m_drawMode == 1) {
        dc->MoveTo(xs[0], ys[0]);
        for (int i = 1; i < n; ++i)
            dc->LineTo(xs[i], ys[i]);
        return;
    }
    for (int i = 0; i < n; ++i)
        dc->Rectangle(xs[i], ys[i], xs[i] + 2, ys[i] + 2);
}

void CPlotVectorscope::Draw(CDC* dc, int left, int top, int right, int bottom, const float* first,
                            const float* second, int count) {
    const RECT full{left, top, right, bottom};
    dc->FillSolidRect(&full, m_background);
    const int L = left + 5, T = top + 5, R = right - 5, B = bottom - 5;
    const int cx = L + (R - L) / 2, cy = T + (B - T) / 2;

    CPen* oldPen = dc->GetCurrentPen();
    if (m_gridPen)
        dc->SelectObject(m_gridPen);
    const POINT grid[][2] = {{{cx, T}, {cx, B}},
                             {{L, cy}, {R, cy}},
                             {{cx - 5, T}, {cx + 5, T}},
                             {{cx - 5, B - 1}, {cx + 5, B - 1}},
                             {{L, cy + 5}, {L, cy - 5}},
                             {{R - 1, cy + 5}, {R - 1, cy - 5}},
                             {{L, T}, {R - 1, B - 1}},
                             {{L, B - 1}, {R - 1, T}}};
    for (const auto& line : grid) {
        dc->MoveTo(line[0]);
        dc->LineTo(line[1]);
    }

    DrawPlotLogo(dc, left, bottom, right - left, true);

    count = std::max(count, 0);
    const int length = TrailLength();
    if (length != m_allocatedTrail) {
        m_allocated = 0;
        m_allocatedTrail = length;
    }
    if (m_allocated < count) {
        m_readIndex = m_writeIndex = 0;
        m_allocated = count;
        for (int s = 0; s < VECTORSCOPE_TRAIL_SLOTS; ++s) {
            const size_t n = s < length ? static_cast<size_t>(count) : 0;
            m_trailX[s].assign(n, 0);
            m_trailY[s].assign(n, 0);
            m_trailCount[s] = 0;
        }
    }
    if (length > 0) { // indices of a longer trail from before stay inside this one
        m_readIndex = ((m_readIndex % length) + length) % length;
        m_writeIndex = ((m_writeIndex % length) + length) % length;
    } else {
        m_readIndex = m_writeIndex = 0;
    }

    const int hw = (R - L) / 2, hh = (B - T) / 2;
    const double fx = hw / m_xScale, fy = hh / m_yScale;
    // A 2 x 2 dot is the outline of a 2 x 2 rectangle.
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);

    // The trail, palest first, from the slot below the read index downwards.
    int slot = length > 0 ? (m_readIndex - 1 + length) % length : 0;
    for (int k = length; k >= 1; --k) {
        const int n = std::min(count, m_trailCount[slot]);
        if (n > 0) {
            CPen pen(PS_SOLID, 1, TrailColor(k));
            dc->SelectObject(&pen);
            Plot(dc, m_trailX[slot].data(), m_trailY[slot].data(), n);
            dc->SelectObject(oldPen);
        }
        slot = slot == 0 ? length - 1 : slot - 1;
    }

    // The current trace, stored in the slot at the write index.
    std::vector<int> xs(static_cast<size_t>(count)), ys(static_cast<size_t>(count));
    const double a = m_rotation * kPi / 180.0;
    const double ca = std::cos(a), sa = std::sin(a);
    const int limit = 1 << 24; // far outside any device, inside every pixel calculation
    for (int i = 0; i < count; ++i) {
        const double l = first ? first[i] : 0.0, r = second ? second[i] : 0.0;
        const double X = l * ca - r * sa, Y = l * sa + r * ca;
        xs[static_cast<size_t>(i)] = ClampToInt(X * fx, -limit, limit) + cx;
        ys[static_cast<size_t>(i)] = cy - ClampToInt(Y * fy, -limit, limit);
    }
    if (length > 0 && count > 0) {
        std::copy(xs.begin(), xs.end(), m_trailX[m_writeIndex].begin());
        std::copy(ys.begin(), ys.end(), m_trailY[m_writeIndex].begin());
        m_trailCount[m_writeIndex] = count;
    }
    CPen pen(PS_SOLID, 1, m_traceColor);
    dc->SelectObject(&pen);
    Plot(dc, xs.data(), ys.data(), count);
    dc->SelectObject(oldPen);
    if (oldBrush)
        dc->SelectObject(oldBrush);

    if (length > 0) {
        m_readIndex = m_readIndex == 0 ? length - 1 : m_readIndex - 1;
        m_writeIndex = m_writeIndex == 0 ? length - 1 : m_writeIndex - 1;
    }
}
