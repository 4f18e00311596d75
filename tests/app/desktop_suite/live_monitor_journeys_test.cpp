// Journeys of a user with the live analyser: a signal played into the sound server, a predefined
// set-up chosen from the menu, and what the band plot shows checked on the screen through the plot's
// own level mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "tests/app/desktop_suite/band_plot_on_screen.h"
#include "tests/app/desktop_suite/desktop_session.h"
#include "tests/app/desktop_suite/played_signal.h"

namespace {

// "Vordefinierte Messungen" on the menu bar (after File … Wizards): the live monitor's set-ups are its
// first submenu, "Standard" the first entry.
constexpr int kPredefinedMenuX = 816;
const char* kLiveMonitorStandard = "Down Right Return";
// The quick calibration prompt's OK and Cancel buttons in its client area.
constexpr int kCalibrationOk[2] = {248, 20};
constexpr int kCalibrationCancel[2] = {248, 50};
// The level axis of the analyser view once the input is calibrated.
constexpr double kCalibratedMin = 0.0, kCalibratedMax = 130.0;

// The quick calibration prompt, once the window manager placed it (its first window may be replaced
// while it opens), answered with a click on a button; false when it did not close.
bool AnswerCalibration(DesktopSession& s, const int (&button)[2]) {
    std::string prompt = s.Window("^calibration$", 30);
    if (prompt.empty())
        return false;
    for (int i = 0; i < 10; ++i) {
        s.Settle(prompt);
        const std::string now = s.Window("^calibration$", 5);
        if (now == prompt)
            break;
        prompt = now;
    }
    s.Run("mousemove --window " + prompt + " " + std::to_string(button[0]) + " " + std::to_string(button[1]) +
          " sleep 0.2 click 1");
    return s.Gone("^calibration$", 10);
}

// The band plot in the lower half of the main window.
bool FindBands(DesktopSession& s, const ScreenPicture& shot, BandPlotOnScreen* plot, int* top) {
    const std::string main = s.Window("^Tessavo: ", 1);
    const std::string geometry = s.Run("getwindowgeometry --shell " + main + " | tr '\\n' ' '");
    const size_t y = geometry.find("Y="), h = geometry.find("HEIGHT=");
    if (y == std::string::npos || h == std::string::npos)
        return false;
    *top = std::atoi(geometry.c_str() + y + 2);
    return plot->Find(shot, *top + std::atoi(geometry.c_str() + h + 7) / 2);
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
    ASSERT_TRUE(FindBands(s, shot, &plot, &y)) << "no band plot with bars in the lower view";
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
    const std::string tone = s.Folder() + "/tone.wav";
    ASSERT_TRUE(PlayedSignal::Make(tone, "60 sine 1000 vol 0.1414214"));
    ASSERT_TRUE(s.StartProgram()) << s.ProgramErrors();
    ASSERT_TRUE(s.Play(tone, true));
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
    ASSERT_TRUE(FindBands(s, shot, &plot, &y));
    const int k = plot.Highest();
    ASSERT_GE(k, 0);
    EXPECT_NEAR(plot.Level(plot.bars[static_cast<size_t>(k)].top, kCalibratedMin, kCalibratedMax), 94.0, 0.6);
    s.StopPlaying();
    EXPECT_EQ(s.Close(60), 0) << s.ProgramErrors();
}
