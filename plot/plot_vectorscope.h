#pragma once
// CPlotVectorscope: two signals against each other (X-Y or goniometer display) in the plot area, the
// first horizontal and the second vertical, optionally rotated, with a fading trail of earlier traces.
#include <vector>

#include "platform/graphics/dc.h"

constexpr int VECTORSCOPE_TRAIL_SLOTS = 256;

class CPlotVectorscope {
public:
    CPlotVectorscope() = default;
    virtual ~CPlotVectorscope() = default;
    CPlotVectorscope(const CPlotVectorscope&) = delete;
    CPlotVectorscope& operator=(const CPlotVectorscope&) = delete;

    // Background, grid, logo, trail and the current trace of count points in the rectangle; missing
    // curve values count as 0.
    void Draw(CDC* dc, int left, int top, int right, int bottom, const float* first, const float* second,
              int count);
    // The colour of trail slot k (1 = strongest): the trace colour faded k times.
    COLORREF TrailColor(int k) const;
    int TrailLength() const;

    COLORREF m_traceColor = RGB(0, 255, 0);
    CPen* m_gridPen = nullptr; // the engine's, set before each drawing
    COLORREF m_background = 0;
    int m_drawMode = 1; // 1 connected lines, 0 dots of 2 x 2 pixels
    double m_rotation = 0.0; // degrees
    double m_fade = 0.0;
    double m_xScale = 1.0; // the signal value that reaches the edge of the area
    double m_yScale = 1.0;
    int m_trailLength = 10; // earlier traces kept, at most 256
    int m_allocatedTrail = 0;
    // Slot k holds the pixels of one earlier trace (x then y); a slot is drawn only once filled.
    std::vector<int> m_trailX[VECTORSCOPE_TRAIL_SLOTS];
    std::vector<int> m_trailY[VECTORSCOPE_TRAIL_SLOTS];
    int m_trailCount[VECTORSCOPE_TRAIL_SLOTS] = {};
    int m_readIndex = 0;
    int m_writeIndex = 0;
    int m_allocated = 0; // points per slot

private:
    void Plot(CDC* dc, const int* xs, const int* ys, int n) const;
};
