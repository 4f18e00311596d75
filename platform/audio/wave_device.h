#pragma once
// An open wave device: the queue of the caller's buffers and the driver thread that fills (capture) or
// plays (playback) them through the device's stream and hands each one back to the callback.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/pcm_endpoint.h"
#include "platform/audio/wave_api.h"

class QvxWaveDevice {
public:
    // The caller's function as it was handed to the open call: a wave-in procedure for capture, a
    // wave-out procedure for playback (or 0). It is called through its own type only.
    QvxWaveDevice(bool capture, std::unique_ptr<QvxPcmEndpoint> endpoint, const QvxPcmFormat& format,
                  DWORD_PTR callback, DWORD_PTR instance);
    ~QvxWaveDevice();
    QvxWaveDevice(const QvxWaveDevice&) = delete;
    QvxWaveDevice& operator=(const QvxWaveDevice&) = delete;

    void setHandle(void* handle) { m_handle = handle; }
    // Queues a prepared buffer (capture: to be filled; playback: to be played).
    MMRESULT queue(WAVEHDR* header);
    // The commands run on the driver thread; each returns once it and its callbacks are done.
    MMRESULT start();
    MMRESULT stop();
    MMRESULT reset();
    bool hasQueued();

private:
    enum class Command { None, Start, Stop, Reset, Quit };
    MMRESULT command(Command c);
    void run();
    bool execute(Command c, std::vector<WAVEHDR*>& done);
    void deliver(const std::vector<WAVEHDR*>& done);
    void captureStep(std::unique_lock<std::mutex>& lock, std::vector<WAVEHDR*>& done);
    void playbackStep(std::unique_lock<std::mutex>& lock, std::vector<WAVEHDR*>& done);

    const bool m_capture;
    std::unique_ptr<QvxPcmEndpoint> m_endpoint;
    const QvxPcmFormat m_format;
    const LPWAVEINPROC m_inProc;
    const LPWAVEOUTPROC m_outProc;
    const DWORD_PTR m_instance;
    void* m_handle = nullptr;

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<WAVEHDR*> m_queue; // guarded by m_lock
    Command m_command = Command::None;
    MMRESULT m_result = MMSYSERR_NOERROR;
    unsigned long m_commandsDone = 0;

    // Driver thread only.
    bool m_running = false; // capture started, or playback stream started by its first buffer
    bool m_failed = false;  // the device stopped working: nothing is delivered until a reset
    DWORD m_cursor = 0;     // bytes of the front playback buffer already written
    int64_t m_written = 0;  // playback frames written since the stream started
    std::deque<std::pair<WAVEHDR*, int64_t>> m_playing; // written, waiting for their last frame to play
    std::vector<unsigned char> m_scratch;

    std::thread m_thread;
};
