#pragma once
// A capture buffer with its notification interface: a ring of the asked size that the capture thread
// fills from the device's stream in looping mode.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/direct_sound_capture.h"
#include "platform/audio/pcm_endpoint.h"

class QvxDirectSoundCaptureBuffer : public IDirectSoundCaptureBuffer, public IDirectSoundNotify {
public:
    QvxDirectSoundCaptureBuffer(std::unique_ptr<QvxPcmEndpoint> endpoint, const QvxPcmFormat& format,
                                DWORD bytes);
    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG Release() override;
    HRESULT GetCurrentPosition(DWORD* capturePosition, DWORD* readPosition) override;
    HRESULT GetStatus(DWORD* status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                 DWORD flags) override;
    HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) override;
    HRESULT Start(DWORD flags) override;
    HRESULT Stop() override;
    HRESULT SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) override;

private:
    ~QvxDirectSoundCaptureBuffer() override;
    void capture();

    std::unique_ptr<QvxPcmEndpoint> m_endpoint;
    QvxPcmFormat m_format;
    std::vector<unsigned char> m_ring;
    std::atomic<DWORD> m_position{0};
    // The capture writes the ring only under m_ringLock, which Lock and Unlock take too, and no byte of
    // the region that the reader holds between them (a reader a whole ring behind is waited for): every
    // read of a region comes between the write before it and the write after it.
    bool HeldByReader(DWORD from, DWORD bytes) const;
    std::mutex m_ringLock;
    std::condition_variable m_ringFree;
    DWORD m_heldFrom = 0;
    DWORD m_heldBytes = 0;              // 0: the reader holds nothing
    std::vector<unsigned char> m_piece; // the capture thread's piece before it goes into the ring
    std::atomic<int> m_references{1};
    std::atomic<bool> m_capturing{false};
    std::atomic<bool> m_looping{false};
    std::mutex m_lock; // guards the notifications and the start and stop of the thread
    std::vector<DSBPOSITIONNOTIFY> m_notify;
    std::vector<DSBPOSITIONNOTIFY> m_active; // the capture thread's copy, taken at start
    std::thread m_thread;
};
