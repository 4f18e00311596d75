#pragma once
// A stream of a loopback device, paced by the steady clock at the format's nominal rate. While a playback
// stream feeds the loop, its capture streams follow the player's clock and hear every played frame without
// gaps; otherwise they hear silence on their own clock. A test room device's capture streams hear the
// played frames through the room.
#include <chrono>
#include <vector>

#include "platform/audio/loopback_bus.h"
#include "platform/audio/pcm_endpoint.h"
#include "platform/audio/test_room_capture.h"

class QvxLoopbackEndpoint : public QvxPcmEndpoint {
public:
    QvxLoopbackEndpoint(const std::string& device, bool capture, const QvxPcmFormat& format);
    ~QvxLoopbackEndpoint() override;
    int start() override;
    void stop() override;
    int read(void* destination, int maxFrames, int timeoutMs) override;
    int write(const void* source, int frames, int timeoutMs) override;
    int64_t playedFrames() override;

private:
    typedef std::chrono::steady_clock Clock;
    int64_t framesSince(Clock::time_point t) const;

    std::string m_device;
    std::shared_ptr<QvxLoopbackBus> m_bus;
    bool m_capture;
    QvxPcmFormat m_format;
    std::shared_ptr<QvxLoopbackBus::Reader> m_reader;
    std::unique_ptr<QvxTestRoomCapture> m_room; // capture of a test room device, from its start
    std::vector<float> m_scratch;
    bool m_running = false;
    Clock::time_point m_start;
    int64_t m_startFrame = 0; // frames already played or delivered at m_start
    int64_t m_frames = 0;     // frames delivered (capture) or written (playback) since start
};
