#include "platform/audio/wave_api.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/audio/audio_devices.h"
#include "platform/audio/wave_device.h"

namespace {

std::mutex g_lock;
std::map<uintptr_t, std::shared_ptr<QvxWaveDevice>> g_devices[2]; // [capture]
uintptr_t g_nextHandle = 0x1000;

std::shared_ptr<QvxWaveDevice> Find(bool capture, const void* handle) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_devices[capture].find(reinterpret_cast<uintptr_t>(handle));
    return it == g_devices[capture].end() ? nullptr : it->second;
}

template <class Caps> MMRESULT GetCaps(bool capture, UINT_PTR id, Caps* caps, UINT size) {
    if (!caps || size < sizeof(Caps))
        return MMSYSERR_INVALPARAM;
    QvxAudioDevice device;
    if (!QvxAudioDeviceAt(capture, static_cast<unsigned>(id), &device))
        return MMSYSERR_BADDEVICEID;
    std::memset(caps, 0, sizeof(Caps));
    std::strncpy(caps->szPname, device.name.c_str(), MAXPNAMELEN - 1);
    caps->wChannels = 2;
    caps->vDriverVersion = 0x0100;
    caps->dwFormats = 0x000FFFFF; // every standard rate, width and channel count
    return MMSYSERR_NOERROR;
}

MMRESULT Open(bool capture, void** handle, UINT id, LPCWAVEFORMATEX wfx, DWORD_PTR callback,
              DWORD_PTR instance, DWORD flags) {
    if (!handle)
        return MMSYSERR_INVALPARAM;
    DWORD type = flags & CALLBACK_TYPEMASK;
    if (type != CALLBACK_NULL && type != CALLBACK_FUNCTION)
        return MMSYSERR_INVALFLAG;
    QvxAudioDevice device;
    if (!QvxAudioDeviceAt(capture, id, &device))
        return MMSYSERR_BADDEVICEID;
    QvxPcmFormat format;
    if (!QvxPcmFormatFromWave(wfx, &format))
        return WAVERR_BADFORMAT;
    unsigned error = MMSYSERR_NOERROR;
    std::unique_ptr<QvxPcmEndpoint> endpoint = QvxOpenPcmEndpoint(device, capture, format, &error);
    if (!endpoint)
        return error ? error : MMSYSERR_NODRIVER;
    const DWORD_PTR cb = type == CALLBACK_FUNCTION ? callback : 0;
    auto wave = std::make_shared<QvxWaveDevice>(capture, std::move(endpoint), format, cb, instance);
    std::lock_guard<std::mutex> guard(g_lock);
    uintptr_t h = g_nextHandle++;
    wave->setHandle(reinterpret_cast<void*>(h));
    g_devices[capture][h] = wave;
    *handle = reinterpret_cast<void*>(h);
    return MMSYSERR_NOERROR;
}

MMRESULT Prepare(bool capture, const void* handle, LPWAVEHDR header, UINT size, bool prepare) {
    if (!Find(capture, handle))
        return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR) || !header->lpData)
        return MMSYSERR_INVALPARAM;
    if (header->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    if (prepare)
        header->dwFlags |= WHDR_PREPARED;
    else
        header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT Queue(bool capture, const void* handle, LPWAVEHDR header, UINT size) {
    auto wave = Find(capture, handle);
    if (!wave)
        return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR) || !header->lpData)
        return MMSYSERR_INVALPARAM;
    if (!(header->dwFlags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    if (header->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    return wave->queue(header);
}

MMRESULT Close(bool capture, const void* handle) {
    std::shared_ptr<QvxWaveDevice> wave;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        auto it = g_devices[capture].find(reinterpret_cast<uintptr_t>(handle));
        if (it == g_devices[capture].end())
            return MMSYSERR_INVALHANDLE;
        if (it->second->hasQueued())
            return WAVERR_STILLPLAYING;
        wave = it->second;
        g_devices[capture].erase(it);
    }
    wave.reset(); // ends the driver thread
    return MMSYSERR_NOERROR;
}

} // namespace

UINT waveInGetNumDevs() {
    return static_cast<UINT>(QvxAudioDevices(true, true).size());
}

MMRESULT waveInGetDevCaps(UINT_PTR uDeviceID, LPWAVEINCAPS pwic, UINT cbwic) {
    return GetCaps(true, uDeviceID, pwic, cbwic);
}

MMRESULT waveInOpen(LPHWAVEIN phwi, UINT uDeviceID, LPCWAVEFORMATEX pwfx, DWORD_PTR dwCallback,
                    DWORD_PTR dwInstance, DWORD fdwOpen) {
    if (!phwi)
        return MMSYSERR_INVALPARAM;
    void* h = nullptr;
    MMRESULT r = Open(true, &h, uDeviceID, pwfx, dwCallback, dwInstance, fdwOpen);
    *phwi = static_cast<HWAVEIN>(h);
    return r;
}

MMRESULT waveInPrepareHeader(HWAVEIN hwi, LPWAVEHDR pwh, UINT cbwh) {
    return Prepare(true, hwi, pwh, cbwh, true);
}

MMRESULT waveInUnprepareHeader(HWAVEIN hwi, LPWAVEHDR pwh, UINT cbwh) {
    return Prepare(true, hwi, pwh, cbwh, false);
}

MMRESULT waveInAddBuffer(HWAVEIN hwi, LPWAVEHDR pwh, UINT cbwh) {
    return Queue(true, hwi, pwh, cbwh);
}

MMRESULT waveInStart(HWAVEIN hwi) {
    auto wave = Find(true, hwi);
    return wave ? wave->start() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveInStop(HWAVEIN hwi) {
    auto wave = Find(true, hwi);
    return wave ? wave->stop() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveInReset(HWAVEIN hwi) {
    auto wave = Find(true, hwi);
    return wave ? wave->reset() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveInClose(HWAVEIN hwi) {
    return Close(true, hwi);
}

UINT waveOutGetNumDevs() {
    return static_cast<UINT>(QvxAudioDevices(false, true).size());
}

MMRESULT waveOutGetDevCaps(UINT_PTR uDeviceID, LPWAVEOUTCAPS pwoc, UINT cbwoc) {
    return GetCaps(false, uDeviceID, pwoc, cbwoc);
}

MMRESULT waveOutOpen(LPHWAVEOUT phwo, UINT uDeviceID, LPCWAVEFORMATEX pwfx, DWORD_PTR dwCallback,
                     DWORD_PTR dwInstance, DWORD fdwOpen) {
    if (!phwo)
        return MMSYSERR_INVALPARAM;
    void* h = nullptr;
    MMRESULT r = Open(false, &h, uDeviceID, pwfx, dwCallback, dwInstance, fdwOpen);
    *phwo = static_cast<HWAVEOUT>(h);
    return r;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
    return Prepare(false, hwo, pwh, cbwh, true);
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
    return Prepare(false, hwo, pwh, cbwh, false);
}

MMRESULT waveOutWrite(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
    return Queue(false, hwo, pwh, cbwh);
}

MMRESULT waveOutReset(HWAVEOUT hwo) {
    auto wave = Find(false, hwo);
    return wave ? wave->reset() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutClose(HWAVEOUT hwo) {
    return Close(false, hwo);
}
