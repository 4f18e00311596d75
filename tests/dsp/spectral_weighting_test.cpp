#include "dsp/spectral_weighting.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

TEST(SpectralWeighting, GainsFollowKindRateAndBins) {
    CSpectralWeighting w;
    w.m_nKind = 1;
    w.m_nBins = 512;
    w.m_dSampleRate = 1024000.0; // bin i lies at i * 1000 Hz
    w.setup();
    EXPECT_EQ(w.m_gains[0], 0.0f);
    EXPECT_NEAR(w.m_gains[1], 1.0f, 0.01f);
    EXPECT_STREQ(w.name(), "A");
    std::vector<float> spec(512, 1.0f);
    EXPECT_EQ(w.apply(spec.data()), 512);
    EXPECT_EQ(spec[0], 0.0f);
    w.m_nKind = 0;
    w.setup();
    for (float g : w.m_gains)
        ASSERT_EQ(g, 1.0f);
    EXPECT_STREQ(w.name(), "none");
    EXPECT_EQ(w.apply(spec.data()), 0);
    w.m_nKind = 2;
    w.setup();
    EXPECT_NEAR(w.m_gains[1], 1.0f, 0.01f);
}
