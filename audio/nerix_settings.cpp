#include "audio/nerix_settings.h"

#include "audio/usb_device_presence.h"

int CNerixSettings::countInterfaces() {
    m_nInterfaces = 0;
    m_nFirstEmpty = kPositions;
    for (int position = 0; position < kPositions; ++position) {
        if (IsUSBDevicePresent(kVendor, kFirstProduct + 256 * position))
            ++m_nInterfaces;
        else if (m_nFirstEmpty == kPositions)
            m_nFirstEmpty = position;
    }
    return m_nInterfaces;
}
