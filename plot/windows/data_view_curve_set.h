#pragma once
// CDataViewCurveSet: the curves of the "Data" viewer with their common axes, the legend and the clock
// time of the x axis. Every curve has an engine of its own; all get the same limits and draw into the
// same picture, the first active one with frame, grid and axes, the others over it.
#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/framework/time.h"
#include "platform/graphics/dc.h"
#include "plot/plot_legend.h"
#include "plot/windows/data_view_curve.h"

class CDataViewCurveSet {
public:
    // The legend's entries and the value table's columns.
    static constexpr int kMaxCurves = PLOT_LEGEND_ENTRIES;

    CDataViewCurveSet();
    CDataViewCurveSet(const CDataViewCurveSet&) = delete;
    CDataViewCurveSet& operator=(const CDataViewCurveSet&) = delete;

    int GetCount() const { return static_cast<int>(m_curves.size()); }
    CDataViewCurve* GetCurve(int i) const;
    int GetActiveCount() const;
    // The i-th active curve, or null.
    CDataViewCurve* GetActiveCurve(int i) const;

    void DeleteAll();
    // Appends a curve whose engine draws it in the default colour of role 64 + the curves before it;
    // null once the set is full.
    CDataViewCurve* AddCurvePlot();
    void DeleteLast();

    // Computed ranges over the active curves; AutoScale sets the limits to them, without margin.
    void GetRangeX();
    void GetRangeY();
    void AutoScaleX();
    void AutoScaleY();
    // Switching log x on with x min at or below 0 moves x min to 1.0.
    void SetLogX(int flag);

    // The c-th active curve's value at x: 0 without points, the first value for one point; between
    // points linear, clamped to the ends.
    double GetValueAt(int c, double x) const;

    void UpdateLegend();
    // The limits and log flag into every engine, which prepares its curves again.
    void ApplyAxes();
    // Labels, limits and points into every engine, then the picture into r; nothing without curves.
    void DrawAll(CDC* dc, const CRect& r);
    // Clock-time labels of every x axis on or off.
    void ApplyClock();
    void ResetEngines();

    // The clock start before a caller sets one.
    static CTime DefaultClockStart();

    std::vector<std::unique_ptr<CDataViewCurve>> m_curves;
    int m_reductionMode = 0; // handed to each engine when the viewer opens
    CTime m_clockStart;
    double m_clockOffset = 0.0; // seconds
    int m_clockAvailable = 0;
    int m_clockOn = 0;
    CPlotLegend m_legend;
    double m_rangeX[2] = {0.0, 0.0};
    double m_rangeY[2] = {0.0, 0.0};
    double m_xMin = 0.0;
    double m_xMax = 0.0;
    double m_yMin = 0.0;
    double m_yMax = 0.0;
    int m_logX = 0;
    CString m_xLabel;
    CString m_yLabel;
    int m_busy = 0; // painting is skipped while set

private:
    void TakeAxes(CPlotEngine& plot) const;
};
