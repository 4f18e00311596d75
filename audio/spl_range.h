#pragma once
// CSPL_Range: one entry of the measuring-range table, one gain setting of the input chain at one sample
// rate: the level window it covers, the mixer volume and boost it needs and its calibration offset.
#include "platform/base/cstring.h"

class CSPL_Range {
public:
    CSPL_Range() = default;
    virtual ~CSPL_Range() = default;
    CSPL_Range(const CSPL_Range&) = default;
    CSPL_Range& operator=(const CSPL_Range&) = default;

    // Name min + "-" + Name max + unit, without blanks ("45-105dB", "-20g").
    CString getText() const;
    // The entry's keys in the given section; the unit is not stored and XP offset dB is written only.
    void writeIni(const CString& path, const CString& section) const;
    // Every stored key but XP offset dB, each with the entry's present value as its default.
    void readIni(const CString& path, const CString& section);

    CString m_strName;
    CString m_strNameMin;
    CString m_strNameMax;
    double m_dMinLevel_dB = 0.0;
    double m_dMaxLevel_dB = 0.0;
    double m_dScaleOffset_dB = 0.0;
    double m_dXPoffset_dB = 0.0;
    int m_nMicBoostOn = 0;
    double m_dMicVolumePercent = 0.0; // negative: the mixer volume stays as it is
    double m_dMicVolumePercentCH2 = -1.0;
    double m_dChannelOffset_dB = 0.0;
    int m_nChannelMode = 0;      // 0 one channel, 1 two, 2 four
    double m_dSamplerate = -1.0; // 0 or less: any rate
    CString m_strUnit = "dB";
};
