#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "capture_server/audio_stream_input_interface_wasapi.h"
#include "capture_server/wasapi_capture.h"
#include "platform/audio/loopback_bus.h"
#include "platform/system/clock.h"
#include "tests/capture_server/console_capture.h"
#include "tests/capture_server/test_endpoints.h"

TEST(CaptureThread, EmptyPacketsAreCountedUntilOneBringsFrames) {
    ConsoleCapture console;
    CAudioStreamInputInterface_WASAPI source;
    source.m_fifo.Allocate(100, 2);
    CWASAPICapture capture(TestEndpoint("x", "x", "x"), 48000, 2, 16, &source);
    capture.processPacket(nullptr, 0);
    capture.processPacket(nullptr, 0);
    EXPECT_EQ(capture.emptyPackets(), 2);
    const int16_t samples[4] = {-32768, 16384, 0, 32767};
    capture.processPacket(samples, 2);
    EXPECT_EQ(capture.emptyPackets(), 0);
    capture.processPacket(nullptr, 0);
    EXPECT_EQ(console.text(), "CaptureClient->GetBuffer 0 ########### CNT 1\n"
                              "CaptureClient->GetBuffer 0 ########### CNT 2\n"
                              "CaptureClient->GetBuffer 0 ########### CNT 1\n");
    EXPECT_EQ(capture.framesCaptured(), 2);
    float got[4];
    ASSERT_EQ(source.m_fifo.GetCount(), 2);
    source.m_fifo.Read(got, 2);
    EXPECT_EQ(got[0], -1.0f);
    EXPECT_EQ(got[1], 0.5f);
    EXPECT_EQ(got[2], 0.0f);
    EXPECT_EQ(got[3], 32767.0f / 32768.0f);
}

TEST(CaptureThread, AFullQueueRefusesTheNewestFrames) {
    ConsoleCapture console;
    CAudioStreamInputInterface_WASAPI source;
    source.m_fifo.Allocate(5, 1);
    CWASAPICapture capture(TestEndpoint("x", "x", "x"), 48000, 1, 16, &source);
    const int16_t a[4] = {1, 2, 3, 4};
    const int16_t b[4] = {5, 6, 7, 8};
    capture.processPacket(a, 4);
    capture.processPacket(b, 4);
    ASSERT_EQ(source.m_fifo.GetCount(), 5);
    float got[5];
    source.m_fifo.Read(got, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(got[i], static_cast<float>(i + 1) / 32768.0f);
}

TEST(CaptureThread, APacketLargerThanTheConversionBufferIsConvertedInPieces) {
    ConsoleCapture console;
    CAudioStreamInputInterface_WASAPI source;
    const int frames = CWASAPICapture::kConversionSamples / 2 + 1000;
    source.m_fifo.Allocate(frames, 2);
    CWASAPICapture capture(TestEndpoint("x", "x", "x"), 48000, 2, 16, &source);
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(i % 1000);
    capture.processPacket(samples.data(), frames);
    ASSERT_EQ(source.m_fifo.GetCount(), frames);
    std::vector<float> got(samples.size());
    source.m_fifo.Read(got.data(), frames);
    for (size_t i = 0; i < samples.size(); i += 997)
        ASSERT_EQ(got[i], samples[i] / 32768.0f) << i;
}

TEST(CaptureThread, AFailedPacketEndsTheProcessWithAFailure) {
    ConsoleCapture console;
    int code = -1;
    auto old = CWASAPICapture::s_onFatal;
    CWASAPICapture::s_onFatal = [&](int c) { code = c; };
    CAudioStreamInputInterface_WASAPI source;
    source.m_bHasEndpoint = true;
    source.m_endpoint = TestEndpoint("Captorel Failing Loop", "x", "x");
    source.m_fifo.Allocate(1000, 2);
    ASSERT_EQ(source.open(), 1);
    QvxLoopbackBus::ForDevice("Captorel Failing Loop")->setFailed(true);
    source.start();
    for (int i = 0; i < 200 && code < 0; ++i)
        Sleep(5);
    source.stop();
    QvxLoopbackBus::ForDevice("Captorel Failing Loop")->setFailed(false);
    CWASAPICapture::s_onFatal = old;
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(console.contains("CaptureClient->GetBuffer failed\n"));
}
