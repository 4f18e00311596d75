#include "audio/audio_out_mme.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/numeric_helpers.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"

CAudioOut_MME::CAudioOut_MME() {
    m_FillThreadProc = &ThreadFuncMME_OUT;
}

CAudioOut_MME::~CAudioOut_MME() {
    close();
}

void CAudioOut_MME::freeBlocks() {
    std::free(m_pBlockMemory);
    m_pBlockMemory = nullptr;
    m_pBlocks = nullptr;
}

int CAudioOut_MME::open() {
    if (CAudioOut_basic::open() != 0)
        return -1;
    m_BlockSize = std::max(1, std::min(m_BlockSize, 65536 / std::max(1, m_Channels)));
    size_t bytes = static_cast<size_t>(blockBytes());
    m_pBlockMemory = static_cast<unsigned char*>(std::calloc(1, kBlocks * (sizeof(WAVEHDR) + bytes)));
    bool ok = m_pBlockMemory != nullptr && m_hFillThread != nullptr;
    if (ok) {
        m_pBlocks = reinterpret_cast<WAVEHDR*>(m_pBlockMemory);
        for (int i = 0; i < kBlocks; ++i)
            m_pBlocks[i].lpData =
                reinterpret_cast<LPSTR>(m_pBlockMemory + kBlocks * sizeof(WAVEHDR) + i * bytes);
        waveFreeBlockCount = kBlocks;
        m_CurrentBlock = 0;
        m_TeminateFlag_wavePoc = 0;
        m_hBufferEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        InitializeCriticalSection(&m_csBlocks);
        auto proc = reinterpret_cast<DWORD_PTR>(&waveOutProc), self = reinterpret_cast<DWORD_PTR>(this);
        ok = waveOutOpen(&m_hWaveOut, static_cast<UINT>(m_DeviceId), &m_Format, proc, self,
                         CALLBACK_FUNCTION) == MMSYSERR_NOERROR ||
             waveOutOpen(&m_hWaveOut, 0, &m_Format, proc, self, CALLBACK_FUNCTION) == MMSYSERR_NOERROR;
        if (!ok) {
            DeleteCriticalSection(&m_csBlocks);
            CloseHandle(m_hBufferEvent);
            m_hBufferEvent = nullptr;
        }
    }
    if (!ok) {
        // Nothing of the attempt stays: source, threads, blocks.
        m_hWaveOut = nullptr;
        freeBlocks();
        m_Closing = 1;
        endFillThread(100);
        CAudioOut_basic::close();
        m_Closing = 0;
        return -1;
    }
    SetThreadPriority(m_hFillThread, THREAD_PRIORITY_ABOVE_NORMAL);
    m_ToneCounter = 0;
    m_Open = 1;
    return 0;
}

int CAudioOut_MME::start() {
    if (!m_Open || m_Running)
        return -1;
    ResumeThread(m_hFillThread);
    ResetEvent(m_hBufferEvent);
    m_FillThreadState = 0;
    m_TeminateFlag_wavePoc = 0;
    if (!m_Stopped) {
        std::vector<unsigned char> silence(static_cast<size_t>(blockBytes()), 0);
        for (int i = 0; i < kPreroll; ++i)
            writeAudio(silence.data(), blockBytes());
    }
    m_Running = 1;
    m_Stopped = 0;
    return 0;
}

void CAudioOut_MME::writeAudio(const void* data, int bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (bytes > 0) {
        WAVEHDR* h = &m_pBlocks[m_CurrentBlock];
        if (h->dwFlags & WHDR_PREPARED)
            waveOutUnprepareHeader(m_hWaveOut, h, sizeof(WAVEHDR));
        int n = std::min(bytes, blockBytes());
        std::memcpy(h->lpData, p, static_cast<size_t>(n));
        h->dwBufferLength = static_cast<DWORD>(n);
        h->dwFlags = 0;
        if (m_TeminateFlag_wavePoc)
            return;
        waveOutPrepareHeader(m_hWaveOut, h, sizeof(WAVEHDR));
        if (m_TeminateFlag_wavePoc)
            return;
        waveOutWrite(m_hWaveOut, h, sizeof(WAVEHDR));
        EnterCriticalSection(&m_csBlocks);
        --waveFreeBlockCount;
        LeaveCriticalSection(&m_csBlocks);
        while (waveFreeBlockCount <= 0) {
            Sleep(20);
            if (m_TeminateFlag_wavePoc)
                return;
        }
        m_CurrentBlock = (m_CurrentBlock + 1) % kBlocks;
        p += n;
        bytes -= n;
    }
}

void waveOutProc(HWAVEOUT, UINT uMsg, DWORD_PTR dwInstance, DWORD_PTR, DWORD_PTR) {
    auto* out = reinterpret_cast<CAudioOut_MME*>(dwInstance);
    if (uMsg != WOM_DONE || out->m_TeminateFlag_wavePoc)
        return;
    EnterCriticalSection(&out->m_csBlocks);
    if (++out->waveFreeBlockCount >= out->m_FreeThreshold)
        SetEvent(out->m_hBufferEvent);
    LeaveCriticalSection(&out->m_csBlocks);
}

DWORD ThreadFuncMME_OUT(LPVOID parameter) {
    auto* out = static_cast<CAudioOut_MME*>(parameter);
    const double pi = 3.14159265;
    int frames = out->m_BlockSize, channels = out->m_Channels;
    out->m_Block.assign(static_cast<size_t>(frames) * channels, 0);
    while (out->m_FillThreadState == 0) {
        if (WaitForSingleObject(out->m_hBufferEvent, 200) == WAIT_TIMEOUT)
            out->m_FillThreadState = 1; // no block finished: the output has gone quiet
        ResetEvent(out->m_hBufferEvent);
        // Finished blocks may come in a burst that sets the event once: the queue is filled up to the
        // pre-roll's depth again instead of by one block per wake.
        do {
            short* block = out->m_Block.data();
            int64_t remaining = out->m_RemainingFrames;
            bool final = false;
            if (out->m_TestTone) {
                int64_t n = out->m_ToneCounter;
                for (int k = 0; k < frames; ++k, ++n)
                    for (int m = 0; m < channels; ++m)
                        block[k * channels + m] = static_cast<short>(
                            std::sin(2 * pi * (m + 1) * 1000.0 * n / out->m_SampleRate) * 1000);
                out->m_ToneCounter = n;
                out->m_wavReader.m_position = out->m_wavReader.m_lastSeek + n;
                out->m_multiReader.m_position = out->m_multiReader.m_lastSeek + n;
            } else {
                int sourceChannels = std::max(1, out->sourceChannels());
                out->m_SourceFrames.assign(static_cast<size_t>(frames) * sourceChannels, 0.0f);
                int got = std::max(0, out->readSource(out->m_SourceFrames.data(), frames));
                if (out->m_Gain != 1.0)
                    for (float& v : out->m_SourceFrames)
                        v = static_cast<float>(v * out->m_Gain);
                std::fill(block, block + static_cast<size_t>(frames) * channels, 0);
                for (int k = 0; k < got; ++k)
                    for (int c = 0; c < channels; ++c) {
                        int s = std::min(std::max(out->m_FirstSourceChannel + c, 0), sourceChannels - 1);
                        unsigned char pcm[4];
                        FloatToPcmSample(out->m_SourceFrames[static_cast<size_t>(k) * sourceChannels + s],
                                         pcm, 16);
                        short v;
                        std::memcpy(&v, pcm, 2);
                        block[k * channels + c] = v;
                    }
            }
            if (out->m_Countdown) {
                for (int k = 0; k < frames && remaining > 0; ++k)
                    if (--remaining == 0)
                        final = true;
            }
            if (!out->m_Running && !final)
                std::fill(block, block + static_cast<size_t>(frames) * channels, 0);
            if (out->m_FillThreadState != 1)
                out->writeAudio(block, out->blockBytes());
            if (out->m_Countdown)
                out->m_RemainingFrames = remaining;
        } while (out->m_FillThreadState == 0 &&
                 out->waveFreeBlockCount > CAudioOut_MME::kBlocks - CAudioOut_MME::kPreroll);
    }
    out->m_FillThreadState = -1;
    return 0;
}

int CAudioOut_MME::close() {
    if (m_Closing) {
        Sleep(500);
        return 0;
    }
    if (m_Open) {
        m_Closing = 1;
        if (m_Running)
            stop();
        m_TeminateFlag_wavePoc = 1;
        Sleep(250);
        requestFillThreadStop();
        ResumeThread(m_hFillThread);
        for (int i = 0; i < 100 && m_FillThreadState != -1; ++i) {
            SetEvent(m_hBufferEvent);
            Sleep(20);
        }
        m_Stopped = 0;
        for (int i = 0; i < 5 && waveFreeBlockCount < kBlocks; ++i)
            Sleep(100);
        // Blocks the callback no longer counts are still queued: the device hands them back before
        // their memory goes.
        waveOutReset(m_hWaveOut);
        for (int i = 0; i < kBlocks; ++i)
            if (m_pBlocks[i].dwFlags & WHDR_PREPARED)
                waveOutUnprepareHeader(m_hWaveOut, &m_pBlocks[i], sizeof(WAVEHDR));
        DeleteCriticalSection(&m_csBlocks);
        waveOutClose(m_hWaveOut);
        m_hWaveOut = nullptr;
        freeBlocks();
        CloseHandle(m_hBufferEvent);
        m_hBufferEvent = nullptr;
        CAudioOut_basic::close();
        m_Closing = 0;
    }
    return 0;
}
