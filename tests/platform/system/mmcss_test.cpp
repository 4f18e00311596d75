#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <cerrno>

#include "platform/system/last_error.h"
#include "platform/system/mmcss.h"
#include "platform/system/threads.h"
#include "tests/support/no_real_time_priority.h"

TEST(Mmcss, TheAudioTaskRunsTheThreadUnderFifoWhenPermitted) {
    EXPECT_EQ(AvSetMmThreadCharacteristics("Games", nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(AvSetMmThreadCharacteristics(nullptr, nullptr), nullptr);
    EXPECT_FALSE(AvRevertMmThreadCharacteristics(nullptr));
    DWORD index = 0;
    HANDLE task = AvSetMmThreadCharacteristics("Audio", &index);
    int policy = -1;
    sched_param p{};
    pthread_getschedparam(pthread_self(), &policy, &p);
    if (QvxRealTimePriorityLimit() <= 0) {
        EXPECT_EQ(task, nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        EXPECT_EQ(policy, SCHED_OTHER);
        return;
    }
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(policy, SCHED_FIFO);
    EXPECT_TRUE(AvRevertMmThreadCharacteristics(task));
    pthread_getschedparam(pthread_self(), &policy, &p);
    EXPECT_EQ(policy, SCHED_OTHER);
}

// What failed, in the system's terms: the errno behind each refusal, cleared by a registration that worked.
TEST(Mmcss, ARefusalKeepsTheSystemsErrorNumber) {
    EXPECT_EQ(AvSetMmThreadCharacteristics("Games", nullptr), nullptr);
    EXPECT_EQ(QvxMmcssErrno(), EINVAL);
    {
        NoRealTimePriority none;
        ASSERT_TRUE(none.active());
        EXPECT_EQ(AvSetMmThreadCharacteristics("Audio", nullptr), nullptr);
        EXPECT_EQ(QvxMmcssErrno(), EPERM);
    }
    if (HANDLE task = AvSetMmThreadCharacteristics("Audio", nullptr)) {
        EXPECT_EQ(QvxMmcssErrno(), 0);
        AvRevertMmThreadCharacteristics(task);
    }
}
