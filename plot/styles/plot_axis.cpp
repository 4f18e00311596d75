#include "plot/styles/plot_axis.h"

#include <cmath>

#include "common/text_format.h"
#include "plot/styles/plot_ticks.h"

namespace {
bool Finite(double a, double b) {
    return std::isfinite(a) && std::isfinite(b);
}
} // namespace

CPlotAxis::CPlotAxis() : m_timeOrigin(1999, 3, 19, 22, 15, 0) {}

double CPlotAxis::ValueToPixel(double value) const {
    const double a = m_log == 1 ? std::log10(value / m_min) * m_pixelsPerDecade
                                : (value - m_min) * m_pixelSpan / (m_max - m_min);
    return m_reversed ? m_pixelEnd - a : m_pixelStart + a;
}

void CPlotAxis::AddMajor(double v) {
    if (m_majorCount >= PLOT_AXIS_MAX_TICKS)
        return;
    m_majorPos[m_majorCount] = v - TimeOffset();
    CString& label = m_majorLabel[m_majorCount];
    if (m_type == TIME_AXIS && m_timeLabelCode == 115) {
        const CTime t = m_timeOrigin + CTimeSpan(static_cast<time_t>(TruncToInt64(v - m_timeOffset)));
        label.Format("%i.%i", t.GetDay(), t.GetMonth());
    } else if (m_type == TIME_AXIS) {
        label = FormatDurationStyle(v, m_timeLabelCode);
    } else {
        label = FormatLabel(v, m_majorStep);
    }
    ++m_majorCount;
}

void CPlotAxis::AddMinor(double v) {
    if (m_minorCountWork >= PLOT_AXIS_MAX_TICKS)
        return;
    m_minorPos[m_minorCountWork++] = v - TimeOffset();
}

void CPlotAxis::UpdateScale() {
    m_pixelSpan = m_pixelEnd - m_pixelStart;
    m_pixelsPerDecade = m_pixelSpan / std::log10(m_max / m_min);
    m_majorCount = 0;
    if (m_type == TIME_AXIS) {
        TimeMajorTicks();
        return;
    }
    NiceStep(m_min, m_max, m_divisions, &m_majorStep, &m_majorFirst, &m_majorLast);
    if (!Finite(m_min, m_max))
        return;
    if (m_log == 1) {
        if (!(m_min > 0.0)) // no decade lies above 0
            return;
        double h = std::pow(10.0, std::floor(std::log10(m_min)));
        while (h <= m_min)
            h *= 10.0;
        while (h <= m_max && m_majorCount < PLOT_AXIS_MAX_TICKS) {
            m_majorStep = h; // the label is formatted by the decade itself
            AddMajor(h);
            h *= 10.0;
        }
        return;
    }
    if (!(m_majorStep > 0.0))
        return;
    for (double v = m_majorFirst; v <= m_majorLast && m_majorCount < PLOT_AXIS_MAX_TICKS; v += m_majorStep)
        AddMajor(v);
}

void CPlotAxis::TimeMajorTicks() {
    const double o = TimeOffset();
    if (!TimeStep(m_min + o, m_max + o, m_divisions, m_clockTime, &m_majorStep, &m_majorFirst, &m_majorLast,
                  &m_timeLabelCode))
        return;
    if (!Finite(m_majorFirst, m_majorLast))
        return;
    for (double v = m_majorFirst; v <= m_majorLast * 1.0001 && m_majorCount < PLOT_AXIS_MAX_TICKS;
         v += m_majorStep)
        AddMajor(v);
}

void CPlotAxis::ComputeTicks() {
    if (m_type == TIME_AXIS) {
        TimeMinorTicks();
        return;
    }
    m_minorCountWork = 0;
    NiceStep(m_min, m_max, 5 * m_divisions, &m_minorStep, &m_minorFirst, &m_minorLast);
    if (Finite(m_min, m_max) && m_log == 1) {
        if (m_min > 0.0) {
            double e = 0.1, g = 0.01;
            while (e <= m_min) {
                e *= 10.0;
                g *= 10.0;
            }
            double d = e / 10.0;
            for (double v = d + g; v <= m_max && m_minorCountWork < PLOT_AXIS_MAX_TICKS;) {
                if (v >= m_min)
                    AddMinor(v);
                v += g;
                if (std::fabs(v - 10.0 * d) < 1e-6) {
                    g *= 10.0;
                    d = v;
                }
            }
        }
    } else if (Finite(m_min, m_max) && m_minorStep > 0.0) {
        for (double v = m_minorFirst; v <= m_minorLast && m_minorCountWork < PLOT_AXIS_MAX_TICKS;
             v += m_minorStep)
            AddMinor(v);
    }
    m_minorCount = m_minorCountWork;
}

void CPlotAxis::TimeMinorTicks() {
    m_minorCountWork = 0;
    const double o = TimeOffset();
    double r, first, last;
    int code;
    if (!TimeStep(m_min + o, m_max + o, m_divisions, m_clockTime, &r, &first, &last, &code))
        return;
    struct Split {
        double step, parts;
    };
    static const Split kSplits[] = {{30, 6},    {60, 4},    {120, 4},   {300, 5},    {900, 3},
                                    {1800, 6},  {3600, 4},  {7200, 8},  {10800, 3},  {14400, 4},
                                    {21600, 6}, {43200, 6}, {86400, 4}, {172800, 4}, {604800, 7}};
    double s = r / 4.0;
    for (const Split& x : kSplits)
        if (std::fabs(r - x.step) / r < 0.01)
            s = r / x.parts;
    m_minorStep = s;
    m_minorFirst = std::ceil((m_min + o) / s) * s;
    m_minorLast = std::floor((m_max + o) / s) * s;
    if (!Finite(m_minorFirst, m_minorLast))
        return;
    for (double v = m_minorFirst; v <= m_minorLast * 1.0001 && m_minorCountWork < PLOT_AXIS_MAX_TICKS; v += s)
        AddMinor(v);
}

double CPlotAxis::TimeOffset() const {
    if (m_type != TIME_AXIS || !m_clockTime)
        return 0.0;
    if (m_max - m_min <= 120.0)
        return m_timeOffset;
    const CTime t = m_timeOrigin + CTimeSpan(static_cast<time_t>(TruncToInt64(m_timeOffset)));
    return t.GetHour() * 3600.0 + t.GetMinute() * 60.0 + t.GetSecond();
}

CString CPlotAxis::FormatLabel(double value, double step) const {
    if (!m_autoFormat)
        return FormatLabelFixed(value);
    CString s;
    if (step >= 1.0) {
        const long long v = TruncToInt64(value);
        if (value > 1000.0 && value < 9e15 && v == TruncToInt64(value * 0.001) * 1000)
            s.Format("%lldk", v / 1000);
        else
            s.Format("%lld", v);
        return s;
    }
    const int precision = step < 0.00001  ? 6
                          : step < 0.0001 ? 5
                          : step < 0.001  ? 4
                          : step < 0.01   ? 3
                          : step < 0.1    ? 2
                                          : 1;
    s.Format("%*.*f", 0, precision, value);
    return s;
}

CString CPlotAxis::FormatLabelFixed(double value) const {
    const double r = std::fmax(std::fabs(m_min), std::fabs(m_max));
    const int precision = r <= 1 ? 4 : r <= 10 ? 3 : r <= 100 ? 2 : r <= 1000 ? 1 : 0;
    CString s;
    s.Format("%*.*f", 2, precision, value);
    return s;
}
