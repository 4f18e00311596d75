#include "platform/audio/direct_sound_capture.h"

#include "platform/audio/audio_devices.h"
#include "platform/audio/direct_sound_devices.h"
#include "platform/audio/direct_sound_capture_buffer.h"

namespace {

bool DeviceIndex(const GUID& g, unsigned* index) {
    return QvxDirectSoundDeviceIndex(true, g, index);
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
    return QvxEnumerateDirectSoundDevices(true, "Primary Sound Capture Driver", callback, context);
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
