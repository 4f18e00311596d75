#include "dsp/phasor.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

TEST(Phasor, QuarterRateToneAndSeamlessBlocks) {
    CPhasor p;
    p.setFrequency(12000, 48000);
    float v[5];
    p.generate(v, 5);
    const float want[5] = {-1, 0, 1, 0, -1};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(v[i], want[i], 1e-6f) << i;

    CPhasor a, b;
    a.setFrequency(997, 48000);
    b.setFrequency(997, 48000);
    std::vector<float> one(200), two(200);
    a.generate(one.data(), 200);
    b.generate(two.data(), 100);
    b.generate(two.data() + 100, 100);
    for (int i = 0; i < 200; ++i)
        ASSERT_NEAR(one[i], two[i], 1e-7f) << i;
    // Interleaved output with a stride.
    float st[6] = {9, 9, 9, 9, 9, 9};
    CPhasor c;
    c.setFrequency(12000, 48000);
    c.generate(st, 3, 1, 2);
    EXPECT_EQ(st[0], 9.0f);
    EXPECT_NEAR(st[1], -1.0f, 1e-6f);
    EXPECT_NEAR(st[5], 1.0f, 1e-6f);
}
