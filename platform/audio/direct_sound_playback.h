#pragma once
// DirectSound playback over the layer's audio devices: the devices are the waveOut devices in waveOut
// order, after a default entry without GUID. A secondary buffer is a looping ring that the device's
// playback thread takes from at the play cursor; the primary buffer only holds the output format.
#include "platform/audio/direct_sound_capture.h"

constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;

constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;

constexpr DWORD DSBPLAY_LOOPING = 0x00000001;
constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
    GUID guid3DAlgorithm;
};

class IDirectSoundBuffer {
public:
    virtual ULONG Release() = 0;
    // The play cursor (the byte the device takes next) and the write cursor (from where writing is
    // safe); the same here, as the ring hands the device whole pieces.
    virtual HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) = 0;
    virtual HRESULT GetStatus(DWORD* status) = 0;
    // One part, or two when the region wraps at the end of the buffer.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                         DWORD flags) = 0;
    virtual HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) = 0;
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;
    // Primary buffer only: the output format (PCM, or the extensible format).
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    // The buffer's format; with a null destination the bytes it needs in *written.
    virtual HRESULT GetFormat(WAVEFORMATEX* format, DWORD bytes, DWORD* written) = 0;

protected:
    virtual ~IDirectSoundBuffer() = default;
};
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

class IDirectSound {
public:
    // A secondary buffer opens the device in its format (DSERR_BADFORMAT, DSERR_ALLOCATED when it cannot).
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, LPDIRECTSOUNDBUFFER* buffer, void* outer) = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IDirectSound() = default;
};
typedef IDirectSound* LPDIRECTSOUND;

// The default entry (null GUID) first, then every playback device; stops when the callback returns FALSE.
HRESULT DirectSoundEnumerateA(LPDSENUMCALLBACKA callback, LPVOID context);
inline HRESULT DirectSoundEnumerate(LPDSENUMCALLBACKA callback, LPVOID context) {
    return DirectSoundEnumerateA(callback, context);
}
// A null GUID names the default device (waveOut device 0). DSERR_NODRIVER when the device is unknown.
HRESULT DirectSoundCreate(LPCGUID device, LPDIRECTSOUND* sound, void* outer);
