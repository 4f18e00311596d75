#pragma once
// CDIN15905_block: the result of one DIN 15905-5 rating interval (start, duration, the A-weighted
// equivalent level and the C-weighted peak, both linear).
#include "platform/base/cstring.h"
#include "platform/framework/time.h"

class CDIN15905_block {
public:
    // Section: the prefix, a point when the prefix is not empty, and "DIN15905Block". Missing keys
    // leave their fields unchanged.
    void save(const CString& path, const CString& prefix) const;
    void load(const CString& path, const CString& prefix);

    CTime m_start;
    double m_duration = 0.0;
    double m_LeqA = 0.0;
    double m_PeakC = 0.0;
};
