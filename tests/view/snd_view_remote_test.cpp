// The view's remote-command interface: the records its operations build, the waits' countdowns and
// the hand-over of the record between threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "live_view_fixture.h"
#include "platform/framework/cmd_ui.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/temp_dir.h"
#include "view/view_sweep_neighbour.h"

namespace {

using live_view::Frame;

// A view that notes the records it is sent instead of carrying them out.
class RecordingView : public CSndView {
    DECLARE_DYNCREATE(RecordingView)
public:
    // The framework creates the view through its runtime class, without arguments, so the fixture
    // hands over its lists through static members. They must point to live vectors before a record
    // arrives.
    static std::vector<CRemoteCommand>* s_records;
    static std::vector<WPARAM>* s_origins;
    // When true the record is left without its done marker, so a test can look at a command that
    // is still pending.
    static bool s_leavePending;

protected:
    afx_msg LRESULT OnRecord(WPARAM wParam, LPARAM lParam) {
        auto* data = reinterpret_cast<COPYDATASTRUCT*>(lParam);
        auto* record = static_cast<CRemoteCommand*>(data->lpData);
        // Five argument words and the command word of 4 bytes each make 24.
        EXPECT_EQ(data->cbData, 24u);
        // The record's address is passed as the tag as well, and it has to be the view's own
        // m_RCs.
        EXPECT_EQ(data->dwData, reinterpret_cast<ULONG_PTR>(&m_RCs));
        // Read as the view reads it: word by word, atomically, since senders test the marker meanwhile.
        CRemoteCommand copy;
        for (int i = 0; i < 5; ++i)
            copy.m_args[i] = __atomic_load_n(&record->m_args[i], __ATOMIC_RELAXED);
        copy.m_nCommand = __atomic_load_n(&record->m_nCommand, __ATOMIC_ACQUIRE);
        // A copy is kept, because the next command reuses the same record.
        s_records->push_back(copy);
        s_origins->push_back(wParam);
        // Only a record from the view's own sender, origin 1, is marked. The release store pairs
        // with an acquiring read of the marker, so that a sender which sees it may fill the record
        // again.
        if (wParam == 1 && !s_leavePending)
            __atomic_store_n(&record->m_nCommand, CRemoteCommand::kDone, __ATOMIC_RELEASE);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
// The derived message map is searched before that of CSndView, so OnRecord takes the place of the
// real handler for this one message.
IMPLEMENT_DYNCREATE(RecordingView, CSndView)
BEGIN_MESSAGE_MAP(RecordingView, CSndView)
ON_MESSAGE(WM_VIEW_REMOTE_CMD, OnRecord)
END_MESSAGE_MAP()
std::vector<CRemoteCommand>* RecordingView::s_records = nullptr;
std::vector<WPARAM>* RecordingView::s_origins = nullptr;
bool RecordingView::s_leavePending = false;

int g_sleeps = 0;
// Called after the count has gone up, so a test that checks for g_sleeps == 3 acts within the
// third sleep.
std::function<void()> g_onSleep;
// Takes the place of the real sleep and returns at once, so waits of many seconds cost no time and
// are measured in calls. The counter is a plain int, so this hook suits tests with a single
// waiting thread.
void CountingSleep(DWORD ms) {
    EXPECT_TRUE(ms == 100 || ms == 300);
    ++g_sleeps;
    if (g_onSleep)
        g_onSleep();
}

// Gives a float's bit pattern, the form in which a record carries it, so that arguments are
// compared exactly and without rounding.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

class RemoteInterface : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        windows.ownsNoWindows = true;
        // The template must be replaced before NewDocument, which then creates a RecordingView
        // instead of the usual view.
        tpl = std::make_unique<CMultiDocTemplate>(11, RUNTIME_CLASS(CSndDoc), RUNTIME_CLASS(Frame),
                                                  RUNTIME_CLASS(RecordingView));
        RecordingView::s_records = &records;
        RecordingView::s_origins = &origins;
        RecordingView::s_leavePending = false;
        g_sleeps = 0;
        g_onSleep = nullptr;
        // The sleep function is static and shared by all views, so the old one is saved here and
        // put back in TearDown for the tests that follow.
        m_oldSleep = CSndView::s_pfnRCSleep;
        CSndView::s_pfnRCSleep = CountingSleep;
        NewDocument(1);
        view = ViewOf(0);
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        CSndView::s_pfnRCSleep = m_oldSleep;
        // The callbacks capture the test object, so the last one is dropped before that object
        // goes away.
        g_onSleep = nullptr;
        live_view::Fixture::TearDown();
    }
    std::vector<CRemoteCommand> records;
    std::vector<WPARAM> origins;
    CSndView* view = nullptr;
    void (*m_oldSleep)(DWORD) = nullptr;
};

} // namespace

TEST_F(RemoteInterface, OperationsBuildTheirRecords) {
    const float f = 0.0f;
    struct Case {
        const char* name;
        std::function<int(CSndView*)> call;
        int32_t command;
        uint32_t p1, p2, p3;
    };
    // Some rows show conversions. An integer goes out as its raw word, so -3 becomes 0xfffffffd;
    // the rate 48000.9 is cut to 48000; the overlay operation called with (0, 5) sends 5 first and
    // 0 second.
    const Case cases[] = {
        {"stop", [](CSndView* v) { return v->RC_stop(); }, 0, 0, 0, 0},
        {"impulse", [](CSndView* v) { return v->RC_ModeMLS_impulse(); }, 9, 0, 0, 0},
        {"start RTA", [](CSndView* v) { return v->RC_startRTA(); }, 18, 0, 0, 0},
        {"x log", [](CSndView* v) { return v->RC_setXLog(1); }, 10001, 1, 0, 0},
        {"mute raw", [](CSndView* v) { return v->RC_setMute(-3); }, 10004, 0xfffffffdu, 0, 0},
        {"fft size", [](CSndView* v) { return v->RC_setFFTsize(4096); }, 0x4E20, Bits(4096.0f), Bits(f),
         Bits(f)},
        {"rate double", [](CSndView* v) { return v->RC_setSampleRate(48000.9); }, 20005, Bits(48000.0f), 0,
         0},
        {"calibration", [](CSndView* v) { return v->RC_setCalibrationOffset(-6.02); }, 20006, Bits(-6.02f), 0,
         0},
        {"level", [](CSndView* v) { return v->RC_setLevel(0.1); }, 20011, Bits(0.1f), 0, 0},
        {"y range", [](CSndView* v) { return v->RC_setYRange(-120.0, 10.0); }, 30001, Bits(-120.0f),
         Bits(10.0f), 0},
        {"chirp", [](CSndView* v) { return v->RC_chirp(1024, 20.0, 20000.0); }, 40000, Bits(1024.0f),
         Bits(20.0f), Bits(20000.0f)},
        {"overlay", [](CSndView* v) { return v->RC_setAsOverlay(0, 5); }, 100003, Bits(5.0f), Bits(0.0f), 0},
        {"force mode", [](CSndView* v) { return v->RC_forceViewMode(271); }, 100004, Bits(271.0f), 0, 0},
    };
    for (const Case& c : cases) {
        records.clear();
        EXPECT_EQ(c.call(view), 0) << c.name;
        ASSERT_EQ(records.size(), 1u) << c.name;
        EXPECT_EQ(records[0].m_nCommand, c.command) << c.name;
        EXPECT_EQ(records[0].m_args[0], c.p1) << c.name;
        // An expected 0 usually means that the operation does not use this argument, so it is not
        // compared. The overlay command is the exception: its second argument is a real 0.
        if (c.p2 || c.command == 100003) {
            EXPECT_EQ(records[0].m_args[1], c.p2) << c.name;
        }
        if (c.p3) {
            EXPECT_EQ(records[0].m_args[2], c.p3) << c.name;
        }
        EXPECT_EQ(origins[0], 1u) << c.name;
        EXPECT_EQ(view->m_RCs.m_nCommand, CRemoteCommand::kDone) << c.name;
    }
    // Each record was marked done before the next operation began, so no sender had to wait.
    EXPECT_EQ(g_sleeps, 0);
}

TEST_F(RemoteInterface, SweepsMarkTheSweepBusy) {
    view->RC_frequencySweep(2);
    // The recording view carries nothing out, so the busy mark must come from the sending
    // operation itself.
    EXPECT_EQ(view->m_bSweepBusy, 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_nCommand, 20014);
    // Called directly, because the recorded command does not start it. It has to clear the mark,
    // or a caller waiting for the sweep to end would wait in vain.
    view->RunSweep(); // without the sweeps the sweep ends at once
    EXPECT_EQ(view->m_bSweepBusy, 0);
    view->RC_levelSweep(0);
    EXPECT_EQ(view->m_bSweepBusy, 1);
    EXPECT_EQ(records.back().m_nCommand, 20015);
}

// Records what the sweep commands' update handler answers.
class EnableProbe : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on; }
    // Stays -1 when the update handler did not answer, which neither TRUE nor FALSE would reveal.
    int enabled = -1;
};

TEST_F(RemoteInterface, WithoutTheSweepsTheStartsEndAtOnceAndTheCommandsAreOff) {
    // The test holds only while no sweep part is registered; otherwise the starts below would
    // really begin a sweep.
    ASSERT_EQ(GetViewSweepNeighbour(), nullptr);
    view->RC_levelSweep(0);
    ASSERT_EQ(view->m_bSweepBusy, 1);
    view->StartLevelSweep();
    EXPECT_EQ(view->m_bSweepBusy, 0);
    view->RC_frequencySweep(0);
    view->StartFrequencySweep();
    EXPECT_EQ(view->m_bSweepBusy, 0);
    // No worker thread may be left behind by a start that ended at once.
    EXPECT_EQ(view->m_sweepThread.load(), nullptr);
    for (UINT id : {32793u, 32794u, 32792u, 32888u, 32795u, 32871u, 32960u, 32932u, 32900u, 32899u}) {
        EnableProbe probe;
        probe.m_nID = id;
        // DoUpdate must report the command as handled, and the handler must have disabled it;
        // either one alone would not do.
        EXPECT_TRUE(probe.DoUpdate(view, TRUE)) << id;
        EXPECT_EQ(probe.enabled, FALSE) << id;
    }
    // The commands and the completions do nothing.
    view->SendMessage(WM_COMMAND, 32793, 0);
    view->SendMessage(CSndView::kMsgFrequencySweepDone, 0, 0);
    EXPECT_EQ(view->m_sweepResults.m_nSteps, 0);
    EXPECT_EQ(view->SaveMeasurementArchive("unused.mta"), 0);
}

TEST_F(RemoteInterface, WaitDoneCountsItsTime) {
    // A time of 0 fails before the marker is looked at.
    EXPECT_EQ(view->RC_waitDone(0), -1); // even with the marker present
    EXPECT_EQ(g_sleeps, 0);
    // The marker is there from the start, so the wait returns without a single sleep.
    EXPECT_EQ(view->RC_waitDone(500), 0);
    EXPECT_EQ(g_sleeps, 0);
    view->m_RCs.m_nCommand = 20000;
    EXPECT_EQ(view->RC_waitDone(500), -1);
    // The time left is lowered by 100 at each sleep and the wait gives up only below zero: 500,
    // 400, 300, 200, 100 and 0 each allow one more sleep.
    EXPECT_EQ(g_sleeps, 6); // 500 down to -100
    g_sleeps = 0;
    // The marker comes back within the second sleep, and the poll after it must see it.
    g_onSleep = [this] {
        if (g_sleeps == 2)
            view->m_RCs.m_nCommand = CRemoteCommand::kDone;
    };
    EXPECT_EQ(view->RC_waitDone(500), 0);
    EXPECT_EQ(g_sleeps, 2);
}

TEST_F(RemoteInterface, WaitCounterAndTheCompletionMessage) {
    // The count is read before the wait and passed in, so a completion that arrives between the
    // two is not missed.
    const uint64_t c = view->RC_getCounter(CSndView::kCounterAutoscale);
    EXPECT_EQ(view->RC_waitCounter(CSndView::kCounterAutoscale, c, 8000), -1);
    // 8000 / 100 = 80 sleeps bring the time to 0, and one more takes it below.
    EXPECT_EQ(g_sleeps, 81); // 8000 down to -100

    g_sleeps = 0;
    g_onSleep = [this] {
        // The completion message raises the counter by one, which ends the wait at the next poll.
        if (g_sleeps == 3)
            view->SendMessage(WM_VIEW_COMPLETION, CSndView::kCounterAutoscale, 0);
    };
    EXPECT_EQ(view->RC_waitCounter(CSndView::kCounterAutoscale, c, 8000), 0);
    EXPECT_EQ(g_sleeps, 3);
    EXPECT_EQ(view->RC_getCounter(CSndView::kCounterAutoscale), c + 1);

    // Other types change nothing; the new-data counter has its own count.
    view->SendMessage(WM_VIEW_COMPLETION, 17, 0);
    view->SendMessage(WM_VIEW_COMPLETION, CSndView::kCounterNewData, 0);
    EXPECT_EQ(view->RC_getCounter(CSndView::kCounterAutoscale), c + 1);
    EXPECT_EQ(view->RC_getCounter(CSndView::kCounterNewData), 1u);
    // A type without a counter reads as 0 instead of failing, even after a completion of that type
    // was sent.
    EXPECT_EQ(view->RC_getCounter(17), 0u);
}

TEST_F(RemoteInterface, AutoscaleWaitsForItsRun) {
    // The record itself is marked done at once, so all four sleeps belong to the wait for the
    // completion, not to the sending.
    g_onSleep = [this] {
        if (g_sleeps == 4)
            view->SendMessage(WM_VIEW_COMPLETION, CSndView::kCounterAutoscale, 0);
    };
    EXPECT_EQ(view->RC_Y_Autoscale(), 0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_nCommand, 16);
    EXPECT_EQ(g_sleeps, 4);
}

// Once the view is closing (its assistant state -1) a worker inside a wait leaves it at the next poll,
// and a worker's further commands send nothing.
TEST_F(RemoteInterface, AClosingViewEndsTheWaitsAtTheirNextPollAndTakesNoMoreCommands) {
    // A copy of the shared pointer, which keeps the state alive independently of the view.
    const std::shared_ptr<std::atomic<int>> state = view->m_pAssistantState;
    state->store(0);
    g_onSleep = [&] {
        if (g_sleeps == 3)
            state->store(-1);
    };
    const uint64_t c = view->RC_getCounter(CSndView::kCounterNewData);
    // Left alone this wait would take 51 sleeps. The state turns to -1 in the third, and the wait
    // ends there with -1.
    EXPECT_EQ(view->RC_waitCounter(CSndView::kCounterNewData, c, 5000), -1);
    EXPECT_EQ(g_sleeps, 3);

    state->store(0);
    g_sleeps = 0;
    // A pending record makes the next operation wait for the marker, and the closing then comes in
    // the middle of that wait.
    view->m_RCs.m_nCommand = 20000; // never completes
    // The result is 0 although nothing is sent, so a caller cannot tell from it that the view is
    // closing.
    EXPECT_EQ(view->RC_setXLog(1), 0);
    EXPECT_EQ(g_sleeps, 3);
    EXPECT_TRUE(records.empty());

    g_sleeps = 0;
    g_onSleep = nullptr;
    view->m_RCs.m_nCommand = CRemoteCommand::kDone;
    // With the view closing from the start, the waits end before their first sleep.
    EXPECT_EQ(view->RC_waitNewData(5000), 0);
    EXPECT_EQ(view->RC_setXLog(1), 0);
    EXPECT_EQ(view->RC_Y_Autoscale(), 0);
    EXPECT_EQ(g_sleeps, 0);
    EXPECT_TRUE(records.empty());
    // Takes the view out of the closing state before the fixture tears it down.
    state->store(2);
}

TEST_F(RemoteInterface, APendingCommandIsOverwrittenAfter61Sleeps) {
    view->m_RCs.m_nCommand = 20000; // never completes
    EXPECT_EQ(view->RC_setXLog(1), 0);
    // A command that is stuck does not block the view for good: after 61 sleeps the new one is
    // written over it and sent.
    EXPECT_EQ(g_sleeps, 61);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_nCommand, 10001);

    // The marker coming during the wait ends it.
    g_sleeps = 0;
    view->m_RCs.m_nCommand = 20000;
    // The marker set in the fifth sleep lets the next command go out without waiting for the
    // limit.
    g_onSleep = [this] {
        if (g_sleeps == 5)
            view->m_RCs.m_nCommand = CRemoteCommand::kDone;
    };
    view->RC_setYLog(0);
    EXPECT_EQ(g_sleeps, 5);
    EXPECT_EQ(records.back().m_nCommand, 10002);
}

TEST_F(RemoteInterface, PostAndSendToAnotherWindow) {
    // Without its marker the posted record keeps its command word, so the state before and after
    // the handler can be examined.
    RecordingView::s_leavePending = true;
    CRemoteCommand c;
    c.m_nCommand = 20016;
    c.SetFloatArg(0, 271.0f);
    EXPECT_EQ(view->RC_postCMD(&c), 0);
    // Posting only queues the message, so nothing has been recorded until Pump runs.
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(view->m_RCs.m_nCommand, 20016); // pending until the handler runs
    Pump();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].FloatArg(0), 271.0f);

    // WM_COPYDATA with wParam 0 to the target; the record is marked done when the send returns.
    struct Target : CWnd {
        std::vector<CRemoteCommand> got;
        std::vector<WPARAM> origins;
        BOOL OnCopyData(CWnd*, COPYDATASTRUCT* data) {
            CRemoteCommand r;
            // The sender's data is valid only while the message is being handled, so it is copied
            // out.
            std::memcpy(&r, data->lpData, sizeof r);
            got.push_back(r);
            return TRUE;
        }
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_COPYDATA) {
                origins.push_back(wParam);
                // An unusual value such as 7 proves that the send returns the target's own answer.
                return OnCopyData(nullptr, reinterpret_cast<COPYDATASTRUCT*>(lParam)) ? 7 : 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } target;
    ASSERT_TRUE(target.CreateEx(0, nullptr, "target", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    c.m_nCommand = 17;
    EXPECT_EQ(view->RC_sendCMD_send(target.GetSafeHwnd(), &c), 7);
    ASSERT_EQ(target.got.size(), 1u);
    EXPECT_EQ(target.got[0].m_nCommand, 17);
    EXPECT_EQ(target.origins[0], 0u);
    // Here the sender sets the marker itself, since the target is a foreign window and does not
    // write it. s_leavePending has no part in that.
    EXPECT_EQ(view->m_RCs.m_nCommand, CRemoteCommand::kDone);
    target.DestroyWindow();
}

TEST_F(RemoteInterface, TwoSendingThreadsNeverMixTheirRecords) {
    // Each wait lasts until the marker is back (2 s at most), so that a sender's 61 waits never run out
    // and overwrite a record still being handled, however slow the build.
    static int32_t* s_marker;
    // The pointer is static because the sleep hook is a plain function pointer, and a lambda may
    // convert to one only without captures. CountingSleep would not do here, as two threads sleep
    // at once.
    s_marker = &view->m_RCs.m_nCommand;
    CSndView::s_pfnRCSleep = [](DWORD) {
        for (int i = 0; i < 2000 && __atomic_load_n(s_marker, __ATOMIC_ACQUIRE) != CRemoteCommand::kDone; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    std::atomic<int> running{2};
    // Each sender puts its own value into all three arguments, so a record filled by both threads
    // would show unequal arguments.
    auto sender = [this, &running](int value) {
        for (int i = 0; i < 100; ++i)
            view->RC_chirp(value, value, value);
        --running;
    };
    std::thread a(sender, 1), b(sender, 2);
    // The records are handled on this thread, so it must pump until both senders have finished.
    // Joining first would leave them waiting for a handler that cannot run.
    while (running > 0)
        Pump();
    a.join();
    b.join();
    // Picks up a last message that may still be queued after the senders ended.
    Pump();
    ASSERT_EQ(records.size(), 200u);
    int ones = 0;
    for (const CRemoteCommand& r : records) {
        EXPECT_EQ(r.m_nCommand, 40000);
        EXPECT_EQ(r.m_args[0], r.m_args[1]);
        EXPECT_EQ(r.m_args[1], r.m_args[2]);
        // Two senders of 100 records each make 200, so 100 ones leave exactly 100 for the other
        // value; none was lost or doubled.
        ones += r.FloatArg(0) == 1.0f;
    }
    EXPECT_EQ(ones, 100);
}

TEST_F(RemoteInterface, ScreenshotGivesUpWhenNoPictureComes) {
    TempDir dir;
    // The screenshot is looked for under this empty root, so no older picture can be found there.
    ScopedFolderTreeRoot root(dir.path());
    const CString destination = (dir.path() + "/shot.png").c_str();
    // The result is 0 even when no picture came, so the number of sleeps is what shows that it
    // gave up.
    EXPECT_EQ(view->RC_screenshot(destination), 0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_nCommand, 15);
    EXPECT_EQ(g_sleeps, CSndView::kScreenshotTries); // the settling sleep, then one between tries
}

TEST_F(RemoteInterface, DirectOperations) {
    engine.m_nSampleRate = 48000;
    EXPECT_EQ(view->RC_getSampleRate(), 48000.0);
    EXPECT_EQ(view->RC_plotHarmonics(), 0);
    EXPECT_EQ(view->RC_overlayMsg(nullptr), 0); // no record: nothing stored
    // The three calls together sleep twice and send no record: they work on the view directly.
    EXPECT_EQ(g_sleeps, 2);
    EXPECT_TRUE(records.empty());
}

TEST_F(RemoteInterface, WorkHandedToTheViewRunsOnItsThreadWhileTheWorkerWaits) {
    const std::thread::id viewThread = std::this_thread::get_id();
    std::thread::id ranOn;
    int viewValue = 0;
    std::atomic<int> result{-1};
    std::atomic<bool> done{false};
    // The worker writes a field the view's thread owns and reads it back after the hand-over.
    int readBack = 0;
    std::thread worker([&] {
        // The call blocks the worker until the view's thread has run the work, so the references
        // captured here stay valid.
        result = view->RC_runOnViewThread([&] {
            ranOn = std::this_thread::get_id();
            viewValue = 7;
        });
        // No lock is needed: the hand-over has finished, so the value written on the other thread
        // must be visible here.
        readBack = viewValue;
        done = true;
    });
    // The work arrives as a message, so the view's thread has to pump until the worker reports
    // that it is done.
    while (!done.load())
        Pump();
    worker.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(ranOn, viewThread);
    EXPECT_EQ(readBack, 7);

    // On the view's own thread it runs at once; a closing view takes no more work.
    int calls = 0;
    // Nothing pumps here, so a call that waited for a message to itself would hang; the work must
    // run directly.
    EXPECT_EQ(view->RC_runOnViewThread([&] { ++calls; }), 1);
    EXPECT_EQ(calls, 1);
    view->m_pAssistantState->store(-1);
    // 0 tells the caller that the work was not run, and the unchanged count confirms it.
    EXPECT_EQ(view->RC_runOnViewThread([&] { ++calls; }), 0);
    EXPECT_EQ(calls, 1);
    view->m_pAssistantState->store(2);
}
