// The view's calibrations: the quick calibration, the shift of channel 1 to a reference, the vibration
// calibration, the level calibration dialog on the view and the loudness-rating commands.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "dialogs/calibration_dialog_templates.h"
#include "dialogs/entry/calibration_ref_level_dlg.h"
#include "dialogs/level_calibration_dlg.h"
#include "dialogs/loudness_rating.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/headless_ui.h"
#include "settings/axis_prop.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/temp_dir.h"
#include "tests/view/live_view_fixture.h"

namespace {

constexpr UINT kQuickCalibration = 32925;
constexpr UINT kSetupComplete = 33072;

// Notes what an update handler answers.
class NotedUI : public CCmdUI {
public:
    // Both notes start at -1, which tells a handler that never answered from one that answered 0.
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    void SetCheck(int check) override { checked = check; }
    int enabled = -1, checked = -1;
};

class RatingApp : public live_view::TestApp {
public:
    // Supplies the rating data that the loudness commands need; the tests install this object in
    // place of the fixture's app.
    CLoudnessRating* GetLoudnessRating() override { return &rating; }
    CLoudnessRating rating;
};

// Gives each test one document with one uncalibrated channel. A test sets a level, queues a script
// for the dialog, sends the command and then looks at the engine, the axis, the noted message
// boxes and the main window's queue.
class ViewCalibration : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        ClearDialogScripts();
        NewDocument(1);
        view = ViewOf(0);
        ASSERT_NE(view, nullptr);
        // The level axis is put in dB, because the expected axis ranges depend on it; with dbY at
        // 0 the axis gets a fixed linear range instead.
        view->m_pSettings->workAxes[0].dbY = 1;
        engine.m_nChannels = 1;
        engine.m_bCalibrated = 0;
        engine.m_fCalibrationOffset_dB = 0.0f;
        engine.m_InputDevice.deviceType = 0;
        // The two display flags are static and outlive a view, so they are cleared both here and
        // in TearDown to keep one test from switching the display of the next.
        CSndView::s_bSLRDisplay = CSndView::s_bRLRDisplay = 0;
        // Empties the queue of commands posted so far, so that a later true can only come from
        // what the test itself does.
        DrainCommands();
    }
    void TearDown() override {
        // A script left over means that a dialog the test counted on never opened.
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        // The rating tests install a local app that ends with the test body, so the fixture's own
        // app is put back before the base class tears down.
        SetViewAppNeighbour(&app);
        CSndView::s_bSLRDisplay = CSndView::s_bRLRDisplay = 0;
        live_view::Fixture::TearDown();
    }
    // The view's present level of channel 1 as the plot's level read-out shows it.
    void SetLevel(double dB) {
        // The read-out holds a linear amplitude: -20 dB becomes 0.1, and minus infinity becomes
        // exactly 0, which is silence.
        view->m_pPlot->m_levelWeighted[0] = dB == -HUGE_VAL ? 0.0 : std::pow(10.0, dB / 20.0);
    }
    void QuickCalibration(double reference, bool disable = false, bool save = false) {
        // The script is queued before the command is sent, because the dialog runs inside
        // SendMessage and takes its input from the queue. The captures are copies, in the order
        // reference, disable, save, OK.
        PushDialogScript([=](CDialog& d) {
            CString r;
            r.Format("%g", reference);
            TypeDlgItemText(d, IDC_QC_REFERENCE, r);
            if (disable)
                ClickDlgButton(d, IDC_QC_DISABLE);
            if (save)
                ClickDlgButton(d, IDC_QC_SAVE);
            ClickDlgButton(d, IDOK);
        });
        view->SendMessage(WM_COMMAND, kQuickCalibration, 0);
    }
    // Whether the main window was posted the completion of a set-up (and takes it off the queue).
    bool DrainCommands() {
        bool seen = false;
        MSG m;
        // The loop does not stop at the first match. It removes every pending command, so a second
        // call right after it returns false.
        while (PeekMessage(&m, main->GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
            seen = seen || LOWORD(m.wParam) == kSetupComplete;
        return seen;
    }
    CSndView* view = nullptr;
};

} // namespace

TEST_F(ViewCalibration, QuickCalibrationAgainstTheLevelChecks) {
    const CString tooHigh = GetLangString(1000653);
    // The expected offset is the reference minus the level, for example 94 - (-20) = 114. With
    // device type 0 a level of -2 dB is refused as too high and -70 dB as too low; the rows with
    // types 11 and 12 take such levels without a check. The second line of the too-high message
    // depends on the reference, 94 or 114.
    const struct {
        double level, reference;
        int device;
        double offset; // NAN: refused
        CString message;
    } cases[] = {
        {-20.0, 94.0, 0, 114.0, ""},
        // Calibrator tones at -6 and -8 dB RMS re full scale lie below the -3.5 dB limit.
        {-6.02, 94.0, 0, 100.02, ""},
        {-8.0, 94.0, 0, 102.0, ""},
        {-2.0, 94.0, 0, NAN, tooHigh + "\n" + GetLangString(1000656)},
        {-2.0, 114.0, 0, NAN, tooHigh + "\n" + GetLangString(1000655)},
        {-70.0, 94.0, 0, NAN, GetLangString(1000654)},
        {-2.0, 114.0, 11, 116.0, ""},
        {-70.0, 94.0, 11, 164.0, ""},
        {-2.0, 94.0, 12, 96.0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.level << " dB, reference " << c.reference << ", device " << c.device);
        // Each row has to start uncalibrated, since an offset left by the row before would be
        // taken off the level before it is checked.
        engine.m_bCalibrated = 0;
        engine.m_fCalibrationOffset_dB = 0.0f;
        engine.m_InputDevice.deviceType = c.device;
        boxes.clear();
        SetLevel(c.level);
        QuickCalibration(c.reference);
        // NAN compares unequal even to itself, so the refused rows are told apart with isnan.
        if (std::isnan(c.offset)) {
            EXPECT_EQ(engine.m_bCalibrated, 0);
            EXPECT_FLOAT_EQ(engine.m_fCalibrationOffset_dB, 0.0f);
            // An ASSERT, because the next check reads boxes[0] and must not run on an empty list.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], c.message.GetString());
            EXPECT_FALSE(DrainCommands());
        } else {
            EXPECT_EQ(engine.m_bCalibrated, 1);
            EXPECT_NEAR(engine.m_fCalibrationOffset_dB, c.offset, 1e-4);
            // The factor is the offset as a linear ratio. For 114 dB it is about 501187, so the
            // tolerance is relative; a fixed one would not suit both 96 dB and 164 dB.
            EXPECT_NEAR(engine.m_fCalibrationFactor, std::pow(10.0, c.offset / 20.0),
                        1e-3 * std::pow(10.0, c.offset / 20.0));
            EXPECT_TRUE(boxes.empty());
            EXPECT_TRUE(DrainCommands());
            EXPECT_DOUBLE_EQ(engine.m_dCalibratorLevel_dB, c.reference);
            // For a reference of 94 the axis runs from 28.2 to 122.2.
            EXPECT_NEAR(view->m_pSettings->workAxes[0].yMin, 0.3 * c.reference, 1e-9);
            EXPECT_NEAR(view->m_pSettings->workAxes[0].yMax, 1.3 * c.reference, 1e-9);
        }
    }
}

TEST_F(ViewCalibration, ACalibratedLevelIsCheckedWithoutItsOffsetAndShiftsTheOffset) {
    engine.m_bCalibrated = 1;
    engine.m_fCalibrationOffset_dB = 100.0f;
    SetLevel(90.0); // -10 dB without the offset
    QuickCalibration(94.0);
    // The bare level is 90 - 100 = -10 dB, which passes the check, and 94 - (-10) = 104. Seen the
    // other way, the old offset moves by the 4 dB between reading and reference.
    EXPECT_NEAR(engine.m_fCalibrationOffset_dB, 104.0, 1e-4);
    // An implausible offset is dropped first: the level then counts as uncalibrated.
    engine.m_fCalibrationOffset_dB = 150.0f;
    SetLevel(-30.0);
    QuickCalibration(94.0);
    // 94 - (-30) = 124 shows that the 150 dB was not taken off the reading; otherwise the level
    // would have been -180 dB.
    EXPECT_NEAR(engine.m_fCalibrationOffset_dB, 124.0, 1e-4);
}

TEST_F(ViewCalibration, SeveralActiveChannelsAreCalibratedByTheChannelScale) {
    engine.m_nChannels = 2;
    engine.m_ChannelSettings.get(0).active = 1;
    engine.m_ChannelSettings.get(1).active = 1;
    engine.m_ChannelSettings.get(0).scaleDb = 3.0;
    SetLevel(-20.0);
    QuickCalibration(94.0);
    // The engine counts as calibrated although its common offset stays 0, because the correction
    // of 94 + 20 = 114 dB is added to the scale channel 1 already had. Channel 2 is active too but
    // keeps its own scale.
    EXPECT_EQ(engine.m_bCalibrated, 1);
    EXPECT_FLOAT_EQ(engine.m_fCalibrationOffset_dB, 0.0f);
    EXPECT_NEAR(engine.m_ChannelSettings.get(0).scaleDb, 3.0 + 114.0, 1e-9);
    EXPECT_DOUBLE_EQ(engine.m_ChannelSettings.get(1).scaleDb, 0.0);
}

TEST_F(ViewCalibration, DisableLeavesTheUncalibratedStateAndTheFullLevelAxis) {
    engine.m_bCalibrated = 1;
    engine.m_fCalibrationOffset_dB = 90.0f;
    // The fourth channel is not in use here, yet Disable has to clear its scale as well.
    engine.m_ChannelSettings.get(3).scaleDb = 7.0;
    SetLevel(-HUGE_VAL); // even a silent input: nothing is checked
    QuickCalibration(94.0, true);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(engine.m_bCalibrated, 0);
    EXPECT_FLOAT_EQ(engine.m_fCalibrationOffset_dB, 0.0f);
    EXPECT_FLOAT_EQ(engine.m_fCalibrationFactor, 1.0f);
    EXPECT_DOUBLE_EQ(engine.m_ChannelSettings.get(3).scaleDb, 0.0);
    EXPECT_DOUBLE_EQ(view->m_pSettings->workAxes[0].yMin, -130.0);
    EXPECT_DOUBLE_EQ(view->m_pSettings->workAxes[0].yMax, 5.0);
    // Disabling is a completed answer too, so the main window still gets its command.
    EXPECT_TRUE(DrainCommands());
}

TEST_F(ViewCalibration, SilenceNeverChangesTheCalibration) {
    engine.m_bCalibrated = 1;
    engine.m_fCalibrationOffset_dB = 20.0f;
    SetLevel(-HUGE_VAL);
    // An amplitude of 0 has no finite level in dB, so no offset can be formed from it. The dialog
    // route and the direct call below each refuse it with the same message, hence two boxes.
    QuickCalibration(94.0);
    view->CalibrateTo(94.0, 60.0, 8); // the checks skipped
    EXPECT_EQ(engine.m_bCalibrated, 1);
    EXPECT_FLOAT_EQ(engine.m_fCalibrationOffset_dB, 20.0f);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], GetLangString(1000654).GetString());
    EXPECT_EQ(boxes[1], GetLangString(1000654).GetString());
    EXPECT_FALSE(DrainCommands());
}

TEST_F(ViewCalibration, CancelChangesNothingButCompletesTheSetUp) {
    TempDir dir;
    ScopedFolderTreeRoot root(dir.path());
    // The folder exists beforehand, so a missing calibration file later on means that nothing was
    // written, not that the path could not be opened.
    std::filesystem::create_directories(GetAppFolderTree().GetPath(FOLDER_CONFIG).GetString());
    for (int calibrated : {0, 1}) {
        SCOPED_TRACE(calibrated ? "calibrated" : "not calibrated");
        engine.m_bCalibrated = calibrated;
        engine.m_fCalibrationOffset_dB = 20.0f;
        // Agrees with the offset, as 20 dB is a factor of 10; both must survive the Cancel
        // unchanged.
        engine.m_fCalibrationFactor = 10.0f;
        // A copy, not a reference, so that it keeps the range from before the command.
        const CAxisProp axis = view->m_pSettings->workAxes[0];
        SetLevel(-20.0);
        // Save ticked, then Cancel: nothing is taken.
        PushDialogScript([](CDialog& d) {
            TypeDlgItemText(d, IDC_QC_REFERENCE, "94");
            ClickDlgButton(d, IDC_QC_SAVE);
            ClickDlgButton(d, IDCANCEL);
        });
        view->SendMessage(WM_COMMAND, kQuickCalibration, 0);
        EXPECT_EQ(engine.m_bCalibrated, calibrated);
        EXPECT_FLOAT_EQ(engine.m_fCalibrationOffset_dB, 20.0f);
        EXPECT_FLOAT_EQ(engine.m_fCalibrationFactor, 10.0f);
        EXPECT_EQ(view->m_pSettings->workAxes[0].yMin, axis.yMin);
        EXPECT_EQ(view->m_pSettings->workAxes[0].yMax, axis.yMax);
        EXPECT_FALSE(std::filesystem::exists(GetAppFolderTree().GetPath(FILE_DEFAULT_CAL).GetString()));
        // Unlike a refused level, which posts nothing, Cancel still reports the set-up as
        // complete.
        EXPECT_TRUE(DrainCommands());
    }
}

// A set-up that comes while the prompt is open (the start-up of a slave instance, a LAN command) makes a
// new measurement window and closes this one under the prompt: the prompt goes away as by Cancel, and an
// answer given to it meanwhile changes nothing and completes nothing (the new window's set-up asks again).
TEST_F(ViewCalibration, APromptWhoseWindowClosedMeanwhileChangesNothing) {
    TempDir dir;
    ScopedFolderTreeRoot root(dir.path());
    std::filesystem::create_directories(GetAppFolderTree().GetPath(FOLDER_CONFIG).GetString());
    SetLevel(-20.0);
    bool hidden = false;
    PushDialogScript([&](CDialog& d) {
        TypeDlgItemText(d, IDC_QC_REFERENCE, "94");
        ClickDlgButton(d, IDC_QC_SAVE);
        // Replaces the document while the prompt is still running inside the view's own command
        // handler, so the handler returns into a window that has been closed.
        NewDocument(1);
        hidden = !d.IsWindowVisible();
        // The OK comes with a valid reference, a valid level and Save ticked. If it were still
        // taken, the offset would become 114 and the file would appear.
        ClickDlgButton(d, IDOK);
    });
    view->SendMessage(WM_COMMAND, kQuickCalibration, 0);
    // The window behind this pointer is gone, so it is cleared to keep the rest of the test from
    // using it.
    view = nullptr;
    EXPECT_TRUE(hidden);
    EXPECT_EQ(engine.m_bCalibrated, 0);
    EXPECT_FLOAT_EQ(engine.m_fCalibrationOffset_dB, 0.0f);
    EXPECT_FALSE(std::filesystem::exists(GetAppFolderTree().GetPath(FILE_DEFAULT_CAL).GetString()));
    EXPECT_FALSE(DrainCommands());
}

// In level-monitor mode the level is the newest point of the level history (an RMS value), here of a
// calibrator tone at -6 dB re full scale: it passes the check and gives the offset.
TEST_F(ViewCalibration, TheLevelMonitorsNewestPointIsTheCalibratedLevel) {
    float history[4] = {1e-13f, 0.1f, 0.5f, 1e-13f};
    engine.m_LevelMonitor.enable = 1;
    engine.m_LevelHistory[0].history = history;
    engine.m_nLevelHistoryLength = engine.m_nLevelHistoryAllocated = 4;
    // The write position is the next free slot, so the newest point is the one before it,
    // history[2] = 0.5.
    engine.m_nLevelWritePos = 3;
    engine.m_nLevelPoints = 3;
    view->m_pSettings->levelView = 1;
    SetLevel(-40.0); // the plot's read-out is not the one taken here
    QuickCalibration(94.0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(engine.m_bCalibrated, 1);
    // 0.5 is -6.02 dB, so the offset is about 100.02; taking the plot's -40 dB would have given
    // 134.
    EXPECT_NEAR(engine.m_fCalibrationOffset_dB, 94.0 - 20.0 * std::log10(0.5), 1e-4);
    // The level monitors start again after the calibration.
    EXPECT_EQ(engine.m_nLevelWritePos, 0);
    EXPECT_EQ(history[2], 1e-13f);
    view->m_pSettings->levelView = 0;
    // The history is an array on this function's stack, so the engine has to let go of it before
    // the test returns and the fixture tears down.
    engine.m_LevelHistory[0].history = nullptr;
    engine.m_nLevelHistoryLength = engine.m_nLevelHistoryAllocated = 0;
}

TEST_F(ViewCalibration, CalibrateToSetsTheAxisAroundTheReference) {
    // A span is laid half to each side of the reference: 94 with 60 gives 64 to 124. With span 0
    // the limits are 0.3 and 1.3 times the reference, swapped below zero so that the lower one
    // stays lower: -20 gives -26 to -6. A reference of 0 would collapse to nothing and gets -15 to
    // 15. A linear axis ignores both numbers.
    const struct {
        double reference, span;
        int db;
        double low, high;
    } cases[] = {
        {94.0, 60.0, 1, 64.0, 124.0}, {94.0, 0.0, 1, 0.3 * 94.0, 1.3 * 94.0},
        {-20.0, 0.0, 1, -26.0, -6.0}, {0.0, 0.0, 1, -15.0, 15.0},
        {94.0, 60.0, 0, 0.001, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reference << " span " << c.span);
        engine.m_bCalibrated = 0;
        view->m_pSettings->workAxes[0].dbY = c.db;
        SetLevel(-20.0);
        // With flag 0 no dialog opens, so no script is queued for it.
        view->CalibrateTo(c.reference, c.span, 0);
        EXPECT_EQ(engine.m_bCalibrated, 1);
        EXPECT_NEAR(engine.m_fCalibrationOffset_dB, c.reference + 20.0, 1e-4);
        EXPECT_NEAR(view->m_pSettings->workAxes[0].yMin, c.low, 1e-9);
        EXPECT_NEAR(view->m_pSettings->workAxes[0].yMax, c.high, 1e-9);
    }
    // With flag 1 the dialog comes first and Cancel ends it.
    engine.m_bCalibrated = 0;
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    view->CalibrateTo(94.0, 60.0, 1);
    EXPECT_EQ(engine.m_bCalibrated, 0);
    EXPECT_FALSE(DrainCommands());
}

TEST_F(ViewCalibration, SaveWritesTheCalibrationIntoTheUsersDefaultCal) {
    TempDir dir;
    ScopedFolderTreeRoot root(dir.path());
    std::filesystem::create_directories(GetAppFolderTree().GetPath(FOLDER_CONFIG).GetString());
    SetLevel(-20.0);
    QuickCalibration(94.0, false, true);
    const CString path = GetAppFolderTree().GetPath(FILE_DEFAULT_CAL);
    CIniReader ini(path);
    EXPECT_EQ(ini.ReadInt("Settings", "Calibration", -1), 1);
    EXPECT_NEAR(ini.ReadDouble("Settings", "Calibration offset", 0.0), 114.0, 1e-4);
    // The default of -1 stands for a missing key, so 64 proves that the channel matrix was written
    // as well.
    EXPECT_EQ(ini.ReadInt("Input Channel Matrix", "Channels", -1), 64);

    // A slave stores it for the interface channel of its command line, without the channel matrix.
    std::filesystem::remove(path.GetString());
    app.m_bSlave = 1;
    app.m_nInterfaceChannel = 2;
    engine.m_bCalibrated = 0;
    SetLevel(-30.0);
    // Flag 2 saves without asking. The level of -30 dB gives 94 + 30 = 124, distinct from the 114
    // saved before.
    view->CalibrateTo(94.0, 60.0, 2);
    app.m_bSlave = 0;
    CIniReader slave(path);
    EXPECT_EQ(slave.ReadInt("Settings", "Calibration CH2", -1), 1);
    EXPECT_NEAR(slave.ReadDouble("Settings", "Calibration offset CH2", 0.0), 124.0, 1e-4);
    EXPECT_EQ(slave.ReadInt("Input Channel Matrix", "Channels", -1), -1);
}

TEST_F(ViewCalibration, VibrationCalibrationInAcceleration) {
    engine.m_bVibration = 1;
    CVibroSettings& vibro = engine.m_VibroProcessor.m_settings;
    vibro.m_nIntegrationMode = 1;
    // No script is queued: in any mode but acceleration the command must stop at the message box
    // and open no dialog.
    view->SendMessage(WM_COMMAND, kQuickCalibration, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Zum Kalibrieren wählen Sie bitte die Betriebsart 'a-Beschleunigung");

    // 10 m/s² typed as 10000 mm/s²; the meter reads 0.1 in m/s² (Scale mode a 0).
    vibro.m_nIntegrationMode = 0;
    vibro.m_nScaleModeA = 0;
    vibro.m_nReferenceAccelerationUnit = 3; // the dialog shows mm/s²
    logger.aValue = 0.1;
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, 599, "10000");
        ClickDlgButton(d, IDOK);
    });
    view->SendMessage(WM_COMMAND, kQuickCalibration, 0);
    // The reference is kept in the unit it was typed in. Only the calculation converts it: 10000
    // mm/s² is 10 m/s², and 20 * log10(10 / 0.1) = 40 dB.
    EXPECT_DOUBLE_EQ(vibro.m_dReferenceAcceleration, 10000.0);
    EXPECT_EQ(engine.m_bCalibrated, 1);
    EXPECT_NEAR(engine.m_fCalibrationOffset_dB, 40.0, 1e-4);
    engine.m_bVibration = 0;
}

TEST_F(ViewCalibration, UnitScalesOfTheVibrationCalibration) {
    CVibroSettings s;
    // Each factor says how many of the unit make 1 m/s², such as 1000 for mm/s² at index 3. Index
    // 4 lies past the distinct units and gives 1.
    const double scales[] = {1.0, 0.10193679918450561, 100.0, 1000.0, 1.0};
    for (int unit = 0; unit < 5; ++unit)
        EXPECT_DOUBLE_EQ(s.getUnitScale(unit), scales[unit]) << unit;
    s.m_nScaleModeA = 2;
    // A negative unit falls back to the one set by the scale mode, here index 2.
    EXPECT_DOUBLE_EQ(s.getUnitScale(-1), 100.0);
    s.m_dReferenceAcceleration = 500.0;
    s.m_nReferenceAccelerationUnit = 2;
    // The stored reference is divided by the factor of its own unit: 500 / 100 = 5.
    EXPECT_DOUBLE_EQ(s.getReferenceInUnit(), 5.0);
}

TEST_F(ViewCalibration, CalibrateLevelsOpensTheDialogOnTheViewsChannels) {
    engine.m_dBlockMeanSquare[0] = 0.01; // 0.1 V RMS
    PushDialogScript([](CDialog& d) {
        // The cast to a reference throws if some other dialog took the script, so a wrong dialog
        // cannot pass unnoticed.
        auto& dlg = dynamic_cast<CLevelCalibrationDlg&>(d);
        EXPECT_NE(dlg.m_pView, nullptr);
        TypeDlgItemText(d, IDC_LC_INPUT_EXTERNAL, "1000");
        ClickDlgButton(d, IDC_LC_INPUT_SET);
        ClickDlgButton(d, IDC_LC_OK);
    });
    view->SendMessage(WM_COMMAND, 32998, 0);
    // 20 dB is a ratio of ten over the measured 0.1 V, so the typed 1000 counts as 1 V. The view's
    // record and the engine's must both receive it.
    EXPECT_NEAR(view->m_pSettings->channels.get(0).scaleDb, 20.0, 1e-9);
    EXPECT_NEAR(engine.m_ChannelSettings.get(0).scaleDb, 20.0, 1e-9);
}

TEST_F(ViewCalibration, LoudnessRatingCommandsNeedTheApplicationsData) {
    // Without the data the commands are off and do nothing.
    NotedUI off;
    off.m_nID = 33186;
    view->OnUpdateLoudnessCommand(&off);
    EXPECT_EQ(off.enabled, 0);
    view->SendMessage(WM_COMMAND, 33186, 0);
    EXPECT_EQ(CSndView::s_bSLRDisplay, 0);

    RatingApp rating;
    SetViewAppNeighbour(&rating);
    engine.m_pAnalyser[0] = &analyser;
    analyser.m_nBands = 3; // 1, 2 and 3 kHz: no 200 Hz band
    view->SendMessage(WM_COMMAND, 33183, 0);
    // The band count is taken over from the analyser by this command, before any rating is
    // displayed.
    EXPECT_EQ(rating.rating.Pm.band3Count, 3);
    view->SendMessage(WM_COMMAND, 33186, 0);
    EXPECT_EQ(CSndView::s_bSLRDisplay, 1);
    NotedUI on;
    on.m_nID = 33186;
    view->OnUpdateLoudnessCommand(&on);
    EXPECT_EQ(on.enabled, 1);
    EXPECT_EQ(on.checked, 1);
    view->UpdateLoudnessRatingText();
    // The rating cannot be formed from these three bands, so the text shows dashes instead of a
    // number.
    EXPECT_STREQ(view->m_strLoudnessRating, "SLR=--");
    // The receiving display switches the sending one off; switching it off clears the text.
    view->SendMessage(WM_COMMAND, 33190, 0);
    EXPECT_EQ(CSndView::s_bSLRDisplay, 0);
    EXPECT_EQ(CSndView::s_bRLRDisplay, 1);
    view->SendMessage(WM_COMMAND, 33190, 0);
    EXPECT_EQ(CSndView::s_bRLRDisplay, 0);
    EXPECT_TRUE(view->m_strLoudnessRating.IsEmpty());
}

TEST_F(ViewCalibration, ElectricalRatingCalibrationSetsTheReferenceVoltage) {
    RatingApp rating;
    SetViewAppNeighbour(&rating);
    SetLevel(-20.0);
    PushDialogScript([](CDialog& d) {
        auto& entry = dynamic_cast<CCalibrationRefLevelDlg&>(d);
        EXPECT_STREQ(entry.m_strCaption, "Eingangsspannung V RMS");
        EXPECT_STREQ(entry.m_strUnit, "V");
        EXPECT_DOUBLE_EQ(entry.m_dMinimum, 0.001);
        EXPECT_DOUBLE_EQ(entry.m_dMaximum, 10.0);
        // Lies within the limits checked above; in dB it is 20 * log10(0.1) = -20, exactly the
        // level set before.
        TypeDlgItemText(d, 610, "0.1");
        ClickDlgButton(d, IDOK);
    });
    view->SendMessage(WM_COMMAND, 33184, 0);
    EXPECT_DOUBLE_EQ(rating.rating.referenceVoltage, 0.1);
    // 0.1 V then reads -20 dB: the level of -20 dB gives no offset.
    EXPECT_EQ(engine.m_bCalibrated, 1);
    EXPECT_NEAR(engine.m_fCalibrationOffset_dB, 0.0, 1e-4);
}
