#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "platform/audio/audio_devices.h"
#include "platform/audio/pcm_endpoint.h"
#include "platform/audio/test_audio_room.h"
#include "tests/support/test_room_device.h"

namespace {

QvxPcmFormat Format(int channels) {
    QvxPcmFormat f;
    f.channels = channels;
    f.rate = 8000;
    f.bits = 32;
    f.isFloat = true;
    return f;
}

// Plays 0.25 for 100 ms in one channel to the device and captures two channels from it; returns the
// captured frames whose first channel is not silent.
std::vector<float> PlayAndCapture(const std::string& name) {
    QvxAudioDevice device;
    auto list = QvxAudioDevices(true);
    for (const auto& d : list)
        if (d.name == name)
            device = d;
    unsigned error = 0;
    auto in = QvxOpenPcmEndpoint(device, true, Format(2), &error);
    auto out = QvxOpenPcmEndpoint(device, false, Format(1), &error);
    EXPECT_TRUE(in && out);
    if (!in || !out)
        return {};
    EXPECT_EQ(in->start(), 0);
    EXPECT_EQ(out->start(), 0);
    std::vector<float> tone(800, 0.25f), captured, piece(2 * 400);
    int written = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    while (std::chrono::steady_clock::now() < end) {
        if (written < 800)
            written += std::max(0, out->write(tone.data() + written, 800 - written, 0));
        const int n = in->read(piece.data(), 400, 20);
        for (int f = 0; f < n; ++f)
            if (piece[static_cast<size_t>(2 * f)] != 0.0f)
                captured.insert(captured.end(), piece.begin() + 2 * f, piece.begin() + 2 * f + 2);
    }
    in->stop();
    out->stop();
    return captured;
}

} // namespace

// A room device is a test device of both directions whose capture goes through its room; once the
// test devices are removed the name is an ordinary loop again.
TEST(TestAudioRoom, TheDevicesCaptureGoesThroughTheRoomUntilTheTestDevicesAreRemoved) {
    QvxTestAudioRoom room;
    room.channelGains = {1.0, 0.5};
    {
        TestRoomDevice device("Room under test", room);
        EXPECT_GE(device.index, 0);
        EXPECT_GE(device.outIndex, 0);
        ASSERT_TRUE(QvxTestAudioRoomOf("Room under test"));
        EXPECT_FALSE(QvxTestAudioRoomOf("Loopback"));
        auto captured = PlayAndCapture("Room under test");
        ASSERT_GE(captured.size(), 2u * 700);
        for (size_t f = 0; f < captured.size(); f += 2) {
            ASSERT_FLOAT_EQ(captured[f], 0.25f);
            ASSERT_FLOAT_EQ(captured[f + 1], 0.125f);
        }
    }
    EXPECT_FALSE(QvxTestAudioRoomOf("Room under test"));
    QvxAddTestAudioDevice("Room under test", "");
    auto captured = PlayAndCapture("Room under test");
    QvxRemoveTestAudioDevices();
    ASSERT_GE(captured.size(), 2u * 700);
    EXPECT_FLOAT_EQ(captured[1], 0.25f);
}

TEST(TestAudioRoom, TheExactEnergyDecayFallsSixtyDecibelsInT) {
    const auto h = ExactEnergyDecay(48000.0, 0.5);
    ASSERT_EQ(h.size(), 96480u); // 2.01 s
    for (size_t i = 0; i < 480; ++i)
        ASSERT_EQ(h[i], 0.0f);
    EXPECT_EQ(std::fabs(h[480]), 1.0f);
    EXPECT_NEAR(20.0 * std::log10(std::fabs(h[480 + 24000])), -60.0, 1e-3);
    const auto unit = UnitEnergy(h);
    double e = 0.0;
    for (float v : unit)
        e += static_cast<double>(v) * v;
    EXPECT_NEAR(e, 1.0, 1e-6);
}

namespace {

// Captures about `ms` of two channels from the device, nothing being played.
std::vector<float> Capture(const std::string& name, int ms) {
    QvxAudioDevice device;
    for (const auto& d : QvxAudioDevices(true))
        if (d.name == name)
            device = d;
    unsigned error = 0;
    auto in = QvxOpenPcmEndpoint(device, true, Format(2), &error);
    EXPECT_TRUE(in);
    if (!in)
        return {};
    EXPECT_EQ(in->start(), 0);
    std::vector<float> captured, piece(2 * 400);
    const size_t want = static_cast<size_t>(2 * 8 * ms);
    for (int tries = 0; captured.size() < want && tries < 10000; ++tries) {
        const int n = in->read(piece.data(), 400, 20);
        captured.insert(captured.end(), piece.begin(), piece.begin() + 2 * std::max(n, 0));
    }
    in->stop();
    captured.resize(std::min(captured.size(), want));
    return captured;
}

// The RMS of one channel and, for a tone, its amplitude at a frequency (a single-bin DFT) as RMS.
double ChannelRms(const std::vector<float>& x, int channel) {
    double sum = 0.0;
    const size_t n = x.size() / 2;
    for (size_t f = 0; f < n; ++f)
        sum += static_cast<double>(x[2 * f + channel]) * x[2 * f + channel];
    return n ? std::sqrt(sum / n) : 0.0;
}

double ToneRms(const std::vector<float>& x, double frequency) {
    double re = 0.0, im = 0.0;
    const size_t n = x.size() / 2;
    for (size_t f = 0; f < n; ++f) {
        const double w = 2.0 * std::acos(-1.0) * frequency * f / 8000.0;
        re += x[2 * f] * std::cos(w);
        im += x[2 * f] * std::sin(w);
    }
    return n ? std::sqrt(re * re + im * im) / n * std::sqrt(2.0) : 0.0;
}

} // namespace

// The device's signal source: a tone of the chosen level with its second harmonic at the chosen
// distortion, noise, and nothing, switched while the device is in use; the channel gains apply.
TEST(TestAudioRoom, TheSignalSourceIsSwitchedWhileTheDeviceIsUsed) {
    QvxTestAudioRoom room;
    room.channelGains = {1.0, 0.5};
    room.microphoneSignal = std::make_shared<QvxTestSignalSource>();
    TestRoomDevice device("Room with a source", room);
    QvxTestSignal tone;
    tone.kind = QvxTestSignal::kTone;
    tone.frequency = 1000.0; // a whole number of cycles in every 8 samples
    tone.levelDb = -6.0;
    tone.distortionDb = -40.0;
    room.microphoneSignal->Set(tone);
    std::vector<float> x = Capture("Room with a source", 500);
    ASSERT_GE(x.size(), 2u * 3000);
    EXPECT_NEAR(20.0 * std::log10(ToneRms(x, 1000.0)), -6.0, 0.01);
    EXPECT_NEAR(20.0 * std::log10(ToneRms(x, 2000.0)), -46.0, 0.05);
    EXPECT_NEAR(20.0 * std::log10(ChannelRms(x, 1)), -12.02, 0.05);

    QvxTestSignal noise;
    noise.kind = QvxTestSignal::kNoise;
    noise.levelDb = -20.0;
    room.microphoneSignal->Set(noise);
    x = Capture("Room with a source", 500);
    ASSERT_GE(x.size(), 2u * 3000);
    EXPECT_NEAR(20.0 * std::log10(ChannelRms(x, 0)), -20.0, 0.3);

    room.microphoneSignal->Set(QvxTestSignal());
    x = Capture("Room with a source", 100);
    ASSERT_FALSE(x.empty());
    EXPECT_EQ(ChannelRms(x, 0), 0.0);
}
