#pragma once
// Cchannel_settings_array: the fixed set of 64 channel records. `count` bounds the loops of the set's
// operations and INI forms; the 64 records always exist.
#include <memory>

#include "settings/channel_settings.h"

class Cchannel_settings_array {
public:
    static constexpr int kChannels = 64;

    Cchannel_settings_array();
    Cchannel_settings_array(const Cchannel_settings_array&) = delete;
    Cchannel_settings_array& operator=(const Cchannel_settings_array&) = delete;

    // i must lie in 0..63.
    Cchannel_settings& get(int i) { return m_channels[i]; }
    const Cchannel_settings& get(int i) const { return m_channels[i]; }

    void init();
    void setActiveAll(int flag);
    void setCalibrationAll(double scaleDb);
    int activeCount() const;
    // n is limited to 0..64.
    void activateFirst(int n);

    // Section "Input Channel Matrix" with "Channels", then "Input Channel Matrix CH#1" ... per channel.
    void writeIni(const CString& path) const;
    void writeScaleIni(const CString& path) const;
    // "Channels" (the current count as default) limited to 0..64 becomes the count.
    void readIni(const CString& path);

    int count = kChannels;

private:
    int loopCount() const;
    std::unique_ptr<Cchannel_settings[]> m_channels;
};

// "Input Channel Matrix CH#%i" of channel i (0-based).
CString ChannelMatrixSection(int i);
