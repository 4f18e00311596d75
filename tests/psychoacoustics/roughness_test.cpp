#include "psychoacoustics/roughness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// 1 kHz fully modulated at fm, the model's calibration signal (60 dB).
std::vector<float> Modulated(double fm, double gain = 1.0) {
    std::vector<float> x(8192);
    for (int n = 0; n < 8192; ++n)
        x[size_t(n)] = float(gain * 0.8 * (1.0 + std::sin(2 * M_PI * fm * n / 48000.0)) *
                             std::sin(2 * M_PI * 1000.0 * n / 48000.0));
    return x;
}

TEST(Roughness, CalibrationSignals) {
    CRoughness r; // runs the self-tests
    float v = -1;
    std::vector<float> x = Modulated(70);
    r.CalcRoughness(8192, x.data(), &v);
    // 1 asper defines the unit: 1 kHz at 60 dB fully modulated at 70 Hz.
    EXPECT_NEAR(v, 1.00106, 1e-3);
    EXPECT_NEAR(v, 1.0, 1e-3);
    x = Modulated(30);
    r.CalcRoughness(8192, x.data(), &v);
    EXPECT_NEAR(v, 0.440655, 0.440655 * 1e-3);
    // Through Process, in the callers' units.
    x = Modulated(70, 1.443375679281462 * 1000.0);
    r.Process(8192, x.data(), &v, 0);
    EXPECT_NEAR(v, 1.00106, 1e-3);
}

TEST(Roughness, SilenceAndUnmodulatedTone) {
    CRoughness r;
    std::vector<float> x(8192, 0.0f);
    float v = -1;
    r.CalcRoughness(8192, x.data(), &v);
    EXPECT_EQ(v, 0.0f);
    for (int n = 0; n < 8192; ++n)
        x[size_t(n)] = float(0.8 * std::sin(2 * M_PI * 1000.0 * n / 48000.0));
    r.CalcRoughness(8192, x.data(), &v);
    EXPECT_LT(v, 0.05f);
}

TEST(Roughness, OnlyBlocksOf8192Samples) {
    CRoughness r;
    std::vector<float> x = Modulated(70);
    const std::vector<float> copy = x;
    for (int count : {8191, 8193, 4096, 0, -1}) {
        float v = -1;
        r.Process(count, x.data(), &v, 0);
        EXPECT_EQ(v, 0.0f) << count;
        v = -1;
        r.CalcRoughness(count, x.data(), &v);
        EXPECT_EQ(v, 0.0f) << count;
        EXPECT_EQ(x, copy);
    }
}

TEST(Roughness, ProcessScalesTheCallersSamples) {
    CRoughness r;
    std::vector<float> x(8192, 0.0f);
    x[0] = 1000.0f;
    float v;
    r.Process(8192, x.data(), &v, 0);
    // Scaled by 1e-3 x 0.8660254 x 0.8, then windowed (w[0] = 0).
    EXPECT_NEAR(x[0], 0.0f, 1e-12);
    x.assign(8192, 0.0f);
    x[4096] = 1000.0f;
    r.Process(8192, x.data(), &v, 0);
    const double c = 2 * 1000.0 / (0.42 * 8192);
    EXPECT_NEAR(x[4096], 0.8660254 * 0.8 * 1.0 * c, 1e-3);
}

TEST(Roughness, NonFiniteSamplesEnd) {
    CRoughness r;
    std::vector<float> x = Modulated(70);
    x[100] = NAN;
    float v;
    r.CalcRoughness(8192, x.data(), &v);
    x = Modulated(70);
    x[4000] = INFINITY;
    r.CalcRoughness(8192, x.data(), &v);
}

TEST(Roughness, BlockDurationAndBuffer) {
    CRoughness r;
    EXPECT_DOUBLE_EQ(r.GetBlockDuration(), 8192.0 / 48000.0);
    EXPECT_EQ(r.ReserveBuffer(10), 0);
    EXPECT_EQ(r.m_capacity, 10);
    r.m_buffer[9] = 1.0f;
    EXPECT_EQ(r.ReserveBuffer(5), 0);
    EXPECT_EQ(r.m_capacity, 10);
    r.FreeBuffer();
    EXPECT_EQ(r.m_buffer, nullptr);
    EXPECT_EQ(r.m_capacity, 0);
}

} // namespace
