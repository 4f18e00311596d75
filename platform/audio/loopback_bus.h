#pragma once
// The loop of a loopback device: what is played to it is handed to every capture stream that runs on it
// at that moment, in float frames. Captures that run nowhere drop it, as a monitor does.
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QvxLoopbackBus {
public:
    // The loop of a device name, made on first use and shared by all its streams.
    static std::shared_ptr<QvxLoopbackBus> ForDevice(const std::string& name);

    // A capture stream's queue of played frames, in its own channel count. It holds at most
    // maxFrames frames; older ones are dropped.
    class Reader {
    public:
        Reader(int channels, long maxFrames) : m_channels(channels), m_maxFrames(maxFrames) {}
        // Fills frames frames, silence where nothing was played; returns the frames that were played.
        long take(float* destination, long frames);
        // The played frames not yet taken.
        long available();

    private:
        friend class QvxLoopbackBus;
        std::mutex m_lock;
        std::deque<float> m_samples;
        int m_channels;
        long m_maxFrames;
    };

    void join(const std::shared_ptr<Reader>& reader);
    void leave(const std::shared_ptr<Reader>& reader);
    // Interleaved samples of channels channels. A reader's channel c carries played channel c, or the
    // last played channel when the player has fewer.
    void play(const float* samples, long frames, int channels);

    // A playback stream feeds the loop: the frames it has written play until `until` on its clock. While
    // a stream feeds, a capture delivers only played frames, as they are written, and waits for them
    // instead of hearing silence (playback and capture then run on the player's clock), so that the
    // capture's clock running ahead of a player's writes leaves no gap. A player whose frames ran out
    // gets kFeedHold more for its next write (the capture stalls that long at the end of a playback);
    // after that, or when it stops, captures hear silence on their own clock again.
    typedef std::chrono::steady_clock Clock;
    static constexpr std::chrono::milliseconds kFeedHold{50};
    void feed(const void* player, Clock::time_point until);
    void endFeed(const void* player);
    bool feeding() const;

    // The loop's own input controls, as a card's mixer has them: the capture volume (0 ... 65535) scales
    // what is captured, the capture switch off captures silence, the gain switch is only kept.
    static constexpr long kMaxCaptureVolume = 65535;
    std::atomic<long> captureVolume{kMaxCaptureVolume};
    std::atomic<bool> captureSwitch{true};
    std::atomic<bool> gainSwitch{false};
    // The factor that the capture controls give the captured samples.
    float captureGain() const {
        return captureSwitch ? static_cast<float>(captureVolume.load()) / kMaxCaptureVolume : 0.0f;
    }

    // Test hook: what is played passes this function (interleaved frames of the played channel count,
    // changed in place) before it is captured, as a device under test would change it; an empty
    // function removes it.
    using Filter = std::function<void(float* samples, long frames, int channels)>;
    void setFilter(Filter filter);

    // Test hook: a failed loop's streams report a device error, as an unplugged card does.
    void setFailed(bool failed) { m_failed = failed; }
    bool failed() const { return m_failed; }

private:
    std::mutex m_lock;
    std::vector<std::shared_ptr<Reader>> m_readers;
    Filter m_filter;
    std::vector<float> m_filtered;
    mutable std::mutex m_feedLock;
    std::vector<std::pair<const void*, Clock::time_point>> m_feeds; // each feeding stream's end
    std::atomic<bool> m_failed{false};
};
