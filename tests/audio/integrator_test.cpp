#include <gtest/gtest.h>

#include <vector>

#include "audio/integrator.h"

TEST(Integrator, RunningSumInSinglePrecisionCarriesOverBlocks) {
    CIntegrator in;
    in.m_dSampleRate = 4.0;
    std::vector<float> x = {1.0f, 1.0f, 2.0f, -4.0f};
    in.integrate(x.data(), 4);
    EXPECT_EQ(x, (std::vector<float>{0.25f, 0.5f, 1.0f, 0.0f}));
    std::vector<float> y = {4.0f};
    in.integrate(y.data(), 1);
    EXPECT_EQ(y[0], 1.0f);
}

TEST(Integrator, ChangedRateClearsTheStateFirst) {
    CIntegrator in;
    in.m_dSampleRate = 2.0;
    std::vector<float> x = {1.0f, 1.0f};
    in.integrate(x.data(), 2);
    EXPECT_EQ(in.m_fState, 1.0f);
    in.m_dSampleRate = 4.0;
    std::vector<float> y = {1.0f};
    in.integrate(y.data(), 1);
    EXPECT_EQ(y[0], 0.25f);
    EXPECT_EQ(in.m_dLastSampleRate, 4.0);
}

TEST(Integrator, RateNeverSetLeavesTheBlockFinite) {
    CIntegrator in;
    std::vector<float> x = {1.0f, 2.0f};
    in.integrate(x.data(), 2);
    EXPECT_EQ(x, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(in.m_fState, 0.0f);
}
