#pragma once
// CDIN18041_limits: which edition of DIN 18041 rates the measured reverberation times (2004 or 2016),
// whether the limits are shown, and both editions' room descriptions.
#include "platform/base/cstring.h"
#include "room/din18041.h"
#include "room/din18041_2016.h"

class CDIN18041_limits {
public:
    static constexpr int kVersion2004 = 1;
    static constexpr int kVersion2016 = 2;

    double GetMinFrequency() const;
    double GetMaxFrequency() const;
    double GetMaxLimit(double f) const;
    double GetMinLimit(double f) const;
    // The selector into the section, the 2016 room into section + ".V2016", the 2004 room into + ".V2004".
    void Save(CString file, CString section) const;
    // Resets first; missing keys keep the defaults.
    void Load(CString file, CString section);
    void Reset();

    int m_show = 1;               // "Show DIN18041 limits"
    int m_version = kVersion2016; // "Version"
    CDIN18041_2016 m_din2016;
    CDIN18041 m_din2004;
};
