#include "platform/audio/loopback_endpoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

QvxPcmFormat FloatMono() {
    QvxPcmFormat f;
    f.channels = 1;
    f.rate = 48000;
    f.bits = 32;
    f.isFloat = true;
    return f;
}

// Frame k of the played signal: never 0, so that a gap of silence shows.
float Played(int k) {
    return static_cast<float>(k + 1) / 65536.0f;
}

// Reads until the predicate holds for what was captured, at most about 20 s.
template <class Done> std::vector<float> CaptureUntil(QvxLoopbackEndpoint& capture, Done done) {
    std::vector<float> got;
    std::vector<float> block(1024);
    for (int i = 0; i < 2000 && !done(got); ++i) {
        const int n = capture.read(block.data(), static_cast<int>(block.size()), 10);
        EXPECT_GE(n, 0);
        got.insert(got.end(), block.begin(), block.begin() + std::max(n, 0));
    }
    return got;
}

} // namespace

// A capture that joins a running player starts with nothing played ahead of its clock: a player that
// then writes late (here: one pause of 20 ms, within the loop's buffer, so that the player itself never
// runs dry) delays the capture instead of leaving silence in it. The capture hears every played frame
// from its first on, in order, and silence once the player has gone quiet.
TEST(LoopbackEndpoint, ALatePlayerLeavesNoGapInTheCaptureAndSilenceFollowsItsEnd) {
    const QvxPcmFormat f = FloatMono();
    QvxLoopbackEndpoint capture("Late Player Loop", true, f);
    QvxLoopbackEndpoint playback("Late Player Loop", false, f);
    ASSERT_EQ(playback.start(), 0);
    constexpr int kFrames = 19200, kPiece = 240;
    std::atomic<int> written{0};
    std::thread player([&] {
        std::vector<float> piece(kPiece);
        bool paused = false;
        for (int at = 0; at < kFrames;) {
            if (!paused && at >= kFrames / 2) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                paused = true;
            }
            const int n = std::min(kPiece, kFrames - at);
            for (int i = 0; i < n; ++i)
                piece[static_cast<size_t>(i)] = Played(at + i);
            const int w = playback.write(piece.data(), n, 1000);
            ASSERT_GT(w, 0);
            at += w; // a piece the loop took only in part is written again from there
            written = at;
        }
    });
    while (written.load() < kFrames / 8)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(capture.start(), 0);
    // Everything played from the start of the capture on, then some silence after it.
    const std::vector<float> got = CaptureUntil(capture, [&](const std::vector<float>& g) {
        return !g.empty() && g.back() == 0.0f && g.size() > 4800 &&
               std::find(g.begin(), g.end(), Played(kFrames - 1)) != g.end();
    });
    player.join();
    size_t first = 0;
    while (first < got.size() && got[first] == 0.0f)
        ++first;
    ASSERT_LT(first, got.size());
    const int k0 = static_cast<int>(std::lround(got[first] * 65536.0f)) - 1;
    ASSERT_GE(k0, 0);
    ASSERT_LT(k0, kFrames / 2) << "the capture heard the pause";
    ASSERT_GE(got.size(), first + static_cast<size_t>(kFrames - k0));
    int wrong = 0;
    for (int k = k0; k < kFrames; ++k)
        wrong += got[first + static_cast<size_t>(k - k0)] != Played(k);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(got.back(), 0.0f);
}

// Without a player the capture runs on its own clock and hears silence; a player that stops ends its
// feed at once, so the capture goes on with silence after the last played frame.
TEST(LoopbackEndpoint, ACaptureWithoutPlayerHearsSilenceAndAStoppedPlayerHandsOver) {
    const QvxPcmFormat f = FloatMono();
    QvxLoopbackEndpoint capture("Stopped Player Loop", true, f);
    ASSERT_EQ(capture.start(), 0);
    std::vector<float> got =
        CaptureUntil(capture, [](const std::vector<float>& g) { return g.size() >= 2400; });
    ASSERT_GE(got.size(), 2400u);
    for (float v : got)
        ASSERT_EQ(v, 0.0f);

    QvxLoopbackEndpoint playback("Stopped Player Loop", false, f);
    ASSERT_EQ(playback.start(), 0);
    std::vector<float> piece(480);
    for (int i = 0; i < 480; ++i)
        piece[i] = Played(i);
    ASSERT_EQ(playback.write(piece.data(), 480, 1000), 480);
    playback.stop();
    got = CaptureUntil(capture, [](const std::vector<float>& g) { return g.size() >= 480 + 2400; });
    size_t first = 0;
    while (first < got.size() && got[first] == 0.0f)
        ++first;
    ASSERT_GE(got.size(), first + 480 + 2400);
    for (int k = 0; k < 480; ++k)
        ASSERT_EQ(got[first + k], Played(k)) << k;
    for (size_t k = first + 480; k < got.size(); ++k)
        ASSERT_EQ(got[k], 0.0f) << k;
}
