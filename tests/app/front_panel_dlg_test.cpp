// The standard front panel: made by the main frame, every button posts its command and hides the panel
// when auto-hide is on, the unsaved-data question comes first, and the calibrated-device form.
#include "app/front_panel_dlg.h"

#include <string>
#include <vector>

#include "app/front_panel_templates.h"
#include "tests/app/setup_fixture.h"
#include "texts/lang_string.h"

namespace {

class FrontPanel : public AppFixture {
protected:
    CFrontPanelDlg& Panel() { return *frame->m_frontPanel; }
    void Show() { Run(33095); }
    void Click(int id) { ASSERT_TRUE(ClickDlgButton(Panel(), id)) << id; }
    // Commands that go straight to the panel, as the view's timer sends them.
    void Command(int id) { Panel().SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0); }
    CString Text(int id) {
        CString text;
        Panel().GetDlgItemText(id, text);
        return text;
    }
    bool Visible(int id) { return Panel().GetDlgItem(id)->IsWindowVisible() != FALSE; }
    // The frame's commands without the window arrangement that a new measurement window asks for.
    std::vector<UINT> Posted() {
        std::vector<UINT> ids;
        for (UINT id : TakeCommands(frameHwnd))
            if (id != ID_WINDOW_TILE_HORZ && id != ID_WINDOW_TILE_VERT)
                ids.push_back(id);
        return ids;
    }
};

} // namespace

TEST_F(FrontPanel, TheMainFrameMakesItHiddenAndMovesItToTheSavedLayout) {
    struct Case {
        int left, top;
        bool moved;
    } cases[] = {{-1, 30, false}, {0, 25, true}, {40, 60, true}};
    for (const Case& c : cases) {
        CListLayout layout;
        layout.left = c.left;
        layout.top = c.top;
        MakeFrame([&](CMainFrame& f) { f.m_pFrontPanelLayout = &layout; });
        ASSERT_NE(frame->m_pFrontPanel, nullptr);
        EXPECT_EQ(frame->m_pFrontPanel, static_cast<CWnd*>(frame->m_frontPanel.get()));
        EXPECT_FALSE(frame->m_pFrontPanel->IsWindowVisible());
        EXPECT_EQ(frame->m_pFrontPanel->GetParent(), nullptr);
        // The views reach it through the application.
        EXPECT_EQ(app->m_viewNeighbour.GetFrontPanel(), frame->m_pFrontPanel);
        CRect r;
        frame->m_pFrontPanel->GetWindowRect(&r);
        if (c.moved) {
            EXPECT_EQ(r.left, c.left);
            EXPECT_EQ(r.top, c.top);
        }
        EXPECT_GT(r.Width(), 0);
        const HWND panel = frame->m_pFrontPanel->GetSafeHwnd();
        frame->DestroyWindow();
        // The panel goes with the frame.
        EXPECT_FALSE(::IsWindow(panel));
        frame = nullptr;
    }
}

TEST_F(FrontPanel, InitialTextsAndHiddenButtons) {
    MakeFrame();
    EXPECT_EQ(Text(IDC_FP_STIPA), "STIPA");
    EXPECT_EQ(Panel().m_stipaMode, 1);
    EXPECT_EQ(Text(IDC_FP_ULTRASONIC_GROUP), "");
    EXPECT_EQ(Text(IDC_FP_REVERB_GROUP), "RT60");
    EXPECT_EQ(Text(IDC_FP_CHIRP), "Chirp\nAuto");
    EXPECT_EQ(Text(IDC_FP_PRESET), "Preset");
    EXPECT_EQ(Text(IDC_FP_THIRD_OCTAVE), GetLangString(1000711));
    EXPECT_EQ(Text(IDC_FP_LOUDNESS), GetLangString(1000455) + "\nISO 532B)");
    EXPECT_EQ(Text(IDC_FP_SOURCE_ROOM), GetLangString(1000682) + "\n" + GetLangString(1000742));
    EXPECT_EQ(Text(IDC_FP_RECEIVING_ROOM), GetLangString(1000682) + "\n" + GetLangString(1000743));
    EXPECT_EQ(Text(IDC_FP_AUTO_HIDE), GetLangString(1000740));
    Show();
    EXPECT_FALSE(Visible(IDC_FP_NOISE));
    EXPECT_FALSE(Visible(IDC_FP_ULTRASONIC));
    EXPECT_TRUE(Visible(IDC_FP_SHOT));
    EXPECT_EQ(Panel().IsDlgButtonChecked(IDC_FP_AUTO_HIDE), static_cast<UINT>(BST_CHECKED));
}

TEST_F(FrontPanel, EverySetupButtonPostsItsCommandAndHidesThePanel) {
    MakeFrame();
    struct Case {
        int button;
        std::vector<UINT> posted;
    } cases[] = {
        {IDC_FP_THIRD_OCTAVE, {33001}},
        {IDC_FP_STANDARD, {33001}},
        {IDC_FP_OCTAVE, {33093}},
        {IDC_FP_FFT, {33071}},
        {IDC_FP_SOURCE_ROOM, {33165}},
        {IDC_FP_RECEIVING_ROOM, {33164}},
        {IDC_FP_STANDARD_COMMAND, {33001}},
        // The reverberation and loudness buttons first make a new window (sent, not posted).
        {IDC_FP_CHIRP, {33230}},
        {IDC_FP_SHOT, {32990}},
        {IDC_FP_LOUDNESS, {32946}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Show();
        ASSERT_TRUE(Panel().IsWindowVisible());
        TakeCommands(frameHwnd);
        if (c.button == IDC_FP_STANDARD_COMMAND)
            Command(c.button);
        else
            Click(c.button);
        EXPECT_EQ(Posted(), c.posted);
        EXPECT_FALSE(Panel().IsWindowVisible());
        EXPECT_EQ(app->m_frontPanelShown, 0);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FrontPanel, TheBuildingAcousticsButtonTakesBothRoomsWithTwoInterfacesOutsideASlave) {
    MakeFrame();
    struct Case {
        int interfaces, slave;
        UINT command;
    } cases[] = {{2, 0, 33199}, {1, 0, 33164}, {2, 1, 33164}};
    for (const Case& c : cases) {
        app->m_nerixChannels = c.interfaces;
        app->m_cmdLine.m_slave = c.slave;
        TakeCommands(frameHwnd);
        Click(IDC_FP_RECEIVING_ROOM);
        EXPECT_EQ(Posted(), std::vector<UINT>{c.command});
    }
}

TEST_F(FrontPanel, PresetButtonAndTheAutostartCommandSetThePendingMessageAndKeepThePanelOpen) {
    MakeFrame();
    for (bool command : {false, true}) {
        app->m_pendingMessage = 0;
        app->m_pendingWParam = 0;
        Show();
        TakeCommands(frameHwnd);
        if (command)
            Command(IDC_FP_AUTOSTART_COMMAND);
        else
            Click(IDC_FP_PRESET);
        EXPECT_EQ(Posted(), std::vector<UINT>{33001});
        EXPECT_EQ(app->m_pendingMessage, static_cast<UINT>(WM_COMMAND));
        EXPECT_EQ(app->m_pendingWParam, 33171u);
        EXPECT_EQ(app->m_pendingLParam, 0);
        EXPECT_TRUE(Panel().IsWindowVisible());
        EXPECT_EQ(app->m_frontPanelShown, 1);
    }
}

TEST_F(FrontPanel, WithoutAutoHideThePanelStaysOpen) {
    MakeFrame();
    Show();
    Click(IDC_FP_AUTO_HIDE);
    EXPECT_EQ(Panel().m_autoHide, 0);
    Click(IDC_FP_THIRD_OCTAVE);
    EXPECT_EQ(Posted(), std::vector<UINT>{33001});
    EXPECT_TRUE(Panel().IsWindowVisible());
    Click(IDC_FP_AUTO_HIDE);
    EXPECT_EQ(Panel().m_autoHide, 1);
}

// The first view of every new measurement window puts the panel back as the refresh last saw it; a panel
// that hid itself after its button stays hidden there, one that stayed open stays open. That holds also
// for a button pressed before the refresh first looked at the panel (the first case, in a run that has
// stored no placement yet).
TEST_F(FrontPanel, APanelThatHidItselfStaysHiddenInTheNextMeasurementWindow) {
    MakeFrame();
    struct Case {
        int button, autoHide;
        bool looked; // the refresh's look at the panel came before the button
        bool visible;
    } cases[] = {{IDC_FP_FFT, 1, false, false},
                 {IDC_FP_THIRD_OCTAVE, 1, true, false},
                 {IDC_FP_FFT, 1, true, false},
                 {IDC_FP_PRESET, 1, true, true},
                 {IDC_FP_THIRD_OCTAVE, 0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Panel().m_autoHide = c.autoHide;
        Show();
        app->OnFileNew();
        ASSERT_NE(View(0), nullptr);
        // The start-up actions 3 s after the view opened, then the refresh's look at the panel.
        RunTimers(View(0)->GetSafeHwnd(), 3000);
        if (c.looked)
            RunTimers(View(0)->GetSafeHwnd(), 500);
        ASSERT_TRUE(Panel().IsWindowVisible());
        Click(c.button);
        // The set-up the button asked for opens a new measurement window.
        app->OnFileNew();
        RunTimers(View(0)->GetSafeHwnd(), 3000);
        EXPECT_EQ(Panel().IsWindowVisible() != FALSE, c.visible);
        TakeCommands(frameHwnd);
    }
}

TEST_F(FrontPanel, UnsavedLevelDataAreOfferedForSavingBeforeASetup) {
    MakeFrame();
    const std::string question = GetLangString(1000668).GetString();
    windows.unsaved = true;
    // Yes: the save command, no set-up, the mark stays.
    answer = IDYES;
    Show();
    Click(IDC_FP_OCTAVE);
    ASSERT_EQ(boxes, std::vector<std::string>{question});
    EXPECT_EQ(boxStyles[0] & MB_ICONMASK, static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(Posted(), std::vector<UINT>{33073});
    EXPECT_TRUE(windows.unsaved);
    EXPECT_TRUE(Panel().IsWindowVisible());
    // No: the set-up starts and the mark is cleared, so the next button asks nothing.
    answer = IDNO;
    Click(IDC_FP_OCTAVE);
    EXPECT_EQ(Posted(), std::vector<UINT>{33093});
    EXPECT_FALSE(windows.unsaved);
    Show();
    Click(IDC_FP_FFT);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(Posted(), std::vector<UINT>{33071});
    // A slave instance never asks and clears the mark.
    windows.unsaved = true;
    app->m_cmdLine.m_slave = 1;
    Show();
    Click(IDC_FP_THIRD_OCTAVE);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(windows.unsaved);
    EXPECT_EQ(Posted(), std::vector<UINT>{33001});
}

TEST_F(FrontPanel, StipaStartsTheLiveMonitorAndThreeSecondsLaterStipaInTheFirstView) {
    MakeFrame();
    app->OnFileNew();
    ASSERT_NE(View(0), nullptr);
    const HWND view = View(0)->GetSafeHwnd();
    TakeCommands(view);
    Show();
    Click(IDC_FP_STIPA);
    EXPECT_EQ(Posted(), std::vector<UINT>{33001});
    const HWND panel = Panel().GetSafeHwnd();
    RunTimers(panel, 2999);
    EXPECT_TRUE(TakeCommands(view).empty());
    RunTimers(panel, 1);
    EXPECT_EQ(TakeCommands(view), std::vector<UINT>{32964});
    // One shot only.
    RunTimers(panel, 6000);
    EXPECT_TRUE(TakeCommands(view).empty());
    // Without a timer the live monitor runs without STIPA, and the user is told.
    SetTimersUnavailable(true);
    Show();
    Click(IDC_FP_STIPA);
    SetTimersUnavailable(false);
    EXPECT_EQ(boxes, std::vector<std::string>{"Not enough timers available for this window."});
    EXPECT_EQ(Posted(), std::vector<UINT>{33001});
}

TEST_F(FrontPanel, ACalibratedMeasurementDeviceGetsTheTruePeakScopeButton) {
    MakeFrame([](CMainFrame& f) { f.m_bCalibratedDevice = 1; });
    Show();
    EXPECT_EQ(Panel().m_loudnessCommand, 33118);
    EXPECT_EQ(Text(IDC_FP_LOUDNESS), "TRUE-Peak\nScope");
    for (int id : {IDC_FP_RECEIVING_ROOM, IDC_FP_STANDARD, IDC_FP_PRESET, IDC_FP_SOURCE_ROOM, IDC_FP_STIPA,
                   IDC_FP_REVERB_GROUP, IDC_FP_SHOT, IDC_FP_NOISE, IDC_FP_CHIRP, IDC_FP_ULTRASONIC_GROUP})
        EXPECT_FALSE(Visible(id)) << id;
    for (int id : {IDC_FP_THIRD_OCTAVE, IDC_FP_OCTAVE, IDC_FP_FFT, IDC_FP_LOUDNESS, IDC_FP_AUTO_HIDE})
        EXPECT_TRUE(Visible(id)) << id;
    // The oscilloscope goes straight to the frame, without a new window first.
    TakeCommands(frameHwnd);
    const int views = ActiveDoc() ? ActiveDoc()->GetViewCount() : 0;
    Click(IDC_FP_LOUDNESS);
    EXPECT_EQ(Posted(), std::vector<UINT>{33118});
    EXPECT_EQ(ActiveDoc() ? ActiveDoc()->GetViewCount() : 0, views);
}
