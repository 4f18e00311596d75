// Journeys of a user with the live analyser: a signal played into the sound server, a predefined
// set-up chosen from the menu, and what the band plot shows checked on the screen through the plot's
// own level mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "tests/app/desktop_suite/band_plot_on_screen.h"
#include "tests/app/desktop_suite/calibration_prompt.h"
#include "tests/app/desktop_suite/desktop_session.h"
#include "tests/app/desktop_suite/played_signal.h"

namespace {

// "Window" on the menu bar, its third entry "Tile".
constexpr int kWindowMenuX = 787;
const char* kWindowTile = "Down Down Down Return";
// The level axis of the analyser view once the input is calibrated.
constexpr double kCalibratedMin = 0.0, kCalibratedMax = 130.0;

// The band plot once its bars stand still: bars in two screenshots a second apart, the highest one's
// top on the same row (the Fast meters settled after a set-up, which takes longer on a loaded machine).
// False when that does not come within the seconds; the last screenshot is kept under the name.
bool SettledBandPlot(const DesktopSession& s, const std::string& shotName, double seconds,
                     BandPlotOnScreen* plot) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    int lastTop = -1;
    do {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        BandPlotOnScreen found;
        int y = 0;
        const int k = found.FindInLowerHalf(s, s.Shot(shotName), &y) ? found.Highest() : -1;
        const int top = k >= 0 ? found.bars[static_cast<size_t>(k)].top : -1;
        if (top >= 0 && top == lastTop) {
            *plot = found;
            return true;
        }
        lastTop = top;
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// A 1 kHz calibrator tone at -20 dBFS RMS, the given seconds long, played in a loop into the started
// program.
testing::AssertionResult StartWithTone(DesktopSession& s, int seconds) {
    const std::string tone = s.Folder() + "/tone.wav";
    if (!PlayedSignal::Make(tone, std::to_string(seconds) + " sine 1000 vol 0.1414214"))
        return testing::AssertionFailure() << "no tone file";
    if (!s.StartProgram())
        return testing::AssertionFailure() << s.ProgramErrors();
    if (!s.Play(tone, true))
        return testing::AssertionFailure() << "the tone does not play";
    return testing::AssertionSuccess();
}

// The analyser view's level axis of the standard live monitor while the input is not calibrated.
constexpr double kLevelMin = -110.0, kLevelMax = 5.0;
// The level-over-time view above it: 30 dB less at the bottom.
constexpr double kTraceMin = -80.0;

} // namespace

// A 1 kHz sine at -20 dBFS RMS in the standard live monitor: the 1 kHz third-octave bar ends at the
// tone's level, its neighbours (800 Hz, 1.25 kHz) lie far below, and the bands are drawn on a
// logarithmic frequency axis (third octaves of equal width). After the calibration prompt closed, the
// A-weighted level over time goes on at the tone's level (1 kHz: A weighting 0 dB).
TEST(LiveMonitor, ToneDrawsItsThirdOctaveBarAtItsLevel) {
    DesktopSession s({1920, 1080});
    if (!s.Skip().empty())
        GTEST_SKIP() << s.Skip();
    ASSERT_TRUE(s.Ready()) << s.Error();
    ASSERT_TRUE(s.SinkAt48k());
    const std::string tone = s.Folder() + "/tone.wav";
    ASSERT_TRUE(PlayedSignal::Make(tone, "30 sine 1000 vol 0.1414214"));
    const double level = PlayedSignal::RmsDb(PlayedSignal::Samples(tone));
    ASSERT_NEAR(level, -20.0, 0.05);

    ASSERT_TRUE(s.StartProgram()) << s.ProgramErrors();
    ASSERT_TRUE(s.Play(tone, true));
    s.Menu(kPredefinedMenuX, kLiveMonitorStandard);
    // The uncalibrated input asks for the quick calibration; Cancel leaves it so.
    if (!AnswerCalibration(s, kCalibrationCancel)) {
        s.Shot("live-monitor-tone-prompt-stays");
        FAIL() << "the calibration prompt did not close";
    }
    std::this_thread::sleep_for(std::chrono::seconds(4)); // the Fast meters settle
    const ScreenPicture shot = s.Shot("live-monitor-tone");
    ASSERT_FALSE(shot.Empty());
    BandPlotOnScreen plot;
    int y = 0;
    ASSERT_TRUE(plot.FindInLowerHalf(s, shot, &y)) << "no band plot with bars in the lower view";
    const int k = plot.Highest();
    ASSERT_GT(k, 0);
    ASSERT_LT(k + 1, static_cast<int>(plot.bars.size()));
    const auto bar = [&](int i) { return plot.bars[static_cast<size_t>(i)]; };
    EXPECT_NEAR(plot.Level(bar(k).top, kLevelMin, kLevelMax), level, 0.5);
    EXPECT_LT(plot.Level(bar(k - 1).top, kLevelMin, kLevelMax), level - 20.0);
    EXPECT_LT(plot.Level(bar(k + 1).top, kLevelMin, kLevelMax), level - 20.0);
    // Third octaves of equal width on a logarithmic axis; on a linear one the 1.25 kHz band would be
    // half as wide again as the 800 Hz band.
    const auto width = [&](int i) { return bar(i).right - bar(i).left + 1; };
    EXPECT_GT(width(k), 10);
    EXPECT_LE(std::abs(width(k + 1) - width(k - 1)), 2);
    EXPECT_LE(std::abs(width(k) - width(k - 1)), 2);
    BandPlotOnScreen trace;
    // The two views share their left margin.
    ASSERT_TRUE(trace.FindTrace(shot, y, plot.top - 1, plot.left))
        << "no level trace in the upper view: " << plot.left << " " << trace.top << " " << trace.bottom << " "
        << trace.traceRow;
    EXPECT_NEAR(trace.Level(trace.traceRow, kTraceMin, kLevelMax), level, 1.0)
        << "frame rows " << trace.top << " .. " << trace.bottom << " at column " << trace.left
        << ", trace row " << trace.traceRow;
    // The trace runs at that level from the record's start, not from where an earlier one had reached.
    EXPECT_LE(trace.traceLeft, trace.left + 3)
        << "the trace at the tone's level starts at column " << trace.traceLeft;
    s.StopPlaying();
    EXPECT_EQ(s.Close(60), 0) << s.ProgramErrors();
}

// The quick calibration with 94 dB on a 1 kHz calibrator tone (-20 dBFS RMS): the tone's band then
// reads 94 dB on the calibrated level axis.
TEST(LiveMonitor, QuickCalibrationMakesTheToneReadItsReferenceLevel) {
    DesktopSession s({1920, 1080});
    if (!s.Skip().empty())
        GTEST_SKIP() << s.Skip();
    ASSERT_TRUE(s.Ready()) << s.Error();
    ASSERT_TRUE(StartWithTone(s, 60));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    s.Menu(kPredefinedMenuX, kLiveMonitorStandard);
    // The prompt opens at the start; the level it calibrates on needs the tone measured for a while.
    ASSERT_FALSE(s.Window("^calibration$", 30).empty());
    std::this_thread::sleep_for(std::chrono::seconds(5));
    if (!AnswerCalibration(s, kCalibrationOk)) {
        s.Shot("quick-calibration-prompt-stays");
        FAIL() << "the calibration prompt did not close";
    }
    std::this_thread::sleep_for(std::chrono::seconds(4));
    const ScreenPicture shot = s.Shot("quick-calibration");
    BandPlotOnScreen plot;
    int y = 0;
    ASSERT_TRUE(plot.FindInLowerHalf(s, shot, &y));
    const int k = plot.Highest();
    ASSERT_GE(k, 0);
    EXPECT_NEAR(plot.Level(plot.bars[static_cast<size_t>(k)].top, kCalibratedMin, kCalibratedMax), 94.0, 0.6);
    s.StopPlaying();
    EXPECT_EQ(s.Close(60), 0) << s.ProgramErrors();
}

// The quick calibration with "save" ticked, 94 dB on a 1 kHz calibrator tone at -20 dBFS RMS: the user's
// default.cal holds the offset that makes the tone read 94.0 dB and the band plot shows it there; a
// second set-up keeps the calibration without asking, and so does the set-up after a restart.
TEST(LiveMonitor, SavedQuickCalibrationHoldsForLaterSetUpsAndAfterARestart) {
    DesktopSession s({1920, 1080});
    if (!s.Skip().empty())
        GTEST_SKIP() << s.Skip();
    ASSERT_TRUE(s.Ready()) << s.Error();
    ASSERT_TRUE(StartWithTone(s, 10));
    const std::string tone = s.Folder() + "/tone.wav";
    const double level = PlayedSignal::RmsDb(PlayedSignal::Samples(tone));
    ASSERT_NEAR(level, -20.0, 0.05);
    s.Menu(kPredefinedMenuX, kLiveMonitorStandard);
    ASSERT_FALSE(s.Window("^calibration$", 30).empty());
    std::this_thread::sleep_for(std::chrono::seconds(4)); // the tone measured for a while
    ASSERT_TRUE(AnswerCalibration(s, kCalibrationOk, true)) << "the calibration prompt did not close";
    // 1 kHz: the A weighting is 0 dB, so the offset lifts the tone's A level to the reference.
    const std::string cal = s.Config() + "/default.cal";
    EXPECT_EQ(SettingsValue(cal, "Calibration"), 1.0);
    EXPECT_NEAR(SettingsValue(cal, "Calibration offset") + level, 94.0, 0.1);

    // The tone's band in the analyser's plot on the calibrated level axis, once the bars stand still.
    const auto toneReads94 = [&](const std::string& shotName) {
        BandPlotOnScreen plot;
        ASSERT_TRUE(SettledBandPlot(s, shotName, 30.0, &plot)) << shotName;
        const int k = plot.Highest();
        EXPECT_NEAR(plot.Level(plot.bars[static_cast<size_t>(k)].top, kCalibratedMin, kCalibratedMax), 94.0,
                    0.6)
            << shotName;
    };
    toneReads94("saved-calibration");
    // A later set-up keeps the calibration and does not ask.
    s.Menu(kPredefinedMenuX, kLiveMonitorStandard);
    EXPECT_TRUE(s.Window("^calibration$", 2).empty()) << "the second set-up asked again";
    toneReads94("saved-calibration-second-setup");
    s.StopPlaying();
    ASSERT_EQ(s.Close(60), 0) << s.ProgramErrors();

    ASSERT_TRUE(s.StartProgram()) << s.ProgramErrors();
    ASSERT_TRUE(s.Play(tone, true));
    s.Menu(kPredefinedMenuX, kLiveMonitorStandard);
    EXPECT_TRUE(s.Window("^calibration$", 2).empty()) << "the set-up after the restart asked again";
    toneReads94("saved-calibration-after-restart");
    s.StopPlaying();
    EXPECT_EQ(s.Close(60), 0) << s.ProgramErrors();
}

// The measurement windows fill the main window's client area when tiled: the main window made larger,
// Window > Tile widens and lengthens the live monitor's band plot by as much.
TEST(LiveMonitor, TiledMeasurementWindowsFillTheLargerMainWindow) {
    DesktopSession s({1920, 1080});
    if (!s.Skip().empty())
        GTEST_SKIP() << s.Skip();
    ASSERT_TRUE(s.Ready()) << s.Error();
    ASSERT_TRUE(StartWithTone(s, 30));
    s.Menu(kPredefinedMenuX, kLiveMonitorStandard);
    ASSERT_TRUE(AnswerCalibration(s, kCalibrationCancel));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    BandPlotOnScreen before, after;
    int y = 0;
    ASSERT_TRUE(before.FindInLowerHalf(s, s.Shot("window-before-resize"), &y));
    const std::string main = s.Window("^Tessavo: ", 1);
    const auto size = [&] {
        const std::string g = s.Run("getwindowgeometry --shell " + main + " | tr '\\n' ' '");
        const size_t w = g.find("WIDTH="), h = g.find("HEIGHT=");
        return std::pair<int, int>(std::atoi(g.c_str() + w + 6), std::atoi(g.c_str() + h + 7));
    };
    const auto [w0, h0] = size();
    s.Run("windowsize " + main + " 1800 1000");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto [w1, h1] = size();
    ASSERT_GT(w1, w0 + 400) << "the window manager did not resize the main window";
    s.Menu(kWindowMenuX, kWindowTile);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const ScreenPicture shot = s.Shot("window-after-resize");
    ASSERT_TRUE(after.FindInLowerHalf(s, shot, &y)) << "no band plot after the resize";
    // The plot's frame reaches close to the window's right edge (its right margin, a few pixels a
    // thousand, off it), as it did at the smaller size.
    const std::string g = s.Run("getwindowgeometry --shell " + main + " | tr '\\n' ' '");
    const int x = std::atoi(g.c_str() + g.find("X=") + 2);
    EXPECT_GT(after.right, x + w1 - w1 / 30) << "before the resize: " << before.right << " of " << x + w0;
    EXPECT_LE(after.right, x + w1);
    EXPECT_GT(after.bottom, before.bottom + (h1 - h0) / 4);
    s.StopPlaying();
    EXPECT_EQ(s.Close(60), 0) << s.ProgramErrors();
}
