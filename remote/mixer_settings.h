#pragma once
// Mixer settings that the audio pipe client hands to the server's input (32 bytes on the wire).
// The receiver truncates the volumes to integers; a negative one leaves the volume as it is.
#include <cstdint>

class CMixerSettings {
public:
    static constexpr int kBytes = 32;

    void write(void* destination) const;
    static CMixerSettings read(const void* source);
    // Equal when both volumes and the reserved value are.
    bool operator==(const CMixerSettings& o) const {
        return m_dVolume == o.m_dVolume && m_dVolume2 == o.m_dVolume2 && m_dReserved == o.m_dReserved;
    }
    bool operator!=(const CMixerSettings& o) const { return !(*this == o); }

    double m_dVolume = -1.0;
    double m_dVolume2 = -1.0; // right channel
    double m_dReserved = 0.0; // not interpreted
    int32_t m_nAGC = 0;
    int32_t m_nMute = 0;
};
