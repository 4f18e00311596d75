#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/audio/audio_devices.h"
#include "platform/audio/capture_endpoints.h"
#include "platform/audio/loopback_bus.h"
#include "platform/system/clock.h"

namespace {

QvxCaptureEndpoint Endpoint(const std::string& id) {
    QvxCaptureEndpoint e;
    e.id = id;
    e.description = id + " description";
    e.card = id + " card";
    e.loopback = true;
    e.properties = QvxEndpointProperties(e.id, e.description, e.card, true, 44100, 1);
    return e;
}

} // namespace

TEST(CaptureEndpoints, ATestListReplacesTheDevicesUntilItIsEmptied) {
    QvxSetTestCaptureEndpoints({Endpoint("one"), Endpoint("default"), Endpoint("two")});
    std::vector<QvxCaptureEndpoint> list = QvxCaptureEndpoints();
    ASSERT_EQ(list.size(), 3u);
    QvxCaptureEndpoint e;
    ASSERT_TRUE(QvxDefaultCaptureEndpoint(&e));
    EXPECT_EQ(e.id, "default");
    ASSERT_TRUE(QvxCaptureEndpointById("two", &e));
    EXPECT_EQ(e.card, "two card");
    EXPECT_FALSE(QvxCaptureEndpointById("three", &e));
    QvxSetTestCaptureEndpoints({Endpoint("first"), Endpoint("pulse")});
    ASSERT_TRUE(QvxDefaultCaptureEndpoint(&e));
    EXPECT_EQ(e.id, "pulse");
    QvxSetTestCaptureEndpoints({Endpoint("only")});
    ASSERT_TRUE(QvxDefaultCaptureEndpoint(&e));
    EXPECT_EQ(e.id, "only");
    QvxSetTestCaptureEndpoints({});
    bool loopback = false;
    for (const auto& d : QvxCaptureEndpoints())
        loopback = loopback || (d.id == "Loopback" && d.loopback);
    EXPECT_TRUE(loopback);
}

TEST(CaptureEndpoints, ThePropertiesHoldTheNamesAndTheDefaultFormat) {
    QvxCaptureEndpoint e = Endpoint("dev");
    ASSERT_EQ(e.properties.size(), 7u);
    EXPECT_TRUE(e.properties[0].key == QVX_PKEY_FriendlyName);
    EXPECT_EQ(e.properties[0].text, "dev description");
    EXPECT_EQ(e.properties[1].text, "dev card");
    EXPECT_EQ(e.properties[2].type, QVX_PROP_GUID);
    EXPECT_EQ(e.properties[3].text, "dev description");
    const std::vector<unsigned char>& b = e.properties[4].blob;
    ASSERT_EQ(b.size(), 18u);
    EXPECT_EQ(b[0] | (b[1] << 8), 1);                  // PCM
    EXPECT_EQ(b[2] | (b[3] << 8), 1);                  // channels
    EXPECT_EQ(b[4] | (b[5] << 8) | (b[6] << 16), 44100); // rate
    EXPECT_EQ(b[12] | (b[13] << 8), 2);                // block align
    EXPECT_EQ(b[14] | (b[15] << 8), 16);
    EXPECT_EQ(b[16] | (b[17] << 8), 0);
    // The GUID follows the id.
    EXPECT_TRUE(Endpoint("dev").properties[2].guid == e.properties[2].guid);
    EXPECT_FALSE(Endpoint("dew").properties[2].guid == e.properties[2].guid);
}

TEST(CaptureEndpoints, ALoopbackStreamDeliversWhatIsPlayed) {
    QvxCaptureEndpoint e = Endpoint("Endpoint Loop");
    unsigned error = 1;
    auto stream = QvxOpenCaptureStream(e, 48000, 2, 40, &error);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(error, 0u);
    ASSERT_EQ(stream->start(), 0);
    std::vector<float> played(960, 0.5f);
    int16_t frames[960 * 2] = {};
    int got = 0;
    for (int i = 0; i < 100 && got == 0; ++i) {
        QvxLoopbackBus::ForDevice("Endpoint Loop")->play(played.data(), 480, 2);
        Sleep(10);
        got = stream->read(frames, 960, 0);
    }
    EXPECT_GT(got, 0);
    stream->stop();
    for (auto bad : {std::make_pair(0, 2), std::make_pair(48000, 0)}) {
        EXPECT_EQ(QvxOpenCaptureStream(e, bad.first, bad.second, 40, &error), nullptr);
        EXPECT_NE(error, 0u);
    }
}

// A test device's filter turns what is played into what is captured; removing the devices removes it.
TEST(CaptureEndpoints, ATestDevicesFilterChangesWhatIsCapturedUntilTheDevicesGo) {
    QvxAddTestAudioDevice("Filter Loop", "");
    QvxSetTestAudioDeviceFilter("Filter Loop", [](float* x, long frames, int channels) {
        ASSERT_EQ(channels, 2);
        for (long f = 0; f < frames; ++f) {
            const float left = x[2 * f], right = x[2 * f + 1];
            x[2 * f] = -right;        // swapped and inverted
            x[2 * f + 1] = 0.5f * left; // swapped, -6 dB
        }
    });
    QvxCaptureEndpoint e = Endpoint("Filter Loop");
    unsigned error = 1;
    auto capture = [&](std::vector<int16_t>& got) {
        auto stream = QvxOpenCaptureStream(e, 48000, 2, 40, &error);
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(stream->start(), 0);
        std::vector<float> played(960);
        for (size_t i = 0; i < played.size(); i += 2) {
            played[i] = 0.5f;
            played[i + 1] = 0.25f;
        }
        got.assign(960 * 2, 0);
        int n = 0;
        for (int i = 0; i < 100 && n == 0; ++i) {
            QvxLoopbackBus::ForDevice("Filter Loop")->play(played.data(), 480, 2);
            Sleep(10);
            n = stream->read(got.data(), 960, 0);
        }
        stream->stop();
        ASSERT_GT(n, 0);
    };
    std::vector<int16_t> got;
    capture(got);
    EXPECT_NEAR(got[0], -0.25 * 32767, 2);
    EXPECT_NEAR(got[1], 0.25 * 32767, 2);
    QvxRemoveTestAudioDevices();
    capture(got);
    EXPECT_NEAR(got[0], 0.5 * 32767, 2);
    EXPECT_NEAR(got[1], 0.25 * 32767, 2);
}
