#include "platform/audio/loopback_endpoint.h"

#include <algorithm>
#include <thread>

QvxLoopbackEndpoint::QvxLoopbackEndpoint(const std::string& device, bool capture, const QvxPcmFormat& format)
    : m_device(device), m_bus(QvxLoopbackBus::ForDevice(device)), m_capture(capture), m_format(format) {}

QvxLoopbackEndpoint::~QvxLoopbackEndpoint() {
    stop();
}

int64_t QvxLoopbackEndpoint::framesSince(Clock::time_point t) const {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t).count();
    return static_cast<int64_t>(us) * m_format.rate / 1000000;
}

int QvxLoopbackEndpoint::start() {
    stop();
    m_running = true;
    m_start = Clock::now();
    m_startFrame = 0;
    m_frames = 0;
    if (m_capture) {
        // Ten seconds of what was played stay available to a capture that falls behind.
        m_reader = std::make_shared<QvxLoopbackBus::Reader>(m_format.channels, 10L * m_format.rate);
        m_bus->join(m_reader);
        auto room = QvxTestAudioRoomOf(m_device);
        m_room = room ? std::make_unique<QvxTestRoomCapture>(room, m_format.rate) : nullptr;
    }
    return 0;
}

void QvxLoopbackEndpoint::stop() {
    if (!m_capture)
        m_bus->endFeed(this);
    if (m_reader)
        m_bus->leave(m_reader);
    m_reader.reset();
    m_running = false;
}

int QvxLoopbackEndpoint::read(void* destination, int maxFrames, int timeoutMs) {
    if (m_bus->failed())
        return -1;
    if (!m_capture || !m_running || maxFrames <= 0)
        return 0;
    // Frames are handed out in pieces of about 5 ms: while a player feeds the loop, as it plays them
    // (a late player delays the capture rather than leaving a gap in it); otherwise, silence where
    // nothing was played, as their time on the capture's own clock has come.
    const int64_t piece = std::max<int64_t>(1, std::min<int64_t>(maxFrames, m_format.rate / 200));
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool fed = m_bus->feeding();
    int64_t due = fed ? m_reader->available() : framesSince(m_start) - m_frames;
    while (due < piece && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        fed = m_bus->feeding();
        due = fed ? m_reader->available() : framesSince(m_start) - m_frames;
    }
    int n = static_cast<int>(std::min<int64_t>(due, maxFrames));
    if (n <= 0)
        return 0;
    m_scratch.resize(static_cast<size_t>(n) * m_format.channels);
    m_reader->take(m_scratch.data(), n);
    if (m_room)
        m_room->process(m_scratch.data(), n, m_format.channels);
    const float gain = m_bus->captureGain();
    if (gain != 1.0f)
        for (float& v : m_scratch)
            v *= gain;
    QvxFloatToPcm(m_format, m_scratch.data(), static_cast<long>(m_scratch.size()), destination);
    m_frames += n;
    // The capture's clock follows the player, so that silence after the player ends comes in real time
    // from its last frame on.
    if (fed) {
        m_start = Clock::now() - std::chrono::microseconds(m_frames * 1000000 / m_format.rate);
    }
    return n;
}

int QvxLoopbackEndpoint::write(const void* source, int frames, int timeoutMs) {
    if (m_bus->failed())
        return -1;
    if (m_capture || !m_running || frames <= 0)
        return 0;
    // After the queue ran dry the clock starts again at the next frame written.
    if (playedFrames() >= m_frames) {
        m_start = Clock::now();
        m_startFrame = m_frames;
    }
    // Like a sound card, the loop holds a buffer of about 40 ms ahead of its clock: a writer that is
    // further ahead waits (up to its time-out) until the clock has played enough, so that a player
    // pacing itself on the device (a DirectSound play cursor, waveOut's done buffers) runs in real time.
    const int64_t buffer = std::max<int64_t>(1, m_format.rate / 25);
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    int64_t room = buffer - (m_frames - playedFrames());
    while (room <= 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        room = buffer - (m_frames - playedFrames());
    }
    if (room <= 0)
        return 0;
    frames = static_cast<int>(std::min<int64_t>(frames, room));
    m_scratch.resize(static_cast<size_t>(frames) * m_format.channels);
    QvxPcmToFloat(m_format, source, static_cast<long>(m_scratch.size()), m_scratch.data());
    m_bus->play(m_scratch.data(), frames, m_format.channels);
    m_frames += frames;
    m_bus->feed(this,
                m_start + std::chrono::microseconds((m_frames - m_startFrame) * 1000000 / m_format.rate));
    return frames;
}

int64_t QvxLoopbackEndpoint::playedFrames() {
    if (m_capture || !m_running)
        return 0;
    return std::min(m_frames, m_startFrame + framesSince(m_start));
}
