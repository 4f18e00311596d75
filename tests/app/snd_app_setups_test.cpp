// The predefined set-ups: the views and engine settings each one makes, and the chain of commands
// (set-up, timer 712, start, calibration or completion, timer 714) that runs the measurement.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/front_panel_dlg.h"
#include "common/window_search.h"
#include "logging/din15905_protocol.h"
#include "logging/spl_statistics.h"
#include "platform/framework/menu.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/process.h"
#include "platform/system/special_folders.h"
#include "platform/system/sync.h"
#include "platform/system/threads.h"
#include "remote/lan_slave_wait.h"
#include "remote/pipe_commands.h"
#include "settings/view_settings.h"
#include "tests/app/setup_fixture.h"
#include "tests/logging/logger_fixture.h"
#include "tests/remote/lan_test_support.h"
#include "tests/support/build_paths.h"
#include "tests/support/end_main_window.h"
#include "tests/support/scoped_runtime_folder.h"
#include "view/measured_param_view.h"
#include "view/param_view_manager.h"
#include "view/view_app_neighbour.h"

namespace {

// Expected in the frame's queue after the live monitor makes its two views, and expected to be
// absent after the oscilloscope, which has one view and nothing to arrange.
constexpr UINT kTile = 57651;

// Ignores order, duplicates and other commands. Tests that must rule out extra commands compare
// the whole vector instead.
bool Has(const std::vector<UINT>& ids, UINT id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

class Setups : public AppFixture {
protected:
    // The base fixture is set up first, then the main frame, because the set-ups post their
    // commands to that frame and run their timers on it.
    void SetUp() override {
        AppFixture::SetUp();
        MakeFrame();
    }
    // Writes the engine's calibration directly, without running a measurement. The three fields
    // must agree: the gain is 10^(offset/20), so 20 dB gives a factor of 10 and 94 dB one of about
    // 50119.
    void Calibrate(double offset) {
        engine->m_bLevelOffset = 1;
        engine->m_fLevelOffset_dB = static_cast<float>(offset);
        engine->m_fLinearGain = static_cast<float>(std::pow(10.0, offset / 20.0));
    }
    // Reads the range that view 0 stores for the energy-time mode, whereas CurrentAxis gives the
    // range of the mode the view is in.
    const CAxisProp& LevelMeter() const { return View(0)->m_pSettings->axes[MODE_ENERGY_TIME]; }
};

} // namespace

// Plays the message loop by hand: the timer's command is taken from the queue, checked and then
// run by the test, so the state can be looked at between any two steps of the chain.
TEST_F(Setups, StandardLiveMonitorRunsItsChainWithAndWithoutCalibration) {
    // The analyser's minimum moves up with the calibration, -110 + 94 = -16, and the meter starts
    // 30 above it, at 14. The completion then puts the calibrated ranges at 0 to 130 and 30 to
    // 130, while the uncalibrated ones stay as they were. afterStart is the command that follows
    // the start: 32925 without a calibration, or 33072, the completion, when one exists.
    struct Case {
        bool calibrated;
        double analyser[2], meter[2];       // after the set-up
        double analyserRun[2], meterRun[2]; // after the completion
        UINT afterStart;
    } cases[] = {
        {false, {-110, 5}, {-80, 5}, {-110, 5}, {-80, 5}, 32925},
        {true, {-16, 99}, {14, 79}, {0, 130}, {30, 130}, 33072},
    };
    // The calibrated case has to come last, since nothing in the loop takes a calibration back. It
    // also runs on top of the first case's document, so it covers replacing an open measurement.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calibrated ? "calibrated" : "uncalibrated");
        if (c.calibrated)
            Calibrate(94.0);
        // Empties the queue, so that the exact comparisons below see nothing left over from the
        // fixture or the previous pass.
        TakeCommands(frameHwnd);
        Run(33001);
        ASSERT_NE(View(1), nullptr);
        EXPECT_EQ(View(2), nullptr);
        // The level meter is asked for its display with the parameter windows (taken first: the
        // frame's queue holds its children's messages too).
        EXPECT_TRUE(Has(TakeCommands(View(0)->GetSafeHwnd()), 32959));
        EXPECT_TRUE(Has(TakeCommands(frameHwnd), kTile));
        CSndView* analyser = View(1);
        const CViewSettings& s = *analyser->m_pSettings;
        EXPECT_EQ(s.barGraph, 1);
        EXPECT_EQ(s.bandFraction, 3);
        EXPECT_EQ(s.timeWeighting, 2); // Fast
        EXPECT_EQ(engine->m_nWeightType, 1);
        EXPECT_EQ(engine->fft_size, 8192);
        EXPECT_EQ(engine->m_nSampleRate, 48000u);
        EXPECT_DOUBLE_EQ(Analyser()->frequencyLow, 5.0);
        EXPECT_DOUBLE_EQ(Analyser()->frequencyHigh, 22000.0);
        EXPECT_DOUBLE_EQ(engine->m_LevelMonitor.averageTime, 0.125);
        // 2400 values of 0.125 s make a level history of 300 s, or five minutes.
        EXPECT_EQ(engine->m_LevelMonitor.samples, 2400);
        EXPECT_DOUBLE_EQ(analyser->CurrentAxis().yMin, c.analyser[0]);
        EXPECT_DOUBLE_EQ(analyser->CurrentAxis().yMax, c.analyser[1]);
        EXPECT_DOUBLE_EQ(LevelMeter().yMin, c.meter[0]);
        EXPECT_DOUBLE_EQ(LevelMeter().yMax, c.meter[1]);
        // The calibration survives the new document.
        EXPECT_EQ(engine->m_bLevelOffset, c.calibrated ? 1 : 0);
        // Stays 1 from the set-up until the completion clears it; a completion that finds it 0
        // starts no further timer.
        EXPECT_EQ(app->m_setupPending, 1);

        // The set-up does not start the measurement itself: its timer is due within 100 ms and
        // posts 33089. The whole queue is compared, so a second command from the timer would fail
        // the test.
        RunTimers(frameHwnd, 100);
        const std::vector<UINT> afterTimer = TakeCommands(frameHwnd);
        ASSERT_EQ(afterTimer, std::vector<UINT>{33089});
        Run(33089);
        // The order matters as well: 33029 has to be handled before the calibration or completion
        // that follows it.
        EXPECT_EQ(TakeCommands(frameHwnd), (std::vector<UINT>{33029, c.afterStart}));
        EXPECT_EQ(app->m_setupStarted, 1);
        EXPECT_EQ(app->m_rangesPending, 1);
        // The quick calibration ends with the completion; here it is run in its place.
        Run(33072);
        EXPECT_EQ(app->m_setupPending, 0);
        EXPECT_DOUBLE_EQ(analyser->CurrentAxis().yMin, c.analyserRun[0]);
        EXPECT_DOUBLE_EQ(analyser->CurrentAxis().yMax, c.analyserRun[1]);
        EXPECT_DOUBLE_EQ(LevelMeter().yMin, c.meterRun[0]);
        EXPECT_DOUBLE_EQ(LevelMeter().yMax, c.meterRun[1]);
        // The range must reach the axis view 0 is showing, not just the one stored for the
        // energy-time mode.
        EXPECT_DOUBLE_EQ(View(0)->CurrentAxis().yMin, c.meterRun[0]);
        // Stepping 999 ms and then 1 ms pins the completion's timer to 1000 ms: nothing may arrive
        // early, and 33090 must arrive on the last millisecond.
        RunTimers(frameHwnd, 999);
        EXPECT_TRUE(TakeCommands(frameHwnd).empty());
        RunTimers(frameHwnd, 1);
        EXPECT_EQ(TakeCommands(frameHwnd), std::vector<UINT>{33090});
        // A second completion has nothing pending: no further timer.
        Run(33072);
        // Twice the timer's period, so a timer started again by mistake would have fired by now.
        RunTimers(frameHwnd, 2000);
        EXPECT_TRUE(TakeCommands(frameHwnd).empty());
    }
    // Checked after both cases: neither way through the chain may show a message box.
    EXPECT_TRUE(boxes.empty());
}

// The preset has to be in place before the set-up runs. It replaces the analyser's range at once,
// but the level meter takes it over in two stages.
TEST_F(Setups, ALevelPresetOverridesTheLevelAxes) {
    CAxisRangePreset& level = app->m_axisPresets.m_presets[1];
    level.m_valid = 1;
    level.m_min = -60.0;
    level.m_max = 40.0;
    Run(33001);
    EXPECT_DOUBLE_EQ(View(1)->CurrentAxis().yMin, -60.0);
    EXPECT_DOUBLE_EQ(View(1)->CurrentAxis().yMax, 40.0);
    // Until the completion the meter keeps its distance of 30 above the analyser's minimum: -60 +
    // 30 = -30.
    EXPECT_DOUBLE_EQ(LevelMeter().yMin, -30.0);
    Run(33089);
    Run(33072);
    EXPECT_DOUBLE_EQ(View(1)->CurrentAxis().yMin, -60.0);
    // The preset's minimum holds for the level meter too.
    EXPECT_DOUBLE_EQ(LevelMeter().yMin, -60.0);
    EXPECT_DOUBLE_EQ(LevelMeter().yMax, 40.0);
}

// The reference curves are overlays, found by slot and not by curve index, because the index
// depends on what else the view holds.
TEST_F(Setups, LowFrequencySetupShowsItsBandsUnweightedWithTheFiveReferenceCurves) {
    Run(33082);
    CSndView* view = View(1);
    ASSERT_NE(view, nullptr);
    EXPECT_DOUBLE_EQ(view->CurrentAxis().xMin, 7.0);
    EXPECT_DOUBLE_EQ(view->CurrentAxis().xMax, 130.0);
    EXPECT_EQ(engine->m_nWeightType, 0);
    EXPECT_EQ(engine->m_LevelMonitor.weightType, 0);
    EXPECT_DOUBLE_EQ(Analyser()->frequencyLow, 4.0);
    const char* names[] = {"Hörschwelle", "Mittelw. Tag", "Mittelw. Nacht", "Spitzenw. Tag",
                           "Spitzenw. Nacht"};
    for (int slot = 0; slot < 5; ++slot) {
        const int curve = view->GetCurveIndexOfOverlay(slot);
        // A negative index means that the slot has no curve. The test stops there, as the index is
        // used for the calls below.
        ASSERT_GE(curve, 0) << slot;
        EXPECT_EQ(view->GetCurveName(curve), names[slot]);
        EXPECT_EQ(view->GetCurveLength(curve), 12);
    }
    // The threshold of hearing at 8 Hz is 103 dB, stored linear with the factor 20.
    const int first = view->GetCurveIndexOfOverlay(0);
    // 10^(103/20) is about 141254, so a tolerance of 1 is some 7 parts in a million and leaves
    // room for rounding in storage, but not for a wrong factor such as 10.
    EXPECT_NEAR(view->GetCurveRawValue(first, 0), std::pow(10.0, 103.0 / 20.0), 1.0);
    // The twelfth and last point is at 100 Hz, so together with the first at 8 Hz it fixes both
    // ends of the curve.
    EXPECT_NEAR(view->GetCurveXValue(first, 11), 100.0, 1e-9);
}

// The equaliser depends on both the command and the filter choice: with choice 0 the 192 kHz
// set-up leaves it off, while the 96 kHz set-up switches it on. The upper band limits lie just
// below half the sampling rate, 95000 under 96000 and 46500 under 48000, although the displayed
// axis reaches further.
TEST_F(Setups, UltrasonicSetupsTakeTheirRatesBandsAndEqualiserCorrection) {
    struct Case {
        UINT command;
        int filterEq;
        unsigned rate;
        double xMax, bandHigh;
        int eqOn;
        double eqFrequency, eqQuality;
    } cases[] = {
        {33081, 0, 192000, 110000, 95000, 0, 10000, 0},
        {33081, 2, 192000, 110000, 95000, 1, 70000, 3.4},
        {33081, 3, 192000, 110000, 95000, 1, 70000, 4.5},
        {33088, 0, 96000, 55000, 46500, 1, 33000, 0.44},
    };
    for (const Case& c : cases) {
        // Joins both inputs in one number for the failure text: command 33081 with choice 2
        // appears as 330812.
        SCOPED_TRACE(c.command * 10 + c.filterEq);
        // Has to be set before the command, because the set-up picks its equaliser values from it
        // while it runs.
        engine->m_bFilterEQ = c.filterEq;
        Run(c.command);
        EXPECT_EQ(engine->m_nSampleRate, c.rate);
        EXPECT_DOUBLE_EQ(View(1)->CurrentAxis().xMin, 81.0);
        EXPECT_DOUBLE_EQ(View(1)->CurrentAxis().xMax, c.xMax);
        EXPECT_DOUBLE_EQ(Analyser()->frequencyLow, 80.0);
        EXPECT_DOUBLE_EQ(Analyser()->frequencyHigh, c.bandHigh);
        const CBiquadBilinear& eq = engine->m_ChannelSection[0];
        EXPECT_EQ(eq.m_enabled, c.eqOn);
        // The frequency is checked even when the equaliser is off, where 10000 is expected;
        // quality and type count just for an equaliser that is on.
        EXPECT_DOUBLE_EQ(eq.m_f, c.eqFrequency);
        if (c.eqOn) {
            EXPECT_DOUBLE_EQ(eq.m_Q, c.eqQuality);
            EXPECT_EQ(eq.m_type, CBiquadBilinear::HighShelf);
        }
    }
}

TEST_F(Setups, LoggerSettingsOfTheLongTermRecordingAndRoomSetups) {
    // Average time times samples is the length of the level history: 80 values of 0.125 s are 10 s
    // for the room set-ups, and 2400 are 300 s for the live monitor.
    struct Case {
        UINT command;
        double averageTime;
        int samples, recorder;
        double duration;
    } cases[] = {
        {33106, 60.0, 43200, 1, 900.0}, // thirty days of minutes, with the audio recording
        {33165, 0.125, 80, 0, 0.0},
        {33164, 0.125, 80, 0, 0.0},
        {33001, 0.125, 2400, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The first case leaves 900 s here. Without the reset, the zero expected from the next
        // case would depend on whether that set-up clears the old value.
        Analyser()->logger.m_data.m_dLongtermDuration = 0.0;
        Run(c.command);
        EXPECT_DOUBLE_EQ(engine->m_LevelMonitor.averageTime, c.averageTime);
        EXPECT_EQ(engine->m_LevelMonitor.samples, c.samples);
        EXPECT_EQ(Analyser()->m_levelMonitorRecording.waveRecorder, c.recorder);
        EXPECT_DOUBLE_EQ(Analyser()->logger.m_data.m_dLongtermDuration, c.duration);
    }
    // The room roles of the building-acoustics set-ups.
    Run(33165);
    EXPECT_EQ(engine->m_nRoomRole, 1);
    Run(33164);
    EXPECT_EQ(engine->m_nRoomRole, 2);
    // Run last, while role 2 is still set, to show that the live monitor takes the room role back
    // to 0.
    Run(33001);
    EXPECT_EQ(engine->m_nRoomRole, 0);
}

// The DIN 15905-5 logging itself must be on in all three cases; the dialogs decide just whether
// the entered protocol is taken over and whether the hint is shown.
TEST_F(Setups, EventLevelSetupTakesTheProtocolOnlyWhenTheMeasurementDialogEndsWithOK) {
    const std::string hint =
        "Zum Start des Protokolls, drücken Sie bitte den Startknopf in der Werkzeugleiste\n"
        "Ansonsten sehen Sie nur die aktuellen Meßwerte ohne Protokoll.";
    // Taken once and read after each set-up, so the test relies on the analyser's logger staying
    // in place while the documents are replaced.
    CDIN15905_protocol& protocol = Analyser()->logger.m_data.m_DIN15905_protocol;
    protocol.m_place = "Halle 1";
    // The order of the cases matters: the first two must leave \"Halle 1\" in the record, which
    // the next case expects to start from. Just the last one changes it.
    struct Case {
        bool dialogs;
        int eventAnswer, measurementAnswer;
        const char* place;
    } cases[] = {
        {false, 0, 0, "Halle 1"},          // no protocol dialogs: as after Cancel
        {true, IDOK, IDCANCEL, "Halle 1"}, // the second dialog cancelled keeps the record
        {true, IDCANCEL, IDOK, "Zelt"},    // the first dialog's answer does not count
    };
    for (const Case& c : cases) {
        // The hint is expected exactly once or not at all, so boxes from the previous case must
        // not count.
        boxes.clear();
        std::vector<std::string> seen;
        if (c.dialogs) {
            app->m_din15905EventDialog = [&](CDIN15905_protocol& p) {
                seen.push_back(p.m_place.GetString());
                p.m_place = "Zelt";
                return c.eventAnswer;
            };
            app->m_din15905MeasurementDialog = [&](CDIN15905_protocol& p) {
                seen.push_back(p.m_place.GetString());
                return c.measurementAnswer;
            };
        } else {
            // With no dialogs installed the set-up must still run through, keep the record and
            // show no hint.
            app->m_din15905EventDialog = nullptr;
            app->m_din15905MeasurementDialog = nullptr;
        }
        Run(33084);
        EXPECT_EQ(protocol.m_place, c.place);
        if (c.dialogs) {
            // The measurement dialog works on the result of the event dialog.
            EXPECT_EQ(seen, (std::vector<std::string>{"Halle 1", "Zelt"}));
        }
        const bool taken = std::string(c.place) == "Zelt";
        EXPECT_EQ(boxes, taken ? std::vector<std::string>{hint} : std::vector<std::string>{});
        const CSPL_Statistics_data& d = Analyser()->logger.m_data;
        EXPECT_EQ(d.m_nDIN15905on, 1);
        EXPECT_EQ(d.m_DIN15905_block_info.m_blockLogging, 1);
        EXPECT_DOUBLE_EQ(d.m_DIN15905_block_info.m_ratingInterval, 1800.0);
        EXPECT_DOUBLE_EQ(d.m_dLongtermDuration, 1800.0);
        EXPECT_DOUBLE_EQ(engine->m_LevelMonitor.averageTime, 1.0);
        // 1860 values of 1 s cover 31 minutes, one minute more than the rating interval of 1800 s.
        EXPECT_EQ(engine->m_LevelMonitor.samples, 1860);
        EXPECT_DOUBLE_EQ(View(1)->CurrentAxis().xMin, 20.0);
        EXPECT_DOUBLE_EQ(View(1)->CurrentAxis().xMax, 22000.0);
        EXPECT_DOUBLE_EQ(Analyser()->frequencyLow, 20.0);
        EXPECT_FALSE(d.m_DIN15905_block_info.m_folder.IsEmpty());
    }
    // The next live monitor switches the DIN 15905-5 logging off again.
    Run(33001);
    EXPECT_EQ(Analyser()->logger.m_data.m_nDIN15905on, 0);
}

TEST_F(Setups, OscilloscopeHasOneViewAndItsAmplitudeFollowsTheCalibration) {
    // 20 dB is a factor of 10, which is why the amplitude axis is expected to run from -10 to 10.
    // The gain is stored as a float, hence the tolerance of 1e-5 in the comparisons.
    Calibrate(20.0);
    Run(33118);
    ASSERT_NE(View(0), nullptr);
    EXPECT_EQ(View(1), nullptr);
    EXPECT_FALSE(Has(TakeCommands(frameHwnd), kTile));
    EXPECT_EQ(engine->GetMeasureMode(), 1);
    EXPECT_EQ(engine->fft_size, 4096);
    EXPECT_NEAR(View(0)->CurrentAxis().yMin, -10.0, 1e-5);
    EXPECT_NEAR(View(0)->CurrentAxis().yMax, 10.0, 1e-5);
    EXPECT_EQ(engine->m_nTriggerMode, 2);
    EXPECT_EQ(engine->m_nTriggerSlope, 0);
    EXPECT_DOUBLE_EQ(engine->m_dTriggerLevel, 0.001);
    Run(33089);
    Run(33072);
    // The completion sets ranges again, so the calibrated amplitude is checked a second time, here
    // and on the stored energy-time axis.
    EXPECT_NEAR(View(0)->CurrentAxis().yMax, 10.0, 1e-5);
    EXPECT_NEAR(LevelMeter().yMin, -10.0, 1e-5);
}

// The band limit left by the previous measurement chooses the range. 20000 fits below 24000, half
// of the 48000 rate; 25000 does not, so the set-up goes to 192000 and a wider axis.
TEST_F(Setups, FFTMonitorSwitchesTheBandsOffAndChoosesItsRangeByTheBandLimit) {
    struct Case {
        double bandHigh;
        double xMin, xMax;
        unsigned rate;
    } cases[] = {{20000.0, 80, 11000, 48000}, {25000.0, 81, 110000, 192000}};
    for (const Case& c : cases) {
        // Set anew before each run, because the set-up reads this value to make its choice.
        Analyser()->frequencyHigh = c.bandHigh;
        Run(33071);
        const CViewSettings& s = *View(1)->m_pSettings;
        EXPECT_EQ(s.barGraph, 0);
        EXPECT_EQ(engine->fft_size, 32768);
        EXPECT_DOUBLE_EQ(View(1)->CurrentAxis().xMin, c.xMin);
        EXPECT_DOUBLE_EQ(View(1)->CurrentAxis().xMax, c.xMax);
        EXPECT_EQ(engine->m_nSampleRate, c.rate);
        EXPECT_EQ(app->m_setupType, 1);
    }
}

TEST_F(Setups, FailingTimersAreReportedAndNothingStarts) {
    SetTimersUnavailable(true);
    Run(33001);
    // Timers work again from here, so the wait below would really deliver 33089 if the set-up had
    // left a timer behind.
    SetTimersUnavailable(false);
    // The frame says so (and so do the new views, which get no refresh timers either).
    ASSERT_FALSE(boxes.empty());
    // The number of boxes is left open, as it depends on how many windows asked for a timer; what
    // must hold is that they all carry the same text.
    for (const std::string& box : boxes)
        EXPECT_EQ(box, "Not enough timers available for this window.");
    RunTimers(frameHwnd, 1000);
    EXPECT_FALSE(Has(TakeCommands(frameHwnd), 33089));
}

TEST_F(Setups, ThePendingMessageReplacesTheCompletionTimerAnd33119ClearsIt) {
    // Stored before the set-up, so it also has to survive the set-up and the start before the
    // completion posts it in place of starting the 1000 ms timer.
    app->m_pendingMessage = WM_COMMAND;
    app->m_pendingWParam = 33171;
    Run(33001);
    Run(33089);
    TakeCommands(frameHwnd);
    Run(33072);
    EXPECT_EQ(TakeCommands(frameHwnd), std::vector<UINT>{33171});
    RunTimers(frameHwnd, 2000);
    const std::vector<UINT> later = TakeCommands(frameHwnd);
    EXPECT_FALSE(Has(later, 33090)) << later.size() << " " << (later.empty() ? 0 : later[0]);
    // Clears the view's queue, so that the 33121 found below can come from no other command than
    // 33119.
    TakeCommands(View(0)->GetSafeHwnd());
    Run(33119);
    EXPECT_EQ(app->m_pendingMessage, 0u);
    EXPECT_TRUE(Has(TakeCommands(View(0)->GetSafeHwnd()), 33121));
}

// The fixture has a frame but no measurement yet. The start command must then leave both flags at
// 0, or a later completion would act on a start that never happened.
TEST_F(Setups, StartWithoutAnActiveDocumentDoesNothing) {
    Run(33089);
    EXPECT_TRUE(TakeCommands(frameHwnd).empty());
    EXPECT_EQ(app->m_setupStarted, 0);
    EXPECT_EQ(app->m_rangesPending, 0);
}

// Room mode 1 needs two interfaces and a program that is not itself a slave. The case that fulfils
// this runs first, so the other two also show that the set-up takes the mode back to 0.
TEST_F(Setups, BothRoomsStartTheSlaveFromTheOwnFileOnlyWithTwoInterfacesAndNoOtherInstance) {
    std::vector<std::vector<std::string>> starts;
    // Stands in for starting a real process. The command line is split into its arguments, so the
    // comparison does not depend on how they are quoted.
    CSndApp::SlaveStartHook() = [&](const CString& program, const CString& commandLine) {
        EXPECT_EQ(program, GetModulePath());
        starts.push_back(QvxSplitCommandLine(commandLine.str()));
    };
    struct Case {
        int interfaces, slave;
        size_t starts;
        int roomMode;
    } cases[] = {{2, 0, 1, 1}, {1, 0, 0, 0}, {2, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interfaces * 10 + c.slave);
        starts.clear();
        app->m_nerixChannels = c.interfaces;
        app->m_cmdLine.m_slave = c.slave;
        Run(33199);
        ASSERT_EQ(starts.size(), c.starts);
        EXPECT_EQ(View(1)->m_pSettings->roomMode, c.roomMode);
        EXPECT_EQ(app->m_roomPair, c.roomMode);
        EXPECT_EQ(engine->m_nRoomRole, 1);
        if (c.starts) {
            // The port handed to the slave has to be the one the master's remote entry uses, which
            // is checked below; otherwise the two would never meet.
            const std::vector<std::string> expected = {
                GetModulePath().GetString(), "/SLAVE", "/NET_PORT", "50023", "/Nerix4S_CH", "2"};
            EXPECT_EQ(starts[0], expected);
            EXPECT_EQ(View(1)->GetCurveName(0), "Senderaum");
            EXPECT_EQ(View(1)->GetCurveName(1), "Empfangsraum");
            EXPECT_EQ(View(1)->m_pSettings->channels.get(1).active, 1);
            EXPECT_STREQ(app->m_remote.m_remote[1].m_szHost, "127.0.0.1");
            EXPECT_EQ(app->m_remote.m_remote[1].m_nPort, 50023);
        }
    }
    // The hook is shared by all tests and holds a reference to this test's local list, so it must
    // not outlast the test.
    CSndApp::SlaveStartHook() = nullptr;
}

// The master starts its slave and polls it on 127.0.0.1 until it is ready: a slave that never
// answers, one that answers its version but never runs, and a ready one.
TEST_F(Setups, StartSlavesAndWaitStartsTheSlaveAndWaitsUntilItRuns) {
    int starts = 0;
    CSndApp::SlaveStartHook() = [&](const CString&, const CString&) { ++starts; };
    void (*savedPoll)(unsigned) = g_pfnLANSlavePollSleep;
    // Polling normally sleeps between two tries; doing nothing instead lets a case with 100 failed
    // polls end quickly. The old function is put back at the end, as the pointer is global.
    g_pfnLANSlavePollSleep = [](unsigned) {};
    struct Case {
        bool answers;
        int runState;
        int result;
        const char* box;
    } cases[] = {{false, 3, -1, "Starting 2 channel timeout"},
                 {true, 2, -1, "Starting 2 channel startup timeout"},
                 {true, 3, 1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runState * 10 + c.answers);
        TestReceiver slave(false, nullptr, 50023); // the slave's port
        ASSERT_TRUE(slave.ready) << "port 50023 on 127.0.0.1 is taken";
        // Returning false leaves the request unanswered. The version is sent as a double and the
        // other replies as an int, since the reader expects the type that belongs to the command.
        slave.setAnswerer([&c](const std::string& packet, CPipeRxBuffer& a) {
            if (!c.answers)
                return false;
            if (CommandOf(packet) == RC_LAN_GET_VERSION)
                a.putDouble(0.09);
            else
                a.putInt(CommandOf(packet) == RC_LAN_GET_RUN_STATE ? c.runState : 0);
            return true;
        });
        // A slave that never answers is given up after its polls, each waiting the answer time.
        app->m_remote.m_remote[1].m_nAnswerTimeoutMs = c.answers ? 2000 : 1;
        boxes.clear();
        starts = 0;
        EXPECT_EQ(app->StartSlavesAndWait(), c.result);
        // The slave is started once, however long the polling goes on: a timeout must not lead to
        // another start.
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(boxes.size(), c.box ? 1u : 0u);
        if (c.box && !boxes.empty()) {
            EXPECT_EQ(boxes[0], c.box);
        }
        // The receiver's thread counts a poll when it has read it, which may be after the master gave
        // up on its answer; so the count is awaited (bounded) rather than read at once.
        const size_t polls = c.answers && c.runState == 3 ? 2u : 100u;
        for (int i = 0; i < 200 && slave.count() < polls; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GE(slave.count(), polls);
        // Ends the connection to this pass's receiver, so the next pass does not go on with one
        // that belongs to a receiver already gone.
        app->m_remote.m_remote[1].close();
    }
    g_pfnLANSlavePollSleep = savedPoll;
    CSndApp::SlaveStartHook() = nullptr;
}

TEST_F(Setups, NoSlaveIsStartedWhileAnotherInstancesMeasurementsWindowExists) {
    ScopedRuntimeFolder runtime;
    // Set before the peer is started, because a process gets its environment at its start; the
    // peer takes its window title from there.
    ScopedEnv title("QVX_PEER_TITLE", "Measurements");
    QvxProcessStart start;
    start.argv = {kWindowPeerProgram};
    HANDLE peer = QvxStartProcess(start, nullptr);
    ASSERT_NE(peer, nullptr);
    // The window appears some time after the process has started, so it is looked for every 20 ms,
    // for up to 10 s, before the set-up runs.
    for (int waited = 0; waited < 10000 && !FindForeignMeasurementsWindow(); waited += 20)
        Sleep(20);
    int started = 0;
    CSndApp::SlaveStartHook() = [&](const CString&, const CString&) { ++started; };
    // Two interfaces would normally lead to a start, so the foreign window is the one thing left
    // that can prevent it.
    app->m_nerixChannels = 2;
    Run(33199);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(View(1)->m_pSettings->roomMode, 1); // both rooms all the same: the slave runs already
    CSndApp::SlaveStartHook() = nullptr;
    // The peer would not end by itself within the test. It is terminated, waited for and then its
    // handle is closed, so that its window cannot disturb later tests.
    TerminateProcess(peer, 1);
    WaitForSingleObject(peer, 5000);
    CloseHandle(peer);
}

TEST_F(Setups, TheCompletionOfARoomPairRunsTheTwoChannelStartOnItsOwnThread) {
    app->m_nerixChannels = 2;
    CSndApp::SlaveStartHook() = [](const CString&, const CString&) {};
    // Atomic because the start function runs on another thread while this one waits. It notes the
    // thread before it sets ran.
    std::atomic<int> ran{0};
    std::atomic<bool> otherThread{false};
    const DWORD ui = GetCurrentThreadId();
    app->m_twoChannelPartnerStart = [&] {
        otherThread = GetCurrentThreadId() != ui;
        ran = 1;
    };
    Run(33199);
    Run(33089);
    Run(33072);
    // The worker sets this plain field, so it is read with acquire order, which makes what the
    // worker wrote before visible here. The wait of up to 5 s also keeps the captured locals alive
    // until the worker has used them.
    for (int waited = 0; waited < 5000 && !__atomic_load_n(&app->m_roomPairReady, __ATOMIC_ACQUIRE);
         waited += 5)
        Sleep(5);
    EXPECT_EQ(ran.load(), 1);
    EXPECT_TRUE(otherThread.load());
    EXPECT_EQ(__atomic_load_n(&app->m_roomPairReady, __ATOMIC_ACQUIRE), 1);
    CSndApp::SlaveStartHook() = nullptr;
}

TEST_F(Setups, PredefinedMeasurementsBringsTheFrontPanelBack) {
    ASSERT_NE(frame->m_pFrontPanel, nullptr);
    EXPECT_FALSE(frame->m_pFrontPanel->IsWindowVisible());
    // Cleared first, so that the 1 expected below must come from the command.
    app->m_frontPanelShown = 0;
    Run(33095);
    EXPECT_TRUE(frame->m_pFrontPanel->IsWindowVisible());
    EXPECT_EQ(app->m_frontPanelShown, 1);
}

TEST_F(Setups, TheEventLevelCompletionKeepsTheParameterWindowsAndSetsTheAlarmOfTheFirstTwo) {
    Run(33084);
    CParamViewManager& windows = View(0)->m_ParamViews;
    // One window more than the alarm is meant for: the third has to stay without thresholds.
    for (int i = 0; i < 3; ++i)
        windows.Add();
    ASSERT_EQ(windows.GetCount(), 3);
    Run(33089);
    Run(33072);
    ASSERT_EQ(windows.GetCount(), 3);
    for (int i = 0; i < 2; ++i) {
        const CMeasuredParamView* w = windows.GetWindow(i);
        // The two thresholds belong together, 95 and 99, each with a colour of its own.
        EXPECT_EQ(w->m_fontThr[0].enable, 1);
        EXPECT_DOUBLE_EQ(w->m_fontThr[0].value, 95.0);
        EXPECT_EQ(w->m_fontThr[0].color, 0xFFFFu);
        EXPECT_EQ(w->m_fontThr[1].enable, 1);
        EXPECT_DOUBLE_EQ(w->m_fontThr[1].value, 99.0);
        EXPECT_EQ(w->m_fontThr[1].color, 255u);
    }
    EXPECT_EQ(windows.GetWindow(2)->m_fontThr[0].enable, 0);
    // Every other set-up removes them.
    Run(33001);
    // The windows are fetched through View(0) again, because the new set-up made new views and the
    // reference above belongs to the old one.
    for (int i = 0; i < 3; ++i)
        View(0)->m_ParamViews.Add();
    Run(33089);
    Run(33072);
    EXPECT_EQ(View(0)->m_ParamViews.GetCount(), 0);
}

namespace {

class SetupsWithoutDocuments : public Setups {
protected:
    // Done in the constructor, as googletest calls SetUp after it and the fixture must know by
    // then to leave the document template out.
    SetupsWithoutDocuments() { m_addTemplate = false; }
};

} // namespace

// A set-up that gets no document has to undo what it began: drawing stays on, the calibration is
// kept, nothing is marked as pending and no timer is left to post a start.
TEST_F(SetupsWithoutDocuments, ASetupWithoutANewDocumentStopsAndLeavesTheViewsDrawing) {
    Calibrate(94.0);
    engine->m_bDisplayUpdate = 1;
    Run(33001);
    EXPECT_EQ(engine->m_bDisplayUpdate, 1);
    EXPECT_EQ(engine->m_bLevelOffset, 1);
    EXPECT_FLOAT_EQ(engine->m_fLevelOffset_dB, 94.0f);
    EXPECT_EQ(app->m_setupPending, 0);
    RunTimers(frameHwnd, 1000);
    EXPECT_TRUE(TakeCommands(frameHwnd).empty());
}

namespace {

// The popup item of a command anywhere in the menu, with the texts of the popups above it.
bool FindMenuPath(CMenu* menu, UINT id, std::vector<std::string>& path) {
    // Searches depth first. A null menu gives false, and whenever false is returned path is as it
    // was on entry.
    for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
        CString text;
        menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        // Popups are searched and not compared themselves, since Windows gives them no command id
        // of their own.
        if (CMenu* popup = menu->GetSubMenu(i)) {
            path.push_back(text.GetString());
            if (FindMenuPath(popup, id, path))
                return true;
            // The command is not below this popup, so its text must not stay in the path when the
            // next item is tried.
            path.pop_back();
        } else if (menu->GetMenuItemID(i) == id) {
            path.push_back(text.GetString());
            return true;
        }
    }
    return false;
}

// A user's folders and engine for a program started in-process, the user's default.cal holding the
// given text.
class UserAtStartUp {
public:
    explicit UserAtStartUp(const std::string& defaultCal) {
        std::filesystem::create_directories(dir.file("Measurements/Config"));
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before a program started by the test reads it.
        std::ofstream(dir.file("Measurements/Config/default.cal")) << defaultCal;
        SetSoundIn(engine.get());
    }
    // The global pointer does not own the engine. It is cleared in the destructor's body, which
    // runs before the members, the engine among them, are destroyed.
    ~UserAtStartUp() { SetSoundIn(nullptr); }
    // Declared first because docs takes its path from it; members are destroyed in reverse order,
    // so the folder also outlasts the environment setting that points to it.
    TempDir dir{"setups-start-"};
    ScopedConfigHome config;
    ScopedEnv docs{"XDG_DOCUMENTS_DIR", dir.path()};
    std::unique_ptr<CSoundIn> engine = std::make_unique<CSoundIn>();
};

} // namespace

TEST(SetupsAtStartUp, TheStartedProgramHasItsFrontPanelAndRunsTheLiveMonitorFromItsMenu) {
    UserAtStartUp user("[Presets Main]\nleft=33\ntop=44\n");
    {
        // Lives in a block of its own, so the program is gone before user removes its engine and
        // folders.
        CSndApp app;
        app.m_pipeServerEnabled = 0;
        ASSERT_TRUE(app.InitInstance());
        MainWindowEnd ending(app);
        auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->m_pFrontPanel, nullptr);
        EXPECT_FALSE(frame->m_pFrontPanel->IsWindowVisible());
        CRect r;
        frame->m_pFrontPanel->GetWindowRect(&r);
        EXPECT_EQ(r.left, 33);
        EXPECT_EQ(r.top, 44);
        std::vector<std::string> path;
        ASSERT_TRUE(FindMenuPath(frame->GetMenu(), 33084, path));
        EXPECT_EQ(path, (std::vector<std::string>{"Vordefinierte Messungen", "Live Monitor", "DIN15905-5"}));
        // SendMessage returns after the command has been handled, so the new document can be
        // looked at right away.
        frame->SendMessage(WM_COMMAND, 33001, 0);
        auto* doc = dynamic_cast<CSndDoc*>(frame->MDIGetActive()->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        EXPECT_NE(doc->findView(1), nullptr);
        // No timers are run in this test, so the chain rests here and the set-up stays pending.
        EXPECT_EQ(app.m_setupPending, 1);
        frame->SendMessage(WM_COMMAND, 33095, 0);
        EXPECT_TRUE(frame->m_pFrontPanel->IsWindowVisible());
        app.ExitInstance();
    }
}

// A quick calibration saved into the user's default.cal is the input's calibration at the next start:
// the live monitor's start then completes the set-up at once and does not ask for a calibration.
TEST(SetupsAtStartUp, TheSavedCalibrationIsReadAtStartAndTheLiveMonitorDoesNotAskAgain) {
    UserAtStartUp user("[Settings]\nCalibration=1\nCalibration offset=114.020000000000\n");
    CSoundIn* engine = user.engine.get();
    {
        CSndApp app;
        app.m_pipeServerEnabled = 0;
        ASSERT_TRUE(app.InitInstance());
        MainWindowEnd ending(app);
        auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(engine->m_bLevelOffset, 1);
        EXPECT_FLOAT_EQ(engine->m_fLevelOffset_dB, 114.02f);
        // The second run shows that a new document and a whole chain leave the calibration in
        // place, and not just that it was read at the start.
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "first set-up" : "second set-up");
            frame->SendMessage(WM_COMMAND, 33001, 0);
            // Drops what the set-up itself posted, so the commands taken below come from the
            // start.
            AppFixture::TakeCommands(frame->GetSafeHwnd());
            app.OnStartSetup();
            const std::vector<UINT> posted = AppFixture::TakeCommands(frame->GetSafeHwnd());
            // Looked up rather than compared as a whole, because the start posts other commands
            // too.
            EXPECT_TRUE(Has(posted, 33072));
            EXPECT_FALSE(Has(posted, 32925));
            frame->SendMessage(WM_COMMAND, 33072, 0);
            EXPECT_EQ(engine->m_bLevelOffset, 1);
            EXPECT_FLOAT_EQ(engine->m_fLevelOffset_dB, 114.02f);
        }
        app.ExitInstance();
    }
}

// A statistics file opened from a view comes up in a window of its own: the new window's set-up chain
// ends with the completion, whose pending command reaches the new view through the main frame.
TEST_F(Setups, AFileOpenedInANewWindowIsLoadedByTheNewView) {
    CSPL_Statistics saved;
    logger_fixture::Build(saved, 12, 3, 0, 0, 48000.0, 1.0, 48000);
    logger_fixture::SetAllBlocks(saved, 0.1);
    const std::string path = m_dir.file("finished.spl");
    ASSERT_EQ(saved.SaveToIni_SPL(path.c_str(), "", 0, 12), 0);
    // Together with the steps up to the completion below, this brings the first window's chain to
    // its end, so nothing is pending when the file is opened.
    Calibrate(94.0); // no quick calibration in the chain
    Run(33001);
    CSndView* old = View(0);
    ASSERT_NE(old, nullptr);
    RunTimers(frameHwnd, 100);
    TakeCommands(frameHwnd);
    Run(33089);
    TakeCommands(frameHwnd);
    Run(33072);
    TakeCommands(frameHwnd);
    // The logger is empty at this point, so the 12 blocks found at the end can come from nowhere
    // but the file.
    ASSERT_EQ(Analyser()->logger.m_data.m_nDataBlocksCnt.load(), 0);

    // Opening posts the set-up command and does nothing more at first; the new view appears when
    // the test runs 33001.
    EXPECT_EQ(old->openInNewWindow(path.c_str()), 0);
    EXPECT_EQ(TakeCommands(frameHwnd), std::vector<UINT>{33001});
    Run(33001);
    CSndView* fresh = View(0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    RunTimers(frameHwnd, 100);
    EXPECT_TRUE(Has(TakeCommands(frameHwnd), 33089));
    Run(33089);
    TakeCommands(frameHwnd);
    Run(33072);
    // The completion's pending command, dispatched as the main frame gets it, and what it posts (the
    // frame's queue holds its children's messages too).
    MSG m;
    bool pending = false;
    std::vector<HWND> loads;
    // Dispatching 33119 posts 33121 to a view, and the same loop then picks that up, so it runs
    // until no command is left. The filter takes out WM_COMMAND alone and leaves other messages in
    // the queue.
    while (PeekMessage(&m, frameHwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
        pending = pending || (m.hwnd == frameHwnd && LOWORD(m.wParam) == 33119);
        // Notes the target window before dispatching, which is how the test tells a load by the
        // new view from one by the old view.
        if (LOWORD(m.wParam) == 33121)
            loads.push_back(m.hwnd);
        DispatchMessage(&m);
    }
    EXPECT_TRUE(pending);
    EXPECT_EQ(loads, std::vector<HWND>{fresh->GetSafeHwnd()}) << "the new view loads, the old one does not";
    EXPECT_EQ(Analyser()->logger.m_data.m_nDataBlocksCnt.load(), 12);
    EXPECT_EQ(engine->m_nSPLChannels, 1);
    EXPECT_EQ(app->m_pendingMessage, 0u);
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
}

TEST_F(Setups, TheFileForTheNewWindowOutlivesThePendingMessageThatCarriesIt) {
    CViewAppNeighbour* neighbour = GetViewAppNeighbour();
    ASSERT_NE(neighbour, nullptr);
    EXPECT_TRUE(neighbour->GetNewWindowPath().IsEmpty());
    Run(33001);
    ASSERT_NE(View(0), nullptr);
    // The file need not exist: the view's load command is taken from its queue below and never
    // run.
    neighbour->SetPendingCommand("/data/level/run.spl", WM_COMMAND, 33119, 0);
    EXPECT_EQ(app->m_pendingWParam, 33119u);
    TakeCommands(View(0)->GetSafeHwnd());
    Run(33119);
    EXPECT_TRUE(Has(TakeCommands(View(0)->GetSafeHwnd()), 33121));
    // Handling 33119 uses up the pending message, but the view loads later, on 33121, and still
    // needs the path then.
    EXPECT_STREQ(neighbour->GetNewWindowPath(), "/data/level/run.spl");
}
