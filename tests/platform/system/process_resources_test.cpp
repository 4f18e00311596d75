#include "platform/system/process_resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/mman.h>
#include <thread>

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

// The calling thread's processor time counts its own work only: while it waits for a thread that works,
// the process's time grows by that work and the waiting thread's hardly at all.
TEST(ProcessResources, ThreadCpuSecondsCountTheCallingThreadOnly) {
    constexpr double kWork = 0.05;
    const double mine = GetThreadCpuSeconds();
    const double process = GetProcessCpuSeconds();
    ASSERT_GE(mine, 0.0);
    double worked = 0.0;
    std::thread worker([&worked] {
        const double start = GetThreadCpuSeconds();
        volatile double sink = 0.0;
        while (GetThreadCpuSeconds() - start < kWork)
            for (int i = 0; i < 10000; ++i)
                sink = sink + 1.0;
        worked = GetThreadCpuSeconds() - start;
    });
    worker.join();
    EXPECT_GE(worked, kWork);
    EXPECT_GE(GetProcessCpuSeconds() - process, kWork * 0.9);
    EXPECT_LT(GetThreadCpuSeconds() - mine, kWork / 2);
}
