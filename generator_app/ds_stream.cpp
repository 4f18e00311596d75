/*
 * Keeps a looping secondary buffer filled ahead of its play cursor. open creates the buffers,
 * start plays the secondary one and sets up the timer, and each tick locks the span from the write
 * position up to the play cursor and fills it through fillRange. m_writePosition ties the ticks
 * together: it moves on by the bytes delivered, not by the bytes asked for.
 */
#include "generator_app/ds_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/system/clock.h"
#include "platform/system/multimedia_timer.h"

CDSStream::~CDSStream() {
    release();
}

// Whole frames are counted before the block align is applied, with the product widened to 64 bits:
// 44100 Hz and 200 ms give 8820 frames, at 4 bytes each 35280 bytes.
DWORD CDSStream::BufferBytes(const WAVEFORMATEX& format, DWORD bufferMs) {
    return static_cast<DWORD>(format.nBlockAlign) *
           static_cast<DWORD>(static_cast<uint64_t>(format.nSamplesPerSec) * bufferMs / 1000);
}

// Counts the bytes from w up to p around the ring: with L = 35280, p = 1000 and w = 34000 give
// 2280, while p = 5000 and w = 1000 give 4000. Equal positions give 0, and tick then writes
// nothing.
DWORD CDSStream::WritableBytes(DWORD p, DWORD w, DWORD L) {
    return p < w ? p + L - w : p - w;
}

WAVEFORMATEXTENSIBLE CDSStream::PrimaryFormat(int channels, DWORD rate) {
    WAVEFORMATEXTENSIBLE f;
    std::memset(&f, 0, sizeof f);
    const WORD c = static_cast<WORD>(channels);
    f.Format.nChannels = c;
    f.Format.nSamplesPerSec = rate;
    f.Format.wBitsPerSample = 16;
    f.Format.nBlockAlign = static_cast<WORD>(2 * c);
    f.Format.nAvgBytesPerSec = 2u * c * rate;
    if (channels < 3) {
        f.Format.wFormatTag = WAVE_FORMAT_PCM;
    } else {
        f.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
        f.Format.cbSize = 22;
        f.Samples.wValidBitsPerSample = 16;
        f.dwChannelMask = 0x37;
        f.SubFormat = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    }
    return f;
}

int CDSStream::open(const WAVEFORMATEX& format, IDirectSound* device, GenFillCallback fill, void* user) {
    release();
    if (!device || format.nChannels == 0)
        return 0;
    m_fill = fill;
    m_user = user;
    m_bufferBytes = BufferBytes(format, m_bufferMs);
    m_writePosition = 0;

    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    if (device->CreateSoundBuffer(&desc, &m_primary, nullptr) != DS_OK)
        return 0;
    WAVEFORMATEXTENSIBLE primary = PrimaryFormat(format.nChannels, format.nSamplesPerSec);
    m_primary->SetFormat(&primary.Format);
    std::memset(&m_format, 0, sizeof m_format);
    // The device may have settled on another format than the one requested, so it is read back and
    // used for the secondary buffer; if that fails, the requested format stands in.
    if (m_primary->GetFormat(&m_format.Format, sizeof m_format, nullptr) != DS_OK)
        m_format = primary;

    // Whole frames of the buffer's own format (the size comes from the view's 4-byte frames).
    const DWORD frame = std::max<DWORD>(1, m_format.Format.nBlockAlign);
    m_bufferBytes -= m_bufferBytes % frame;
    desc.dwFlags = DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
    desc.dwBufferBytes = m_bufferBytes;
    desc.lpwfxFormat = &m_format.Format;
    if (device->CreateSoundBuffer(&desc, &m_secondary, nullptr) != DS_OK) {
        release();
        return 0;
    }
    return 1;
}

void CDSStream::start() {
    if (m_running)
        stop();
    if (!m_secondary)
        return;
    if (m_secondary->Play(0, 0, DSBPLAY_LOOPING) != DS_OK)
        return;
    m_startTime = timeGetTime();
    m_timer = timeSetEvent(m_timerMs, m_timerMs, &CDSStream::onTimer, reinterpret_cast<DWORD_PTR>(this),
                           TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
    m_running = 1;
}

void CDSStream::stop() {
    if (!m_running)
        return;
    m_running = 0;
    if (m_secondary)
        m_secondary->Stop();
    if (m_timer) {
        timeKillEvent(m_timer);
        m_timer = 0;
    }
}

void CDSStream::release() {
    stop();
    if (m_secondary)
        m_secondary->Release();
    if (m_primary)
        m_primary->Release();
    m_secondary = m_primary = nullptr;
}

void CDSStream::onTimer(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    reinterpret_cast<CDSStream*>(user)->tick();
}

DWORD CDSStream::fillRange(void* to, DWORD bytes) {
    if (!m_fill)
        return 0;
    if (!m_b32bit) {
        int got = m_fill(m_user, to, static_cast<int>(bytes));
        return got < 0 ? 0 : std::min<DWORD>(bytes, static_cast<DWORD>(got));
    }
    // 32-bit samples from the synthesizer: the buffer plays their upper 16 bits.
    m_wide.resize(static_cast<size_t>(bytes) * 2);
    int got = m_fill(m_user, m_wide.data(), static_cast<int>(bytes * 2));
    DWORD n = got < 0 ? 0 : std::min<DWORD>(bytes, static_cast<DWORD>(got) / 2);
    n -= n % 2;
    auto* out = static_cast<unsigned char*>(to);
    // The sample 0x12345678 lies in memory as 78 56 34 12, so bytes 2 and 3 hold its upper half,
    // 0x1234.
    for (DWORD i = 0; i < n / 2; ++i)
        std::memcpy(out + 2 * i, &m_wide[4 * i + 2], 2);
    return n;
}

void CDSStream::tick() {
    // exchange returns the old value, so a tick that finds 1 leaves at once. Every exit below has
    // to put 0 back, or no later tick would fill the buffer.
    if (m_busy.exchange(1))
        return;
    // The unsigned difference stays right when timeGetTime wraps around to 0.
    if (timeGetTime() - m_startTime >= m_timeLimitMs) {
        stop();
        m_busy = 0;
        return;
    }
    DWORD p = 0;
    if (!m_secondary || m_secondary->GetCurrentPosition(&p, nullptr) != DS_OK || m_bufferBytes == 0) {
        m_busy = 0;
        return;
    }
    const DWORD writable = WritableBytes(p, m_writePosition, m_bufferBytes);
    if (writable == 0) {
        m_busy = 0;
        return;
    }
    void *part1 = nullptr, *part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    if (m_secondary->Lock(m_writePosition, writable, &part1, &bytes1, &part2, &bytes2, 0) != DS_OK) {
        m_busy = 0;
        return;
    }
    // The locked span comes in two parts when it runs past the buffer's end. The second is filled
    // only after a complete first one, since a gap between them would break the single write
    // position.
    DWORD done1 = fillRange(part1, bytes1);
    DWORD done2 = 0;
    if (done1 == bytes1 && part2 && bytes2)
        done2 = fillRange(part2, bytes2);
    // Wraps at the buffer's end: from 34000, parts of 1280 and 1000 bytes in a buffer of 35280
    // lead to 1000.
    m_writePosition = (m_writePosition + done1 + done2) % m_bufferBytes;
    m_secondary->Unlock(part1, done1, part2, done2);
    m_busy = 0;
}
