#pragma once
// The user-visible parameters of one IIR filter: 64-byte archive record, one text line, INI keys.
#include "platform/base/cstring.h"

class CArchive;
class CIniWriter;
class CIniReader;

class CIIRfilterSettings {
public:
    CIIRfilterSettings() = default;

    void SetDefaults(); // the defaults of a read record (Enable 0)

    // "%i; %i; %i; %i; %i; %i; %i; %e; %e; %e; %e": the caller's two numbers, Enable, Prototype,
    // Cascade, Order, Stopband, Frequency low, Frequency high, Passband ripple, Stopband Attenuation.
    CString ToText(int first, int second) const;
    // Resets to the defaults, then fills as many fields as the line has parts; the two leading
    // numbers go to the caller's places when given. Returns the number of parts read.
    int FromText(const CString& line, int* first = nullptr, int* second = nullptr);

    // The 64-byte little-endian record (padding written as 0) and back.
    static constexpr int kRecordSize = 64;
    void ToBytes(unsigned char out[kRecordSize]) const;
    void FromBytes(const unsigned char in[kRecordSize]);

    // Archive form: int32 64, then the record. On loading, a record of another length is skipped
    // and leaves the settings unchanged; returns true when the record was taken.
    bool Serialize(CArchive& ar);

    // INI keys "Stopband", "Order", "Prototype", "Frequency low", "Frequency high", "Passband ripple",
    // "Stopband Attenuation", "Cascade", "Enable" in one section; reading keeps a missing key's value.
    void WriteIni(CIniWriter& ini, const char* section) const;
    void ReadIni(const CIniReader& ini, const char* section);

    bool operator==(const CIIRfilterSettings& o) const;
    bool operator!=(const CIIRfilterSettings& o) const { return !(*this == o); }

    int m_enable = 1;
    double m_frequencyHigh = 2000.0;
    double m_frequencyLow = 0.0; // 0 or below: none
    int m_order = 2;
    int m_stopband = 0;  // 1: band-stop instead of band-pass
    int m_prototype = 1; // 1 Butterworth, 2 Chebyshev, 3 elliptic
    double m_passbandRipple = 0.5;
    double m_stopbandAttenuation = -40.0; // negative: attenuation in dB; positive: stop edge in Hz
    int m_cascade = 0;
};
