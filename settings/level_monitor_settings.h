#pragma once
// CLevelMonitor_settings: the level monitor's set-up (averaging, band range, weighting, wave recorder,
// long-term measurement and trigger), kept in "levelmon.cfg" and sent by a LAN master to its slaves.
// The LAN form is 104 little-endian bytes at fixed offsets, written and read field by field; the path
// is local to the process and never leaves it (its four bytes go out as zeros and are ignored on
// reading).
#include <cstddef>
#include <cstdint>

#include "platform/base/cstring.h"

class CLevelMonitor_settings {
public:
    static constexpr int kLANSize = 104;
    static constexpr int kMaxSamples = 16000000;

    // Defaults, and the path: the configuration folder's "levelmon.cfg".
    CLevelMonitor_settings();

    // Writes every stored key into the section (ints "%d", doubles "%.12f", "Number of samples" in its
    // 64-bit form, "Trigger enable" "True"/"False"); "active" is not stored.
    void save(const CString& path, const CString& section) const;
    // Reads the keys with the present values as defaults: a missing key, or one whose value is out of
    // its range, leaves the field as it is.
    void load(const CString& path, const CString& section);

    // The LAN form; bytes 60..63 and 100..103 are zero.
    void writeLAN(unsigned char out[kLANSize]) const;
    // Takes a received record when it is whole and every checked field lies in its range; otherwise
    // false and nothing changes. The path is never taken from a peer.
    bool readLAN(const unsigned char* data, size_t size);

    // The range checks of the fields that come from outside.
    static bool IsValidAverageTime(double t);
    static bool IsValidSampleCount(long long n);
    static bool IsValidFrequency(double f);
    static bool IsValidWeightType(long long w);
    static bool IsValidBits(long long bits);

    int32_t active = 0; // level monitor on (the view mode)
    int32_t fullSpan = 0;
    double averageTime = 0.0;  // s
    double maxFrequency = 0.0; // Hz
    double minFrequency = 0.0; // Hz
    int32_t numberOfSamples = 0;
    int32_t weightType = 0; // 0 none, 1 A, 2 C
    int32_t waveRecorder = 0;
    int32_t waveConvertMp3 = 0;
    int32_t waveDecimate4 = 0;
    int32_t waveRecorderBits = 16;
    int32_t filterbankEnable = 1;
    double waveLengthMinutes = 0.0;
    double longtermLengthSeconds = 0.0;
    int32_t longtermEnable = 0;
    int32_t triggerEnable = 0;
    double triggerLevel_dB = -100.0;
    int32_t triggerMode = 0;
    CString m_strPath;
};
