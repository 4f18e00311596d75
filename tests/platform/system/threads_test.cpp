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
