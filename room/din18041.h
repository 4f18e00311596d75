#pragma once
// CDIN18041: target reverberation time and tolerance limits of DIN 18041:2004 by room type and volume.
#include "platform/base/cstring.h"

class CDIN18041 {
public:
    virtual ~CDIN18041() = default;

    // 0 Musik, 1 Sprache, 2 Unterricht, 3 Sport1, 4 Sport2; 0 s for another type or V <= 0.
    static double Tsoll(int type, double volume);
    // Limits at f; "calc for empty room" 0 adds 0.2 s. The factors follow their logarithmic lines
    // beyond 60 Hz and 8 kHz too.
    double MaxLimit(int type, double volume, double f) const;
    double MinLimit(int type, double volume, double f) const;
    double MaxLimit(double f) const { return MaxLimit(m_roomType, m_volume, f); }
    double MinLimit(double f) const { return MinLimit(m_roomType, m_volume, f); }
    // type -1: the stored type; "" outside 0..4.
    CString GetRoomTypeName(int type = -1) const;
    void Reset();
    void Save(CString file, CString section) const;
    void Load(CString file, CString section);

    int m_calcForEmptyRoom = 1; // "Calc limits for empty room"
    int m_roomType = 0;         // "Room type"
    double m_volume = 1000.0;   // "Room volume m3"
};
