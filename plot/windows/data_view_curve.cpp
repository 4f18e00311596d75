#include "plot/windows/data_view_curve.h"

#include "plot/styles/named_colors.h"
#include "plot/styles/plot_colors.h"

CDataViewCurve::CDataViewCurve() {
    m_plot.m_channelCount = 1;
    m_plot.m_channelOn[0] = 1;
}

void CDataViewCurve::SetUpPlot(int index) {
    m_plot.m_channelCount = 1;
    m_plot.m_channelOn[0] = 1;
    const CPlotColors defaults;
    const int role = PLOT_COLOR_CURVE + index;
    const COLORREF color = role < PLOT_COLOR_TABLE_SIZE ? defaults.GetColor(role) : RGB(0, 0, 0);
    m_style.m_colorIndex = FindNearestColorIndex(color);
    m_style.UpdatePen();
    m_plot.m_colors.SetColor(PLOT_COLOR_CURVE, color);
    m_plot.m_curveStyles[0] = m_style;
    m_plot.UpdateCurvePens();
}

void CDataViewCurve::BindData() {
    m_plot.m_yData = m_data.m_y;
    m_plot.m_xArray = m_data.m_x;
    m_plot.m_xSpacing = m_data.m_spacing;
    m_plot.m_data.m_pointCount = m_plot.m_view.m_pointCount = m_data.m_count;
}
