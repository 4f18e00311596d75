#include "audio/test_tone_input.h"

#include <algorithm>

#include "dsp/phasor.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/sync.h"
#include "platform/system/threads.h"

CTestToneInput::~CTestToneInput() {
    stopThread();
}

int CTestToneInput::startThread() {
    if (m_hThread)
        return -1;
    const int channels = std::max(1, std::min(m_nChannels, 2));
    if (m_nBlockSize < 1 || static_cast<long long>(m_nBlockSize) * channels > kBufferSamples ||
        !(m_fSampleRate > 0.0f))
        return -1;
    m_buffer.assign(static_cast<size_t>(m_nBlockSize) * channels, 0.0f);
    m_bStop = 0;
    m_hThread = CreateThread(nullptr, 0, &DLL_InThreadProc, this, CREATE_SUSPENDED, nullptr);
    return m_hThread ? 0 : -1;
}

void CTestToneInput::resume() {
    if (m_hThread)
        ResumeThread(m_hThread);
}

void CTestToneInput::suspend() {
    if (m_hThread)
        SuspendThread(m_hThread);
}

void CTestToneInput::stopThread() {
    if (!m_hThread)
        return;
    m_bStop = 1;
    // Resumed as often as it was suspended.
    while (ResumeThread(m_hThread) > 1) {
    }
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_bStop = 0;
}

void CTestToneInput::generateBlock() {
    const int channels = std::max(1, std::min(m_nChannels, 2));
    for (int c = 0; c < channels; ++c)
        if (m_pPhasor[c])
            m_pPhasor[c]->generate(m_buffer.data(), m_nBlockSize, c, channels);
}

DWORD CTestToneInput::blockPauseMs() const {
    return static_cast<DWORD>(m_nBlockSize / m_fSampleRate * 1000.0f);
}

DWORD DLL_InThreadProc(LPVOID parameter) {
    auto* input = static_cast<CTestToneInput*>(parameter);
    const DWORD pause = input->blockPauseMs();
    while (input->m_bStop == 0) {
        input->generateBlock();
        if (input->m_pCallback)
            input->m_pCallback(input->m_buffer.data(), input->m_nBlockSize);
        ++input->m_nBlocks;
        // A block's time is waited in slices: a large block at a low rate lasts minutes, and a stop must
        // not wait for it.
        for (DWORD waited = 0; waited < pause && input->m_bStop == 0;) {
            const DWORD slice = std::min<DWORD>(pause - waited, 20);
            Sleep(slice);
            waited += slice;
        }
    }
    return 0;
}
