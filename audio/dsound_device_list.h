#pragma once
// The capture devices with their waveIn numbers and USB ids, so that a known USB interface is found
// and used with any back-end.
#include "audio/dsound_device_record.h"

class CDSoundDeviceList {
public:
    static constexpr int kCapacity = 64;

    // Fills the list from the enumeration and each device's description.
    void scanDevices();
    // The first record at or after first whose vendor and product ids both match, else -1.
    int findDevice(int vendorId, int productId, int first) const;
    // One line per device; 0, or -1 when the file cannot be opened.
    int writeList(const char* fileName) const;

    int m_Count = -1; // -1 before the first scan
    int m_CountCopy = -1;
    int m_Capacity = kCapacity;
    CDSoundDeviceRecord m_Devices[kCapacity]{};
};

// The four hexadecimal digits after key ("VID_" or "PID_") in the upper-cased path, 0 when missing.
int ParseDeviceIdAfter(const char* path, const char* key);
