#include "platform/audio/direct_sound_buffer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kPieceMs = 10; // what the thread hands the device at a time

} // namespace

QvxDirectSoundBuffer::QvxDirectSoundBuffer(std::unique_ptr<QvxPcmEndpoint> endpoint,
                                           const WAVEFORMATEXTENSIBLE& wave, const QvxPcmFormat& format,
                                           DWORD bytes)
    : m_wave(wave), m_format(format), m_ring(bytes), m_endpoint(std::move(endpoint)) {
    // A new buffer holds silence.
    std::memset(m_ring.data(), format.bits == 8 ? 0x80 : 0, m_ring.size());
}

QvxDirectSoundBuffer::~QvxDirectSoundBuffer() {
    Stop();
}

ULONG QvxDirectSoundBuffer::Release() {
    delete this;
    return 0;
}

HRESULT QvxDirectSoundBuffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) {
    DWORD p = m_position;
    if (playCursor)
        *playCursor = p;
    if (writeCursor)
        *writeCursor = p;
    return DS_OK;
}

HRESULT QvxDirectSoundBuffer::GetStatus(DWORD* status) {
    if (!status)
        return DSERR_INVALIDPARAM;
    *status = m_playing ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : 0;
    return DS_OK;
}

HRESULT QvxDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2,
                                   DWORD* bytes2, DWORD flags) {
    DWORD size = static_cast<DWORD>(m_ring.size());
    if (flags & DSBLOCK_ENTIREBUFFER)
        bytes = size;
    if (!part1 || !bytes1 || offset >= size || bytes > size)
        return DSERR_INVALIDPARAM;
    DWORD first = std::min(bytes, size - offset);
    if (!part2 && first < bytes)
        return DSERR_INVALIDPARAM;
    *part1 = m_ring.data() + offset;
    *bytes1 = first;
    if (part2)
        *part2 = first < bytes ? m_ring.data() : nullptr;
    if (bytes2)
        *bytes2 = bytes - first;
    return DS_OK;
}

HRESULT QvxDirectSoundBuffer::Unlock(void*, DWORD, void*, DWORD) {
    return DS_OK;
}

HRESULT QvxDirectSoundBuffer::Play(DWORD, DWORD, DWORD) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_playing)
        return DS_OK;
    if (m_thread.joinable()) { // the device failed while playing
        m_thread.join();
        m_endpoint->stop();
    }
    if (m_endpoint->start() < 0)
        return DSERR_ALLOCATED;
    m_playing = true;
    m_thread = std::thread(&QvxDirectSoundBuffer::play, this);
    return DS_OK;
}

HRESULT QvxDirectSoundBuffer::Stop() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_playing = false;
    if (m_thread.joinable()) { // also after the device failed and the thread ended by itself
        m_thread.join();
        m_endpoint->stop();
    }
    return DS_OK;
}

HRESULT QvxDirectSoundBuffer::SetFormat(const WAVEFORMATEX*) {
    return DSERR_INVALIDPARAM; // only the primary buffer takes a format
}

HRESULT QvxDirectSoundBuffer::GetFormat(WAVEFORMATEX* format, DWORD bytes, DWORD* written) {
    const DWORD need = m_wave.Format.wFormatTag == WAVE_FORMAT_EXTENSIBLE ? sizeof(WAVEFORMATEXTENSIBLE)
                                                                            : sizeof(WAVEFORMATEX);
    if (written)
        *written = need;
    if (!format)
        return written ? DS_OK : DSERR_INVALIDPARAM;
    std::memcpy(format, &m_wave, std::min(need, bytes));
    return DS_OK;
}

void QvxDirectSoundBuffer::play() {
    const DWORD frameBytes = static_cast<DWORD>(m_format.frameBytes());
    const DWORD size = static_cast<DWORD>(m_ring.size()) / frameBytes * frameBytes;
    const DWORD piece = std::max<DWORD>(1, static_cast<DWORD>(m_format.rate) * kPieceMs / 1000) * frameBytes;
    std::vector<unsigned char> out(piece);
    while (m_playing && size > 0) {
        DWORD p = m_position;
        if (p >= size)
            p = 0;
        DWORD n = std::min(piece, size - p);
        std::memcpy(out.data(), m_ring.data() + p, n);
        int frames = static_cast<int>(n / frameBytes);
        int done = 0;
        while (m_playing && done < frames) {
            int w = m_endpoint->write(out.data() + done * frameBytes, frames - done, 50);
            if (w < 0) {
                m_playing = false; // the device failed: the buffer stops as an unplugged one does
                return;
            }
            done += w;
        }
        m_position = (p + static_cast<DWORD>(done) * frameBytes) % size;
    }
}
