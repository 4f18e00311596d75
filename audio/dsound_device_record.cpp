#include "audio/dsound_device_record.h"

#include <cstring>

#include "platform/audio/direct_sound_capture.h"

namespace {

struct Enumeration {
    CDSoundDeviceRecord* records;
    int capacity;
    int count;
};

BOOL AddDevice(LPGUID guid, LPCSTR description, LPCSTR module, LPVOID context) {
    auto* e = static_cast<Enumeration*>(context);
    if (!guid || e->count >= e->capacity)
        return TRUE;
    CDSoundDeviceRecord& r = e->records[e->count++];
    std::memset(&r, 0, sizeof r);
    r.m_Guid = *guid;
    std::strncpy(r.m_Description, description ? description : "", 255);
    std::strncpy(r.m_Module, module ? module : "", 255);
    return TRUE;
}

} // namespace

int EnumerateDSoundCaptureDevices(CDSoundDeviceRecord* records, int capacity) {
    Enumeration e{records, capacity, 0};
    DirectSoundCaptureEnumerate(&AddDevice, &e);
    return e.count;
}
