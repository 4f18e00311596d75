#pragma once
// CDataViewCurve: one curve of the "Data" viewer with its name, line style, points and the plot engine
// that draws it (all curves of a viewer draw into the same picture).
#include "platform/base/cstring.h"
#include "plot/plot_engine.h"
#include "plot/styles/line_style.h"
#include "plot/windows/data_view_curve_data.h"

class CDataViewCurve {
public:
    CDataViewCurve();
    CDataViewCurve(const CDataViewCurve&) = delete;
    CDataViewCurve& operator=(const CDataViewCurve&) = delete;

    // The engine draws this one curve, in the default colour of role 64 + index.
    void SetUpPlot(int index);
    // The engine takes the curve's points (count, x values, y values, spacing).
    void BindData();

    int m_active = 1; // only active curves are drawn, listed and tabulated
    CLineStyle m_style;
    CString m_name = "-";
    CDataViewCurveData m_data;
    CPlotEngine m_plot;
};
