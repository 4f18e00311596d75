#include "platform/audio/direct_sound_capture.h"

#include "platform/audio/audio_devices.h"
#include "platform/audio/direct_sound_capture_buffer.h"

namespace {

// A capture device's GUID carries its waveIn number in the last four bytes.
GUID DeviceGuid(unsigned index) {
    GUID g = {0x51565841, 0x5544, 0x494F, {0x43, 0x41, 0x50, 0x54, 0, 0, 0, 0}};
    for (int i = 0; i < 4; ++i)
        g.Data4[4 + i] = static_cast<BYTE>(index >> (8 * (3 - i)));
    return g;
}

bool DeviceIndex(const GUID& g, unsigned* index) {
    unsigned i = 0;
    for (int k = 0; k < 4; ++k)
        i = (i << 8) | g.Data4[4 + k];
    if (DeviceGuid(i) != g)
        return false;
    *index = i;
    return true;
}

class QvxDirectSoundCapture : public IDirectSoundCapture {
public:
    explicit QvxDirectSoundCapture(const QvxAudioDevice& device) : m_device(device) {}
    HRESULT CreateCaptureBuffer(const DSCBUFFERDESC* desc, IDirectSoundCaptureBuffer** buffer,
                                void*) override {
        if (!desc || !buffer || desc->dwBufferBytes == 0)
            return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        QvxPcmFormat format;
        if (!QvxPcmFormatFromWave(desc->lpwfxFormat, &format))
            return DSERR_BADFORMAT;
        unsigned error = 0;
        auto endpoint = QvxOpenPcmEndpoint(m_device, true, format, &error);
        if (!endpoint)
            return error == WAVERR_BADFORMAT ? DSERR_BADFORMAT : DSERR_ALLOCATED;
        *buffer = new QvxDirectSoundCaptureBuffer(std::move(endpoint), format, desc->dwBufferBytes);
        return DS_OK;
    }
    ULONG Release() override {
        delete this;
        return 0;
    }

private:
    QvxAudioDevice m_device;
};

} // namespace

HRESULT DirectSoundCaptureEnumerateA(LPDSENUMCALLBACKA callback, LPVOID context) {
    if (!callback)
        return DSERR_INVALIDPARAM;
    if (!callback(nullptr, "Primary Sound Capture Driver", "", context))
        return DS_OK;
    std::vector<QvxAudioDevice> devices = QvxAudioDevices(true);
    for (unsigned i = 0; i < devices.size(); ++i) {
        GUID g = DeviceGuid(i);
        if (!callback(&g, devices[i].name.c_str(), devices[i].module.c_str(), context))
            break;
    }
    return DS_OK;
}

HRESULT DirectSoundCaptureCreate8(LPCGUID device, LPDIRECTSOUNDCAPTURE8* capture, void*) {
    if (!capture)
        return DSERR_INVALIDPARAM;
    *capture = nullptr;
    unsigned index = 0;
    if (device && !DeviceIndex(*device, &index))
        return DSERR_NODRIVER;
    QvxAudioDevice d;
    if (!QvxAudioDeviceAt(true, index, &d))
        return DSERR_NODRIVER;
    // The system refuses a device that cannot be opened here; a short probe does the same.
    QvxPcmFormat probe;
    probe.rate = 48000;
    unsigned error = 0;
    if (!QvxOpenPcmEndpoint(d, true, probe, &error))
        return DSERR_NODRIVER;
    *capture = new QvxDirectSoundCapture(d);
    return DS_OK;
}

HRESULT QvxGetCaptureDeviceDescription(const GUID& device, QvxCaptureDeviceDescription* description) {
    unsigned index = 0;
    QvxAudioDevice d;
    if (!description || !DeviceIndex(device, &index) || !QvxAudioDeviceAt(true, index, &d))
        return DSERR_NODRIVER;
    description->deviceId = device;
    description->description = d.name;
    description->module = d.module;
    description->interfacePath = d.interfacePath;
    description->waveDeviceId = index;
    return DS_OK;
}
