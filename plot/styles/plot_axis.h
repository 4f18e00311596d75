#pragma once
// CPlotAxis: a value range over a pixel extent turned into a scale with major ticks (and their label
// texts) and minor ticks, for linear, logarithmic and time axes.
#include "platform/framework/arrays.h"
#include "platform/base/cstring.h"
#include "platform/framework/time.h"
#include "plot/styles/axis_label.h"

constexpr int PLOT_AXIS_MAX_TICKS = 1024;

class CPlotAxis {
public:
    enum { VALUE_AXIS = 0, TIME_AXIS = 1 };

    CPlotAxis();
    ~CPlotAxis() = default;

    // pixel start + a (pixel end - a on a reversed axis), a the value's distance from the minimum in pixels.
    double ValueToPixel(double value) const;
    // Pixel span, pixels per decade, then the major ticks and their labels.
    void UpdateScale();
    // The minor ticks.
    void ComputeTicks();
    CString FormatLabel(double value, double step) const;
    CString FormatLabelFixed(double value) const;
    // The shift of time-axis values that puts clock-time ticks on whole minutes and hours.
    double TimeOffset() const;
    int GetTimeLabelCode() const { return m_timeLabelCode; }

    int m_type = VALUE_AXIS;
    double m_min = 1.0;
    double m_max = 100.0;
    int m_log = 0;
    int m_reversed = 0;
    int m_autoFormat = 1; // 1: labels formatted by the step, 0: by the size of the range
    int m_divisions = 0;  // the number of major divisions aimed at
    double m_pixelStart = 0.0;
    double m_pixelEnd = 0.0;
    double m_majorStep = 0.0;
    double m_majorFirst = 0.0;
    double m_majorLast = 0.0;
    double m_minorStep = 0.0;
    double m_minorLast = 0.0;
    double m_minorFirst = 0.0;
    int m_majorCount = 0;
    int m_minorCount = 0;     // what the drawing uses
    int m_minorCountWork = 0; // while computing (the time axis drawing reads this one)
    double m_majorPos[PLOT_AXIS_MAX_TICKS] = {};
    CString m_majorLabel[PLOT_AXIS_MAX_TICKS];
    double m_minorPos[PLOT_AXIS_MAX_TICKS] = {};
    double m_pixelSpan = 0.0;
    double m_pixelsPerDecade = 0.0;
    double m_timeOffset = 0.0; // seconds from the time origin to the axis' zero
    CTime m_timeOrigin;
    int m_clockTime = 0;
    CString m_text[3];
    CArray<CAxisLabel> m_customLabels;
    int m_customLabelsUsed = 0;
    int m_timeLabelCode = 107;

private:
    void AddMajor(double v);
    void AddMinor(double v);
    void TimeMajorTicks();
    void TimeMinorTicks();
};
