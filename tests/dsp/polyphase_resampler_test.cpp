#include "dsp/polyphase_resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Runs a sine of f cycles per input sample through the resampler in blocks; returns all outputs.
std::vector<float> RunSine(CPolyphaseResampler& r, double f, int blocks, int blockLength) {
    std::vector<float> out;
    std::vector<float> in(static_cast<size_t>(blockLength));
    std::vector<float> buf(static_cast<size_t>(blockLength * r.m_ratio + 8));
    long pos = 0;
    for (int b = 0; b < blocks; ++b) {
        for (int i = 0; i < blockLength; ++i, ++pos)
            in[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(2 * M_PI * f * pos));
        const int n = r.push(in.data(), blockLength, buf.data());
        EXPECT_GE(n, 0);
        EXPECT_LE(n, static_cast<int>(buf.size()));
        out.insert(out.end(), buf.begin(), buf.begin() + n);
    }
    return out;
}

// Largest deviation from the sine recursion y[i] = 2 cos(w) y[i-1] - y[i-2]: a gap, a repeated or a
// stale sample anywhere shows up here.
double RecursionError(const std::vector<float>& y, double w, size_t from) {
    double worst = 0;
    for (size_t i = std::max<size_t>(from, 2); i < y.size(); ++i)
        worst = std::max(worst, std::fabs(y[i] - 2 * std::cos(w) * y[i - 1] + y[i - 2]));
    return worst;
}

} // namespace

TEST(PolyphaseResampler, RatioOneIsADelayScaledByTheKernelGain) {
    CPolyphaseResampler r;
    std::vector<float> in(3000), out(3100);
    for (int i = 0; i < 3000; ++i)
        in[static_cast<size_t>(i)] = static_cast<float>(std::sin(2 * M_PI * 0.01 * i));
    int total = 0;
    for (int b = 0; b < 3; ++b)
        total += r.push(in.data() + 1000 * b, 1000, out.data() + total);
    // The kernel holds back 16 input samples (its half length plus one) at the start.
    EXPECT_NEAR(total, 3000 - 16, 1);
    // Find the whole-sample delay and check the scale 1.00099.
    int best = -1;
    double bestErr = 1e9;
    for (int d = 0; d < 200; ++d) {
        double err = 0;
        for (int i = 500; i < 2500; ++i)
            err = std::max(err,
                           std::fabs(out[static_cast<size_t>(i)] - 1.00099 * in[static_cast<size_t>(i - d)]));
        if (err < bestErr) {
            bestErr = err;
            best = d;
        }
    }
    EXPECT_GE(best, 0);
    EXPECT_LT(bestErr, 2e-3);
}

TEST(PolyphaseResampler, RatioTwoAndHalfJoinBlocksWithoutGaps) {
    for (double ratio : {2.0, 0.5, 48000.0 / 44100.0, 44100.0 / 48000.0}) {
        CPolyphaseResampler r;
        r.m_ratio = ratio;
        const double f = 0.02; // cycles per input sample
        const std::vector<float> y = RunSine(r, f, 40, 1000);
        EXPECT_NEAR(static_cast<double>(y.size()), (40000 - 16) * ratio, 2.0) << ratio;
        EXPECT_LT(RecursionError(y, 2 * M_PI * f / ratio, static_cast<size_t>(200 * ratio)), 2e-3) << ratio;
    }
}

TEST(PolyphaseResampler, RatioTwoGivesAboutTwiceTheBlockPerCall) {
    CPolyphaseResampler r;
    r.m_ratio = 2.0;
    std::vector<float> in(1000, 0.1f), out(2100);
    r.push(in.data(), 1000, out.data());
    for (int b = 0; b < 5; ++b) {
        const int n = r.push(in.data(), 1000, out.data());
        EXPECT_NEAR(n, 2000, 1);
    }
}

TEST(PolyphaseResampler, DelayNearOneUsesTheLastPhase) {
    CPolyphaseResampler r;
    r.m_delay = 0.9999;
    std::vector<float> in(500, 1.0f), out(600);
    const int n = r.push(in.data(), 500, out.data());
    EXPECT_GT(n, 400);
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(std::isfinite(out[static_cast<size_t>(i)]));
    EXPECT_GE(r.m_delay, 0.0);
    EXPECT_LT(r.m_delay, 1.0);
}

TEST(PolyphaseResampler, OddEntriesAndLongBlocks) {
    CPolyphaseResampler r;
    std::vector<float> in(100000), out(210000);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 0.003 * static_cast<double>(i)));
    r.m_ratio = 2.0;
    const int n = r.push(in.data(), 100000, out.data()); // longer than the buffers
    EXPECT_NEAR(n, 200000, 64);
    std::vector<float> y(out.begin(), out.begin() + n);
    EXPECT_LT(RecursionError(y, 2 * M_PI * 0.003 / 2, 400), 1e-3);
    CPolyphaseResampler bad;
    bad.m_ratio = 0.0;
    EXPECT_EQ(bad.push(in.data(), 100, out.data()), 0);
    bad.m_ratio = 1.0;
    bad.m_delay = -0.25; // brought into [0, 1)
    EXPECT_GT(bad.push(in.data(), 100, out.data()), 0);
    EXPECT_GE(bad.m_delay, 0.0);
}
