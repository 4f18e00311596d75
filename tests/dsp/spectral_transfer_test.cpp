#include "dsp/spectral_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/fft.h"

namespace {

void Fill(CSampleBuffer& b, const std::vector<float>& samples) {
    ASSERT_EQ(b.Reserve(int(samples.size())), 0);
    std::copy(samples.begin(), samples.end(), b.m_samples);
}

TEST(SpectralTransfer, ConstructionLeavesAnEmptyBufferAndTheDefaultFftLength) {
    CSpectralTransfer t;
    EXPECT_EQ(t.m_sampleRate, 0.0);
    EXPECT_EQ(t.m_timeWindow, 0.0);
    EXPECT_EQ(t.m_fftSize, 131072);
    EXPECT_EQ(t.m_samples, nullptr);
    EXPECT_EQ(t.m_count, 0);
    EXPECT_TRUE(t.IsKindOf(RUNTIME_CLASS(CSampleBuffer)));
}

TEST(SpectralTransfer, TakesTheFirstFftSizeSamples) {
    std::vector<float> in(10000);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float(std::sin(0.01 * double(i) * double(i % 7)));
    CSpectralTransfer t;
    Fill(t, in);
    t.m_fftSize = 1024;
    ASSERT_EQ(t.compute(), 1);
    std::vector<float> ref(in.begin(), in.begin() + 1024);
    FFTPowerSpectrum(ref.data(), 1024);
    ASSERT_EQ(t.m_power.size(), 512u);
    for (int k = 0; k < 512; ++k)
        EXPECT_EQ(t.m_power[size_t(k)], ref[size_t(k)]) << k;
}

TEST(SpectralTransfer, TimeWindowZeroPads) {
    std::vector<float> ones(10000, 1.0f);
    CSpectralTransfer t;
    t.m_sampleRate = 48000;
    Fill(t, ones);
    t.m_fftSize = 4096;
    t.m_timeWindow = 0.01; // 480 samples, then 3616 zeros
    ASSERT_EQ(t.compute(), 1);
    EXPECT_NEAR(t.m_power[0], (480.0 / 4096) * (480.0 / 4096), 1e-7);
    // a short input is padded too
    t.m_timeWindow = 0;
    t.m_count = 100;
    t.compute();
    EXPECT_NEAR(t.m_power[0], (100.0 / 4096) * (100.0 / 4096), 1e-8);
}

TEST(SpectralTransfer, BandSums) {
    const int n = 8192;
    const double fs = 48000;
    std::vector<float> in(n);
    for (int i = 0; i < n; ++i)
        in[size_t(i)] = float(0.5 * std::sin(2 * M_PI * 170 * i / n));
    CSpectralTransfer t;
    t.m_sampleRate = fs;
    Fill(t, in);
    t.m_fftSize = n;
    t.compute();
    const int count = t.evaluate(3, 20, 20000);
    ASSERT_EQ(count, 29);
    ASSERT_EQ(t.m_bandSums.size(), 29u);
    // 170 bins of 5.86 Hz = 996 Hz: all of the sine's power 0.125 in the 1 kHz band
    for (int i = 0; i < count; ++i) {
        const double expect = std::fabs(t.m_bandCentres[size_t(i)] - 1000.0f) < 1 ? 0.125 : 0.0;
        EXPECT_NEAR(t.m_bandSums[size_t(i)], expect, 1e-5) << t.m_bandCentres[size_t(i)];
    }
    EXPECT_EQ(t.evaluate(3, 1000, 1100), 0);
    EXPECT_TRUE(t.m_bandSums.empty());
    EXPECT_TRUE(t.m_bandCentres.empty());
}

TEST(SpectralTransfer, RefusesASizeTheFftCannotTake) {
    std::vector<float> in(100, 1.0f);
    CSpectralTransfer t;
    Fill(t, in);
    t.m_fftSize = 1000;
    EXPECT_EQ(t.compute(), 0);
    EXPECT_TRUE(t.m_power.empty());
    EXPECT_EQ(t.evaluate(3, 20, 20000), 29);
    for (float s : t.m_bandSums)
        EXPECT_EQ(s, 0.0f);
}

} // namespace
