#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/test_room_capture.h"
#include "tests/support/test_room_device.h"

namespace {

constexpr int kRate = 8000;

// Interleaved frames: a sine in channel 0 and something else in channel 1, which the room ignores.
std::vector<float> Played(long frames, int channels) {
    std::vector<float> v(static_cast<size_t>(frames) * channels, 0.0f);
    for (long f = 0; f < frames; ++f) {
        v[static_cast<size_t>(f * channels)] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * f / kRate));
        for (int c = 1; c < channels; ++c)
            v[static_cast<size_t>(f * channels + c)] = 0.9f;
    }
    return v;
}

std::shared_ptr<const QvxTestAudioRoom> Room(const QvxTestAudioRoom& r) {
    return std::make_shared<const QvxTestAudioRoom>(r);
}

} // namespace

// Channel 2 is channel 1 times its gain, each with a noise floor of its own at the given RMS.
TEST(TestRoomCapture, ChannelsAreTheFirstPlayedChannelTimesTheirGainPlusTheirOwnNoise) {
    QvxTestAudioRoom room;
    room.channelGains = {1.0, 0.1};
    room.noiseFloorDb = -80.0;
    QvxTestRoomCapture capture(Room(room));
    const long frames = 4 * kRate;
    const auto played = Played(frames, 3);
    auto captured = played;
    for (long at = 0; at < frames; at += 333) // in pieces of odd sizes, as reads come
        capture.process(captured.data() + at * 3, std::min<long>(333, frames - at), 3);

    double sq[3] = {}, cross = 0.0;
    for (long f = 0; f < frames; ++f) {
        const double x = played[static_cast<size_t>(f * 3)];
        double r[3];
        for (int c = 0; c < 3; ++c) {
            const double g = c == 1 ? 0.1 : 1.0; // a third channel has gain 1
            r[c] = captured[static_cast<size_t>(f * 3 + c)] - g * x;
            sq[c] += r[c] * r[c];
        }
        cross += r[0] * r[1];
    }
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(std::sqrt(sq[c] / frames), 1e-4, 0.05e-4) << "channel " << c;
    EXPECT_LT(std::fabs(cross / std::sqrt(sq[0] * sq[1])), 0.05); // each channel's own noise
}

TEST(TestRoomCapture, WithoutNoiseFloorTheDirectPathIsExact) {
    for (double floorDb : {-HUGE_VAL, static_cast<double>(NAN), -400.0}) {
        QvxTestAudioRoom room;
        room.channelGains = {0.5, 2.0};
        room.noiseFloorDb = floorDb;
        QvxTestRoomCapture capture(Room(room));
        const auto played = Played(100, 2);
        auto captured = played;
        capture.process(captured.data(), 100, 2);
        for (long f = 0; f < 100; ++f) {
            ASSERT_EQ(captured[static_cast<size_t>(2 * f)], static_cast<float>(0.5 * played[static_cast<size_t>(2 * f)]));
            ASSERT_EQ(captured[static_cast<size_t>(2 * f + 1)], static_cast<float>(2.0 * played[static_cast<size_t>(2 * f)]));
        }
    }
}

// White noise switched off in a room of T = 0.3 s: the captured level falls 200 dB/s (60 dB in T),
// from 5 to 45 dB below the level before the switch-off.
TEST(TestRoomCapture, TheCapturedNoiseDecaysAtTheRoomsReverberationTime) {
    QvxTestAudioRoom room;
    room.response = UnitEnergy(ExactEnergyDecay(kRate, 0.3));
    room.noiseFloorDb = -100.0;
    QvxTestRoomCapture capture(Room(room));
    std::mt19937 gen(3);
    std::normal_distribution<float> normal(0.0f, 0.1f);
    const long on = 2 * kRate, frames = 3 * kRate;
    std::vector<float> signal(static_cast<size_t>(frames), 0.0f);
    for (long f = 0; f < on; ++f)
        signal[static_cast<size_t>(f)] = normal(gen);
    capture.process(signal.data(), frames, 1);

    // Levels of 10 ms blocks; the switch-off reaches the capture one convolver block and the
    // response's 10 ms of silence late.
    const long block = kRate / 100;
    auto level = [&](long start) {
        double e = 0.0;
        for (long f = start; f < start + block; ++f)
            e += static_cast<double>(signal[static_cast<size_t>(f)]) * signal[static_cast<size_t>(f)];
        return 10.0 * std::log10(e / block);
    };
    const long off = on + QvxRoomConvolver::kDefaultBlockFrames + kRate / 100;
    double start = 0.0;
    for (long b = 0; b < 20; ++b)
        start += level(off - (b + 1) * block) / 20;
    EXPECT_NEAR(start, 20.0 * std::log10(0.1), 1.0); // a unit-energy room keeps white noise's level
    double st = 0, sl = 0, stt = 0, stl = 0;
    int n = 0;
    for (long at = off; at + block <= frames; at += block) {
        const double l = level(at) - start, t = (at - off + block / 2.0) / kRate;
        if (l > -5.0 || l < -45.0)
            continue;
        st += t, sl += l, stt += t * t, stl += t * l, ++n;
    }
    ASSERT_GE(n, 10);
    const double slope = (n * stl - st * sl) / (n * stt - st * st);
    EXPECT_NEAR(slope, -200.0, 20.0);
}

// The room's response arrives by itself each time the condition turns true, from the first frame of
// that read on, and sounds to its end even when the condition turns false meanwhile.
TEST(TestRoomCapture, ThePopSoundsEachTimeTheConditionTurnsTrue) {
    std::atomic<bool> armed{false};
    QvxTestAudioRoom room;
    room.response = {1.0f, -0.5f, 0.25f, 0.125f, 0.0625f};
    room.channelGains = {1.0, 0.5};
    room.popWhen = [&] { return armed.load(); };
    QvxTestRoomCapture capture(Room(room));
    auto read = [&](long frames) {
        std::vector<float> v(static_cast<size_t>(frames) * 2, 0.0f);
        capture.process(v.data(), frames, 2);
        return v;
    };
    for (float v : read(3))
        EXPECT_EQ(v, 0.0f);
    armed = true;
    auto a = read(3), b = read(3);
    EXPECT_EQ(a, (std::vector<float>{1.0f, 0.5f, -0.5f, -0.25f, 0.25f, 0.125f}));
    EXPECT_EQ(b, (std::vector<float>{0.125f, 0.0625f, 0.0625f, 0.03125f, 0.0f, 0.0f})); // no second pop
    armed = false;
    for (float v : read(3))
        EXPECT_EQ(v, 0.0f);
    armed = true;
    auto c = read(2);
    EXPECT_EQ(c, (std::vector<float>{1.0f, 0.5f, -0.5f, -0.25f}));
    armed = false;
    auto d = read(4);
    EXPECT_EQ(d, (std::vector<float>{0.25f, 0.125f, 0.125f, 0.0625f, 0.0625f, 0.03125f, 0.0f, 0.0f}));
}

// Without a response a pop is a single sample of 1 (the direct path's response).
TEST(TestRoomCapture, APopOnTheDirectPathIsOneSample) {
    QvxTestAudioRoom room;
    room.popWhen = [] { return true; };
    QvxTestRoomCapture capture(Room(room));
    std::vector<float> v(4, 0.0f);
    capture.process(v.data(), 4, 1);
    EXPECT_EQ(v, (std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f}));
}

// The room's own source adds its noise to what is played, from the read at which it is switched on to
// the read at which it is switched off; the played signal arrives as before.
TEST(TestRoomCapture, TheRoomsOwnSourceSoundsWhileItIsSwitchedOn) {
    std::atomic<bool> on{false};
    QvxTestAudioRoom room;
    room.sourceDb = -20.0;
    room.sourceOn = [&] { return on.load(); };
    QvxTestRoomCapture capture(Room(room));
    const auto played = Played(kRate, 1);
    auto rms = [&](bool sounding) {
        on = sounding;
        auto v = played;
        capture.process(v.data(), kRate, 1);
        double e = 0.0;
        for (size_t i = 0; i < v.size(); ++i)
            e += (v[i] - played[i]) * (v[i] - played[i]);
        return std::sqrt(e / kRate);
    };
    EXPECT_EQ(rms(false), 0.0);
    EXPECT_NEAR(rms(true), 0.1, 0.005);
    EXPECT_EQ(rms(false), 0.0);
}
