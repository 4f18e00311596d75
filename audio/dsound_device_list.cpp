#include "audio/dsound_device_list.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/audio/direct_sound_capture.h"

int ParseDeviceIdAfter(const char* path, const char* key) {
    std::string upper(path ? path : "");
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    size_t at = upper.find(key);
    if (at == std::string::npos)
        return 0;
    std::string digits = upper.substr(at + std::strlen(key), 4);
    unsigned value = 0;
    if (std::sscanf(digits.c_str(), "%x", &value) != 1)
        return 0;
    return static_cast<int>(value);
}

void CDSoundDeviceList::scanDevices() {
    m_Count = EnumerateDSoundCaptureDevices(m_Devices, m_Capacity);
    for (int i = 0; i < m_Count; ++i) {
        CDSoundDeviceRecord& r = m_Devices[i];
        QvxCaptureDeviceDescription d;
        if (QvxGetCaptureDeviceDescription(r.m_Guid, &d) != DS_OK)
            continue;
        r.m_MMEDeviceId = static_cast<int32_t>(d.waveDeviceId);
        r.m_VendorId = ParseDeviceIdAfter(d.interfacePath.c_str(), "VID_");
        r.m_ProductId = ParseDeviceIdAfter(d.interfacePath.c_str(), "PID_");
    }
    m_CountCopy = m_Count;
}

int CDSoundDeviceList::findDevice(int vendorId, int productId, int first) const {
    for (int i = first < 0 ? 0 : first; i < m_Count; ++i)
        if (m_Devices[i].m_VendorId == vendorId && m_Devices[i].m_ProductId == productId)
            return i;
    return -1;
}

int CDSoundDeviceList::writeList(const char* fileName) const {
    FILE* f = std::fopen(fileName, "w");
    if (!f)
        return -1;
    for (int i = 0; i < m_Count; ++i) {
        const CDSoundDeviceRecord& r = m_Devices[i];
        std::fprintf(f, "DSound ID #%i %s MME_ID #%i %s VID %x PID %x\n", i, r.m_Description, r.m_MMEDeviceId,
                     r.m_Module, static_cast<unsigned>(r.m_VendorId), static_cast<unsigned>(r.m_ProductId));
    }
    std::fclose(f);
    return 0;
}
