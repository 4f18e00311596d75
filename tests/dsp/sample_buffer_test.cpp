#include "dsp/sample_buffer.h"

#include <gtest/gtest.h>

namespace {

TEST(SampleBuffer, ReserveGrowsOnlyAndSetsTheCount) {
    CSampleBuffer b;
    EXPECT_EQ(b.m_samples, nullptr);
    EXPECT_EQ(b.m_count, 0);
    EXPECT_EQ(b.m_capacity, 0);
    EXPECT_TRUE(b.IsKindOf(RUNTIME_CLASS(CSampleBuffer)));
    ASSERT_EQ(b.Reserve(100), 0);
    EXPECT_EQ(b.m_count, 100);
    EXPECT_EQ(b.m_capacity, 100);
    float* first = b.m_samples;
    ASSERT_EQ(b.Reserve(50), 0);
    EXPECT_EQ(b.m_count, 50);
    EXPECT_EQ(b.m_capacity, 100);
    EXPECT_EQ(b.m_samples, first);
    ASSERT_EQ(b.Reserve(200), 0);
    EXPECT_EQ(b.m_capacity, 200);
    EXPECT_EQ(b.Reserve(-1), -2);
    EXPECT_EQ(b.m_count, 0);
    EXPECT_EQ(b.m_samples, nullptr);
}

} // namespace
