#include <pthread.h>

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>

#include "platform/framework/win_thread.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/last_error.h"
#include "platform/system/sync.h"
#include "platform/system/threads.h"

namespace {

std::atomic<int> g_runs{0};

DWORD CountAndReturn(LPVOID p) {
    ++g_runs;
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(p));
}

UINT SetFlag(LPVOID p) {
    static_cast<std::atomic<int>*>(p)->store(1);
    return 5;
}

// The stack size of the calling thread, in bytes.
DWORD OwnStackSize(LPVOID) {
    pthread_attr_t attributes;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &size);
        pthread_attr_destroy(&attributes);
    }
    return static_cast<DWORD>(size);
}

// Fills about 9 MB of its own stack, as the range evaluations of the logger do.
DWORD UseNineMegabytes(LPVOID) {
    volatile char block[9 * 1024 * 1024];
    std::memset(const_cast<char*>(block), 1, sizeof block);
    return block[sizeof block - 1];
}

DWORD RunAndGetCode(LPTHREAD_START_ROUTINE function, size_t stack) {
    HANDLE h = CreateThread(nullptr, stack, function, nullptr, 0, nullptr);
    if (!h)
        return 0;
    WaitForSingleObject(h, 10000);
    DWORD code = 0;
    GetExitCodeThread(h, &code);
    CloseHandle(h);
    return code;
}

} // namespace

TEST(Threads, EveryThreadHasTheProgramsStackReserveOrMore) {
    for (size_t requested : {size_t(0), size_t(1000000), size_t(16388608)})
        EXPECT_GE(RunAndGetCode(&OwnStackSize, requested), 16388608u) << requested;
    EXPECT_GE(RunAndGetCode(&OwnStackSize, 33554432), 33554432u);
    EXPECT_EQ(RunAndGetCode(&UseNineMegabytes, 1000000), 1u);
}

TEST(Threads, HandleIsSignalledWhenTheFunctionReturnsAndGivesItsExitCode) {
    DWORD id = 0;
    HANDLE h = CreateThread(nullptr, 0, &CountAndReturn, reinterpret_cast<LPVOID>(42), 0, &id);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(WaitForSingleObject(h, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(h, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(GetThreadId(h), id);
    EXPECT_TRUE(CloseHandle(h));
}

TEST(Threads, SuspendedThreadRunsOnlyAfterResume) {
    int before = g_runs.load();
    HANDLE h = CreateThread(nullptr, 0, &CountAndReturn, nullptr, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(WaitForSingleObject(h, 50), WAIT_TIMEOUT);
    EXPECT_EQ(g_runs.load(), before);
    DWORD code = 0;
    GetExitCodeThread(h, &code);
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(ResumeThread(h), 1u);
    EXPECT_EQ(WaitForSingleObject(h, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(g_runs.load(), before + 1);
    CloseHandle(h);
}

TEST(Threads, PriorityIsKeptAndBadHandlesFail) {
    HANDLE h = CreateThread(nullptr, 0, &CountAndReturn, nullptr, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(SetThreadPriority(h, THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(GetThreadPriority(h), THREAD_PRIORITY_BELOW_NORMAL);
    ResumeThread(h);
    WaitForSingleObject(h, INFINITE);
    CloseHandle(h);
    EXPECT_EQ(ResumeThread(h), static_cast<DWORD>(-1));
    EXPECT_EQ(GetThreadPriority(h), THREAD_PRIORITY_ERROR_RETURN);
}

std::atomic<int> g_policy{-1};

DWORD ReportPolicy(LPVOID) {
    int policy = -1;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &policy, &param);
    g_policy = policy;
    return 0;
}

// The highest priorities use the real-time policy only where the process may; either way the call
// succeeds and the priority is reported back.
TEST(Threads, HighPrioritiesUseTheRealTimePolicyOnlyWhenAllowed) {
    for (int priority : {THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_TIME_CRITICAL, THREAD_PRIORITY_NORMAL}) {
        g_policy = -1;
        HANDLE h = CreateThread(nullptr, 0, &ReportPolicy, nullptr, CREATE_SUSPENDED, nullptr);
        ASSERT_NE(h, nullptr);
        EXPECT_TRUE(SetThreadPriority(h, priority));
        EXPECT_EQ(GetThreadPriority(h), priority);
        ResumeThread(h);
        WaitForSingleObject(h, INFINITE);
        CloseHandle(h);
        const bool realTime = priority >= THREAD_PRIORITY_HIGHEST && QvxRealTimePriorityLimit() > 0;
        EXPECT_EQ(g_policy.load(), realTime ? SCHED_FIFO : SCHED_OTHER) << priority;
    }
}

TEST(Threads, AffinityMaskBindsTheCallerAndRefusesAnEmptyMask) {
    const DWORD_PTR previous = SetThreadAffinityMask(GetCurrentThread(), 1);
    ASSERT_NE(previous, 0u);
    cpu_set_t set;
    CPU_ZERO(&set);
    pthread_getaffinity_np(pthread_self(), sizeof(set), &set);
    EXPECT_EQ(CPU_COUNT(&set), 1);
    EXPECT_TRUE(CPU_ISSET(0, &set));
    EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), 0), 0u);
    EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), previous), 1u);
    EXPECT_EQ(SetThreadAffinityMask(reinterpret_cast<HANDLE>(12345), 1), 0u);
}

TEST(Threads, CreationFailureGivesNullAndAnError) {
    QvxSetThreadCreationFailsForTest(true);
    HANDLE h = CreateThread(nullptr, 0, &CountAndReturn, nullptr, 0, nullptr);
    CWinThread* t = AfxBeginThread(&SetFlag, nullptr);
    QvxSetThreadCreationFailsForTest(false);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(t, nullptr);
}

TEST(WinThread, SuspendedThreadWithoutAutoDeleteCanBeWaitedFor) {
    std::atomic<int> flag{0};
    CWinThread* t = AfxBeginThread(&SetFlag, &flag, THREAD_PRIORITY_LOWEST, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    t->m_bAutoDelete = FALSE;
    EXPECT_EQ(t->GetThreadPriority(), THREAD_PRIORITY_LOWEST);
    Sleep(20);
    EXPECT_EQ(flag.load(), 0);
    t->ResumeThread();
    EXPECT_EQ(WaitForSingleObject(t->m_hThread, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(t->m_hThread, &code);
    EXPECT_EQ(code, 5u);
    EXPECT_EQ(flag.load(), 1);
    delete t;
}

TEST(WinThread, AutoDeletingThreadRunsToTheEnd) {
    std::atomic<int> flag{0};
    ASSERT_NE(AfxBeginThread(&SetFlag, &flag), nullptr);
    for (int i = 0; i < 500 && flag.load() == 0; ++i)
        Sleep(10);
    EXPECT_EQ(flag.load(), 1); // and the sanitizer sees no leak of the deleted object
}

namespace {

struct SleepCounter {
    std::atomic<int> state{0}; // 0 run, 1 stop requested, -1 ended
    std::atomic<int> passes{0};
};

DWORD CountSleeps(LPVOID p) {
    auto* c = static_cast<SleepCounter*>(p);
    while (c->state == 0) {
        Sleep(2);
        ++c->passes;
    }
    c->state = -1;
    return 0;
}

} // namespace

TEST(Threads, SuspendedThreadHaltsAtItsNextSleepUntilResumedAsOftenAsSuspended) {
    SleepCounter c;
    HANDLE h = CreateThread(nullptr, 0, &CountSleeps, &c, 0, nullptr);
    ASSERT_NE(h, nullptr);
    while (c.passes < 3)
        Sleep(1);
    EXPECT_EQ(SuspendThread(h), 0u);
    EXPECT_EQ(SuspendThread(h), 1u);
    Sleep(100); // the pass under way ends at its next Sleep
    int halted = c.passes;
    Sleep(50);
    EXPECT_EQ(c.passes.load(), halted);
    EXPECT_EQ(ResumeThread(h), 2u);
    Sleep(30);
    EXPECT_EQ(c.passes.load(), halted);
    EXPECT_EQ(ResumeThread(h), 1u);
    while (c.passes < halted + 3)
        Sleep(1);
    c.state = 1;
    EXPECT_EQ(WaitForSingleObject(h, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(SuspendThread(nullptr), static_cast<DWORD>(-1));
    CloseHandle(h);
}
