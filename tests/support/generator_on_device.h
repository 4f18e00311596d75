#pragma once
// The engine's generator as a sound card's output plays it, for tests that measure what it plays
// through a test device.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "generator/synth.h"
#include "platform/audio/wave_api.h"

// A generator played into a device's output in 32-bit stereo, both channels as the
// generator makes them, as a sound card's output plays it: a few short blocks queued, each refilled
// from the generator when the device has played it.
class GeneratorOnDevice {
public:
    GeneratorOnDevice(CSynth& synth, int device, int rate) : m_synth(synth) {
        for (std::vector<int32_t>& block : m_blocks)
            block.assign(2 * kFrames, 0);
        WAVEFORMATEX f{};
        f.wFormatTag = WAVE_FORMAT_PCM;
        f.nChannels = 2;
        f.nSamplesPerSec = static_cast<DWORD>(rate);
        f.wBitsPerSample = 32;
        f.nBlockAlign = 8;
        f.nAvgBytesPerSec = 8 * f.nSamplesPerSec;
        m_open = waveOutOpen(&m_out, static_cast<UINT>(device), &f, reinterpret_cast<DWORD_PTR>(&Done),
                             reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) == MMSYSERR_NOERROR;
        if (m_open)
            m_thread = std::thread([this] { Run(); });
    }
    ~GeneratorOnDevice() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_open) {
            waveOutReset(m_out);
            for (WAVEHDR& h : m_headers)
                if (h.dwFlags & WHDR_PREPARED)
                    waveOutUnprepareHeader(m_out, &h, sizeof h);
            waveOutClose(m_out);
        }
    }
    bool open() const { return m_open; }

private:
    static constexpr int kQueue = 6;
    static constexpr int kFrames = 512;
    static void Done(HWAVEOUT, UINT msg, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
        auto* self = reinterpret_cast<GeneratorOnDevice*>(instance);
        if (msg != WOM_DONE)
            return;
        std::lock_guard<std::mutex> guard(self->m_lock);
        ++self->m_free;
        self->m_wake.notify_all();
    }
    void Fill(std::vector<int32_t>& block) {
        int channels = 2, bytes = 2;
        {
            auto lock = m_synth.Lock();
            channels = m_synth.m_nChannels == 1 ? 1 : 2;
            bytes = m_synth.m_b32bit ? 4 : 2;
        }
        std::vector<unsigned char> raw(static_cast<size_t>(kFrames) * channels * bytes);
        m_synth.FillOutputBlock(raw.data(), static_cast<int>(raw.size()));
        for (int k = 0; k < kFrames; ++k)
            for (int c = 0; c < 2; ++c) {
                const size_t at = (static_cast<size_t>(k) * channels + std::min(c, channels - 1)) * bytes;
                int32_t v = 0;
                if (bytes == 4) {
                    std::memcpy(&v, raw.data() + at, 4);
                } else {
                    int16_t w;
                    std::memcpy(&w, raw.data() + at, 2);
                    v = static_cast<int32_t>(w) * 65536;
                }
                block[2 * static_cast<size_t>(k) + c] = v;
            }
    }
    void Run() {
        for (size_t n = 0; !m_stop; ++n) {
            {
                std::unique_lock<std::mutex> lock(m_lock);
                while (m_free == 0 && !m_stop)
                    m_wake.wait_for(lock, std::chrono::milliseconds(20));
                if (m_stop)
                    return;
                --m_free;
            }
            const size_t i = n % kQueue;
            WAVEHDR& h = m_headers[i];
            if (h.dwFlags & WHDR_PREPARED)
                waveOutUnprepareHeader(m_out, &h, sizeof h);
            Fill(m_blocks[i]);
            h = WAVEHDR{};
            h.lpData = reinterpret_cast<LPSTR>(m_blocks[i].data());
            h.dwBufferLength = static_cast<DWORD>(m_blocks[i].size() * 4);
            waveOutPrepareHeader(m_out, &h, sizeof h);
            waveOutWrite(m_out, &h, sizeof h);
        }
    }

    CSynth& m_synth;
    HWAVEOUT m_out = nullptr;
    bool m_open = false;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::condition_variable m_wake;
    int m_free = kQueue;
    WAVEHDR m_headers[kQueue] = {};
    std::vector<int32_t> m_blocks[kQueue];
    std::thread m_thread;
};
