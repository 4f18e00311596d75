#include "dsp/block_framer.h"
#include "dsp/fft_averager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Recorder {
    std::vector<float> firsts;
    static void Take(CBlockFramer* f, void* ctx) { static_cast<Recorder*>(ctx)->firsts.push_back(f->block()[0]); }
};

std::vector<float> Emitted(int L, int S, const std::vector<int>& runs) {
    Recorder rec;
    CBlockFramer f;
    f.m_nLength = L;
    f.m_nHop = S;
    f.m_pCallback = &Recorder::Take;
    f.m_pContext = &rec;
    f.prepare();
    float next = 0;
    for (int run : runs) {
        std::vector<float> v;
        for (int i = 0; i < run; ++i)
            v.push_back(next++);
        f.feed(v.data(), run);
    }
    return rec.firsts;
}

} // namespace

TEST(BlockFramer, BlockStartsForOverlapEqualAndSkippingHops) {
    struct Case {
        int L, S;
        std::vector<int> runs;
        std::vector<float> starts;
    };
    const Case cases[] = {
        {8, 4, {5, 7, 9}, {0, 4, 8, 12}},     // overlap: the last L - S samples stay in the ring
        {8, 8, {7, 1}, {}},                   // a full ring is handed over only when more arrives
        {8, 8, {7, 1, 8}, {0}},               // ... and then its own 8 samples wait in the ring
        {4, 8, {30}, {0, 8, 16, 24}},         // hop longer than the block: 4 samples skipped between
        {4, 8, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 8}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Emitted(c.L, c.S, c.runs), c.starts) << "L=" << c.L << " S=" << c.S;
}

TEST(FFTaverager, AverageOfEqualBlocksEqualsOneBlockOnEveryChannel) {
    const int N = 256;
    CFFTaverager avg;
    avg.m_settings.m_nFFTLength = N;
    avg.m_settings.m_nWindow = 3;
    avg.m_nChannels = 2;
    avg.init();
    std::vector<float> out(2 * N, -1.0f);
    avg.getAverage(out.data()); // no block yet: zeros, never a division by zero
    for (float v : out)
        EXPECT_EQ(v, 0.0f);

    // Channel 0 a sine on bin 16, channel 1 one on bin 40 at half the amplitude; three blocks each.
    std::vector<float> frames(2 * N * 4);
    for (int i = 0; i < N * 4; ++i) {
        frames[2 * i] = std::sin(2 * M_PI * 16 * i / N);
        frames[2 * i + 1] = 0.5f * std::sin(2 * M_PI * 40 * i / N);
    }
    avg.process(frames.data(), N * 4);
    EXPECT_EQ(avg.m_framers[0].m_nBlocks, 3);
    EXPECT_EQ(avg.m_framers[1].m_nBlocks, 3);
    avg.getAverage(out.data());

    CFFTaverager one;
    one.m_settings.m_nFFTLength = N;
    one.m_settings.m_nWindow = 3;
    one.init();
    std::vector<float> mono(N * 2);
    for (int i = 0; i < N * 2; ++i)
        mono[i] = std::sin(2 * M_PI * 16 * i / N);
    one.process(mono.data(), N * 2);
    std::vector<float> ref(N);
    one.getAverage(ref.data());
    for (int k = 0; k < N / 2; ++k)
        EXPECT_NEAR(out[k], ref[k], 1e-6f) << k;
    EXPECT_GT(out[N + 40], 10 * out[N + 16]); // the second channel was framed too
    EXPECT_EQ(out[N - 1], 0.0f);
}
