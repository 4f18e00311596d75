#pragma once
// Curves and picture checks shared by the tests of the report-chart object.
#include <string>
#include <vector>

#include "common/float_matrix.h"
#include "platform/base/geometry.h"
#include "platform/graphics/image_file.h"

// A curve of the (x, y) pairs, named.
inline void fillCurve(CFloatMatrix& m, const std::vector<float>& x, const std::vector<float>& y,
                      const char* name = "") {
    m.SetFromFloats(x.data(), y.data(), static_cast<int>(x.size()));
    m.m_title = name;
}

// The nominal third-octave centres from..to (both included), 25 Hz .. 20 kHz by default.
inline std::vector<float> thirdOctaves(int from = 14, int to = 43) {
    static const float k[] = {1,    1.25, 1.6,  2,    2.5,  3.15, 4,    5,     6.3,   8,     10,
                              12.5, 16,   20,   25,   31.5, 40,   50,   63,    80,    100,   125,
                              160,  200,  250,  315,  400,  500,  630,  800,   1000,  1250,  1600,
                              2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
    return std::vector<float>(k + from, k + to + 1);
}

// The pixels of a colour in a rectangle of the picture (the whole picture for an empty rectangle).
inline int countPixels(const CImageFile& png, COLORREF color, RECT r = RECT{0, 0, 0, 0}) {
    if (r.right <= r.left)
        r = RECT{0, 0, png.GetWidth(), png.GetHeight()};
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += png.GetPixelColor(x, y) == color;
    return n;
}
