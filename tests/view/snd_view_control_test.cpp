// The view's control thread: one job at a time, the autoscale after the next completed draw, and a
// view that goes while its job runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "live_view_fixture.h"
#include "platform/graphics/bitmap.h"
#include "view/view_room_neighbour.h"

namespace {

using Control = live_view::Fixture;

// Reports that run until released (or until the view asks them to stop) and note which one ran.
class BlockingRoom : public CViewRoomNeighbour {
public:
    void RunImpulseResponseReport(CSndView* view) override { Run(view, 3); }
    void RunReverberationReport(CSndView* view) override { Run(view, 4); }
    void RunDecayCurveReport(CSndView* view) override { Run(view, 5); }
    void Run(CSndView* view, int job) {
        started.push_back(job);
        while (!release.load() && !view->IsControlCancelRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A report that tells the user-interface thread something while the view waits for it.
        if (sendTo)
            SendMessage(sendTo, WM_NULL, 0, 0);
        ++ended;
    }
    std::vector<int> started; // written by one worker at a time, read after it ended
    std::atomic<bool> release{false};
    std::atomic<int> ended{0};
    HWND sendTo = nullptr;
};

bool WaitIdle(CSndView* v) {
    for (int i = 0; i < 5000 && v->IsControlThreadRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !v->IsControlThreadRunning();
}

} // namespace

TEST_F(Control, SecondRequestWhileAJobRunsIsIgnored) {
    BlockingRoom room;
    SetViewRoomNeighbour(&room);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    EXPECT_TRUE(v->StartControlThread(3));
    EXPECT_FALSE(v->StartControlThread(4));
    room.release = true;
    ASSERT_TRUE(WaitIdle(v));
    room.release = false;
    EXPECT_TRUE(v->StartControlThread(5));
    room.release = true;
    ASSERT_TRUE(WaitIdle(v));
    EXPECT_EQ(room.started, (std::vector<int>{3, 5}));
    SetViewRoomNeighbour(nullptr);
    // Without room acoustics, and for an unknown code, the job just ends.
    EXPECT_TRUE(v->StartControlThread(4));
    ASSERT_TRUE(WaitIdle(v));
    EXPECT_TRUE(v->StartControlThread(77));
    ASSERT_TRUE(WaitIdle(v));
}

TEST_F(Control, AutoscaleJobWaitsForTheNextDrawAndRunsOnTheViewsThread) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->m_pPlot->m_channelCount = 0;
    const uint64_t before = v->RC_getCounter(16);
    ASSERT_TRUE(v->StartControlThread(CSndView::CONTROL_JOB_AUTOSCALE));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Pump();
    EXPECT_TRUE(v->IsControlThreadRunning());
    EXPECT_EQ(v->RC_getCounter(16), before);
    CBitmap bitmap;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&dc, 200, 100);
    CBitmap* old = dc.SelectObject(&bitmap);
    v->DrawPlotScreen(&dc, CRect(0, 0, 200, 100));
    dc.SelectObject(old);
    ASSERT_TRUE(WaitIdle(v));
    EXPECT_EQ(v->RC_getCounter(16), before); // posted, not run on the worker
    Pump();
    EXPECT_EQ(v->RC_getCounter(16), before + 1);
}

TEST_F(Control, ClosingTheViewStopsItsJobAndAnswersWhatTheJobSends) {
    BlockingRoom room;
    room.sendTo = main->GetSafeHwnd();
    SetViewRoomNeighbour(&room);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    ASSERT_TRUE(v->StartControlThread(4));
    v->GetParentFrame()->DestroyWindow();
    Pump();
    EXPECT_EQ(room.ended.load(), 1);
    SetViewRoomNeighbour(nullptr);
}
