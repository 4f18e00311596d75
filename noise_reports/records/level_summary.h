#pragma once
// CLevelSummary: the seven broadband levels of one evaluated stretch of time, linear (dB = 20 lg);
// -1.0 means not set.
#include "platform/base/cstring.h"

class CLevelSummary {
public:
    CLevelSummary() { reset(); }
    void reset();
    // Each value under its key and 20 lg of it under "<key> dB" (-400 for a value that has no level).
    void save(CString path, CString section) const;
    // Resets, then reads the linear keys.
    void load(CString path, CString section);

    double LAEQ, LCEQ, LZEQ, LAFMAX, LAFTEQ, CPEAK, LASMAX;
};
