#pragma once
// A secondary playback buffer: a ring of the asked size that the playback thread hands to the device's
// stream piece by piece from the play cursor, looping, while the program fills the ring ahead of it.
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/direct_sound_playback.h"
#include "platform/audio/pcm_endpoint.h"

class QvxDirectSoundBuffer : public IDirectSoundBuffer {
public:
    QvxDirectSoundBuffer(std::unique_ptr<QvxPcmEndpoint> endpoint, const WAVEFORMATEXTENSIBLE& wave,
                         const QvxPcmFormat& format, DWORD bytes);
    ~QvxDirectSoundBuffer() override;
    ULONG Release() override;
    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override;
    HRESULT GetStatus(DWORD* status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                 DWORD flags) override;
    HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) override;
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT Stop() override;
    HRESULT SetFormat(const WAVEFORMATEX* format) override;
    HRESULT GetFormat(WAVEFORMATEX* format, DWORD bytes, DWORD* written) override;

private:
    void play();

    WAVEFORMATEXTENSIBLE m_wave;
    QvxPcmFormat m_format;
    std::vector<unsigned char> m_ring;
    std::unique_ptr<QvxPcmEndpoint> m_endpoint;
    std::atomic<DWORD> m_position{0};
    std::atomic<bool> m_playing{false};
    std::mutex m_lock; // guards the start and stop of the thread
    std::thread m_thread;
};
