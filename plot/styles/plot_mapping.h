#pragma once
// CPlotMapping: a value range mapped onto a pixel range (linear or logarithmic, possibly reversed), a
// plain record that charts and spectrogram pictures keep, copy and compare.
#include "platform/base/cstring.h"
#include "platform/framework/time.h"

class CPlotMapping {
public:
    CPlotMapping() = default;
    CPlotMapping(const CPlotMapping&) = default;
    CPlotMapping& operator=(const CPlotMapping&) = default;

    // pixel start + a, or pixel end - a when reversed; a the value's distance from the minimum in pixels.
    double ValueToPixel(double value) const;
    double GetRange() const { return m_max - m_min; }
    // 1 when the range, the scale (log flag, pixels per decade and what goes with them) and the
    // direction are the same; pixel range and texts do not count.
    int IsEqual(const CPlotMapping& other) const;

    // The owners set the pixel range; it starts at 0 here.
    double m_pixelStart = 0.0;
    double m_pixelEnd = 0.0;
    double m_min = 0.0;
    double m_max = 0.0;
    // The fields named aux are held, copied and compared for the owners, which give them their meaning.
    double m_auxValue1 = 0.0;
    double m_auxValue2 = 1.0;
    int m_auxFlag1 = 1;
    int m_log = 0;
    int m_auxFlag2 = 0;
    double m_pixelsPerDecade = 1.0;
    double m_auxValue3 = 0.0;
    int m_reversed = 0;
    int m_auxFlag3 = 0;
    CString m_text[3];
    int m_auxFlags4[4] = {0, 0, 0, 0};
    CTime m_timeOrigin;
    int m_auxFlag5 = 0;
    int m_auxFlag6 = 0;
    int m_auxFlags7[3] = {0, 0, 0};
    double m_auxValue4 = 1.0;
};
