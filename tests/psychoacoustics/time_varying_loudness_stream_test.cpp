#include "psychoacoustics/time_varying_loudness_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "psychoacoustics/first_order_smoother.h"
#include "psychoacoustics/interpolating_smoother.h"
#include "psychoacoustics/stream_filter_bank.h"
#include "psychoacoustics/temporal_weighting.h"
#include "psychoacoustics/time_varying_loudness_block.h"
#include "tests/psychoacoustics/signals.h"

namespace {

// 0.1 s of silence, 0.5 s of a 1 kHz tone at 60 dB, then silence, 1 s in all.
std::vector<float> Burst() {
    std::vector<float> x(4800, 0.0f);
    const std::vector<float> tone = Sine(1000, 60, 0.5);
    x.insert(x.end(), tone.begin(), tone.end());
    x.resize(48000, 0.0f);
    return x;
}

TEST(TimeVaryingLoudnessStream, BlocksGiveTheBlockAnalysersSeriesOneValueLater) {
    const std::vector<float> x = Burst();
    CTimeVaryingLoudnessBlock block;
    ASSERT_EQ(block.ProcessBlock(x.data(), int(x.size())), 2000);

    CTimeVaryingLoudnessStream stream;
    ASSERT_EQ(stream.ReserveTotal(48000), 0);
    for (int b = 0; b < 10; ++b)
        ASSERT_EQ(stream.ProcessStreamBlock(x.data() + b * 4800, 4800), 200);
    ASSERT_EQ(stream.GetCount(), 2000);
    // One value of lag from the nonlinear decay and one from the temporal weighting.
    const float* s = stream.GetLoudness();
    for (int m = 0; m + 2 < 2000; ++m)
        ASSERT_NEAR(s[m + 2], block.m_loudness[m], std::max(1e-4, 1e-4 * block.m_loudness[m])) << m;
    // The pattern only passes the decay.
    for (int k : {50, 85, 120})
        for (int m = 0; m + 1 < 2000; m += 7)
            ASSERT_NEAR(stream.m_accPattern[k][m + 1], block.m_pattern[k][m],
                        1e-4 + 1e-4 * block.m_pattern[k][m]);
    // The band levels have no lag.
    for (int m = 0; m < 2000; m += 13)
        ASSERT_EQ(stream.m_accBandLevels[16][m], block.m_bandLevels[16][m]);
}

TEST(TimeVaryingLoudnessStream, BlockLimits) {
    const std::vector<float> x(70000, 0.001f);
    CTimeVaryingLoudnessStream stream;
    // Nothing reserved: nothing appended.
    EXPECT_EQ(stream.ProcessStreamBlock(x.data(), 4800), -1);
    EXPECT_EQ(stream.GetCount(), 0);
    ASSERT_EQ(stream.ReserveTotal(10000), 0); // 458 values
    EXPECT_EQ(stream.ProcessStreamBlock(x.data(), 65537), -1);
    EXPECT_EQ(stream.ProcessStreamBlock(x.data(), 1000), 41);
    EXPECT_EQ(stream.ProcessStreamBlock(x.data(), 9600), 400);
    EXPECT_EQ(stream.GetCount(), 441);
    // 24 more values would pass the reserved 458.
    EXPECT_EQ(stream.ProcessStreamBlock(x.data(), 576), -1);
    EXPECT_EQ(stream.GetCount(), 441);
    EXPECT_EQ(stream.ProcessStreamBlock(x.data(), 408), 17);
    EXPECT_EQ(stream.GetCount(), 458);
}

TEST(TimeVaryingLoudnessStream, RefusesAnotherInputRate) {
    CTimeVaryingLoudnessStream stream;
    stream.m_inputRate = 44100;
    EXPECT_EQ(stream.Init(), -5);
    ASSERT_EQ(stream.ReserveTotal(44100), 0);
    const std::vector<float> x(4410, 0.01f);
    EXPECT_EQ(stream.ProcessStreamBlock(x.data(), 4410), -5);
    EXPECT_EQ(stream.GetCount(), 0);
}

TEST(TimeVaryingLoudnessStream, StationaryBlocksGiveOneValueEach) {
    CTimeVaryingLoudnessStream stream;
    stream.m_timeVarying = 0;
    ASSERT_EQ(stream.Init(), 0);
    ASSERT_EQ(stream.ReserveTotal(96000), 0);
    const std::vector<float> x = Sine(1000, 40, 1.0);
    EXPECT_EQ(stream.ProcessStreamBlock(x.data(), 48000), 1);
    EXPECT_EQ(stream.ProcessStreamBlock(x.data(), 48000), 1);
    EXPECT_EQ(stream.GetCount(), 2);
    EXPECT_NEAR(stream.GetLoudness()[1], 1.0, 0.05);
    EXPECT_EQ(stream.ProcessStreamBlock(x.data(), 0), -4);
}

TEST(StreamFilterBank, ConsecutiveBlocksAreSeamless) {
    const std::vector<float> x = Noise(70, 4800, 3);
    CStreamFilterBank whole, split;
    ASSERT_EQ(whole.Setup(65536), 0);
    ASSERT_EQ(split.Setup(65536), 0);
    ASSERT_EQ(whole.Process(x.data(), 4800), 0);
    ASSERT_EQ(split.Process(x.data(), 2400), 0);
    for (int b = 0; b < 28; ++b)
        for (int m = 0; m < 100; ++m)
            ASSERT_EQ(split.m_bandLevels[b][m], whole.m_bandLevels[b][m]);
    ASSERT_EQ(split.Process(x.data() + 2400, 2400), 0);
    for (int b = 0; b < 28; ++b)
        for (int m = 0; m < 100; ++m)
            ASSERT_EQ(split.m_bandLevels[b][m], whole.m_bandLevels[b][m + 100]) << b << " " << m;
}

TEST(StreamFilterBank, RefusesMoreThanItsCapacity) {
    CStreamFilterBank bank;
    const std::vector<float> x(1000, 1.0f);
    EXPECT_EQ(bank.Process(x.data(), 10), -1); // not set up: no room at all
    ASSERT_EQ(bank.Setup(480), 0);
    bank.m_bandLevels[5][0] = 42.0f;
    EXPECT_EQ(bank.Process(x.data(), 481), -1);
    EXPECT_EQ(bank.m_bandLevels[5][0], 42.0f);
    EXPECT_EQ(bank.Process(x.data(), 480), 0);
    // Stationary: the mean square of the block, an empty block refused.
    bank.m_timeVarying = 0;
    EXPECT_EQ(bank.Process(x.data(), 0), -4);
}

TEST(TemporalWeighting, RefusesMoreValuesThanItsCapacity) {
    CTemporalWeighting w;
    w.m_rate = 2000;
    ASSERT_EQ(w.Setup(100), 0);
    std::vector<float> v(101, 1.0f);
    EXPECT_EQ(w.Apply(v.data(), 101), -1);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(w.Apply(v.data(), 100), 0);
    EXPECT_EQ(v[0], 0.0f); // the first output of a run is 0
    EXPECT_GT(v[99], 0.5f);
}

TEST(InterpolatingSmoother, FactorOneIsAFirstOrderSmootherOneValueLate) {
    std::vector<float> x(50);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = float((i * 37) % 11);
    CInterpolatingSmoother a;
    a.m_tau = 0.01;
    a.m_rate = 1000;
    a.Init();
    CFirstOrderSmoother b;
    b.m_tau = 0.01;
    b.m_rate = 1000;
    b.Init();
    std::vector<float> ya(50), yb(50);
    a.Process(x.data(), ya.data(), 20);
    a.Process(x.data() + 20, ya.data() + 20, 30);
    b.Process(x.data(), yb.data(), 50);
    EXPECT_EQ(ya[0], 0.0f);
    for (int m = 1; m < 50; ++m)
        EXPECT_FLOAT_EQ(ya[size_t(m)], yb[size_t(m - 1)]) << m;
}

} // namespace
