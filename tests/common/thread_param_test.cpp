#include <gtest/gtest.h>

#include "common/thread_param.h"
#include "platform/system/clock.h"
#include "platform/system/threads.h"

namespace {

DWORD Poller(LPVOID p) {
    CThreadParam* t = static_cast<CThreadParam*>(p);
    t->m_state = CThreadParam::STATE_RUNNING;
    while (!t->m_stop.load()) {
        ++t->m_value2;
        Sleep(1);
    }
    t->m_value3 = 7;
    t->m_state = CThreadParam::STATE_DONE;
    return 0;
}

DWORD EndsAtOnce(LPVOID p) {
    CThreadParam* t = static_cast<CThreadParam*>(p);
    t->m_state = CThreadParam::STATE_RUNNING;
    t->m_state = CThreadParam::STATE_DONE;
    return 0;
}

} // namespace

TEST(ThreadParam, OpenWaitsForTheTakeOverAndCloseWaitsForTheEnd) {
    CThreadParam t;
    EXPECT_EQ(t.m_value1, 1);
    t.m_threadProc = &Poller;
    EXPECT_EQ(t.openThread(), 0);
    EXPECT_NE(t.m_state.load(), CThreadParam::STATE_STARTING);
    EXPECT_EQ(t.closeThread(), 0);
    EXPECT_EQ(t.m_state.load(), CThreadParam::STATE_IDLE);
    EXPECT_EQ(t.m_value3, 7); // the function had ended
    EXPECT_EQ(t.m_stop.load(), 1);
    // Opened again after the close.
    t.m_value3 = 0;
    t.openThread();
    EXPECT_EQ(t.m_stop.load(), 0);
    t.closeThread();
    EXPECT_EQ(t.m_value3, 7);
}

TEST(ThreadParam, OpenIsRefusedWhileBusyAndCloseOfIdleReturns) {
    for (int state :
         {CThreadParam::STATE_RUNNING, CThreadParam::STATE_STARTING, CThreadParam::STATE_STOPPING}) {
        CThreadParam t;
        t.m_threadProc = &Poller;
        t.m_state = state;
        t.m_stop = 5;
        t.openThread();
        EXPECT_EQ(t.m_state.load(), state);
        EXPECT_EQ(t.m_stop.load(), 5); // untouched: nothing was started
        t.m_state = CThreadParam::STATE_IDLE;
    }
    CThreadParam idle;
    EXPECT_EQ(idle.closeThread(), 0);
    EXPECT_EQ(idle.m_state.load(), CThreadParam::STATE_IDLE);
}

TEST(ThreadParam, ThreadThatEndedByItselfIsClosedToIdle) {
    CThreadParam t;
    t.m_threadProc = &EndsAtOnce;
    t.openThread();
    for (int i = 0; i < 500 && t.m_state.load() != CThreadParam::STATE_DONE; ++i)
        Sleep(2);
    t.closeThread();
    EXPECT_EQ(t.m_state.load(), CThreadParam::STATE_IDLE);
}

TEST(ThreadParam, FailedCreationDoesNotWaitForEver) {
    CThreadParam t;
    t.m_threadProc = &Poller;
    QvxSetThreadCreationFailsForTest(true);
    t.openThread();
    QvxSetThreadCreationFailsForTest(false);
    EXPECT_EQ(t.m_state.load(), CThreadParam::STATE_IDLE);
    CThreadParam none; // no function at all
    none.openThread();
    EXPECT_EQ(none.m_state.load(), CThreadParam::STATE_IDLE);
}

TEST(ThreadParam, SetOfRecordsStopsTogether) {
    CThreadParam set[4];
    for (CThreadParam& t : set) {
        t.m_threadProc = &Poller;
        t.openThread();
    }
    CloseThreadParams(set, 4);
    for (CThreadParam& t : set) {
        EXPECT_EQ(t.m_state.load(), CThreadParam::STATE_DONE);
        EXPECT_EQ(t.m_stop.load(), 0);
        EXPECT_EQ(t.m_value3, 7);
    }
}
