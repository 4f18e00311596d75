#pragma once
// CLimitTable: a two-column file of the limit folder (frequency, value) as the production test reads
// it: every line of two numbers is a point, other lines are skipped, at most 65536 points; a point
// whose frequency or value is no finite number is dropped.
#include <vector>

#include "platform/base/cstring.h"

class CLimitTable {
public:
    enum { kMaxPoints = 65536 };

    // The number of points, or -1 when the file cannot be opened.
    int Read(const CString& path);
    int Count() const { return static_cast<int>(m_x.size()); }
    // The value at frequency f, interpolated over ln(f); below the first point the first value, above
    // the last the last value; 0 without points.
    float At(float f) const;

    std::vector<float> m_x;
    std::vector<float> m_y;
};
