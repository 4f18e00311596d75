#pragma once
// The mixer settings of the input device, kept in the layout file's section "Mixer".
#include "platform/base/cstring.h"

struct CInputMixerSettings {
    int m_deviceId = 0;
    double m_micVolume = -1.0;    // not set
    double m_micVolumeCh2 = -1.0; // not set
    double m_spare = -1.0;
    CString m_deviceName = "USB";
    int m_agc = 0;
    int m_spareInts[2] = {0, 0};
};
