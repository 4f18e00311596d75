#pragma once
// CDSStream: a DirectSound streaming buffer of 200 ms, topped up every 30 ms by a periodic
// multimedia timer from the fill callback. The tick runs on the timer's thread; an atomic busy flag
// keeps two ticks from overlapping.
#include <atomic>
#include <vector>

#include "generator_app/fill_callback.h"
#include "platform/audio/direct_sound_playback.h"

class CDSStream {
public:
    CDSStream() = default;
    ~CDSStream();
    CDSStream(const CDSStream&) = delete;
    CDSStream& operator=(const CDSStream&) = delete;

    // Block align x (rate x buffer ms / 1000) of the format as given.
    static DWORD BufferBytes(const WAVEFORMATEX& format, DWORD bufferMs = 200);
    // With the play cursor p, the write position w and the buffer length L.
    static DWORD WritableBytes(DWORD p, DWORD w, DWORD L);
    // The primary buffer's format for c channels: 16-bit PCM, the extensible format from 3 channels on
    // (front left, front right, front centre, rear left, rear right: mask 0x37).
    static WAVEFORMATEXTENSIBLE PrimaryFormat(int channels, DWORD rate);

    // 1 when the buffers exist, else 0.
    int open(const WAVEFORMATEX& format, IDirectSound* device, GenFillCallback fill, void* user);
    void start();
    void stop();
    // Releases the buffers (stops first).
    void release();
    // One timer tick; public for the tests.
    void tick();

    int m_b32bit = 0;
    int m_bits = 16;
    DWORD m_bufferBytes = 0;
    DWORD m_writePosition = 0;
    DWORD m_bufferMs = 200;
    DWORD m_timerMs = 30;
    DWORD m_timeLimitMs = 2000000000;
    DWORD m_startTime = 0;
    int m_running = 0;
    std::atomic<int> m_busy{0};
    GenFillCallback m_fill = nullptr;
    void* m_user = nullptr;
    IDirectSoundBuffer* m_primary = nullptr;
    IDirectSoundBuffer* m_secondary = nullptr;
    WAVEFORMATEXTENSIBLE m_format{}; // the secondary buffer's format, as read back

private:
    static void onTimer(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
    // Fills one locked range; returns the bytes delivered.
    DWORD fillRange(void* to, DWORD bytes);

    UINT m_timer = 0;
    std::vector<unsigned char> m_wide; // 32-bit samples before they go into the 16-bit buffer
};
