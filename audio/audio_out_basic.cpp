#include "audio/audio_out_basic.h"

#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/messages.h"
#include "platform/system/sync.h"
#include "platform/system/window_api.h"

CAudioOut_basic::~CAudioOut_basic() {
    // A subclass closes itself in its own destructor; here only what the base made is left.
    CAudioOut_basic::close();
}

int CAudioOut_basic::sourceChannels() const {
    return m_SourceSelect == 1 ? m_multiReader.m_channels : m_wavReader.m_info.m_channels;
}

int CAudioOut_basic::readSource(float* buffer, int frames) {
    return m_SourceSelect == 1 ? m_multiReader.readAll(buffer, frames) : m_wavReader.readAll(buffer, frames);
}

int CAudioOut_basic::open() {
    if (m_Open)
        return -1;
    m_Format = WAVEFORMATEX{};
    m_Format.wFormatTag = WAVE_FORMAT_PCM;
    m_Format.nChannels = static_cast<WORD>(m_Channels);
    m_Format.nSamplesPerSec = static_cast<DWORD>(m_SampleRate);
    m_Format.wBitsPerSample = static_cast<WORD>(m_BitsPerSample);
    m_BlockAlign = m_BitsPerSample * m_Channels / 8;
    m_Format.nBlockAlign = static_cast<WORD>(m_BlockAlign);
    m_Format.nAvgBytesPerSec = m_Format.nBlockAlign * m_Format.nSamplesPerSec;
    if (m_FileSource && !m_TestTone) {
        if (m_SourceSelect == 0)
            m_wavReader.readHeader();
        else
            m_multiReader.rewind();
    }
    m_FillThreadState = 0;
    m_hFillThread = CreateThread(nullptr, 0, m_FillThreadProc, this, CREATE_SUSPENDED, &m_FillThreadId);
    if (m_hFillThread)
        SetThreadPriority(m_hFillThread, THREAD_PRIORITY_BELOW_NORMAL);
    m_AutoCloseState = 0;
    if (m_Countdown && m_RemainingFrames > 0) {
        m_hAutoCloseEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        m_hAutoCloseThread = CreateThread(nullptr, 0, &ThreadFuncAutoclose, this, 0, &m_AutoCloseThreadId);
    }
    return 0;
}

int CAudioOut_basic::start() {
    return 0;
}

int CAudioOut_basic::stop() {
    if (!m_Open)
        return -1;
    if (m_Running) {
        m_Running = 0;
        m_Stopped = 1;
    }
    return 0;
}

void CAudioOut_basic::requestFillThreadStop() {
    // A thread that has ended by itself keeps its -1.
    int running = 0;
    m_FillThreadState.compare_exchange_strong(running, 1);
}

void CAudioOut_basic::endFillThread(int steps) {
    if (!m_hFillThread)
        return;
    requestFillThreadStop();
    ResumeThread(m_hFillThread);
    for (int i = 0; i < steps && WaitForSingleObject(m_hFillThread, 0) != WAIT_OBJECT_0; ++i)
        Sleep(20);
}

int CAudioOut_basic::close() {
    if (m_hFillThread)
        CloseHandle(m_hFillThread);
    m_hFillThread = nullptr;
    m_RemainingFrames = 0;
    // The auto-close thread ends once closing is set or the fill thread stops; when it is the one
    // closing, it cannot wait for itself.
    if (m_hAutoCloseThread) {
        if (GetCurrentThreadId() != m_AutoCloseThreadId) {
            int wasClosing = m_Closing.exchange(1);
            WaitForSingleObject(m_hAutoCloseThread, 5000);
            m_Closing = wasClosing;
        }
        CloseHandle(m_hAutoCloseThread);
        m_hAutoCloseThread = nullptr;
    }
    if (m_hAutoCloseEvent)
        CloseHandle(m_hAutoCloseEvent);
    m_hAutoCloseEvent = nullptr;
    m_Running = 0;
    if (m_FileSource && !m_TestTone) {
        if (m_SourceSelect == 0)
            m_wavReader.close();
        else
            m_multiReader.closeFile();
    }
    if (m_Open && m_NotifyClose && m_hNotifyWnd && IsWindow(m_hNotifyWnd))
        PostMessage(m_hNotifyWnd, WM_AUDIO_OUT_CLOSED, m_NotifyWParam, m_NotifyLParam);
    m_Open = 0;
    return 0;
}

DWORD ThreadFuncAutoclose(LPVOID parameter) {
    auto* out = static_cast<CAudioOut_basic*>(parameter);
    out->m_AutoCloseState = 1;
    while (out->m_FillThreadState == 0 && !out->m_Closing) {
        if (out->m_RemainingFrames > 0) {
            Sleep(20);
            continue;
        }
        out->m_AutoCloseState = 3;
        if (!out->m_Closing)
            out->close();
        out->m_AutoCloseState = 4;
        return 0;
    }
    out->m_AutoCloseState = 2;
    return 0;
}
