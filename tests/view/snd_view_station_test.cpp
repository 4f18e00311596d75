// The view's station commands: the server settings through the windows neighbour, the information
// request forwarded to the signal-statistics window of view 0, and the statistics reset.
#include <gtest/gtest.h>
#include <map>

#include "live_view_fixture.h"
#include "platform/system/messages.h"

namespace {

// A signal-statistics window that counts the information requests it receives.
class StationWindow : public CWnd {
public:
    int requests = 0;

protected:
    // The command id is in the low word. The message still goes on to the base class, so counting
    // does not change how the window handles it.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == CSndView::kCmdStationInfo)
            ++requests;
        return CWnd::OnCommand(wParam, lParam);
    }
};

// Hands out a StationWindow for the statistics kind and notes every call the view makes about it.
// It has to be registered before NewDocument, which is when the views ask for their windows.
class StationWindows : public live_view::TestWindows {
public:
    CWnd* CreateOwnedWindow(ViewOwnedWindow kind, CSndView* view) override {
        if (kind != VIEW_WND_SIGNAL_STATISTICS)
            return live_view::TestWindows::CreateOwnedWindow(kind, view);
        auto* w = new StationWindow;
        // A created window is needed, not just the object, because the information request arrives
        // as a posted message.
        w->CreateEx(0, nullptr, "station", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr);
        created = w;
        return w;
    }
    void OpenStationServerSettings(CSndView* view) override { opened.push_back(view); }
    void ResetSignalStatistics(CWnd* window) override { resets.push_back(window); }
    // The map keeps the latest analyser of each channel while the counter grows with every call.
    // The map size thus tells which channels were served, and the counter tells whether a later
    // refresh served them again.
    void SetSignalStatisticsAnalyser(CWnd* window, int channel, CEngineChannelAnalyser* analyser) override {
        EXPECT_EQ(window, created);
        handedOver[channel] = analyser;
        ++handOvers;
    }
    void SetSignalStatisticsChannel(CWnd* window, int channel) override {
        EXPECT_EQ(window, created);
        shownChannel = channel;
    }
    std::map<int, CEngineChannelAnalyser*> handedOver;
    int handOvers = 0;
    // -1 means that no channel has been shown yet.
    int shownChannel = -1;
    StationWindow* created = nullptr;
    std::vector<CSndView*> opened;
    std::vector<CWnd*> resets;
};

class Station : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        SetViewWindowsNeighbour(&station);
        app.m_bNoiseStation = 1;
    }
    void TearDown() override {
        app.m_bNoiseStation = 0;
        live_view::Fixture::TearDown();
    }
    StationWindows station;
};

} // namespace

// Two views are opened to show that only view 0 owns the window, while the commands are also sent
// from view 1.
TEST_F(Station, CommandsReachTheServerDialogAndViewZerosStatisticsWindow) {
    NewDocument(2);
    CSndView* v0 = ViewOf(0);
    CSndView* v1 = ViewOf(1);
    ASSERT_NE(station.created, nullptr);
    EXPECT_EQ(v0->GetOwnedWindow(VIEW_WND_SIGNAL_STATISTICS), station.created);
    EXPECT_EQ(v1->GetOwnedWindow(VIEW_WND_SIGNAL_STATISTICS), nullptr);
    v1->SendMessage(WM_COMMAND, CSndView::kCmdStationServer, 0);
    ASSERT_EQ(station.opened.size(), 1u);
    EXPECT_EQ(station.opened[0], v1);
    // Posted on to view 0's window, from any view.
    v1->SendMessage(WM_COMMAND, CSndView::kCmdStationInfo, 0);
    // SendMessage has returned, but the request is only queued for the window; it is counted once
    // the queue is pumped.
    EXPECT_EQ(station.created->requests, 0);
    PumpWaitingMessages();
    EXPECT_EQ(station.created->requests, 1);
    v0->SendMessage(WM_COMMAND, 33045, 0);
    ASSERT_EQ(station.resets.size(), 1u);
    EXPECT_EQ(station.resets[0], station.created);
}

// The station flag from SetUp stays on. What differs is the neighbour, which leaves view 0 without
// a statistics window, so the commands have no target.
TEST_F(Station, WithoutTheStationNothingHappens) {
    SetViewWindowsNeighbour(&windows);
    NewDocument(1);
    CSndView* v0 = ViewOf(0);
    EXPECT_EQ(v0->GetOwnedWindow(VIEW_WND_SIGNAL_STATISTICS), nullptr);
    v0->SendMessage(WM_COMMAND, CSndView::kCmdStationServer, 0);
    v0->SendMessage(WM_COMMAND, CSndView::kCmdStationInfo, 0);
    v0->SendMessage(WM_COMMAND, 33045, 0);
    PumpWaitingMessages();
    EXPECT_TRUE(station.opened.empty());
    EXPECT_TRUE(station.resets.empty());
}

TEST_F(Station, EachRefreshHandsTheWindowTheAnalysersInUseAndTheSelectedCurvesChannel) {
    NewDocument(2);
    CSndView* v0 = ViewOf(0);
    ASSERT_NE(station.created, nullptr);
    // Three channels in use behind an engine opened with one: nothing is drawn from its buffers.
    engine.m_bDisplayUpdate = 0;
    engine.m_nChannels = 3;
    engine.m_pAnalyser[1] = &analyser;
    for (int c : {0, 2})
        v0->m_pSettings->channels.get(c).active = 1;
    // Channel 1 is in use but not active. It is still handed over below, since the hand-over
    // follows m_nChannels and not the active flags.
    v0->m_pSettings->channels.get(1).active = 0;
    v0->SndViewUpdate();
    Advance(300);
    // The size is asserted before the lookups because operator[] would add a missing channel to
    // the map.
    ASSERT_EQ(station.handedOver.size(), 3u) << "the channels in use, no more";
    EXPECT_EQ(station.handedOver[0], engine.m_pAnalyser[0]);
    EXPECT_EQ(station.handedOver[1], &analyser);
    EXPECT_EQ(station.handedOver[2], engine.m_pAnalyser[2]);
    // The second curve shows channel 2; the window follows the selection at the next refresh.
    ASSERT_EQ(v0->GetCurveChannel(1), 2);
    v0->m_pPlot->m_cursorCurve = 1;
    const int before = station.handOvers;
    Advance(100);
    EXPECT_EQ(station.shownChannel, 2);
    EXPECT_GT(station.handOvers, before) << "every refresh, not once";
    // A selection the view cannot resolve shows the first channel.
    v0->m_pPlot->m_cursorCurve = 40;
    Advance(100);
    EXPECT_EQ(station.shownChannel, 0);
    // Both engine values go back before the fixture is torn down.
    engine.m_nChannels = 1;
    engine.m_bDisplayUpdate = 1;
}
