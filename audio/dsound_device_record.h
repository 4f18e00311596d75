#pragma once
// One capture device as the DirectSound enumeration and the device description give it (540 bytes).
#include <cstdint>

#include "platform/system/guid.h"

struct CDSoundDeviceRecord {
    GUID m_Guid;
    char m_Description[256];
    char m_Module[256];
    int32_t m_MMEDeviceId;
    int32_t m_VendorId;  // 0 when the device path holds none
    int32_t m_ProductId; // 0 when the device path holds none
};
static_assert(sizeof(CDSoundDeviceRecord) == 540, "a device record is 540 bytes");

// Fills records from the capture enumeration: the entry without GUID (the default device) and every
// entry after the capacity are left out; texts are cut to 255 characters. Returns the count.
int EnumerateDSoundCaptureDevices(CDSoundDeviceRecord* records, int capacity);
