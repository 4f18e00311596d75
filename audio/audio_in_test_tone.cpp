#include "audio/audio_in_test_tone.h"

#include <cmath>
#include <cstring>

#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/threads.h"

CAudioIn_TestTone::~CAudioIn_TestTone() {
    close();
}

int CAudioIn_TestTone::open() {
    if (m_Open || m_SampleRate <= 0 || m_BlockSize <= 0 || m_Channels <= 0)
        return -1;
    long long sampleBytes = m_BitsPerSample <= 16 ? 2 : 4;
    if (static_cast<long long>(m_BlockSize) * m_Channels * sampleBytes > kBufferBytes)
        return -1;
    m_InThreadState = 0;
    m_PauseMs = static_cast<int>(static_cast<double>(m_BlockSize) / m_SampleRate * 1000.0);
    m_BlockAlign = m_BitsPerSample * m_Channels / 8;
    m_hToneThread = CreateThread(nullptr, 0, &ThreadFuncTestTone, this, CREATE_SUSPENDED, &m_ThreadId);
    if (!m_hToneThread)
        return -1;
    SetThreadPriority(m_hToneThread, THREAD_PRIORITY_ABOVE_NORMAL);
    m_Open = 1;
    return 0;
}

int CAudioIn_TestTone::start() {
    if (!m_Open || m_Running)
        return -1;
    m_SampleCounter = 0;
    m_Running = 1;
    m_Stopped = 0;
    ResumeThread(m_hToneThread);
    return 0;
}

int CAudioIn_TestTone::stop() {
    if (!m_Open)
        return -1;
    if (m_Running) {
        // The thread halts at its next pause, between two blocks.
        SuspendThread(m_hToneThread);
        m_Running = 0;
        m_Stopped = 1;
    }
    return 0;
}

int CAudioIn_TestTone::close() {
    if (!m_Open)
        return 0;
    m_InThreadState = 1;
    // A thread never started is still suspended once, a stopped one too.
    DWORD previous;
    do
        previous = ResumeThread(m_hToneThread);
    while (previous > 1 && previous != static_cast<DWORD>(-1));
    while (m_InThreadState != -1)
        Sleep(20);
    CloseHandle(m_hToneThread);
    m_hToneThread = nullptr;
    m_Running = 0;
    m_Open = 0;
    return 0;
}

int CAudioIn_TestTone::fillBlock() {
    const double pi = 3.14159265;
    bool floats = m_BitsPerSample > 16;
    auto* s16 = reinterpret_cast<short*>(m_Samples);
    auto* f32 = reinterpret_cast<float*>(m_Samples);
    int channels = m_Channels == 2 ? 2 : 1;
    for (int i = 0; i < m_BlockSize; ++i) {
        double v = std::sin(2 * pi * m_ToneFrequency * m_SampleCounter / m_SampleRate);
        m_SampleCounter += 1;
        for (int c = 0; c < channels; ++c) {
            if (floats)
                f32[i * channels + c] = static_cast<float>(v);
            else
                s16[i * channels + c] = static_cast<short>(v * 32767);
        }
    }
    return m_BlockAlign * m_BlockSize;
}

void CAudioIn_TestTone::PassBlock(AudioBasic* input, void* data, int bytes) {
    auto* tone = static_cast<CAudioIn_TestTone*>(input);
    CAudioInputSink* engine = tone->m_pEngine;
    if (!engine)
        return;
    if (engine->GetBitsPerSample() <= 16)
        engine->ComputeSamples(static_cast<short*>(data));
    else if (tone->m_BlockAlign > 0)
        engine->ComputeSamplesFloat(static_cast<float*>(data), bytes / tone->m_BlockAlign);
}

DWORD ThreadFuncTestTone(LPVOID parameter) {
    auto* tone = static_cast<CAudioIn_TestTone*>(parameter);
    while (tone->m_InThreadState == 0) {
        Sleep(static_cast<DWORD>(tone->m_PauseMs));
        if (tone->m_InThreadState != 0)
            break;
        int bytes = tone->fillBlock();
        if (tone->m_InThreadState == 0 && tone->m_BlockCallback)
            tone->m_BlockCallback(tone, tone->m_Samples, bytes);
    }
    tone->m_InThreadState = -1;
    return 0;
}
