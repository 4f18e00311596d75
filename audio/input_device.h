#pragma once
// CInputDevice: what the type code of an input device record says about Data Translation front-ends.
#include "audio/device_name.h"
#include "platform/base/cstring.h"

class CInputDevice {
public:
    // 1 for the type codes 13, 19 and 22.
    static int isDTdevice(const CDeviceName& device);
    // "DT9837A.cfg", "DT9847.cfg" or "DT9857.cfg" for those types, else empty.
    static CString getDTconfigFile(const CDeviceName& device);
    // "DT9837A", "DT9847" or "DT9857" for those types, else empty.
    static CString getDTdeviceName(const CDeviceName& device);

    CDeviceName m_device;
};
