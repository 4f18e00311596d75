#include "dsp/level_limiter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

TEST(LevelLimiter, QuietChannelsPassAndLoudOnesAreHeldNearTheTarget) {
    auto run = [](double amplitude, int seconds) {
        CLevelLimiter lim;
        lim.m_dSampleRate = 48000;
        std::vector<float> block(512); // the gain steps by 0.7 per 512 samples
        double phase = 0;
        double outRms = 0;
        for (int b = 0; b < seconds * 48000 / 512; ++b) {
            double e = 0;
            for (float& v : block) {
                v = static_cast<float>(amplitude * std::sin(phase));
                phase += 2 * M_PI * 1000 / 48000;
            }
            lim.process(block.data(), 512);
            for (float v : block)
                e += static_cast<double>(v) * v;
            outRms = std::sqrt(e / 512);
        }
        return std::make_pair(lim.m_dGain, outRms);
    };
    // Slow level 0.7 * 1.414 ~ 1: far below 0.9 * target, so nothing changes.
    EXPECT_EQ(run(1.414, 2).first, 1.0);
    // Between 0.9 * target and the upper threshold: held between 0.7 and 0.9 of the target.
    const double target = std::pow(10.0, 0.745);
    auto mid = run(6.5 * 1.414, 4);
    EXPECT_LT(mid.first, 1.0);
    EXPECT_LT(mid.second, 0.95 * target);
    EXPECT_GT(mid.second, 0.6 * target);
    // Above the upper threshold a loud channel is limited too, not passed at gain 1.
    auto loud = run(20 * 1.414, 4);
    EXPECT_LT(loud.first, 0.5);
    EXPECT_LT(loud.second, target);
}
