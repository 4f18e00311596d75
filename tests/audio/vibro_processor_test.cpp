#include <gtest/gtest.h>

#include <vector>

#include "audio/vibro_processor.h"

namespace {
std::vector<float> Ones(int n) {
    return std::vector<float>(static_cast<size_t>(n), 1.0f);
}
} // namespace

TEST(VibroProcessor, ConstructionStartsWithTenMetresPerSecondSquared) {
    CVibroProcessor p;
    EXPECT_EQ(p.m_settings.m_dReferenceAcceleration, 10.0);
    EXPECT_EQ(p.m_settings.m_nReferenceAccelerationUnit, 0);
    EXPECT_DOUBLE_EQ(p.m_settings.getReferenceAcceleration(), 10.0);
    EXPECT_EQ(p.m_settings.m_nAppliedMode, -1);
    EXPECT_NEAR(p.m_settings.m_dSensitivityFactor, 10193.68, 0.01); // 100 mV per g, scale updated
}

TEST(VibroProcessor, OneSecondOfOnesIntegratesToTheSinglePrecisionSum) {
    CVibroProcessor p;
    p.m_settings.m_nIntegrationMode = 1;
    std::vector<float> x = Ones(48000);
    p.process(x.data(), 48000, 48000.0);
    EXPECT_NEAR(x.back(), 1.00065f, 5e-6);
    EXPECT_EQ(p.m_integrator1.m_fState, x.back());
    std::vector<float> y = Ones(48000);
    p.process(y.data(), 48000, 48000.0);
    EXPECT_NEAR(y.back(), 2.00199f, 5e-6);
}

TEST(VibroProcessor, ModeZeroLeavesTheBlockButClearsAfterIntegrating) {
    CVibroProcessor p;
    for (int before : {1, 2}) {
        p.m_settings.m_nIntegrationMode = before;
        std::vector<float> x = Ones(100);
        p.process(x.data(), 100, 1000.0);
        ASSERT_NE(p.m_integrator1.m_fState, 0.0f);
        p.m_settings.m_nIntegrationMode = 0;
        std::vector<float> y = {0.5f, -2.0f};
        p.process(y.data(), 2, 1000.0);
        EXPECT_EQ(y, (std::vector<float>{0.5f, -2.0f}));
        EXPECT_EQ(p.m_integrator1.m_fState, 0.0f) << before;
        EXPECT_EQ(p.m_integrator2.m_fState, 0.0f) << before;
        EXPECT_EQ(p.m_settings.m_nAppliedMode, 0);
    }
}

TEST(VibroProcessor, DisplacementIntegratesTwiceAndAModeChangeClearsBoth) {
    CVibroProcessor p;
    p.m_settings.m_nIntegrationMode = 2;
    std::vector<float> x = Ones(4);
    p.process(x.data(), 4, 2.0);
    // velocity 0.5, 1, 1.5, 2; displacement its running sum / 2
    EXPECT_EQ(x, (std::vector<float>{0.25f, 0.75f, 1.5f, 2.5f}));
    p.m_settings.m_nIntegrationMode = 1;
    std::vector<float> y = Ones(1);
    p.process(y.data(), 1, 2.0);
    EXPECT_EQ(y[0], 0.5f); // from a cleared state
    EXPECT_EQ(p.m_integrator2.m_fState, 0.0f);
}
