#include "platform/system/physical_memory.h"

#include <gtest/gtest.h>

TEST(PhysicalMemoryTest, ReportsAPlausibleSize) {
    const uint64_t bytes = GetPhysicalMemoryBytes();
    EXPECT_GT(bytes, 64ULL << 20);
    EXPECT_LT(bytes, 1ULL << 50);
}
