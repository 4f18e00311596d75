/*
 * Exercises the runner that collects the samples of several channels in a buffer and, each time it
 * is full, lets one thread per channel feed that channel's analyser in pieces. Samples short of a
 * full buffer stay behind and are not analysed by close, so the expected totals are whole
 * multiples of the buffer length. The cases cover cutting, long calls, slow analysers, a failed
 * open and equality with direct analysis.
 */
#include "logging/terzanalyzer_multithread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "logging/terzanalyzer.h"
#include "platform/system/clock.h"
#include "platform/system/threads.h"
#include "tests/support/bare_channel_analyser.h"

namespace {

// Records the pieces it is handed (each instance is used by one channel thread at a time).
class RecordingAnalyser : public CBareChannelAnalyser {
public:
    // Runs on a channel thread. The vectors have no lock, so the tests read their contents after
    // close has ended the threads; done is atomic because one test reads it while the runner is
    // still open.
    void process(float* samples, int count) override {
        // The sleep comes before anything is recorded, so a caller that did not wait would see
        // done lag behind.
        if (delayMs > 0)
            Sleep(static_cast<DWORD>(delayMs));
        pieces.push_back(count);
        received.insert(received.end(), samples, samples + count);
        done.store(static_cast<int>(received.size()));
    }
    int delayMs = 0;
    std::vector<int> pieces;
    std::vector<float> received;
    std::atomic<int> done{0};
};

// Consecutive values differ by 1, so a lost, repeated or swapped sample shows at its index; the
// offset tells the channels apart.
std::vector<float> Ramp(int n, float offset) {
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t>(i)] = offset + static_cast<float>(i);
    return x;
}

} // namespace

TEST(TerzanalyzerMultithread, HandOverIsCutIntoPiecesOf512) {
    RecordingAnalyser fakes[2];
    CEngineChannelAnalyser* list[2] = {&fakes[0], &fakes[1]};
    CTerzanalyzerMultithread runner;
    ASSERT_EQ(runner.open(2, 48000.0, list, 0, 0), 0);
    // The default hand-over time is 0.1 s: 48000 x 0.1 = 4800 samples.
    EXPECT_EQ(runner.bufferSamples, 4800);
    EXPECT_EQ(runner.channelRecords[0].state.load() >= 1, true);
    EXPECT_EQ(runner.runEvents[2], nullptr); // channels beyond the count get no events and no threads
    EXPECT_EQ(runner.threads[2], nullptr);
    std::vector<float> a = Ramp(1000, 0.0f), b = Ramp(1000, 0.5f);
    float* channels[2] = {a.data(), b.data()};
    runner.processMultiThread(channels, 1000); // collects only
    EXPECT_EQ(runner.fill, 1000);
    EXPECT_TRUE(fakes[0].pieces.empty());
    for (int i = 0; i < 4; ++i)
        runner.processMultiThread(channels, 1000);
    runner.processMultiThread(channels, 0);
    // Five calls bring 5000 samples; 4800 went out and 200 wait in the buffer. The call with a
    // count of 0 changes nothing.
    EXPECT_EQ(runner.fill, 200);
    EXPECT_EQ(runner.close(), 0);
    EXPECT_EQ(runner.channelRecords[0].state.load(), 3);
    // 9 x 512 = 4608, and the last piece holds the remaining 192 of the 4800.
    const std::vector<int> expected = {512, 512, 512, 512, 512, 512, 512, 512, 512, 192};
    for (const RecordingAnalyser& f : fakes)
        EXPECT_EQ(f.pieces, expected);
    ASSERT_EQ(fakes[1].received.size(), 4800u);
    EXPECT_EQ(fakes[1].received[0], 0.5f);
    // Index 1999 is the last sample of the second call, 0.5 + 999; index 4799 is sample 799 of the
    // fifth, where the hand-over cut that call.
    EXPECT_EQ(fakes[1].received[1999], 999.5f);
    EXPECT_EQ(fakes[1].received[4799], 799.5f);
    EXPECT_EQ(runner.expiredWaits(), 0);
}

TEST(TerzanalyzerMultithread, ALongBlockTriggersSeveralHandOvers) {
    RecordingAnalyser fake;
    CEngineChannelAnalyser* list[1] = {&fake};
    CTerzanalyzerMultithread runner;
    runner.handOverSeconds = 0.01;
    ASSERT_EQ(runner.open(1, 10000.0, list, 0, 0), 0);
    ASSERT_EQ(runner.bufferSamples, 100);
    std::vector<float> x = Ramp(350, 0.0f);
    float* channels[1] = {x.data()};
    runner.processMultiThread(channels, 350);
    // 350 samples fill the buffer of 100 three times within one call and leave 50, which close
    // drops.
    EXPECT_EQ(runner.fill, 50);
    runner.close();
    ASSERT_EQ(fake.received.size(), 300u);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(fake.received[static_cast<size_t>(i)], static_cast<float>(i));
}

TEST(TerzanalyzerMultithread, ABusyChannelIsWaitedForBeforeTheBufferIsReused) {
    RecordingAnalyser fake;
    fake.delayMs = 60;
    CEngineChannelAnalyser* list[1] = {&fake};
    CTerzanalyzerMultithread runner;
    // Each hand-over is one piece that takes 60 ms, while a single wait gives up after 20 ms, so
    // the runner has to wait repeatedly instead of overwriting samples still in use.
    runner.handOverWaitMs = 20;
    runner.handOverSeconds = 0.01;
    runner.chunkSamples = 100;
    ASSERT_EQ(runner.open(1, 10000.0, list, 0, 0), 0);
    std::vector<float> x = Ramp(200, 0.0f);
    float* channels[1] = {x.data()};
    runner.processMultiThread(channels, 200);
    // Both hand-overs were analysed whole, each after waits that expired.
    EXPECT_EQ(fake.done.load(), 200);
    EXPECT_GE(runner.expiredWaits(), 2);
    runner.close();
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(fake.received[static_cast<size_t>(i)], static_cast<float>(i));
}

TEST(TerzanalyzerMultithread, AFailedOpenIsReleasedAndNeverFed) {
    RecordingAnalyser fakes[3];
    CEngineChannelAnalyser* list[3] = {&fakes[0], &fakes[1], &fakes[2]};
    CTerzanalyzerMultithread runner;
    // The switch is global to the process, so it is turned back right after open, before an
    // assertion could leave the test.
    QvxSetThreadCreationFailsForTest(true);
    const int rc = runner.open(3, 1000.0, list, 0, 0);
    QvxSetThreadCreationFailsForTest(false);
    EXPECT_EQ(rc, -1);
    EXPECT_FALSE(runner.isOpen());
    EXPECT_NE(runner.runEvents[2], nullptr); // the events were made before the threads failed
    std::vector<float> x(500, 1.0f);
    float* channels[3] = {x.data(), x.data(), x.data()};
    runner.processMultiThread(channels, 500);
    EXPECT_EQ(runner.fill, 0);
    // close must also work after a failed open, since the events exist by then; it releases them
    // and clears every handle, which lets the same runner open again.
    EXPECT_EQ(runner.close(), 0);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(runner.runEvents[c], nullptr);
        EXPECT_EQ(runner.readyEvents[c], nullptr);
        EXPECT_EQ(runner.threads[c], nullptr);
        EXPECT_TRUE(fakes[c].pieces.empty());
    }
    EXPECT_EQ(runner.buffer, nullptr);
    // The runner opens again afterwards.
    EXPECT_EQ(runner.open(3, 1000.0, list, 0, 0), 0);
    // At 1000 Hz the buffer holds 100 samples, so this one call is exactly one hand-over.
    runner.processMultiThread(channels, 100);
    runner.close();
    EXPECT_EQ(fakes[2].received.size(), 100u);
}

// 64 channels through the runner give the same meters as 64 analysers fed directly in the runner's
// pieces, bit for bit.
TEST(TerzanalyzerMultithread, SixtyFourChannelsMatchDirectAnalysisBitForBit) {
    constexpr int kChannels = 64;
    constexpr double kRate = 8000.0;
    std::vector<std::unique_ptr<CTerzanalyzer>> threaded, direct;
    CEngineChannelAnalyser* list[kChannels];
    for (int c = 0; c < kChannels; ++c) {
        for (auto* v : {&threaded, &direct}) {
            v->push_back(std::make_unique<CTerzanalyzer>());
            CTerzanalyzer& a = *v->back();
            a.sampleRate = kRate;
            a.frequencyLow = 500.0;
            a.init(0);
        }
        list[c] = threaded.back().get();
    }
    CTerzanalyzerMultithread runner;
    ASSERT_EQ(runner.open(kChannels, kRate, list, 0, 0), 0);
    const int total = 2000;
    std::vector<std::vector<float>> signal(kChannels, std::vector<float>(total));
    for (int c = 0; c < kChannels; ++c)
        for (int i = 0; i < total; ++i)
            signal[static_cast<size_t>(c)][static_cast<size_t>(i)] =
                static_cast<float>(std::sin(0.01 * (c + 1) * i) * (0.1 + 0.01 * c));
    float* channels[kChannels];
    // Calls of 700, 700 and 600 samples do not line up with the buffer of 800; the 400 samples
    // after the second hand-over are never analysed.
    for (int p = 0; p < total; p += 700) {
        const int n = std::min(700, total - p);
        for (int c = 0; c < kChannels; ++c)
            channels[c] = signal[static_cast<size_t>(c)].data() + p;
        runner.processMultiThread(channels, n);
    }
    runner.close();
    // Two whole hand-overs of 800 samples went out, each in pieces of 512 and 288.
    ASSERT_EQ(runner.bufferSamples, 0); // released by close
    for (int c = 0; c < kChannels; ++c) {
        std::vector<float> x = signal[static_cast<size_t>(c)];
        // The direct analysers get the same cuts as the threaded ones, which keeps the order of
        // the rounding equal and allows an exact comparison.
        for (int h = 0; h < 2; ++h)
            for (int p = 0; p < 800; p += 512)
                direct[static_cast<size_t>(c)]->process(x.data() + h * 800 + p, std::min(512, 800 - p));
    }
    for (int c = 0; c < kChannels; ++c) {
        CTerzanalyzer& t = *threaded[static_cast<size_t>(c)];
        CTerzanalyzer& d = *direct[static_cast<size_t>(c)];
        ASSERT_EQ(t.widebandMeters[0]->samplesTotal, 1600);
        for (int w = 0; w < t.widebandCount; ++w)
            for (int code = 1; code <= 13; ++code)
                ASSERT_EQ(t.widebandMeters[w]->getValue(code), d.widebandMeters[w]->getValue(code))
                    << c << " " << w;
        ASSERT_GT(t.bandCount, 0);
        for (int b = 0; b < t.bandCount; ++b)
            for (int code = 1; code <= 13; ++code)
                ASSERT_EQ(t.bandMeters[b]->getValue(code), d.bandMeters[b]->getValue(code)) << c << " " << b;
    }
}
