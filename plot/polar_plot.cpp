#include "plot/polar_plot.h"

#include <algorithm>
#include <cmath>

#include "common/interpolation.h"
#include "common/numeric_helpers.h"
#include "plot/plot_logo.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPixelLimit = 1 << 24;
constexpr int kMaxCurvePoints = 100000; // 1-degree steps: far more than any angle range needs

void MakeFont(CFont& font, int height, const CString& face) {
    font.CreateFont(height, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0x20, face);
}

} // namespace

CPolarPlot::CPolarPlot() {
    m_spokePen.CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    m_finePen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    m_curvePen.CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
}

COLORREF CPolarPlot::Color(int role) const {
    if (!m_colors || role < 0 || role >= PLOT_COLOR_TABLE_SIZE)
        return RGB(0, 0, 0);
    return m_colors->GetColor(role);
}

void CPolarPlot::SetPolarRect(int left, int top, int right, int bottom) {
    m_rect = RECT{left, top, right, bottom};
    m_centreX = (left + right) / 2;
    m_centreY = (top + bottom) / 2;
    m_radiusX = (right - left) * 0.5;
    m_radiusY = (bottom - top) * 0.5;
    m_angleOffset = m_angleMin < 0 ? 90.0 : 0.0;
    if (m_angleMax - m_angleMin <= 180.0)
        m_centreY = bottom - 5; // a half circle standing on the bottom edge
    m_radiusX = m_radiusY = std::min(m_radiusX, static_cast<double>(m_centreY - top - 5));
}

void CPolarPlot::PolarToXY(double angle, double radius, double* x, double* y) const {
    const double t = (angle + m_angleOffset) * m_direction * kPi / 180.0;
    *x = radius * std::cos(t);
    *y = radius * std::sin(t);
}

POINT CPolarPlot::XYToScreen(double x, double y) const {
    if (m_mirrorX)
        x = -x;
    if (m_mirrorY)
        y = -y;
    // NaN and far values end inside the integer range, as in the value mapping of the charts.
    return POINT{ClampToInt(x * m_radiusX + m_centreX + 0.5, -kPixelLimit, kPixelLimit),
                 ClampToInt(m_centreY - y * m_radiusY + 0.5, -kPixelLimit, kPixelLimit)};
}

POINT CPolarPlot::PolarToScreen(double angle, double radius) const {
    double x, y;
    PolarToXY(angle, radius, &x, &y);
    return XYToScreen(x, y);
}

double CPolarPlot::NormaliseRadius(double level) const {
    const double range = m_levelMax - m_levelMin;
    if (!(range != 0.0) || !std::isfinite(range))
        return 0.0;
    const double r = (level - m_levelMin) / range * m_radiusFraction;
    if (!(r > 0.0))
        return 0.0;
    return std::min(r, m_radiusFraction);
}

double CPolarPlot::LevelTransform(double v) const {
    return m_logLevels ? std::log10(v) * m_logFactor + m_logOffset : v * m_factor + m_offset;
}

double CPolarPlot::InverseLevelTransform(double v) const {
    return m_logLevels ? std::pow(10.0, (v - m_logOffset) / m_logFactor) : (v - m_offset) / m_factor;
}

void CPolarPlot::DrawPolarGrid(CDC* dc, const RECT& r) {
    SetPolarRect(r.left, r.top, r.right, r.bottom);
    dc->FillSolidRect(&r, Color(0));
    dc->SetTextColor(Color(20));
    dc->SetBkColor(Color(0));

    DrawPlotLogo(dc, r.left, r.top, r.right - r.left, false);

    m_spokePen.DeleteObject();
    m_spokePen.CreatePen(PS_SOLID, 2, Color(20));
    m_finePen.DeleteObject();
    m_finePen.CreatePen(PS_SOLID, 1, Color(20));
    CFont font;
    MakeFont(font, m_fontHeight, m_fontFace);
    CFont* oldFont = dc->SelectObject(&font);
    CPen* oldPen = dc->GetCurrentPen();
    const UINT oldAlign = dc->SetTextAlign(TA_BASELINE);
    struct Pass {
        CPen* pen;
        int step;
        double length;
    };
    const Pass passes[2] = {{&m_spokePen, 45, 0.95}, {&m_finePen, 10, m_radiusFraction}};
    const POINT centre{m_centreX, m_centreY};
    for (const Pass& pass : passes) {
        dc->SelectObject(pass.pen);
        for (int a = -360; a <= 360; a += pass.step) {
            if (!(a >= m_angleMin && a <= m_angleMax))
                continue;
            dc->MoveTo(centre);
            dc->LineTo(PolarToScreen(a, pass.length));
            CString text;
            text.Format("%.0f\xC2\xB0", static_cast<double>(a)); // degree sign in UTF-8
            const CSize size = dc->GetTextExtent(text);
            POINT p = PolarToScreen(a, 0.97);
            p.x -= size.cx / 2;
            if (a + m_angleOffset > 180.0 || a + m_angleOffset < 0.0)
                p.y += size.cy / 2;
            dc->TextOut(p.x, p.y, text);
        }
    }
    dc->SetTextAlign(oldAlign);
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
    DrawPolarArc(dc, m_radiusFraction);
    DrawPolarRings(dc);
}

void CPolarPlot::DrawPolarArc(CDC* dc, double radius) {
    std::vector<POINT> points;
    if (std::isfinite(m_angleMin) && std::isfinite(m_angleMax))
        for (double a = m_angleMin; a <= m_angleMax && points.size() < kMaxCurvePoints; a += 1.0)
            points.push_back(PolarToScreen(a, radius));
    if (points.size() < 2)
        return;
    CPen* oldPen = dc->SelectObject(&m_finePen);
    dc->Polyline(points.data(), static_cast<int>(points.size()));
    dc->SelectObject(oldPen);
}

void CPolarPlot::DrawPolarRings(CDC* dc) {
    m_axis.m_min = m_levelMin;
    m_axis.m_max = m_levelMax;
    m_axis.m_log = 0;
    m_axis.m_divisions = 5;
    m_axis.UpdateScale();
    m_axis.ComputeTicks();
    CFont font;
    MakeFont(font, m_fontHeight, m_fontFace);
    CFont* oldFont = dc->SelectObject(&font);
    const int width = dc->GetTextExtent("-100" + m_unit).cx;
    const UINT oldAlign = dc->SetTextAlign(TA_RIGHT | TA_BASELINE);
    for (int i = 0; i < m_axis.m_majorCount; ++i) {
        const double v = m_axis.m_majorPos[i];
        if (!(v > m_levelMin))
            continue;
        const double r = NormaliseRadius(v);
        const POINT p = PolarToScreen(90.0 - m_angleOffset, r + 0.02);
        dc->TextOut(p.x + width, p.y, m_axis.m_majorLabel[i] + m_unit);
        DrawPolarArc(dc, r);
    }
    dc->SetTextAlign(oldAlign);
    dc->SelectObject(oldFont);
}

void CPolarPlot::DrawPolarCurves(CDC* dc, const RECT& r) {
    SetPolarRect(r.left, r.top, r.right, r.bottom);
    const int n = m_pointCount;
    if (n < 1 || !m_values)
        return;
    const float* angles = m_angles;
    if (!angles) {
        m_ownAngles.resize(static_cast<size_t>(n));
        const double step = (m_angleMax - m_angleMin) / n;
        for (int i = 0; i < n; ++i)
            m_ownAngles[static_cast<size_t>(i)] = static_cast<float>(m_angleMin + i * step);
        angles = m_ownAngles.data();
    }
    const double first = angles[0], last = angles[n - 1];
    if (!std::isfinite(first) || !std::isfinite(last) || !std::isfinite(m_angleMin) ||
        !std::isfinite(m_angleMax))
        return;
    // Points outside the angle range are not drawn: the steps start at the first one inside it.
    double start = first;
    if (start < m_angleMin)
        start = first + std::ceil(m_angleMin - first);
    CPen* oldPen = dc->GetCurrentPen();
    std::vector<POINT> points;
    for (int c = 0; c < m_curveCount; ++c) {
        const int role = m_fixedColorRole < 0 ? 64 + c : m_fixedColorRole + 256;
        m_curvePen.DeleteObject();
        m_curvePen.CreatePen(PS_SOLID, 2, Color(role));
        dc->SelectObject(&m_curvePen);
        const float* values = m_values + static_cast<ptrdiff_t>(c) * n;
        points.clear();
        for (double a = start; a < last && points.size() < kMaxCurvePoints; a += 1.0) {
            if (!(a >= m_angleMin && a <= m_angleMax))
                break;
            const double v = InterpolateTable(n, angles, values, static_cast<float>(a), 0);
            points.push_back(PolarToScreen(a, NormaliseRadius(LevelTransform(v))));
        }
        if (points.size() >= 2)
            dc->Polyline(points.data(), static_cast<int>(points.size()));
        dc->SelectObject(oldPen);
    }
}

void CPolarPlot::ScreenToPolar(int px, int py, double* angle, double* level) const {
    if (!(m_radiusX > 0.0) || !(m_radiusY > 0.0)) { // no circle: the centre
        *angle = 0.0;
        *level = InverseLevelTransform(m_levelMin);
        return;
    }
    double x = (px - m_centreX) / m_radiusX, y = (m_centreY - py) / m_radiusY;
    if (m_mirrorX)
        x = -x;
    if (m_mirrorY)
        y = -y;
    const double r = std::sqrt(x * x + y * y);
    double a = std::atan2(y, x) * 180.0 / kPi - m_angleOffset;
    if (a < m_angleMin || a > m_angleMax)
        a += 360.0;
    if (a < m_angleMin || a > m_angleMax)
        a = 0.0;
    *angle = a;
    const double v = std::min(m_levelMin + (m_levelMax - m_levelMin) * r / m_radiusFraction, m_levelMax);
    *level = InverseLevelTransform(v);
}
