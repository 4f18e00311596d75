/*
 * Passes played samples to capture queues, with one bus per device name. play() filters the
 * samples once and appends them to each joined Reader, which take() empties on the capture side.
 * m_lock covers the readers and the filter, each Reader's own lock its queue, and m_feedLock the
 * feed times. play() takes the bus lock before a reader's, while take() needs only the reader's,
 * so the two cannot deadlock.
 */
#include "platform/audio/loopback_bus.h"

#include <algorithm>
#include <map>

std::shared_ptr<QvxLoopbackBus> QvxLoopbackBus::ForDevice(const std::string& name) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<QvxLoopbackBus>> buses;
    std::lock_guard<std::mutex> guard(lock);
    // The map keeps a reference of its own, so a bus and its settings outlive the streams that
    // used it.
    auto& bus = buses[name];
    if (!bus)
        bus = std::make_shared<QvxLoopbackBus>();
    return bus;
}

long QvxLoopbackBus::Reader::take(float* destination, long frames) {
    std::lock_guard<std::mutex> guard(m_lock);
    long available = static_cast<long>(m_samples.size()) / m_channels;
    long n = std::min(frames, available);
    auto end = m_samples.begin() + n * m_channels;
    std::copy(m_samples.begin(), end, destination);
    m_samples.erase(m_samples.begin(), end);
    // With 480 frames asked for and 300 queued, this adds 180 silent ones and 300 is returned.
    std::fill(destination + n * m_channels, destination + frames * m_channels, 0.0f);
    return n;
}

long QvxLoopbackBus::Reader::available() {
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<long>(m_samples.size()) / m_channels;
}

void QvxLoopbackBus::join(const std::shared_ptr<Reader>& reader) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_readers.push_back(reader);
}

void QvxLoopbackBus::leave(const std::shared_ptr<Reader>& reader) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_readers.erase(std::remove(m_readers.begin(), m_readers.end(), reader), m_readers.end());
}

void QvxLoopbackBus::play(const float* samples, long frames, int channels) {
    if (channels <= 0 || frames <= 0)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_filter && !m_readers.empty()) {
        // The filter works in place, so it gets a copy. It runs with m_lock held and must not call
        // join, leave, play or setFilter on this bus.
        m_filtered.assign(samples, samples + frames * channels);
        m_filter(m_filtered.data(), frames, channels);
        samples = m_filtered.data();
    }
    for (auto& reader : m_readers) {
        std::lock_guard<std::mutex> readerGuard(reader->m_lock);
        for (long f = 0; f < frames; ++f)
            for (int c = 0; c < reader->m_channels; ++c)
                reader->m_samples.push_back(samples[f * channels + std::min(c, channels - 1)]);
        // Counted in whole frames, so dropping the oldest keeps the channels aligned: 48100 queued
        // against a limit of 48000 loses 100.
        long excess = static_cast<long>(reader->m_samples.size()) / reader->m_channels - reader->m_maxFrames;
        if (excess > 0)
            reader->m_samples.erase(reader->m_samples.begin(),
                                    reader->m_samples.begin() + excess * reader->m_channels);
    }
}

void QvxLoopbackBus::setFilter(Filter filter) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_filter = std::move(filter);
}

void QvxLoopbackBus::feed(const void* player, Clock::time_point until) {
    std::lock_guard<std::mutex> guard(m_feedLock);
    for (auto& f : m_feeds)
        if (f.first == player) {
            f.second = until;
            return;
        }
    m_feeds.emplace_back(player, until);
}

void QvxLoopbackBus::endFeed(const void* player) {
    std::lock_guard<std::mutex> guard(m_feedLock);
    m_feeds.erase(
        std::remove_if(m_feeds.begin(), m_feeds.end(), [&](const auto& f) { return f.first == player; }),
        m_feeds.end());
}

bool QvxLoopbackBus::feeding() const {
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> guard(m_feedLock);
    // An entry past its end stays listed until endFeed but stops counting 50 ms after that end;
    // one live entry is enough.
    for (const auto& f : m_feeds)
        if (now < f.second + kFeedHold)
            return true;
    return false;
}
