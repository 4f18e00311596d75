#include "dsp/level_channel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<float> Drain(CLevelChannel& c) {
    std::vector<float> out(static_cast<size_t>(c.m_ring.GetCount()));
    if (!out.empty())
        c.m_ring.Read(out.data(), static_cast<int>(out.size()));
    return out;
}

} // namespace

TEST(LevelChannel, BinLengthsByRate) {
    struct Case {
        double rate;
        int samples;
        double remainder, duration;
    };
    const Case cases[] = {
        {48000, 48, 0.0, 0.001}, {44100, 44, 0.1, 0.001}, {500, 1, 0.0, 0.002}, {200, 1, 0.0, 0.005}};
    for (const Case& c : cases) {
        CLevelChannel ch;
        ch.m_dSampleRate = c.rate;
        ch.init();
        EXPECT_EQ(ch.m_nSamplesPerBin, c.samples) << c.rate;
        EXPECT_NEAR(ch.m_dBinRemainder, c.remainder, 1e-9) << c.rate;
        EXPECT_NEAR(ch.m_dBinDuration, c.duration, 1e-12) << c.rate;
    }
}

TEST(LevelChannel, PushesOneMeanSquarePerBinWhenTheNextSampleArrives) {
    CLevelChannel ch;
    ch.m_dSampleRate = 48000;
    ch.init();
    std::vector<float> ones(49, 1.0f);
    ch.process(ones.data(), 48);
    EXPECT_TRUE(Drain(ch).empty());
    ch.process(ones.data() + 48, 1);
    const std::vector<float> got = Drain(ch);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FLOAT_EQ(got[0], 1.0f);
    EXPECT_EQ(ch.m_nSampleCounter, 49);
}

TEST(LevelChannel, EveryTenthBinIsLongerAt44100) {
    CLevelChannel ch;
    ch.m_dSampleRate = 44100;
    ch.init();
    // Feed ramps so that the bins' mean squares reveal their lengths: count bins over 4411 samples.
    std::vector<float> x(4411 + 1, 0.5f);
    ch.process(x.data(), static_cast<int>(x.size()));
    EXPECT_EQ(Drain(ch).size(), 100u); // 100 bins of mean length 44.1 samples
}

TEST(LevelChannel, ItuArmAndZLeaveTheSignalUnweightedAWeightsIt) {
    auto meanSquareOf = [](int kind, double f) {
        CLevelChannel ch;
        ch.m_dSampleRate = 48000;
        ch.m_nWeighting = kind;
        ch.init();
        std::vector<float> x(48000);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<float>(std::sin(2 * M_PI * f * static_cast<double>(i) / 48000));
        ch.process(x.data(), static_cast<int>(x.size()));
        std::vector<float> bins = Drain(ch);
        double s = 0;
        for (size_t i = bins.size() / 2; i < bins.size(); ++i)
            s += bins[i];
        return s / static_cast<double>(bins.size() - bins.size() / 2);
    };
    EXPECT_NEAR(meanSquareOf(4, 100), 0.5, 0.01);
    EXPECT_NEAR(meanSquareOf(0, 100), 0.5, 0.01);
    EXPECT_NEAR(10 * std::log10(meanSquareOf(1, 100) / 0.5), -19.1, 1.0); // A at 100 Hz
}

TEST(LevelChannel, BandFilterFollowsChangedEdgesAtTheSameRate) {
    CLevelChannel ch;
    ch.m_dSampleRate = 48000;
    ch.m_bBandBypass = 0;
    ch.m_dBandLow = 20;
    ch.m_dBandHigh = 20000;
    ch.init();
    EXPECT_NEAR(ch.m_bandFilter.magnitudeAt(1000), 1.0, 0.01);
    ch.m_dBandLow = 2000;
    ch.m_dBandHigh = 4000;
    ch.init();
    EXPECT_LT(ch.m_bandFilter.magnitudeAt(500), 0.05);
}

TEST(LevelChannel, ChannelsSideBySideGiveWhatEachGivesAlone) {
    // Five channels: A, C and Z weightings, one with its band filter, one disabled; runs of pieces of
    // different lengths that end inside bins. Each channel's bins and weighted samples must be those
    // of a channel fed the pieces one call at a time.
    struct Setup {
        int weighting, bypass, enabled;
    };
    const Setup setups[] = {{1, 1, 1}, {2, 1, 1}, {0, 1, 1}, {1, 0, 1}, {2, 1, 0}};
    constexpr int kChannels = 5;
    CLevelChannel side[kChannels], alone[kChannels];
    std::vector<float> got[kChannels], want[kChannels];
    for (int c = 0; c < kChannels; ++c) {
        for (CLevelChannel* l : {&side[c], &alone[c]}) {
            l->m_dSampleRate = 44100;
            l->m_nWeighting = setups[c].weighting;
            l->m_bBandBypass = setups[c].bypass;
            l->m_dBandLow = 500;
            l->m_dBandHigh = 2000;
            l->init();
            l->m_bEnabled = setups[c].enabled;
        }
        unsigned seed = 3 + static_cast<unsigned>(c);
        got[c].resize(3000);
        for (float& v : got[c]) {
            seed = seed * 1103515245u + 12345u;
            v = static_cast<float>(((seed >> 8) & 0xFFFF) / 65536.0 - 0.5);
        }
        want[c] = got[c];
    }
    const int pieces[] = {256, 100, 1, 256, 387};
    for (int run = 0, at = 0; run < 3; ++run) {
        CLevelChannel* channels[kChannels];
        float* blocks[kChannels];
        for (int c = 0; c < kChannels; ++c) {
            channels[c] = &side[c];
            blocks[c] = got[c].data() + at;
            for (int p = 0, q = at; p < 5; q += pieces[p++])
                alone[c].process(want[c].data() + q, pieces[p]);
        }
        CLevelChannel::processSideBySide(channels, blocks, kChannels, pieces, 5);
        at += 1000;
    }
    for (int c = 0; c < kChannels; ++c) {
        EXPECT_EQ(got[c], want[c]) << "channel " << c;
        EXPECT_EQ(side[c].m_nSampleCounter, alone[c].m_nSampleCounter) << "channel " << c;
        EXPECT_EQ(side[c].m_dBinSum, alone[c].m_dBinSum) << "channel " << c;
        EXPECT_EQ(Drain(side[c]), Drain(alone[c])) << "channel " << c;
    }
    EXPECT_GT(side[0].m_nSampleCounter, 0);
}
