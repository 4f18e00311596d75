#pragma once
// DirectSound capture over the layer's audio devices: the capture devices are the waveIn devices in
// waveIn order, after a default entry without GUID; a capture buffer is a looping ring filled by the
// device's capture thread, with notification events set as the capture position passes their offsets.
#include <string>

#include "platform/audio/wave_api.h"
#include "platform/system/guid.h"

typedef HRESULT DSRESULT;
constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DSERR_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT DSERR_ALLOCATED = static_cast<HRESULT>(0x8878000Au);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);

constexpr DWORD DSCBSTART_LOOPING = 0x00000001;
constexpr DWORD DSCBLOCK_ENTIREBUFFER = 0x00000001;
constexpr DWORD DSCBSTATUS_CAPTURING = 0x00000001;
constexpr DWORD DSCBSTATUS_LOOPING = 0x00000002;

struct DSCBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
    DWORD dwFXCount;
    void* lpDSCFXDesc;
};

struct DSBPOSITIONNOTIFY {
    DWORD dwOffset;
    HANDLE hEventNotify;
};

// Interface id of the notification interface of a capture buffer.
constexpr IID IID_IDirectSoundNotify = {
    0xB0210783, 0x89CD, 0x11D0, {0xAF, 0x08, 0x00, 0xA0, 0xC9, 0x25, 0xCD, 0x16}};

class IDirectSoundNotify {
public:
    virtual HRESULT SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IDirectSoundNotify() = default;
};

class IDirectSoundCaptureBuffer {
public:
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual ULONG Release() = 0;
    // The capture position and the read position (up to which the data are complete); the same here.
    virtual HRESULT GetCurrentPosition(DWORD* capturePosition, DWORD* readPosition) = 0;
    virtual HRESULT GetStatus(DWORD* status) = 0;
    // One part, or two when the region wraps at the end of the buffer.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                         DWORD flags) = 0;
    virtual HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) = 0;
    virtual HRESULT Start(DWORD flags) = 0;
    virtual HRESULT Stop() = 0;

protected:
    virtual ~IDirectSoundCaptureBuffer() = default;
};
typedef IDirectSoundCaptureBuffer IDirectSoundCaptureBuffer8;

class IDirectSoundCapture {
public:
    // The device is opened in the buffer's format here: DSERR_BADFORMAT or DSERR_ALLOCATED when it
    // cannot be.
    virtual HRESULT CreateCaptureBuffer(const DSCBUFFERDESC* desc, IDirectSoundCaptureBuffer** buffer,
                                        void* outer) = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IDirectSoundCapture() = default;
};
typedef IDirectSoundCapture IDirectSoundCapture8;
typedef IDirectSoundCapture8* LPDIRECTSOUNDCAPTURE8;
typedef IDirectSoundCaptureBuffer* LPDIRECTSOUNDCAPTUREBUFFER;
typedef IDirectSoundNotify* LPDIRECTSOUNDNOTIFY;

typedef BOOL (*LPDSENUMCALLBACKA)(LPGUID guid, LPCSTR description, LPCSTR module, LPVOID context);
// The default entry (null GUID) first, then every capture device; stops when the callback returns FALSE.
HRESULT DirectSoundCaptureEnumerateA(LPDSENUMCALLBACKA callback, LPVOID context);
inline HRESULT DirectSoundCaptureEnumerate(LPDSENUMCALLBACKA callback, LPVOID context) {
    return DirectSoundCaptureEnumerateA(callback, context);
}
// A null GUID names the default device (waveIn device 0). DSERR_NODRIVER when the device is unknown or
// cannot be opened.
HRESULT DirectSoundCaptureCreate8(LPCGUID device, LPDIRECTSOUNDCAPTURE8* capture, void* outer);

// What the system's private device description tells of a capture device.
struct QvxCaptureDeviceDescription {
    GUID deviceId{};
    std::string description;
    std::string module;        // the ALSA PCM name
    std::string interfacePath; // "USB\VID_xxxx&PID_xxxx\..." for a USB sound card, no ids otherwise
    ULONG waveDeviceId = 0;    // the waveIn device number of the same device
};
// DSERR_NODRIVER for an unknown GUID.
HRESULT QvxGetCaptureDeviceDescription(const GUID& device, QvxCaptureDeviceDescription* description);
