// The view's station commands: the server settings through the windows neighbour, the information
// request forwarded to the signal-statistics window of view 0, and the statistics reset.
#include <gtest/gtest.h>

#include "live_view_fixture.h"
#include "platform/system/messages.h"

namespace {

// A signal-statistics window that counts the information requests it receives.
class StationWindow : public CWnd {
public:
    int requests = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == CSndView::kCmdStationInfo)
            ++requests;
        return CWnd::OnCommand(wParam, lParam);
    }
};

class StationWindows : public live_view::TestWindows {
public:
    CWnd* CreateOwnedWindow(ViewOwnedWindow kind, CSndView* view) override {
        if (kind != VIEW_WND_SIGNAL_STATISTICS)
            return live_view::TestWindows::CreateOwnedWindow(kind, view);
        auto* w = new StationWindow;
        w->CreateEx(0, nullptr, "station", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr);
        created = w;
        return w;
    }
    void OpenStationServerSettings(CSndView* view) override { opened.push_back(view); }
    void ResetSignalStatistics(CWnd* window) override { resets.push_back(window); }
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
    EXPECT_EQ(station.created->requests, 0);
    PumpWaitingMessages();
    EXPECT_EQ(station.created->requests, 1);
    v0->SendMessage(WM_COMMAND, 33045, 0);
    ASSERT_EQ(station.resets.size(), 1u);
    EXPECT_EQ(station.resets[0], station.created);
}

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
