/*
 * Copies a PCM endpoint's stream into a byte ring on a thread of its own, while a client locks
 * regions of the ring, polls the position or waits on events. Start launches capture(), which
 * reads with no lock held, copies under m_ringLock once the client's held region is clear, then
 * advances m_position and signals events. Lock and Unlock set and clear that region. m_lock
 * serialises Start, Stop and changes to the notification list.
 */
#include "platform/audio/direct_sound_capture_buffer.h"

#include <algorithm>

#include "platform/system/sync.h"

QvxDirectSoundCaptureBuffer::QvxDirectSoundCaptureBuffer(std::unique_ptr<QvxPcmEndpoint> endpoint,
                                                         const QvxPcmFormat& format, DWORD bytes)
    : m_endpoint(std::move(endpoint)), m_format(format), m_ring(bytes) {}

QvxDirectSoundCaptureBuffer::~QvxDirectSoundCaptureBuffer() {
    Stop();
}

HRESULT QvxDirectSoundCaptureBuffer::QueryInterface(const IID& iid, void** object) {
    if (!object)
        return DSERR_INVALIDPARAM;
    if (iid != IID_IDirectSoundNotify) {
        *object = nullptr;
        return DSERR_NOINTERFACE;
    }
    ++m_references;
    *object = static_cast<IDirectSoundNotify*>(this);
    return DS_OK;
}

// The result is kept in a local because no member may be read after the delete; QueryInterface
// adds to the same count.
ULONG QvxDirectSoundCaptureBuffer::Release() {
    int left = --m_references;
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

HRESULT QvxDirectSoundCaptureBuffer::GetCurrentPosition(DWORD* capturePosition, DWORD* readPosition) {
    DWORD p = m_position;
    if (capturePosition)
        *capturePosition = p;
    if (readPosition)
        *readPosition = p;
    return DS_OK;
}

HRESULT QvxDirectSoundCaptureBuffer::GetStatus(DWORD* status) {
    if (!status)
        return DSERR_INVALIDPARAM;
    *status = (m_capturing ? DSCBSTATUS_CAPTURING : 0) | (m_capturing && m_looping ? DSCBSTATUS_LOOPING : 0);
    return DS_OK;
}

HRESULT QvxDirectSoundCaptureBuffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1,
                                          void** part2, DWORD* bytes2, DWORD flags) {
    DWORD size = static_cast<DWORD>(m_ring.size());
    if (flags & DSCBLOCK_ENTIREBUFFER)
        bytes = size;
    if (!part1 || !bytes1 || offset >= size || bytes > size)
        return DSERR_INVALIDPARAM;
    // In a ring of 1000 bytes, 300 bytes from offset 900 give a first part of 100 and a second of
    // 200 at the ring's start.
    DWORD first = std::min(bytes, size - offset);
    *part1 = m_ring.data() + offset;
    *bytes1 = first;
    if (part2)
        *part2 = first < bytes ? m_ring.data() : nullptr;
    if (bytes2)
        *bytes2 = bytes - first;
    // A wrapping region needs the second pointer; the refusal comes before anything is recorded as
    // held.
    if (!part2 && first < bytes)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> ring(m_ringLock);
    m_heldFrom = offset;
    m_heldBytes = bytes;
    return DS_OK;
}

// Releases the whole region whatever the arguments say, since the held range was recorded by Lock.
HRESULT QvxDirectSoundCaptureBuffer::Unlock(void*, DWORD, void*, DWORD) {
    {
        std::lock_guard<std::mutex> ring(m_ringLock);
        m_heldBytes = 0;
    }
    m_ringFree.notify_all();
    return DS_OK;
}

// Call with m_ringLock held. In a ring of 1000, 200 bytes held from 900 give an end of 1100: the
// first test covers 900 to 999 and the second 0 to 99, so a write at 50 must wait and one over 100
// to 899 need not.
bool QvxDirectSoundCaptureBuffer::HeldByReader(DWORD from, DWORD bytes) const {
    if (m_heldBytes == 0 || bytes == 0)
        return false;
    const DWORD size = static_cast<DWORD>(m_ring.size());
    // The held region may wrap: its piece up to the end of the ring and the piece from its start.
    const DWORD end = m_heldFrom + m_heldBytes;
    const bool first = from < std::min(end, size) && m_heldFrom < from + bytes;
    const bool second = end > size && from < end - size;
    return first || second;
}

HRESULT QvxDirectSoundCaptureBuffer::SetNotificationPositions(DWORD count,
                                                              const DSBPOSITIONNOTIFY* positions) {
    if (count && !positions)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_capturing)
        return DSERR_INVALIDPARAM; // as on the system: not while capturing
    for (DWORD i = 0; i < count; ++i)
        if (positions[i].dwOffset >= m_ring.size())
            return DSERR_INVALIDPARAM;
    m_notify.assign(positions, positions + count);
    return DS_OK;
}

HRESULT QvxDirectSoundCaptureBuffer::Start(DWORD flags) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_capturing)
        return DS_OK;
    if (m_endpoint->start() < 0)
        return DSERR_NODRIVER;
    m_looping = (flags & DSCBSTART_LOOPING) != 0;
    // The thread reads this copy without m_lock, which Stop holds while joining.
    m_active = m_notify;
    m_capturing = true;
    m_thread = std::thread([this] { capture(); });
    return DS_OK;
}

HRESULT QvxDirectSoundCaptureBuffer::Stop() {
    std::lock_guard<std::mutex> guard(m_lock);
    {
        // Changing the flag under m_ringLock keeps the capture thread from missing the wake
        // between testing its condition and going to sleep.
        std::lock_guard<std::mutex> ring(m_ringLock);
        m_capturing = false;
    }
    m_ringFree.notify_all();
    // capture() never takes m_lock, so joining with it held cannot deadlock; the endpoint is
    // stopped after the thread's last read.
    if (m_thread.joinable())
        m_thread.join();
    m_endpoint->stop();
    return DS_OK;
}

void QvxDirectSoundCaptureBuffer::capture() {
    DWORD size = static_cast<DWORD>(m_ring.size());
    DWORD frameBytes = static_cast<DWORD>(m_format.frameBytes());
    const std::vector<DSBPOSITIONNOTIFY>& notify = m_active;
    // Whole frames up to the end of the ring; a ring that is not a multiple of frames loses the rest.
    DWORD usable = size / frameBytes * frameBytes;
    if (usable == 0)
        return;
    while (m_capturing) {
        DWORD p = m_position;
        // Reading no further than the usable end keeps each piece contiguous, so neither the copy
        // nor the event test has to wrap.
        int room = static_cast<int>((usable - p) / frameBytes);
        m_piece.resize(static_cast<size_t>(room) * frameBytes);
        int n = m_endpoint->read(m_piece.data(), room, 10);
        if (n < 0)
            break; // the device failed: the position stands still
        if (n == 0)
            continue;
        const DWORD bytes = static_cast<DWORD>(n) * frameBytes;
        {
            std::unique_lock<std::mutex> ring(m_ringLock);
            m_ringFree.wait(ring, [&] { return !m_capturing || !HeldByReader(p, bytes); });
            if (HeldByReader(p, bytes))
                break; // stopped while the reader still holds the region
            std::copy(m_piece.begin(), m_piece.begin() + bytes, m_ring.begin() + p);
        }
        DWORD end = p + bytes;
        bool wrapped = end >= usable;
        // Published after the copy, so a client that sees the new position finds the bytes before
        // it already written.
        m_position = wrapped ? 0 : end;
        for (const auto& pos : notify)
            if (pos.dwOffset >= p && pos.dwOffset < end)
                SetEvent(pos.hEventNotify);
        if (wrapped && !m_looping)
            break;
    }
    m_capturing = false;
}
