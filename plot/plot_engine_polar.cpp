// The chart kinds drawn instead of curves: the polar diagram and the vectorscope.
#include <algorithm>

#include "plot/plot_engine.h"
#include "settings/vectorscope_settings.h"

void CPlotEngine::SetupPolar() {
    CPolarPlot& p = m_polar;
    p.m_angles = m_xArray;
    p.m_values = m_yData;
    p.m_pointCount = m_data.m_pointCount;
    p.m_angleMin = m_view.m_xMin;
    p.m_angleMax = m_view.m_xMax;
    p.m_levelMin = m_view.m_yMin;
    p.m_levelMax = m_view.m_yMax;
    p.m_curveCount = EnabledChannelLimit();
    p.m_colors = &m_colors;
    // Roles beyond the colour table fall back to the curves' own colours.
    p.m_fixedColorRole = m_polarColorRole >= 0 && m_polarColorRole + 256 < PLOT_COLOR_TABLE_SIZE ? m_polarColorRole
                                                                                                 : -1;
}

void CPlotEngine::DrawPolar(CDC* dc, int left, int top, int right, int bottom) {
    SetupPolar();
    m_polar.m_curveCount = std::min(m_polar.m_curveCount, PLOT_COLOR_TABLE_SIZE - 64);
    const RECT chart{left, top, right, bottom};
    m_polar.DrawPolarCurves(dc, chart);
    m_cursorX = 100.0;
    m_cursorY = -10.0;
    m_polar.ScreenToPolar(m_mouse.x, m_mouse.y, &m_cursorX, &m_cursorY);
    if (m_overlays) {
        m_legend.m_background = m_colors.GetColor(0);
        m_legend.Draw(dc, CRect(m_plot));
    }
    const int analysed = std::min(std::max(2, m_channelCount), EnabledChannelLimit());
    for (int c = 0; c < analysed; ++c)
        if (m_channelOn[c] == 1)
            AnalyseCurve(GetCurveOfChannel(c));
}

void CPlotEngine::DrawVectorscope(CDC* dc) {
    const CVectorscope_settings& s = *m_vectorscopeSettings;
    CPlotVectorscope& v = m_vectorscope;
    v.m_drawMode = s.style == 1 ? 1 : 0;
    v.m_trailLength = std::clamp<int>(s.historyDepth, 0, VECTORSCOPE_TRAIL_SLOTS);
    v.m_fade = s.decay;
    switch (s.rotation) {
    case 1:
        v.m_rotation = 45.0;
        break;
    case 2:
        v.m_rotation = -45.0;
        break;
    case 3:
        v.m_rotation = s.rotationAngle;
        break;
    default:
        v.m_rotation = 0.0;
    }
    v.m_background = m_colors.GetColor(0);
    v.m_gridPen = &m_gridPen;
    v.Draw(dc, m_plot.left, m_plot.top, m_plot.right, m_plot.bottom, GetChannelData(m_refChannel),
           GetChannelData(m_secondChannel), std::max(m_data.m_pointCount, 0));
}
