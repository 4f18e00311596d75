#pragma once
// CBarGraph: a row of vertical level bars, each filled green in proportion to its value between a
// minimum (empty) and a maximum (full), white above.
#include "platform/base/win_types.h"

class CDC;

class CBarGraph {
public:
    enum { MAX_BARS = 64 };

    CBarGraph();
    virtual ~CBarGraph();

    // Lays the bars out in the object's own rectangle (m_left .. m_bottom); the rectangle argument is
    // not used. Both outlines are drawn with the DC's pen; the DC's brush is selected again afterwards.
    void Draw(CDC* pDC, const RECT& rect);

    // Written by the owner before drawing.
    int m_left;
    int m_top;
    int m_right;
    int m_bottom;
    float m_values[MAX_BARS];
    int m_count;
    double m_minimum;
    double m_maximum;
    // Computed by every drawing.
    int m_barWidth;
    int m_gap;
};
