#include "dsp/chirp_generator.h"
#include "dsp/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(ChirpGenerator, FlatMagnitudeInsideTheBandAndNothingOutside) {
    const int N = 4096;
    const double low = 0.05, high = 0.25;
    CChirpGenerator g(N, low, high);
    std::vector<float> re(g.samples(), g.samples() + N), im(N, 0.0f);
    float peak = 0;
    for (float v : re)
        peak = std::fmax(peak, std::fabs(v));
    EXPECT_FLOAT_EQ(peak, 1.0f);
    FFTComplexForward(re.data(), im.data(), N);
    const int lo = static_cast<int>(low * N), hi = static_cast<int>(high * N);
    const double ref = std::hypot(re[(lo + hi) / 2], im[(lo + hi) / 2]);
    for (int k = 1; k < N / 2; ++k) {
        const double mag = std::hypot(re[k], im[k]);
        if (k >= lo && k < hi)
            ASSERT_NEAR(mag / ref, 1.0, 1e-3) << k;
        else
            ASSERT_LT(mag / ref, 1e-4) << k;
    }
}

TEST(ChirpGenerator, EmptyBandGivesSilenceAndSetupRegeneratesOnlyOnChange) {
    CChirpGenerator g(1024, 0.3, 0.3);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(g.samples()[i], 0.0f);
    g.setup(1024, 0.1, 0.2);
    const float v = g.samples()[7];
    g.samples()[7] = 5.0f;
    g.setup(1024, 0.1, 0.2);
    EXPECT_EQ(g.samples()[7], 5.0f);
    g.setup(1024, 0.1, 0.21);
    EXPECT_NE(g.samples()[7], 5.0f);
    (void)v;
}

TEST(ChirpGenerator, BandBeyondTheTableKeepsEveryBin) {
    // Edges from a damaged record: far outside 0..1, each taken as the table's end.
    const int N = 1024;
    CChirpGenerator g(N, -1e300, 1e300);
    std::vector<float> re(g.samples(), g.samples() + N), im(N, 0.0f);
    FFTComplexForward(re.data(), im.data(), N);
    const double ref = std::hypot(re[N / 4], im[N / 4]);
    ASSERT_GT(ref, 0.0);
    for (int k = 1; k < N / 2; ++k)
        ASSERT_NEAR(std::hypot(re[k], im[k]) / ref, 1.0, 1e-3) << k;
}
