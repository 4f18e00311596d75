#pragma once
// CPlotReadoutSettings: what a chart shows besides its curves: cursor, note and trigger read-outs,
// level bars, markers, and the harmonic and intermodulation analysis of the curves.
#include "platform/base/cstring.h"
#include "platform/graphics/pen.h"

struct CPlotReadoutSettings {
    // The values of a reset chart (the trigger pen is kept).
    void Reset();

    int m_cursorOn = 0;
    int m_barsOn = 0;
    int m_noteOn = 0;
    int m_cursorListOn = 0;
    int m_cursorListCount = 0;
    double* m_cursorListX = nullptr; // not owned
    int m_triggerOn = 0;
    int m_triggerHover = 0;
    double m_triggerLevel = 0.1;
    int m_triggerMode = 0;
    CString m_triggerText;
    CPen m_triggerPen;
    int m_triggerMarkerSize = 5;
    int m_markersOnly = 0;
    int m_noLine = 0;
    int m_barCountMode = 0;
    int m_peakAsRatio = 0;
    int m_harmonicsOn = 0;
    int m_harmonicCount = 20;
    int m_harmonicSelection = 3; // bit 0 odd, bit 1 even list positions
    int m_productsOn = 0;
    int m_productCount = 40;
    double m_twinToneF1 = 18000.0;
    double m_twinToneF2 = 19000.0;
    double m_limits[3] = {-1.0, -1.0, -1.0};
    int m_productOrderOn[5] = {1, 1, 0, 0, 0}; // orders 2 to 6
    int m_peakInterpolation = 0;
    int m_logoOn = 1;
};
