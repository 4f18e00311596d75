#include "platform/system/clock.h"
#include "platform/system/last_error.h"
#include "platform/system/sync.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(Events, AutoResetReleasesOneWaitManualResetStays) {
    HANDLE autoEv = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    HANDLE manual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(autoEv, nullptr);
    EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_TIMEOUT) << "taken by the first wait";
    EXPECT_EQ(WaitForSingleObject(manual, 10), WAIT_TIMEOUT);
    SetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0) << "stays set";
    ResetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(autoEv));
    EXPECT_TRUE(CloseHandle(manual));
    EXPECT_FALSE(CloseHandle(manual)) << "a closed handle is invalid";
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
}

TEST(Events, WaitWakesWhenAnotherThreadSets) {
    HANDLE ev = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::thread t([ev] {
        Sleep(20);
        SetEvent(ev);
    });
    EXPECT_EQ(WaitForSingleObject(ev, INFINITE), WAIT_OBJECT_0);
    t.join();
    CloseHandle(ev);
}

TEST(Events, WaitForMultipleAnyAndAll) {
    HANDLE a = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE b = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    HANDLE both[2] = {a, b};
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 10), WAIT_TIMEOUT);
    SetEvent(a);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(0, both, TRUE, 0), WAIT_FAILED);
    CloseHandle(a);
    CloseHandle(b);
}

TEST(Events, AmongManyWaitersEachWakesForItsOwnEvent) {
    // Each thread waits for a shared stop event or its own; the own events are set one at a time, last
    // first, and each wait must end with its own event rather than time out. One waiter lists its event
    // twice, and the last one waits for all of its events, the second set only after the first.
    constexpr int kThreads = 8;
    HANDLE stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE extra = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::vector<HANDLE> own(kThreads);
    std::vector<DWORD> result(kThreads, WAIT_FAILED);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        own[static_cast<size_t>(i)] = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        threads.emplace_back([&, i] {
            HANDLE list[3] = {stop, own[static_cast<size_t>(i)], i == 0 ? own[0] : extra};
            if (i == kThreads - 1)
                result[static_cast<size_t>(i)] = WaitForMultipleObjects(2, list + 1, TRUE, 10000);
            else
                result[static_cast<size_t>(i)] = WaitForMultipleObjects(i == 0 ? 3 : 2, list, FALSE, 10000);
        });
    }
    for (int i = kThreads - 1; i >= 0; --i) {
        SetEvent(own[static_cast<size_t>(i)]);
        if (i == kThreads - 1)
            SetEvent(extra);
        threads[static_cast<size_t>(i)].join();
        EXPECT_EQ(result[static_cast<size_t>(i)], i == kThreads - 1 ? WAIT_OBJECT_0 : WAIT_OBJECT_0 + 1)
            << "waiter " << i;
    }
    for (HANDLE h : own)
        CloseHandle(h);
    CloseHandle(extra);
    CloseHandle(stop);
}

TEST(Events, NamedEventsAreShared) {
    HANDLE a = CreateEvent(nullptr, TRUE, FALSE, "qvx-test-event");
    EXPECT_EQ(GetLastError(), 0u);
    HANDLE b = CreateEvent(nullptr, TRUE, FALSE, "qvx-test-event");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_NE(a, b);
    SetEvent(a);
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
    CloseHandle(a);
    CloseHandle(b);
    EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, "qvx-test-event"), nullptr) << "gone with its last handle";
}

TEST(CriticalSection, ExcludesAndIsRecursive) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs); // the owner may enter again
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                EnterCriticalSection(&cs);
                ++counter;
                LeaveCriticalSection(&cs);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 40000);
    DeleteCriticalSection(&cs);

    CCriticalSection c;
    {
        CSingleLock lock(&c, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        std::thread other([&] { EXPECT_FALSE(c.Lock(10)); });
        other.join();
    }
    std::thread other([&] {
        EXPECT_TRUE(c.Lock(10));
        c.Unlock();
    });
    other.join();
}
