#include "common/coeff_buffer.h"

#include <gtest/gtest.h>

namespace {

TEST(CoeffBuffer, GrowsButNeverShrinks) {
    CCoeffBuffer b;
    EXPECT_EQ(b.GetData(), nullptr);
    EXPECT_EQ(b.GetAllocated(), 0);
    EXPECT_EQ(b.Reserve(200), 200);
    float* first = b.GetData();
    ASSERT_NE(first, nullptr);
    first[199] = 1.5f;
    EXPECT_EQ(b.Reserve(100), 200);
    EXPECT_EQ(b.GetData(), first);
    EXPECT_EQ(b.GetData()[199], 1.5f);
    EXPECT_EQ(b.Reserve(200), 200);
    EXPECT_EQ(b.Reserve(300), 300);
    EXPECT_EQ(b.GetAllocated(), 300);
    EXPECT_EQ(b.Reserve(0), 300);
    EXPECT_EQ(b.Reserve(-5), 300);
    b.Free();
    EXPECT_EQ(b.GetData(), nullptr);
    EXPECT_EQ(b.GetAllocated(), 0);
    EXPECT_EQ(b.Reserve(-5), 0);
    EXPECT_EQ(b.GetData(), nullptr);
}

} // namespace
