#include "platform/system/messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/framework/wnd.h"

namespace {

constexpr UINT WM_JOB_DONE = WM_USER + 7;

// A top-level window that records what reaches it.
class RecordingWnd : public CWnd {
public:
    int timerTicks = 0;
    std::vector<UINT_PTR> timerIds;
    DWORD jobThread = 0;
    WPARAM jobW = 0;
    LPARAM jobL = 0;
    int paints = 0;

    BOOL CreateTop(const char* title) {
        return CreateEx(0, nullptr, title, WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, nullptr, nullptr);
    }

    afx_msg void OnTimer(UINT_PTR id) {
        ++timerTicks;
        timerIds.push_back(id);
    }
    afx_msg LRESULT OnJobDone(WPARAM w, LPARAM l) {
        jobThread = GetCurrentThreadId();
        jobW = w;
        jobL = l;
        return static_cast<LRESULT>(w * 2);
    }
    afx_msg void OnPaint() {
        ++paints;
        ValidateRect(nullptr);
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RecordingWnd, CWnd)
ON_WM_TIMER()
ON_MESSAGE(WM_JOB_DONE, OnJobDone)
ON_WM_PAINT()
END_MESSAGE_MAP()

class TestClock : public ::testing::Test {
protected:
    void SetUp() override { UseTestMessageClock(); }
    void TearDown() override {
        PumpWaitingMessages();
        UseRealMessageClock();
    }
};

} // namespace

TEST_F(TestClock, TimerOf100msFiresTenTimesPerAdvancedSecond) {
    RecordingWnd w;
    ASSERT_TRUE(w.CreateTop("timer"));
    ASSERT_EQ(w.SetTimer(1, 100), 1u);
    AdvanceTestMessageClock(1000);
    PumpWaitingMessages();
    EXPECT_EQ(w.timerTicks, 10);
    // Nothing more until the clock moves again.
    PumpWaitingMessages();
    EXPECT_EQ(w.timerTicks, 10);
    AdvanceTestMessageClock(99);
    PumpWaitingMessages();
    EXPECT_EQ(w.timerTicks, 10);
    AdvanceTestMessageClock(1);
    PumpWaitingMessages();
    EXPECT_EQ(w.timerTicks, 11);
    EXPECT_TRUE(w.KillTimer(1));
    AdvanceTestMessageClock(1000);
    PumpWaitingMessages();
    EXPECT_EQ(w.timerTicks, 11);
    EXPECT_FALSE(w.KillTimer(1));
}

TEST_F(TestClock, TimersKeepTheirIdsAndPeriodsAndDieWithTheWindow) {
    RecordingWnd w;
    ASSERT_TRUE(w.CreateTop("timers"));
    w.SetTimer(7, 250);
    w.SetTimer(9, 500);
    w.SetTimer(7, 300); // replaces the first timer 7
    AdvanceTestMessageClock(900);
    PumpWaitingMessages();
    int sevens = 0, nines = 0;
    for (UINT_PTR id : w.timerIds)
        (id == 7 ? sevens : nines)++;
    EXPECT_EQ(sevens, 3);
    EXPECT_EQ(nines, 1);
    HWND gone = w.m_hWnd;
    w.DestroyWindow();
    AdvanceTestMessageClock(1000);
    EXPECT_EQ(PumpWaitingMessages(), 0);
    EXPECT_EQ(SetTimer(gone, 1, 100, nullptr), 0u);
}

TEST_F(TestClock, NoTimerIsCreatedWhileTimersAreUnavailableAndRunningOnesGoOn) {
    RecordingWnd w;
    ASSERT_TRUE(w.CreateTop("no timers"));
    ASSERT_EQ(w.SetTimer(1, 100), 1u);
    SetTimersUnavailable(true);
    EXPECT_EQ(w.SetTimer(2, 100), 0u);
    EXPECT_EQ(::SetTimer(nullptr, 0, 100, nullptr), 0u);
    AdvanceTestMessageClock(200);
    PumpWaitingMessages();
    SetTimersUnavailable(false);
    EXPECT_EQ(w.timerTicks, 2); // only timer 1
    EXPECT_EQ(w.SetTimer(2, 100), 2u);
}

TEST(Messages, MessagePostedFromWorkerIsDispatchedOnTheWindowsThread) {
    RecordingWnd w;
    ASSERT_TRUE(w.CreateTop("ui"));
    DWORD ui = GetCurrentThreadId();
    DWORD worker = 0;
    std::thread t([&] {
        worker = GetCurrentThreadId();
        EXPECT_TRUE(::PostMessage(w.m_hWnd, WM_JOB_DONE, 5, -3));
    });
    MSG m;
    while (w.jobThread == 0 && GetMessage(&m, nullptr, 0, 0) > 0)
        DispatchMessage(&m);
    t.join();
    EXPECT_EQ(w.jobThread, ui);
    EXPECT_NE(worker, ui);
    EXPECT_EQ(w.jobW, 5u);
    EXPECT_EQ(w.jobL, -3);
}

TEST(Messages, SendFromWorkerWaitsForTheAnswerOfTheWindowsThread) {
    RecordingWnd w;
    ASSERT_TRUE(w.CreateTop("ui"));
    std::atomic<LRESULT> answer{0};
    std::atomic<bool> done{false};
    std::thread t([&] {
        answer = ::SendMessage(w.m_hWnd, WM_JOB_DONE, 21, 0);
        done = true;
        ::PostMessage(w.m_hWnd, WM_NULL, 0, 0); // wake the loop
    });
    MSG m;
    while (!done && GetMessage(&m, nullptr, 0, 0) > 0)
        DispatchMessage(&m);
    t.join();
    EXPECT_EQ(answer.load(), 42);
    EXPECT_EQ(w.jobThread, GetCurrentThreadId());
}

namespace {
// Answers WM_USER by sending WM_USER+1 to a window of the thread that asked.
HWND g_back = nullptr;
LRESULT CALLBACK_Back(HWND, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_USER)
        return ::SendMessage(g_back, WM_USER + 1, w, l) + 1;
    if (msg == WM_USER + 1)
        return static_cast<LRESULT>(w) * 10;
    return DefWindowProc(nullptr, msg, w, l);
}
} // namespace

TEST(Messages, SendersThatSendToEachOtherDoNotLock) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &CALLBACK_Back;
    wc.lpszClassName = "TestBack";
    RegisterClass(&wc);
    g_back = CreateWindowEx(0, "TestBack", "back", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(g_back);
    HWND workerWnd = nullptr;
    std::atomic<bool> ready{false}, stop{false};
    std::thread t([&] {
        workerWnd =
            CreateWindowEx(0, "TestBack", "worker", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ready = true;
        MSG m;
        while (!stop) {
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&m);
            std::this_thread::yield();
        }
        DestroyWindow(workerWnd);
    });
    while (!ready)
        std::this_thread::yield();
    // The worker's answer needs this thread to answer its own send while this thread waits.
    EXPECT_EQ(::SendMessage(workerWnd, WM_USER, 4, 0), 41);
    stop = true;
    t.join();
    DestroyWindow(g_back);
}

TEST(Messages, SendToAThreadThatDoesNotAnswerTimesOut) {
    EnsureFrameworkClasses();
    HWND workerWnd = nullptr;
    std::atomic<bool> ready{false}, stop{false};
    std::thread t([&] {
        workerWnd = CreateWindowEx(0, kFrameworkWindowClass, "idle", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                   nullptr);
        ready = true;
        while (!stop)
            std::this_thread::yield();
    });
    while (!ready)
        std::this_thread::yield();
    ASSERT_TRUE(workerWnd);
    DWORD_PTR r = 123;
    EXPECT_FALSE(SendMessageTimeout(workerWnd, WM_USER, 0, 0, SMTO_NORMAL, 50, &r));
    EXPECT_EQ(r, 0u);
    stop = true;
    t.join();
    // The thread has ended: its queue is gone and posting to its window fails.
    EXPECT_FALSE(::PostMessage(workerWnd, WM_USER, 0, 0));
}

TEST(Messages, ThreadMessagesAndQuit) {
    PumpWaitingMessages();
    DWORD me = GetCurrentThreadId();
    EXPECT_FALSE(PostThreadMessage(0x7FFFFFF0, WM_USER, 0, 0)); // no such thread
    std::thread t([me] { EXPECT_TRUE(PostThreadMessage(me, WM_USER + 3, 8, 9)); });
    t.join();
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(m.message, WM_USER + 3);
    EXPECT_EQ(m.wParam, 8u);
    PostQuitMessage(4);
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 4u);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST(Messages, FilteredPeekLeavesOtherMessagesQueued) {
    RecordingWnd a, b;
    ASSERT_TRUE(a.CreateTop("a"));
    ASSERT_TRUE(b.CreateTop("b"));
    a.PostMessage(WM_USER + 1);
    b.PostMessage(WM_USER + 2);
    a.PostMessage(WM_USER + 3);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, b.m_hWnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 2);
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 3, WM_USER + 3, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 3);
    std::vector<UINT> rest;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.message >= WM_USER)
            rest.push_back(m.message);
    EXPECT_EQ(rest, (std::vector<UINT>{WM_USER + 1, WM_USER + 3}));
}

TEST(Messages, InvalidWindowIsPaintedOnceWhenTheQueueIsEmpty) {
    RecordingWnd w;
    ASSERT_TRUE(w.CreateTop("paint"));
    PumpWaitingMessages();
    w.paints = 0;
    w.Invalidate();
    w.PostMessage(WM_USER + 1);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 1); // posted messages come before painting
    DispatchMessage(&m);
    PumpWaitingMessages();
    EXPECT_EQ(w.paints, 1);
    w.Invalidate();
    w.UpdateWindow();
    EXPECT_EQ(w.paints, 2);
    EXPECT_EQ(PumpWaitingMessages(), 0);
}

// Windows destroyed while waiting for their paint, invalidated twice or validated without a paint leave
// no paint behind, and take none from the windows invalidated after them.
TEST(Messages, EveryInvalidWindowAndOnlySuchAWindowIsPainted) {
    RecordingWnd kept;
    ASSERT_TRUE(kept.CreateTop("kept"));
    PumpWaitingMessages();
    for (int round = 0; round < 2; ++round) {
        auto* gone = new RecordingWnd;
        ASSERT_TRUE(gone->CreateTop("gone"));
        gone->Invalidate();
        gone->Invalidate();
        gone->DestroyWindow();
        delete gone;
        kept.Invalidate();
        ::ValidateRect(kept.GetSafeHwnd(), nullptr);
        kept.paints = 0;
        EXPECT_EQ(PumpWaitingMessages(), 0) << "a paint is left of a window that needs none";
        kept.Invalidate();
        kept.Invalidate();
        PumpWaitingMessages();
        EXPECT_EQ(kept.paints, 1) << "round " << round;
    }
}

// A thread paints its own invalid windows only: another thread's window that waits for its paint
// neither reaches this thread nor keeps this thread's windows from theirs.
TEST(Messages, AThreadPaintsOnlyItsOwnInvalidWindows) {
    std::atomic<HWND> theirs{nullptr};
    std::atomic<bool> done{false};
    std::thread other([&] {
        RecordingWnd w;
        w.CreateTop("theirs");
        w.Invalidate();
        theirs = w.GetSafeHwnd();
        while (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        w.DestroyWindow();
    });
    while (!theirs)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    RecordingWnd mine;
    ASSERT_TRUE(mine.CreateTop("mine"));
    PumpWaitingMessages();
    mine.paints = 0;
    EXPECT_EQ(PumpWaitingMessages(), 0) << "their window's paint is theirs";
    EXPECT_TRUE(::GetUpdateRect(theirs, nullptr, FALSE));
    mine.Invalidate();
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_EQ(m.hwnd, mine.GetSafeHwnd());
    PumpWaitingMessages();
    EXPECT_EQ(mine.paints, 1);
    done = true;
    other.join();
}

TEST(Messages, RegisteredMessagesAreStableByName) {
    UINT a = RegisterWindowMessage("QvxTestMessage");
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("qvxtestmessage"), a);
    EXPECT_NE(RegisterWindowMessage("QvxOtherMessage"), a);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST(Messages, OnlyTheOwningThreadDestroysAWindowOthersPostClose) {
    RecordingWnd w;
    ASSERT_TRUE(w.CreateTop("owned"));
    HWND h = w.m_hWnd;
    std::thread t([h] {
        EXPECT_FALSE(DestroyWindow(h));
        EXPECT_TRUE(::PostMessage(h, WM_CLOSE, 0, 0));
    });
    t.join();
    EXPECT_TRUE(IsWindow(h));
    PumpWaitingMessages();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(w.m_hWnd, nullptr);
}
