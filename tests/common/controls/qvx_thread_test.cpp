#include <atomic>
#include <gtest/gtest.h>

#include "common/controls/progress_dlg.h"
#include "common/controls/qvx_thread.h"
#include "platform/system/clock.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/threads.h"

namespace {

constexpr UINT WM_JOB_DONE = 1042;

class Job : public CQVXthread {
public:
    enum Mode { FinishAtOnce, ProgressThenWait, RunUntilStopped, FailAtOnce, WritesAfterFinish };

    explicit Job(Mode mode) : m_mode(mode) {
        m_threadProc = &Job::Run;
        m_threadParam = this;
        m_showProgress = 0;
    }
    ~Job() { waitForWorkerEnd(); }

    std::atomic<int> release{0};
    std::atomic<int> runs{0};

private:
    static UINT Run(LPVOID p) {
        Job* job = static_cast<Job*>(p);
        ++job->runs;
        switch (job->m_mode) {
        case FinishAtOnce:
            job->m_result = 17;
            job->finish();
            break;
        case ProgressThenWait:
            job->m_progress = 0.02; // never calls setRunning
            while (!job->release.load())
                Sleep(1);
            job->m_result = 3;
            job->finish();
            break;
        case RunUntilStopped:
            job->setRunning();
            job->setCaption("Peak Scanning");
            while (!job->m_stopRequest.load()) {
                if (job->m_progress.load() < 0.5)
                    job->m_progress = 0.5;
                Sleep(1);
            }
            job->m_result = 9;
            job->finish();
            break;
        case FailAtOnce:
            job->setRunning();
            job->setFailed(-1);
            break;
        case WritesAfterFinish:
            job->setRunning();
            job->m_result = 1;
            job->finish();
            Sleep(100);
            job->m_text1 = "still here"; // the record must still exist
            break;
        }
        return 0;
    }
    Mode m_mode;
};

class NotifyWnd : public CWnd {
public:
    int count = 0;
    WPARAM w = 0;
    LPARAM l = 0;
    BOOL CreateTop() { return CreateEx(0, nullptr, "notify", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr); }
    afx_msg LRESULT OnDone(WPARAM wp, LPARAM lp) {
        ++count;
        w = wp;
        l = lp;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(NotifyWnd, CWnd)
ON_MESSAGE(WM_JOB_DONE, OnDone)
END_MESSAGE_MAP()

void WaitForState(CQVXthread& t, int state) {
    for (int i = 0; i < 1000 && t.m_state.load() != state; ++i)
        Sleep(5);
    ASSERT_EQ(t.m_state.load(), state);
}

} // namespace

TEST(QVXthread, FieldsAtConstruction) {
    CQVXthread t;
    EXPECT_EQ(t.m_progress.load(), -1.0);
    EXPECT_EQ(t.m_state.load(), 0);
    EXPECT_EQ(t.m_showProgress, 1);
    EXPECT_EQ(t.m_notifyMessage, 0u);
    EXPECT_EQ(t.isRunning(), 0);
}

TEST(QVXthread, JobThatFinishesBeforeTheStartLooksGivesItsResult) {
    Job job(Job::FinishAtOnce);
    EXPECT_EQ(job.startthread(), 17);
    EXPECT_EQ(job.m_state.load(), CQVXthread::STATE_FINISHED);
    // Started again from state 2.
    EXPECT_EQ(job.startthread(), 17);
    EXPECT_EQ(job.runs.load(), 2);
}

TEST(QVXthread, ProgressAboveOnePercentReleasesTheStart) {
    Job job(Job::ProgressThenWait);
    EXPECT_EQ(job.startthread(), 0);
    EXPECT_EQ(job.m_state.load(), CQVXthread::STATE_STARTING);
    // A second start while starting is refused and runs nothing.
    EXPECT_EQ(job.startthread(), 0);
    EXPECT_EQ(job.runs.load(), 1);
    job.release = 1;
    job.runAndWait(); // refused start, then waits for the end
    EXPECT_EQ(job.m_state.load(), CQVXthread::STATE_FINISHED);
    EXPECT_EQ(job.m_result.load(), 3);
    EXPECT_EQ(job.runs.load(), 1);
}

TEST(QVXthread, CompletionMessageCarriesParamAndLParam) {
    NotifyWnd wnd;
    ASSERT_TRUE(wnd.CreateTop());
    Job job(Job::FinishAtOnce);
    job.m_pNotifyWnd = &wnd;
    job.m_notifyMessage = WM_JOB_DONE;
    job.m_notifyLParam = 0x1234;
    job.startthread();
    PumpWaitingMessages();
    EXPECT_EQ(wnd.count, 1);
    EXPECT_EQ(wnd.w, reinterpret_cast<WPARAM>(&job));
    EXPECT_EQ(wnd.l, 0x1234);
    // Message 0 posts nothing even with a window.
    job.m_notifyMessage = 0;
    job.startthread();
    PumpWaitingMessages();
    EXPECT_EQ(wnd.count, 1);
    wnd.DestroyWindow();
}

TEST(QVXthread, StopRequestEndsARunningJob) {
    Job job(Job::RunUntilStopped);
    EXPECT_EQ(job.startthread(), 0);
    EXPECT_EQ(job.isRunning(), 1);
    EXPECT_EQ(job.getCaption(), "Peak Scanning");
    // Refused while running.
    EXPECT_EQ(job.startthread(), 0);
    EXPECT_EQ(job.runs.load(), 1);
    EXPECT_EQ(job.closeThread(), 0);
    EXPECT_NE(job.m_state.load(), CQVXthread::STATE_RUNNING);
    WaitForState(job, CQVXthread::STATE_FINISHED);
    EXPECT_EQ(job.m_result.load(), 9);
}

TEST(QVXthread, CloseInAnyOtherStateOnlySetsTheStopRequest) {
    for (int state : {0, 2, 10, 11, 12}) {
        CQVXthread t;
        t.m_state = state;
        DWORD t0 = GetTickCount();
        EXPECT_EQ(t.closeThread(), 0);
        EXPECT_LT(GetTickCount() - t0, 1000u) << state;
        EXPECT_EQ(t.m_stopRequest.load(), 1);
        EXPECT_EQ(t.m_state.load(), state);
        t.m_state = 0;
    }
}

TEST(QVXthread, FailuresEndInStateTwelve) {
    CQVXthread none;
    EXPECT_EQ(none.startthread(), 0);
    EXPECT_EQ(none.m_state.load(), CQVXthread::STATE_FAILED);

    Job failing(Job::FailAtOnce);
    failing.runAndWait();
    EXPECT_EQ(failing.m_state.load(), CQVXthread::STATE_FAILED);
    EXPECT_EQ(failing.m_errorCode.load(), -1);

    // A thread that cannot be created is reported instead of waited for.
    Job job(Job::FinishAtOnce);
    QvxSetThreadCreationFailsForTest(true);
    EXPECT_EQ(job.startthread(), 0);
    QvxSetThreadCreationFailsForTest(false);
    EXPECT_EQ(job.m_state.load(), CQVXthread::STATE_FAILED);
    EXPECT_EQ(job.m_errorCode.load(), -1);
    EXPECT_EQ(job.runs.load(), 0);
    EXPECT_EQ(job.startthread(), 17); // and starts normally afterwards
}

TEST(QVXthread, RecordOutlivesAWorkerThatStillRunsAfterFinishing) {
    auto* job = new Job(Job::WritesAfterFinish);
    job->startthread();
    WaitForState(*job, CQVXthread::STATE_FINISHED);
    delete job; // waits for the worker's last write (the address sanitizer would see it otherwise)
    SUCCEED();
}

TEST(QVXthread, ProgressWindowFollowsTheJobAndClosesAtTheEnd) {
    UseTestMessageClock();
    Job job(Job::RunUntilStopped);
    job.m_showProgress = 1;
    job.m_caption = "Report";
    job.startthread();
    CProgressDlg* dlg = job.m_pProgressDlg;
    ASSERT_NE(dlg, nullptr);
    ASSERT_NE(dlg->GetSafeHwnd(), nullptr);
    EXPECT_TRUE(dlg->HasTimer());
    EXPECT_EQ(dlg->GetOwner(), &job);
    AdvanceTestMessageClock(100);
    PumpWaitingMessages();
    EXPECT_EQ(dlg->GetBarPos(), 50);
    CString title;
    dlg->GetWindowText(title);
    EXPECT_EQ(title, "Peak Scanning");

    job.closeThread();
    WaitForState(job, CQVXthread::STATE_FINISHED);
    EXPECT_EQ(dlg->GetOwner(), nullptr);
    PumpWaitingMessages(); // the posted WM_CLOSE
    EXPECT_EQ(dlg->GetSafeHwnd(), nullptr);

    // The next start replaces the window of the last run.
    Job again(Job::FinishAtOnce);
    again.m_showProgress = 1;
    again.startthread();
    ASSERT_NE(again.m_pProgressDlg, nullptr);
    PumpWaitingMessages();
    again.startthread();
    PumpWaitingMessages();
    UseRealMessageClock();
}

TEST(ProgressDlg, FixedStepAdvancesAndWrapsAndCaptionLinkIsRead) {
    UseTestMessageClock();
    CProgressDlg dlg(nullptr);
    ASSERT_TRUE(dlg.Create(nullptr));
    CString caption = "Scaling...";
    EXPECT_EQ(dlg.Show(&caption), 0);
    dlg.SetStep(40);
    for (int tick = 0; tick < 3; ++tick) {
        AdvanceTestMessageClock(100);
        PumpWaitingMessages();
    }
    EXPECT_EQ(dlg.GetBarPos(), 0); // 40, 80, then past 100 back to the lower end
    caption = "Done";
    AdvanceTestMessageClock(100);
    PumpWaitingMessages();
    EXPECT_EQ(dlg.GetBarPos(), 40);
    CString title;
    dlg.GetWindowText(title);
    EXPECT_EQ(title, "Done");
    UseRealMessageClock();
}
