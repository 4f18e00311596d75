#include "dsp/files/file_spectrum_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/float_matrix.h"
#include "dsp/fft.h"
#include "tests/dsp/files/wave_files.h"
#include "tests/support/temp_dir.h"

namespace {

CAnalysisBlock_settings Settings(int N, double overlap, int averaging = 0) {
    CAnalysisBlock_settings s;
    s.m_nFFTLength = N;
    s.m_dOverlap = overlap;
    s.m_nAveraging = averaging;
    return s; // rectangular window, weighting Z, no smoothing
}

std::vector<float> Noise(int n, unsigned seed) {
    std::vector<float> x(static_cast<size_t>(n));
    for (float& v : x) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>((seed >> 8) / 16777216.0 - 0.5);
    }
    return x;
}

// The power spectrum of N samples from start (zeros past the end).
std::vector<float> Power(const std::vector<float>& x, size_t start, int N) {
    std::vector<float> b(static_cast<size_t>(N), 0.0f);
    for (size_t i = 0; i < b.size() && start + i < x.size(); i++)
        b[i] = x[start + i];
    FFTPowerPhaseSpectrum(b.data(), N);
    b.resize(static_cast<size_t>(N / 2));
    return b;
}

TEST(FileSpectrum, FullScaleSineOnABinReadsMinus3dB) {
    TempDir dir;
    const double rate = 48000;
    const int N = 1024;
    WriteWave(dir.file("sine.wav"), Tone(100 * rate / N, rate, 8 * N, 1.0), 1, rate);
    CFloatMatrix m;
    ASSERT_EQ(AnalyseFileSpectrum(Settings(N, 0), dir.file("sine.wav").c_str(), m, 1.0), 0);
    ASSERT_EQ(m.GetColumns(), N / 2);
    EXPECT_NEAR(m.Get(100, 0), -3.0103, 0.001);
    EXPECT_LT(m.Get(90, 0), -100);
    EXPECT_FLOAT_EQ(m.GetX(100), static_cast<float>(100 * rate / N));
    EXPECT_FLOAT_EQ(m.GetX(1), static_cast<float>(rate / N));
}

TEST(FileSpectrum, HalfOverlapReadsNFirstAndHalfNEachLaterBlock) {
    TempDir dir;
    const int N = 1024, frames = 5000;
    const std::vector<float> x = Noise(frames, 7);
    WriteWave(dir.file("noise.wav"), x, 1, 8000);
    for (int averaging : {0, 1}) {
        CFloatMatrix m;
        ASSERT_EQ(AnalyseFileSpectrum(Settings(N, 0.5, averaging), dir.file("noise.wav").c_str(), m, 1.0), 0);
        const int K = frames / 512; // 9 blocks, the last one running past the end
        std::vector<double> want(N / 2, 0.0);
        for (int k = 0; k < K; k++) {
            const std::vector<float> p = Power(x, static_cast<size_t>(k) * 512, N);
            for (int i = 0; i < N / 2; i++)
                want[i] = averaging ? std::max(want[i], static_cast<double>(p[i])) : want[i] + p[i] / K;
        }
        for (int i = 1; i < N / 2; i += 17)
            EXPECT_NEAR(m.Get(i, 0), 10 * std::log10(want[i]), 1e-3) << averaging << " bin " << i;
    }
}

TEST(FileSpectrum, OnlyTheFirstChannelCountsAndItsScaleReplacesTheCalibration) {
    TempDir dir;
    const int N = 256;
    const std::vector<float> a = Tone(8 * 8000.0 / N, 8000, 4 * N, 0.5),
                             b = Tone(40 * 8000.0 / N, 8000, 4 * N, 0.5);
    std::vector<float> both;
    for (size_t i = 0; i < a.size(); i++) {
        both.push_back(a[i]);
        both.push_back(b[i]);
    }
    WriteWave(dir.file("two.wav"), both, 2, 8000);
    CFloatMatrix m;
    ASSERT_EQ(AnalyseFileSpectrum(Settings(N, 0), dir.file("two.wav").c_str(), m, 2.0), 0);
    EXPECT_NEAR(m.Get(8, 0), 10 * std::log10(0.5 * 0.5 / 2 * 4), 0.001) << "calibration 2";
    EXPECT_LT(m.Get(40, 0), -100) << "the second channel's tone";

    WriteWave(dir.file("scaled.wav"), a, 1, 8000, true, 0.25); // stored at a quarter, scale 4 back
    ASSERT_EQ(AnalyseFileSpectrum(Settings(N, 0), dir.file("scaled.wav").c_str(), m, 10.0), 0);
    EXPECT_NEAR(m.Get(8, 0), 10 * std::log10(0.5 * 0.5 / 2), 0.001);
}

TEST(FileSpectrum, ShortFileGivesMinusInfinityAndBadInputIsRefused) {
    TempDir dir;
    WriteWave(dir.file("short.wav"), Noise(511, 3), 1, 8000);
    CFloatMatrix m;
    ASSERT_EQ(AnalyseFileSpectrum(Settings(1024, 0.5), dir.file("short.wav").c_str(), m, 1.0), 0);
    ASSERT_EQ(m.GetColumns(), 512);
    for (int i = 0; i < 512; i++)
        EXPECT_TRUE(std::isinf(m.Get(i, 0)) && m.Get(i, 0) < 0) << i;
    EXPECT_EQ(AnalyseFileSpectrum(Settings(1024, 0), dir.file("missing.wav").c_str(), m, 1.0), -1);
    EXPECT_EQ(AnalyseFileSpectrum(Settings(1000, 0), dir.file("short.wav").c_str(), m, 1.0), -1);
    // overlap beyond the block is held at N - 1: one new sample per block
    ASSERT_EQ(AnalyseFileSpectrum(Settings(256, 7.0), dir.file("short.wav").c_str(), m, 1.0), 0);
    EXPECT_TRUE(std::isfinite(m.Get(3, 0)));
    CFileSpectrumAnalysis a;
    EXPECT_EQ(a.m_settings.m_nFFTLength, 1024);
    EXPECT_EQ(a.m_settings.m_nSmoothingBandsPerOctave, -1);
}

} // namespace
