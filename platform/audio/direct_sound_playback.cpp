/*
 * Turns a device GUID into a sound object and makes its buffers. DirectSoundCreate resolves the
 * GUID to a device record, and QvxDirectSound keeps a copy of it, with which CreateSoundBuffer
 * opens an endpoint for each secondary buffer. The primary buffer has neither endpoint nor sample
 * memory, so its position stays at 0 and Lock fails. The sound object and the primary buffer keep
 * no reference count: one Release destroys them.
 */
#include "platform/audio/direct_sound_playback.h"

#include <cstring>

#include "platform/audio/audio_devices.h"
#include "platform/audio/direct_sound_devices.h"
#include "platform/audio/direct_sound_buffer.h"

namespace {

bool DeviceIndex(const GUID& g, unsigned* index) {
    return QvxDirectSoundDeviceIndex(false, g, index);
}

// The copy of a format record: the extensible one whole, the others as the base record.
bool CopyFormat(const WAVEFORMATEX* from, WAVEFORMATEXTENSIBLE* to) {
    QvxPcmFormat probe;
    if (!from || !QvxPcmFormatFromWave(from, &probe))
        return false;
    std::memset(to, 0, sizeof *to);
    if (from->wFormatTag == WAVE_FORMAT_EXTENSIBLE)
        std::memcpy(to, from, sizeof *to);
    else {
        // Only the base record is copied, so cbSize must not announce further bytes behind it.
        std::memcpy(&to->Format, from, sizeof(WAVEFORMATEX));
        to->Format.cbSize = 0;
    }
    return true;
}

// The primary buffer: holds the output format that the program sets and reads back.
class QvxPrimaryBuffer : public IDirectSoundBuffer {
public:
    QvxPrimaryBuffer() {
        std::memset(&m_wave, 0, sizeof m_wave);
        // Stereo at 16 bits takes 4 bytes a frame, and 22050 frames a second make 88200 bytes a
        // second.
        m_wave.Format = {WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
    }
    ULONG Release() override {
        delete this;
        return 0;
    }
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override {
        if (play)
            *play = 0;
        if (write)
            *write = 0;
        return DS_OK;
    }
    HRESULT GetStatus(DWORD* status) override {
        if (!status)
            return DSERR_INVALIDPARAM;
        *status = 0;
        return DS_OK;
    }
    HRESULT Lock(DWORD, DWORD, void**, DWORD*, void**, DWORD*, DWORD) override { return DSERR_INVALIDPARAM; }
    HRESULT Unlock(void*, DWORD, void*, DWORD) override { return DSERR_INVALIDPARAM; }
    HRESULT Play(DWORD, DWORD, DWORD) override { return DS_OK; }
    HRESULT Stop() override { return DS_OK; }
    HRESULT SetFormat(const WAVEFORMATEX* format) override {
        // The format goes into a local copy first, so a rejected one leaves the current format in
        // place.
        WAVEFORMATEXTENSIBLE copy;
        if (!CopyFormat(format, &copy))
            return DSERR_BADFORMAT;
        m_wave = copy;
        return DS_OK;
    }
    // The size reported in *written is what the format needs, not what was copied: a shorter
    // destination gets a truncated record and still DS_OK. A null format is a size query and is
    // refused without written.
    HRESULT GetFormat(WAVEFORMATEX* format, DWORD bytes, DWORD* written) override {
        const DWORD need = m_wave.Format.wFormatTag == WAVE_FORMAT_EXTENSIBLE ? sizeof(WAVEFORMATEXTENSIBLE)
                                                                                : sizeof(WAVEFORMATEX);
        if (written)
            *written = need;
        if (!format)
            return written ? DS_OK : DSERR_INVALIDPARAM;
        std::memcpy(format, &m_wave, bytes < need ? bytes : need);
        return DS_OK;
    }

private:
    WAVEFORMATEXTENSIBLE m_wave;
};

class QvxDirectSound : public IDirectSound {
public:
    explicit QvxDirectSound(const QvxAudioDevice& device) : m_device(device) {}
    HRESULT SetCooperativeLevel(HWND, DWORD level) override {
        // The level is only checked to lie in 1 to 4; it is not stored.
        return level >= DSSCL_NORMAL && level <= 4 ? DS_OK : DSERR_INVALIDPARAM;
    }
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, LPDIRECTSOUNDBUFFER* buffer, void*) override {
        if (!desc || !buffer)
            return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            // A primary buffer is asked for without size or format; its format is changed through
            // SetFormat afterwards.
            if (desc->dwBufferBytes != 0 || desc->lpwfxFormat)
                return DSERR_INVALIDPARAM;
            *buffer = new QvxPrimaryBuffer;
            return DS_OK;
        }
        WAVEFORMATEXTENSIBLE wave;
        QvxPcmFormat format;
        if (!CopyFormat(desc->lpwfxFormat, &wave) || !QvxPcmFormatFromWave(desc->lpwfxFormat, &format))
            return DSERR_BADFORMAT;
        // As on the system: between 4 bytes and 256 MB, whole frames.
        if (desc->dwBufferBytes < 4 || desc->dwBufferBytes > 0x0FFFFFFF ||
            desc->dwBufferBytes % static_cast<DWORD>(format.frameBytes()) != 0)
            return DSERR_INVALIDPARAM;
        // The device is opened in the buffer's format here, as on the system.
        unsigned error = 0;
        auto endpoint = QvxOpenPcmEndpoint(m_device, false, format, &error);
        // Every failure other than an unsupported format is reported as an allocated device.
        if (!endpoint)
            return error == WAVERR_BADFORMAT ? DSERR_BADFORMAT : DSERR_ALLOCATED;
        *buffer = new QvxDirectSoundBuffer(std::move(endpoint), wave, format, desc->dwBufferBytes);
        return DS_OK;
    }
    // Buffers made earlier are not deleted here; each secondary one was handed its own endpoint.
    ULONG Release() override {
        delete this;
        return 0;
    }

private:
    QvxAudioDevice m_device;
};

} // namespace

HRESULT DirectSoundEnumerateA(LPDSENUMCALLBACKA callback, LPVOID context) {
    return QvxEnumerateDirectSoundDevices(false, "Primary Sound Driver", callback, context);
}

HRESULT DirectSoundCreate(LPCGUID device, LPDIRECTSOUND* sound, void*) {
    if (!sound)
        return DSERR_INVALIDPARAM;
    *sound = nullptr;
    unsigned index = 0;
    // A capture GUID fails here because its direction bytes differ. A playback GUID whose number
    // has no device passes and is left to the lookup below.
    if (device && !DeviceIndex(*device, &index))
        return DSERR_NODRIVER;
    QvxAudioDevice d;
    if (!QvxAudioDeviceAt(false, index, &d))
        return DSERR_NODRIVER;
    *sound = new QvxDirectSound(d);
    return DS_OK;
}
