#include "plot/windows/data_view_curve_set.h"

#include <algorithm>
#include <cmath>

#include "common/interpolation.h"

namespace {
constexpr COLORREF kPlotBackground = 0xF0F0F0;
} // namespace

CDataViewCurveSet::CDataViewCurveSet() : m_clockStart(DefaultClockStart()) {}

CTime CDataViewCurveSet::DefaultClockStart() {
    return CTime(2020, 10, 16, 6, 0, 0);
}

CDataViewCurve* CDataViewCurveSet::GetCurve(int i) const {
    return i >= 0 && i < GetCount() ? m_curves[static_cast<size_t>(i)].get() : nullptr;
}

int CDataViewCurveSet::GetActiveCount() const {
    return static_cast<int>(
        std::count_if(m_curves.begin(), m_curves.end(), [](const auto& c) { return c->m_active; }));
}

CDataViewCurve* CDataViewCurveSet::GetActiveCurve(int i) const {
    for (const auto& c : m_curves)
        if (c->m_active && i-- == 0)
            return c.get();
    return nullptr;
}

void CDataViewCurveSet::DeleteAll() {
    m_curves.clear();
}

CDataViewCurve* CDataViewCurveSet::AddCurvePlot() {
    if (GetCount() >= kMaxCurves)
        return nullptr;
    auto curve = std::make_unique<CDataViewCurve>();
    curve->SetUpPlot(GetCount());
    m_curves.push_back(std::move(curve));
    return m_curves.back().get();
}

void CDataViewCurveSet::DeleteLast() {
    if (!m_curves.empty())
        m_curves.pop_back();
}

void CDataViewCurveSet::GetRangeX() {
    bool any = false;
    for (const auto& c : m_curves) {
        if (!c->m_active)
            continue;
        c->m_data.ComputeRange();
        m_rangeX[0] = any ? std::min(m_rangeX[0], c->m_data.m_firstX) : c->m_data.m_firstX;
        m_rangeX[1] = any ? std::max(m_rangeX[1], c->m_data.m_lastX) : c->m_data.m_lastX;
        any = true;
    }
}

void CDataViewCurveSet::GetRangeY() {
    bool any = false;
    for (const auto& c : m_curves) {
        if (!c->m_active)
            continue;
        c->m_data.ComputeRange();
        m_rangeY[0] = any ? std::min(m_rangeY[0], c->m_data.m_minY) : c->m_data.m_minY;
        m_rangeY[1] = any ? std::max(m_rangeY[1], c->m_data.m_maxY) : c->m_data.m_maxY;
        any = true;
    }
}

void CDataViewCurveSet::AutoScaleX() {
    GetRangeX();
    m_xMin = m_rangeX[0];
    m_xMax = m_rangeX[1];
}

void CDataViewCurveSet::AutoScaleY() {
    GetRangeY();
    m_yMin = m_rangeY[0];
    m_yMax = m_rangeY[1];
}

void CDataViewCurveSet::SetLogX(int flag) {
    m_logX = flag;
    if (flag && !(m_xMin > 0.0))
        m_xMin = 1.0;
}

double CDataViewCurveSet::GetValueAt(int c, double x) const {
    const CDataViewCurve* curve = GetActiveCurve(c);
    if (!curve || !curve->m_data.m_y)
        return 0.0;
    const CDataViewCurveData& d = curve->m_data;
    const int n = d.m_count;
    if (n < 1)
        return 0.0;
    if (n == 1)
        return d.m_y[0];
    if (d.m_x)
        return InterpolateTableLinear(n, d.m_x, d.m_y, static_cast<float>(x));
    const double step = d.m_spacing;
    // A spacing that cannot be divided by gives the first value.
    if (step == 0.0 || !std::isfinite(step))
        return d.m_y[0];
    if (d.GetX(0) > x)
        return d.m_y[0];
    if (d.GetX(n - 1) < x)
        return d.m_y[n - 1];
    const int i = std::clamp(static_cast<int>(std::floor((x - d.GetX(0)) / step)), 0, n - 1);
    const int j = std::min(i + 1, n - 1);
    return d.m_y[i] + (d.m_y[j] - d.m_y[i]) * (x - d.GetX(i)) / step;
}

void CDataViewCurveSet::UpdateLegend() {
    int k = 0;
    for (const auto& c : m_curves) {
        if (!c->m_active || k >= PLOT_LEGEND_ENTRIES)
            continue;
        CLineStyle& e = m_legend.m_entries[k++];
        e = c->m_style;
        e.m_label = c->m_name;
        e.UpdatePen();
    }
    m_legend.m_count = k;
    for (int i = k; i < PLOT_LEGEND_ENTRIES; ++i)
        m_legend.m_entries[i].m_label.Empty();
}

void CDataViewCurveSet::TakeAxes(CPlotEngine& plot) const {
    for (CPlotXYMapping* m : {&plot.m_view, &plot.m_data}) {
        m->m_xLog = m_logX;
        m->m_xMin = m_xMin;
        m->m_xMax = m_xMax;
        m->m_yMin = m_yMin;
        m->m_yMax = m_yMax;
    }
}

void CDataViewCurveSet::ApplyAxes() {
    for (const auto& c : m_curves) {
        TakeAxes(c->m_plot);
        c->m_plot.PrepareCurves();
    }
}

void CDataViewCurveSet::DrawAll(CDC* dc, const CRect& r) {
    if (m_curves.empty())
        return;
    for (const auto& c : m_curves) {
        CPlotEngine& p = c->m_plot;
        p.m_xTitle = m_xLabel;
        p.m_yTitle = m_yLabel;
        TakeAxes(p);
        c->BindData();
        p.m_readout.m_logoOn = 0;
        p.m_colors.SetColor(0, kPlotBackground);
        p.m_readout.m_cursorOn = 0;
    }
    CDataViewCurve* first = GetActiveCurve(0);
    if (!first) {
        m_curves.front()->m_plot.DrawFrame(dc, r.left, r.top, r.right, r.bottom);
        return;
    }
    first->m_plot.m_readout.m_cursorOn = 1;
    first->m_plot.DrawBuffered(dc, r.left, r.top, r.right, r.bottom);
    for (int i = 1; CDataViewCurve* c = GetActiveCurve(i); ++i)
        c->m_plot.Draw(dc, r.left, r.top, r.right, r.bottom);
    m_legend.m_background = m_curves.front()->m_plot.m_colors.GetColor(0);
    const RECT& area = first->m_plot.m_plot;
    m_legend.Draw(dc, CRect(area.left, area.top, area.right, area.bottom));
}

void CDataViewCurveSet::ApplyClock() {
    for (const auto& c : m_curves) {
        CPlotAxis& axis = c->m_plot.m_xAxis;
        axis.m_clockTime = m_clockOn;
        axis.m_timeOrigin = m_clockOn ? m_clockStart : DefaultClockStart();
        axis.m_timeOffset = m_clockOn ? m_clockOffset : 0.0;
    }
}

void CDataViewCurveSet::ResetEngines() {
    for (const auto& c : m_curves)
        c->m_plot.ResetState();
}
