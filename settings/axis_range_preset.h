#pragma once
// One remembered axis range: usable only while its maximum lies above its minimum.
#include "platform/base/cstring.h"

class CAxisRangePreset {
public:
    // 1 when the maximum is greater than the minimum (0 when either is not a number).
    int isValid() const;
    // "Min" and "Max" of the section, the current values as defaults; a range that loads as usable
    // marks the preset valid, one that does not leaves the mark as it was.
    void load(const CString& file, const CString& section);
    void save(const CString& file, const CString& section) const;

    int m_valid = 0;
    double m_min = 1.0;
    double m_max = 0.0;
    int m_spare1 = 0;
    int m_spare2 = 0; // slot 3 of the presets: the logarithmic flag of the recorded-file charts
    int m_auto = 1;
};
