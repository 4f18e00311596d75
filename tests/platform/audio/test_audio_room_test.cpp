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
