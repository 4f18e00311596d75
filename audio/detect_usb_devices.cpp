#include "audio/detect_usb_devices.h"

#include "audio/usb_device_presence.h"

int CDetectUSBdevices::detect() {
    struct Known {
        int vid, pid;
        void (CSPL_Range_settings::*preset)();
        int deviceType;
    };
    static const Known known[] = {{0x0D8C, 0x0167, &CSPL_Range_settings::setPresetNerix4S, 2},
                                  {0x0869, 0x0308, &CSPL_Range_settings::setPresetUltramic192k, 16},
                                  {0x0869, 0x0306, &CSPL_Range_settings::setPresetUltramic250k, 17}};
    for (int result = 0; result < 3; ++result) {
        const Known& k = known[result];
        if (!IsUSBDevicePresent(k.vid, k.pid))
            continue;
        m_deviceName.m_usbVid = k.vid;
        m_deviceName.m_usbPid = k.pid;
        (m_rangeSettings.*k.preset)();
        m_deviceName.deviceType = k.deviceType;
        m_deviceName.m_detectionResult = result;
        m_deviceName.m_name = m_rangeSettings.m_strMixerName;
        return result;
    }
    return -1;
}
