#include "dsp/interval_level_meter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

TEST(IntervalLevelMeter, FirstResultsAndScaling) {
    CIntervalLevelMeter m;
    m.reset();
    m.m_dSampleRate = 48000;
    std::vector<int32_t> x(24001, 1073741824);
    m.processInt32(x.data(), 24000);
    EXPECT_EQ(m.m_dRms, 0.0);
    m.processInt32(x.data(), 1);
    EXPECT_NEAR(m.m_dRms, 0.5, 1e-6);
    EXPECT_NEAR(m.m_dMax, 0.5, 1e-6);
    EXPECT_NEAR(m.m_dMin, 0.5, 1e-6);
    EXPECT_NEAR(m.m_dPeak, 0.5, 1e-6);
    CIntervalLevelMeter off;
    off.reset();
    off.processInt32(x.data(), 100); // no rate: off
    EXPECT_EQ(off.m_nCountdown, -1);
}
