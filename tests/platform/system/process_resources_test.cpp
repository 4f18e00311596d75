#include "platform/system/process_resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/mman.h>

// A block mapped and touched raises the peak; once it is unmapped the peak stays until it is reset to the
// present size.
TEST(ProcessResources, PeakResidentMemoryFollowsAMappedBlockAndIsReset) {
    constexpr size_t kBlock = size_t(96) << 20;
    constexpr int64_t kSlack = int64_t(16) << 20;
    ASSERT_TRUE(ResetPeakResidentMemory());
    const int64_t before = GetResidentMemoryBytes();
    ASSERT_GT(before, 0);
    void* p = mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(p, MAP_FAILED);
    std::memset(p, 1, kBlock);
    const int64_t touched = GetResidentMemoryBytes();
    munmap(p, kBlock);
    EXPECT_GE(touched, before + int64_t(kBlock) - kSlack);
    const int64_t peak = GetPeakResidentMemoryBytes();
    EXPECT_GE(peak, touched - kSlack);
    EXPECT_LT(GetResidentMemoryBytes(), peak - int64_t(kBlock) + kSlack);
    ASSERT_TRUE(ResetPeakResidentMemory());
    EXPECT_LT(GetPeakResidentMemoryBytes(), peak - int64_t(kBlock) + kSlack);
}
