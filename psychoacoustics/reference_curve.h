#pragma once
// CReferenceCurve: a fixed curve of (frequency, level) points. The base has no points; each curve class
// answers 1.0 for a point outside its range.
#include "platform/base/cstring.h"

class CReferenceCurve {
public:
    virtual ~CReferenceCurve() = default;
    virtual double GetFrequency(int) const { return 0.0; }
    virtual double GetLevel(int) const { return 0.0; }

    int m_points = 0;
    CString m_name;
};
