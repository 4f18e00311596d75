#include "platform/audio/loopback_endpoint.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

// A player that is late by more than the loop's buffer (here: one pause of 80 ms) delays the capture;
// the capture hears every played frame in order, with no silence between them, and silence again once
// the player has gone quiet.
TEST(LoopbackEndpoint, ALatePlayerLeavesNoGapInTheCaptureAndSilenceFollowsItsEnd) {
    const QvxPcmFormat f = FloatMono();
    QvxLoopbackEndpoint capture("Late Player Loop", true, f);
    QvxLoopbackEndpoint playback("Late Player Loop", false, f);
    ASSERT_EQ(capture.start(), 0);
    ASSERT_EQ(playback.start(), 0);
    constexpr int kFrames = 9600, kPiece = 240;
    std::thread player([&] {
        std::vector<float> piece(kPiece);
        bool paused = false;
        for (int at = 0; at < kFrames;) {
            if (!paused && at >= kFrames / 2) {
                std::this_thread::sleep_for(std::chrono::milliseconds(80));
                paused = true;
            }
            for (int i = 0; i < kPiece; ++i)
                piece[i] = Played(at + i);
            const int n = playback.write(piece.data(), kPiece, 1000);
            ASSERT_GT(n, 0);
            // A partly taken piece is written again from where the loop stopped taking it.
            at += n;
            if (n < kPiece)
                for (int i = 0; i < kPiece - n; ++i)
                    piece[i] = piece[i + n];
        }
    });
    // Everything played, then some silence after it.
    const std::vector<float> got = CaptureUntil(capture, [&](const std::vector<float>& g) {
        return g.size() > static_cast<size_t>(kFrames) + 4800 && g.back() == 0.0f;
    });
    player.join();
    size_t first = 0;
    while (first < got.size() && got[first] == 0.0f)
        ++first;
    ASSERT_GE(got.size(), first + kFrames);
    int wrong = 0;
    for (int k = 0; k < kFrames; ++k)
        wrong += got[first + k] != Played(k);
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
