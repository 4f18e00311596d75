#pragma once
// Capture through a DirectSound capture buffer: a looping ring with 64 notification points, emptied by
// the fill thread into blocks of at most the block size for the block callback. 16, 24 and 32 bits.
#include "audio/audio_basic.h"
#include "audio/audio_input_sink.h"
#include "audio/dsound_device_record.h"
#include "platform/audio/direct_sound_capture.h"
#include "platform/system/sync.h"

class CAudioIn_DX : public AudioBasic {
public:
    static constexpr int kFloatBufferSize = 262144;
    static constexpr int kMaxDevices = 64;
    static constexpr int kNotifications = 64;

    CAudioIn_DX();
    ~CAudioIn_DX() override;

    // 0, or -1 when already open or when the capture object of the device cannot be created (the
    // input then stays closed).
    int open();
    // 0 (also when the capture buffer cannot be created: no blocks come then), -1 when not open.
    int start();
    int stop();
    int close();
    int scanDevices();

    // Hands one captured region on, in pieces of at most one block.
    void writeSamples(unsigned char* data, DWORD bytes);
    // The captured data since the last call, in whole notification sizes.
    void takeCapturedData();

    // The engine's block callback's work: frames = bytes / block align of the device format as the
    // engine's block length, then the samples in the form of the engine's sample width (24 bits
    // into the float buffer, in parts that fit; 32 bits converted in place). The engine is the
    // callback context.
    static void PassBlock(AudioBasic* input, void* data, int bytes);

    DWORD m_DXThreadId = 0;
    HANDLE m_hDXThread = nullptr;
    float m_FloatBuffer[kFloatBufferSize];
    int m_DeviceCount = 0;
    CDSoundDeviceRecord m_Devices[kMaxDevices];
    int m_EnumCount = 0;
    LPDIRECTSOUNDCAPTURE8 m_pCapture = nullptr;
    LPDIRECTSOUNDCAPTUREBUFFER m_pCaptureBuffer = nullptr;
    LPDIRECTSOUNDNOTIFY m_pNotify = nullptr;
    std::atomic<int> m_Recording{0};
    DWORD m_CaptureBufferSize = 0;
    DWORD m_NotifySize = 0;
    WAVEFORMATEX m_DeviceFormat{};
    WAVEFORMATEXTENSIBLE m_CaptureFormat{};
    DSBPOSITIONNOTIFY m_NotifyPositions[kNotifications + 1]{};
    HANDLE m_hNotifyEvent = nullptr;
    DWORD m_NextCaptureOffset = 0;

private:
    void releaseBuffer();
    // The fill thread and a stop on the caller's thread both take data.
    CRITICAL_SECTION m_csTake;
};

DWORD ThreadFuncDX_IN(LPVOID parameter);
