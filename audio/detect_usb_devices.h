#pragma once
// CDetectUSBdevices: which of the three devices the audio pipe server captures from serves now, with its
// measuring-range preset.
#include "audio/device_name.h"
#include "audio/spl_range_settings.h"

class CDetectUSBdevices {
public:
    virtual ~CDetectUSBdevices() = default;

    // 0 Nerix-4S, 1 Ultramic 192K, 2 Ultramic 250K (the first present in this order), -1 for none, which
    // leaves the record and the settings as they were.
    int detect();

    CSPL_Range_settings m_rangeSettings;
    CDeviceName m_deviceName;
};
