#include "common/numeric_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(NumericHelpers, PowerSumOfLevels) {
    EXPECT_NEAR(PowerSumDB(60, 60), 63.0103, 1e-4);
    EXPECT_NEAR(PowerSumDB(60, 0), 60.0, 1e-5);
    EXPECT_NEAR(PowerSumDB(80, 70), 80.4139, 1e-4);
}

TEST(NumericHelpers, NextPowerOfTwo) {
    const int in[] = {0, 1, 2, 3, 1025, -7, 4096, 4097, 1 << 30, (1 << 30) + 1, 2147483647};
    const int out[] = {1, 1, 2, 4, 2048, 1, 4096, 8192, 1 << 30, 1 << 30, 1 << 30};
    for (size_t i = 0; i < sizeof(in) / sizeof(in[0]); i++)
        EXPECT_EQ(NextPowerOfTwo(in[i]), out[i]) << in[i];
}

TEST(NumericHelpers, RelativeDifference) {
    EXPECT_DOUBLE_EQ(RelativeDifference(0, 5), 5);
    EXPECT_DOUBLE_EQ(RelativeDifference(-2, 2), -2);
    EXPECT_DOUBLE_EQ(RelativeDifference(4, 5), 0.25);
    EXPECT_DOUBLE_EQ(RelativeDifference(4, 3), 0.25);
}

TEST(NumericHelpers, MaxAbsDifferenceAndFills) {
    const float a[] = {1, 5, -3};
    const float b[] = {1.5f, 2, 1};
    EXPECT_FLOAT_EQ(MaxAbsDifference(a, b, 3), 4);
    EXPECT_FLOAT_EQ(MaxAbsDifference(a, b, 1), 0.5f);
    EXPECT_EQ(MaxAbsDifference(a, a, 3), 0);
    EXPECT_EQ(MaxAbsDifference(a, b, 0), 0);
    EXPECT_EQ(MaxAbsDifference(a, b, -1), 0);

    std::vector<float> f(5, 0.0f);
    FillFloatArray(f.data(), 2.5f, 4);
    EXPECT_EQ(f, (std::vector<float>{2.5f, 2.5f, 2.5f, 2.5f, 0}));
    std::vector<int> n(3, 0);
    FillIntArray(n.data(), -1, 3);
    EXPECT_EQ(n, (std::vector<int>{-1, -1, -1}));
    FillIntArray(n.data(), 7, 0);
    EXPECT_EQ(n[0], -1);
}

TEST(NumericHelpers, FloatToPcmSample) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float sample;
        int bits;
        int bytes;
        std::vector<unsigned char> expected;
    } cases[] = {
        {1.0f, 16, 2, {0xFF, 0x7F}},
        {-1.0f, 16, 2, {0x01, 0x80}},
        {0.0f, 16, 2, {0x00, 0x00}},
        {0.5f, 16, 2, {0xFF, 0x3F}}, // 16383.5 cut toward zero
        {-0.5f, 16, 2, {0x01, 0xC0}},
        {0.5f, 8, 1, {0xBF}},
        {0.0f, 8, 1, {0x80}},
        {1.0f, 8, 1, {0xFF}},
        {-1.0f, 8, 1, {0x01}},
        {1.0f, 24, 3, {0xFF, 0xFF, 0x7F}},
        {-1.0f, 24, 3, {0x01, 0x00, 0x80}},
        {0.25f, 24, 3, {0xFF, 0xFF, 0x1F}},
        // Beyond full scale the sample is clipped, not wrapped.
        {1.5f, 16, 2, {0xFF, 0x7F}},
        {-3.0f, 16, 2, {0x01, 0x80}},
        {2.0f, 8, 1, {0xFF}},
        {1e30f, 24, 3, {0xFF, 0xFF, 0x7F}},
        {inf, 16, 2, {0xFF, 0x7F}},
        {-inf, 8, 1, {0x01}},
        {nan, 16, 2, {0x00, 0x00}},
        {nan, 8, 1, {0x80}},
    };
    for (const Case& c : cases) {
        unsigned char out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        ASSERT_EQ(FloatToPcmSample(c.sample, out, c.bits), c.bytes) << c.sample << " " << c.bits;
        for (int i = 0; i < c.bytes; i++)
            EXPECT_EQ(out[i], c.expected[static_cast<size_t>(i)])
                << c.sample << " " << c.bits << " byte " << i;
        EXPECT_EQ(out[c.bytes], 0xEE);
    }
    unsigned char out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(FloatToPcmSample(0.5f, out, 32), 0);
    EXPECT_EQ(FloatToPcmSample(0.5f, out, 12), 0);
    EXPECT_EQ(out[0], 0xEE);
}

TEST(NumericHelpers, OnOffAndSignificantFigures) {
    EXPECT_EQ(BoolToOnOff(1), "ON");
    EXPECT_EQ(BoolToOnOff(-5), "ON");
    EXPECT_EQ(BoolToOnOff(0), "OFF");
    struct Case {
        double v;
        int digits;
        const char* expected;
    } cases[] = {
        {123.456, 3, "123"}, {5.5, 3, "5.500"}, {0.0123, 2, "0.012"}, {0.5, 2, "0.50"},
        {10.0, 2, "10"},     {1.0, 1, "1.0"},   {0.099, 2, "0.099"},  {-0.0123, 2, "-0.012"},
        {0.0, 2, "0.00"},    {-25.0, 2, "-25"}, {0.25, 1, "0.2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatSignificant(c.v, c.digits), c.expected) << c.v << " " << c.digits;
    EXPECT_EQ(FormatSignificant(std::nan(""), 2), "nan");
}

} // namespace
