#pragma once
// CSPL_WidebandConfig: frequency range and weighting kind of one wideband channel of the logger.
#include "platform/base/cstring.h"

class CSPL_WidebandConfig {
public:
    // "Frequency min", "Frequency max", "Weighting"; loading keeps the current values as defaults.
    void save(const CString& file, const CString& section) const;
    void load(const CString& file, const CString& section);

    double frequencyMin = 100.0;
    double frequencyMax = 10000.0;
    int weighting = 0; // 0 Z, 1 A, 2 C, 3 ITU-468, 4 ITU-ARM, 5 U, 6 AU, 7 US1
};
