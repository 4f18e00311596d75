#pragma once
// What the capture tests share: the number of a device by name, a player that plays 16-bit samples
// through the wave output, a block callback that records what an input delivers, and a sine.
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/audio_basic.h"
#include "platform/audio/wave_api.h"

// -1 when no device of the direction has the name.
inline int WaveDeviceIndex(const char* name, bool capture) {
    UINT n = capture ? waveInGetNumDevs() : waveOutGetNumDevs();
    for (UINT i = 0; i < n; ++i) {
        char pname[MAXPNAMELEN] = {0};
        if (capture) {
            WAVEINCAPS caps{};
            waveInGetDevCaps(i, &caps, sizeof caps);
            std::memcpy(pname, caps.szPname, sizeof pname);
        } else {
            WAVEOUTCAPS caps{};
            waveOutGetDevCaps(i, &caps, sizeof caps);
            std::memcpy(pname, caps.szPname, sizeof pname);
        }
        if (std::strcmp(pname, name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

inline WAVEFORMATEX PcmFormat(int rate, int channels, int bits) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = static_cast<WORD>(channels);
    f.nSamplesPerSec = static_cast<DWORD>(rate);
    f.wBitsPerSample = static_cast<WORD>(bits);
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
    return f;
}

// Interleaved 16-bit sine, the same on every channel, starting one sample after a zero crossing.
inline std::vector<int16_t> Sine16(double frequency, int rate, int channels, int frames, double amplitude) {
    std::vector<int16_t> s(static_cast<size_t>(frames) * channels);
    for (int n = 0; n < frames; ++n)
        for (int c = 0; c < channels; ++c)
            s[static_cast<size_t>(n) * channels + c] = static_cast<int16_t>(
                std::lround(amplitude * 32767 * std::sin(2 * M_PI * frequency * (n + 1) / rate)));
    return s;
}

// Plays 16-bit samples through the wave output in blocks and waits until all have been played.
class WavePlayer {
public:
    WavePlayer(int device, int rate, int channels) : m_channels(channels) {
        WAVEFORMATEX f = PcmFormat(rate, channels, 16);
        m_result = waveOutOpen(&m_out, static_cast<UINT>(device), &f, reinterpret_cast<DWORD_PTR>(&Done),
                               reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
    }
    ~WavePlayer() {
        if (m_result == MMSYSERR_NOERROR) {
            waveOutReset(m_out);
            for (auto& h : m_headers)
                waveOutUnprepareHeader(m_out, &h, sizeof h);
            waveOutClose(m_out);
        }
    }
    MMRESULT result() const { return m_result; }
    // Queues the samples in blocks of blockFrames frames.
    void play(const std::vector<int16_t>& samples, int blockFrames) {
        m_data = samples;
        size_t per = static_cast<size_t>(blockFrames) * m_channels;
        m_headers.resize((m_data.size() + per - 1) / per);
        for (size_t i = 0; i < m_headers.size(); ++i) {
            WAVEHDR& h = m_headers[i];
            h = WAVEHDR{};
            h.lpData = reinterpret_cast<LPSTR>(m_data.data() + i * per);
            h.dwBufferLength = static_cast<DWORD>(std::min(per, m_data.size() - i * per) * 2);
            waveOutPrepareHeader(m_out, &h, sizeof h);
        }
        for (auto& h : m_headers)
            waveOutWrite(m_out, &h, sizeof h);
    }
    bool waitDone(int timeoutMs) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return m_done >= m_headers.size(); });
    }
    size_t done() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_done;
    }

private:
    static void Done(HWAVEOUT, UINT msg, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
        auto* self = reinterpret_cast<WavePlayer*>(instance);
        if (msg != WOM_DONE)
            return;
        std::lock_guard<std::mutex> guard(self->m_lock);
        ++self->m_done;
        self->m_wake.notify_all();
    }
    HWAVEOUT m_out = nullptr;
    MMRESULT m_result;
    int m_channels;
    std::vector<int16_t> m_data;
    std::vector<WAVEHDR> m_headers;
    std::mutex m_lock;
    std::condition_variable m_wake;
    size_t m_done = 0;
};

// Records every block an input hands to its block callback; the input's callback context points to
// it. fullBytes > 0 records that many bytes of each block (the whole buffer the engine reads).
struct BlockRecorder {
    struct Block {
        std::vector<unsigned char> data;
        int bytes;
    };
    std::mutex lock;
    std::condition_variable wake;
    std::vector<Block> blocks;
    int fullBytes = 0;

    static void Record(AudioBasic* input, void* data, int bytes) {
        auto* self = static_cast<BlockRecorder*>(input->m_CallbackContext);
        std::lock_guard<std::mutex> guard(self->lock);
        int n = self->fullBytes > 0 ? self->fullBytes : bytes;
        auto* p = static_cast<unsigned char*>(data);
        self->blocks.push_back(Block{std::vector<unsigned char>(p, p + n), bytes});
        self->wake.notify_all();
    }
    void attach(AudioBasic& input) {
        input.m_BlockCallback = &Record;
        input.m_CallbackContext = this;
    }
    bool waitFor(size_t count, int timeoutMs) {
        std::unique_lock<std::mutex> guard(lock);
        return wake.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                             [&] { return blocks.size() >= count; });
    }
    size_t count() {
        std::lock_guard<std::mutex> guard(lock);
        return blocks.size();
    }
    // The recorded bytes of all blocks, in order, as 16-bit samples.
    std::vector<int16_t> samples16() {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<int16_t> s;
        for (auto& b : blocks) {
            size_t n = static_cast<size_t>(b.bytes) / 2;
            size_t at = s.size();
            s.resize(at + n);
            std::memcpy(s.data() + at, b.data.data(), n * 2);
        }
        return s;
    }
};

// Position of the first nonzero sample, or -1.
inline long FirstNonZero(const std::vector<int16_t>& s) {
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] != 0)
            return static_cast<long>(i);
    return -1;
}
