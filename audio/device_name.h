#pragma once
// CDeviceName: the record of the detected input hardware, held by the engine as its input device.
#include <cstdint>

#include "platform/base/cstring.h"

class CDeviceName {
public:
    int32_t m_reserved = 0;
    int32_t m_detectionResult = 0;
    int32_t m_frontEnd = 0;
    int32_t deviceType = 0; // 0: nothing detected
    int32_t m_usbVid = 0;
    int32_t m_usbPid = 0;
    CString m_name;
    CString m_text2;
};
