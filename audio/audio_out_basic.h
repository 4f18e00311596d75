#pragma once
// The part the outputs share: the source (a wave file, a file series or the test tone), the format,
// the frame countdown after which the output closes itself, and the message it then posts.
#include <atomic>
#include <cstdint>

#include "audio/multi_file_reader.h"
#include "audio/wavread.h"
#include "platform/audio/wave_api.h"
#include "platform/base/cstring.h"
#include "platform/system/threads.h"

// Posted to the notification window by an output that has closed itself.
constexpr UINT WM_AUDIO_OUT_CLOSED = 0x419;

class CAudioOut_basic {
public:
    CAudioOut_basic() = default;
    CAudioOut_basic(const CAudioOut_basic&) = delete;
    CAudioOut_basic& operator=(const CAudioOut_basic&) = delete;

    virtual int start();
    virtual int stop();
    // -1 when open; else opens the source, creates the fill thread suspended and, with a countdown,
    // the auto-close thread.
    virtual int open();
    virtual int close();
    virtual ~CAudioOut_basic();

    Cwavread m_wavReader;
    CMultiFileReader m_multiReader;
    int m_SourceSelect = 0; // 0 the wave-file reader, 1 the multi-file reader
    int m_FileSource = 1;   // the source is opened at open and closed at close
    int m_SampleRate = 44100;
    int m_BitsPerSample = 16;
    int m_ContainerBits = 16;
    int m_BlockAlign = 2;
    int m_Channels = 1;
    int m_FirstSourceChannel = 0;
    std::atomic<int> m_Running{0};
    std::atomic<int> m_Closing{0};
    std::atomic<int> m_Open{0};
    std::atomic<int> m_Stopped{0};
    int m_DeviceId = 0;
    CString m_FileName = "c:\\streams\\sin1k44.wav";
    int m_TestTone = 0;
    int m_BlockSize = 1024;
    double m_Gain = 1.0;
    // Frames of the recording before the source's first frame (a range of recorder files starts in the
    // middle of the recording); the play position counts from there.
    int64_t m_StartOffset = 0;
    int m_Countdown = 0;
    std::atomic<int64_t> m_RemainingFrames{0};
    std::atomic<int> m_AutoCloseState{0}; // 0 not started, 1 running, 2 ended, 3 closing, 4 closed
    HANDLE m_hAutoCloseEvent = nullptr;
    int m_NotifyClose = 0;
    HWND m_hNotifyWnd = nullptr;
    WPARAM m_NotifyWParam = 0;
    LPARAM m_NotifyLParam = 0;
    LPTHREAD_START_ROUTINE m_FillThreadProc = nullptr;
    std::atomic<int> m_FillThreadState{0}; // 0 run, 1 stop requested, -1 ended
    DWORD m_FillThreadId = 0;
    HANDLE m_hFillThread = nullptr;
    WAVEFORMATEX m_Format{};
    void* m_pOwner = nullptr; // the object whose fill routine feeds this output, if any

    // Channels of the selected source.
    int sourceChannels() const;
    // The frames of the source, from the selected reader (interleaved, all channels).
    int readSource(float* buffer, int frames);

protected:
    // Lets the fill thread end (it may never have been resumed) and waits up to steps x 20 ms.
    void endFillThread(int steps);
    void requestFillThreadStop();
    HANDLE m_hAutoCloseThread = nullptr;
    DWORD m_AutoCloseThreadId = 0;
};

DWORD ThreadFuncAutoclose(LPVOID parameter);
