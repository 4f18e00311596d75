#pragma once
// CDeviceName: the record of the detected input hardware, held by the engine as its input device.
#include <cstdint>

#include "platform/base/cstring.h"

// Device type codes of the detected input hardware.
namespace device_type {
constexpr int kNone = 0;
constexpr int kKnownUsb = 1;
constexpr int kNerix4S = 2;
constexpr int kDigiducer = 10;
constexpr int kUsb152A = 11;
constexpr int kPicoScope = 12;
constexpr int kDT9837A = 13;
constexpr int kUltramic192k = 16;
constexpr int kUltramic250k = 17;
constexpr int kBK4179 = 18;
constexpr int kDT9847 = 19;
constexpr int kNerix5T_1112 = 20;
constexpr int kDT9857 = 22;
constexpr int kNerix5T_1115 = 23;
} // namespace device_type

class CDeviceName {
public:
    int32_t m_reserved = 0;
    int32_t m_detectionResult = 0;
    int32_t m_frontEnd = 0;
    int32_t deviceType = 0; // device_type, 0: nothing detected
    int32_t m_usbVid = 0;
    int32_t m_usbPid = 0;
    CString m_name;
    CString m_text2;
};
