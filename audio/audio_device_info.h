#pragma once
// CAudioDeviceInfo: the capability profile of the input device (channels, sample rates, sample widths).
#include "common/double_array.h"
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"

class CAudioDeviceInfo {
public:
    CAudioDeviceInfo() = default;
    virtual ~CAudioDeviceInfo() = default;

    void setStereo48k();
    void setMono(double sampleRate);

    void writeIni(const CString& path, const CString& section) const;
    // The capture server's form: channels, maximum and preferred rate and the supported rates only.
    void writeServerIni(const CString& path, const CString& section) const;
    // Each key with the present value as its default; an array without its count key becomes empty.
    void readIni(const CString& path, const CString& section);

    int m_nChannels = 0;
    int m_nPreferredChannels = 0;
    CUIntArray m_supportedChannels;
    double m_dMaxSampleRate = 0.0;
    double m_dPreferredSampleRate = 0.0;
    CDoubleArray m_supportedSampleRates;
    int m_nMaxBitsPerSample = 0;
    int m_nPreferredBitsPerSample = 0;
    CUIntArray m_supportedBitsPerSample;
};
