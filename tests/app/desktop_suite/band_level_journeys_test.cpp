// Journeys of a user measuring band levels and spectra: a signal played in a loop into the sound server,
// the front panel's third-octave, octave and FFT analysers chosen, and the levels the program gives
// through its own LAN interface, or shows in its Measurements window, compared with those computed from
// the played loop.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/app/desktop_suite/accessible_texts.h"
#include "tests/app/desktop_suite/band_plot_on_screen.h"
#include "tests/app/desktop_suite/calibration_prompt.h"
#include "tests/app/desktop_suite/desktop_session.h"
#include "tests/app/desktop_suite/loop_spectrum.h"
#include "tests/app/desktop_suite/played_signal.h"
#include "tests/app/desktop_suite/program_link.h"

namespace {

constexpr int kLeq = 5; // the meters' quantity code of the level averaged since the last clear
constexpr int kMeterZ = 0, kMeterA = 1;
constexpr int kClearMeasurement = 33045;
constexpr int kShowPanel = 33252; // View > Presets
constexpr double kRate = 48000.0;
// The middles of the front panel's "1/3 oct" and "1/1 oct" buttons (50 x 30 dialog units at x 10 and
// 64, y 12, in the panel's Arial 10: 8 x 15 pixels per 4 x 8 units).
constexpr int kThirdOctaveButton[2] = {70, 47};
constexpr int kOctaveButton[2] = {178, 47};
constexpr int kFftButton[2] = {286, 47};
// "View" on the menu bar; "Measurements curve 1" is its first entry.
constexpr int kViewMenuX = 53;

// The front panel: the program's visible window without a title of its own (the desktop may name it
// after the program).
std::string FrontPanel(const DesktopSession& s, double seconds) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    do {
        std::istringstream ids(s.Run("search --onlyvisible --classname '^vexmora-'"));
        std::string id;
        while (ids >> id) {
            const std::string name = s.Run("getwindowname " + id);
            if (name.empty() || name.rfind("vexmora", 0) == 0)
                return id;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < end);
    return "";
}

// A button of the front panel clicked; false without the panel.
bool ClickPanel(DesktopSession& s, const int (&button)[2]) {
    const std::string panel = FrontPanel(s, 10);
    if (panel.empty())
        return false;
    s.Settle(panel);
    s.Run("mousemove --window " + panel + " " + std::to_string(button[0]) + " " + std::to_string(button[1]) +
          " sleep 0.2 click 1");
    return true;
}

// The quick calibration a set-up asks for on the uncalibrated input, cancelled with its Cancel button.
// The prompt's first window may be replaced while it opens, it may open again, and a click that came
// while it was being replaced is lost: every prompt that stands still gets the click, until none comes
// for two seconds. False when none came within the first seconds or one stays.
bool CancelPrompts(DesktopSession& s, double firstSeconds) {
    int answered = 0;
    for (int tries = 0; tries < 8; ++tries) {
        const std::string prompt = SettledPrompt(s, answered == 0 ? firstSeconds : 2);
        if (prompt.empty())
            return answered > 0;
        s.Run("mousemove --window " + prompt + " " + std::to_string(kCalibrationCancel[0]) + " " +
              std::to_string(kCalibrationCancel[1]) + " sleep 0.2 click 1");
        if (s.Gone("^calibration$", 3))
            ++answered;
    }
    return false;
}

// A set-up chosen on the front panel, its calibration prompt cancelled. False when the panel or the
// prompt does not behave so.
bool ChooseOnPanel(DesktopSession& s, const int (&button)[2]) {
    return ClickPanel(s, button) && CancelPrompts(s, 20);
}

// The loop file made by sox, scaled to an RMS level unless that is NaN, and the file played: the loop
// repeated, so that the player's restarts fall outside the measurement.
struct Loop {
    std::vector<float> samples;
    std::string played;
};

Loop MakeLoop(DesktopSession& s, const std::string& name, const std::string& synth, double rmsDb) {
    Loop loop;
    const std::string raw = s.Folder() + "/" + name + "-raw.wav", file = s.Folder() + "/" + name + ".wav";
    loop.played = s.Folder() + "/" + name + "-played.wav";
    if (!PlayedSignal::Make(raw, synth))
        return loop;
    if (!std::isnan(rmsDb)) {
        const double gain = std::pow(10.0, (rmsDb - PlayedSignal::RmsDb(PlayedSignal::Samples(raw))) / 20.0);
        if (std::system(("sox -q '" + raw + "' '" + file + "' vol " + std::to_string(gain)).c_str()) != 0)
            return loop;
    } else {
        std::filesystem::copy_file(raw, file);
    }
    if (std::system(("sox -q '" + file + "' '" + loop.played + "' repeat 59").c_str()) != 0)
        return loop;
    loop.samples = PlayedSignal::Samples(file);
    return loop;
}

// The two tones of the two-tone journeys: 440 Hz and 3 kHz, 0.1 peak each.
Loop TwoTones(DesktopSession& s) {
    return MakeLoop(s, "two-tones", "1 sine 440 sine 3000 remix 1-2 vol 0.2", NAN);
}

// The session ready on the 48 kHz sink, the two tones' loop made.
testing::AssertionResult ReadyWithTwoTones(DesktopSession& s, Loop* tones) {
    if (!s.Ready())
        return testing::AssertionFailure() << s.Error();
    if (!s.SinkAt48k())
        return testing::AssertionFailure() << "no 48 kHz sink";
    *tones = TwoTones(s);
    if (tones->samples.empty())
        return testing::AssertionFailure() << "no two-tone file";
    return testing::AssertionSuccess();
}

// A row of the Measurements window: the frequency and the level of its group (peak or cursor), NaN
// where the window shows none.
struct Reading {
    double frequency = NAN, level = NAN;
};

Reading ReadRow(const std::string& title, const std::string& group) {
    AccessibleTexts texts;
    Reading r;
    if (!texts.Read(title, 10))
        return r;
    for (const TextOnScreen& t : texts.Inside(texts.Caption(group))) {
        const size_t n = t.text.size();
        if (n > 2 && t.text.compare(n - 2, 2, "Hz") == 0)
            r.frequency = std::atof(t.text.c_str());
        else if (n > 2 && t.text.compare(n - 2, 2, "dB") == 0)
            r.level = std::atof(t.text.c_str());
    }
    return r;
}

// Clears the measured values, lets the given seconds of signal pass and reads the bands' Leq.
std::vector<double> BandLeqAfter(const ProgramLink& link, double seconds) {
    link.Command(kClearMeasurement);
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
    return link.Bands(kLeq);
}

// Whether the condition came true within the seconds, asked every tenth of a second.
bool Within(double seconds, const std::function<bool()>& condition) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// True once the front panel is hidden.
bool PanelGone(const DesktopSession& s, double seconds) {
    return Within(seconds, [&] { return FrontPanel(s, 0).empty(); });
}

// True once the A-weighted meter gives a level (a measurement being set up has none).
bool MeterAnswers(const ProgramLink& link, double seconds) {
    return Within(seconds, [&] { return std::isfinite(link.Level(kMeterA, kLeq)); });
}

// A slave instance sets up the standard live monitor by itself once its first view runs (the start-up
// actions press its front panel's "1/3 oct" 3 s after the view opened), and on an uncalibrated input that
// set-up asks for the quick calibration. A choice of the user's that came before would be replaced by it,
// keys typed meanwhile would go to its prompt: the journey waits for the set-up's two views (the start
// window has one) and its measurement (the start window of a slave measures nothing) before it acts.
// False when they did not come within the seconds.
bool SlaveSetUpMade(const ProgramLink& link, double seconds) {
    return Within(seconds, [&] { return link.ViewCount() == 2 && link.Measuring(); });
}

// The slave's own set-up made on the uncalibrated input, its calibration prompt open, and the set-up's
// first view through its start-up actions (3 s after it opened), which hide the panel of a slave: a
// panel the journey showed before would vanish under its click. Nothing on the screen or the LAN link
// tells that they ran, hence the wait.
testing::AssertionResult SlaveSetUpAsks(DesktopSession& s, const ProgramLink& link) {
    if (!SlaveSetUpMade(link, 30))
        return testing::AssertionFailure() << "no live monitor at the slave's start";
    if (SettledPrompt(s, 30).empty())
        return testing::AssertionFailure() << "the uncalibrated input was not calibrated";
    std::this_thread::sleep_for(std::chrono::seconds(4));
    return testing::AssertionSuccess();
}

} // namespace

// Pink noise at -25.17 dBFS RMS in a loop of one second: with the third-octave and then the octave
// analyser, every band's Leq over whole loops is the band level of the loop, and LAeq and LZeq its
// A-weighted and unweighted levels.
TEST(BandLevels, PinkNoiseGivesTheBandLevelsOfThePlayedLoop) {
    DesktopSession s({1920, 1080});
    if (!s.Skip().empty())
        GTEST_SKIP() << s.Skip();
    ASSERT_TRUE(s.Ready()) << s.Error();
    ASSERT_TRUE(s.SinkAt48k());
    const Loop pink = MakeLoop(s, "pink", "1 pinknoise", -25.17);
    ASSERT_FALSE(pink.samples.empty());
    ASSERT_NEAR(PlayedSignal::RmsDb(pink.samples), -25.17, 0.01);
    const LoopSpectrum spectrum(pink.samples, kRate);

    ProgramLink link;
    ASSERT_TRUE(s.StartProgram(link.Arguments())) << s.ProgramErrors();
    ASSERT_TRUE(link.Open(30)) << s.ProgramErrors();
    ASSERT_TRUE(s.Play(pink.played, true));
    // The user's first choice comes after the set-up the slave makes by itself.
    ASSERT_TRUE(SlaveSetUpAsks(s, link));
    ASSERT_TRUE(CancelPrompts(s, 5)) << "the slave's calibration prompt stays";

    struct Analyser {
        const char* name;
        const int (&button)[2];
        int bandsPerOctave;
        double lowest;
    };
    for (const Analyser& a : {Analyser{"third-octave", kThirdOctaveButton, 3, 25.0},
                              Analyser{"octave", kOctaveButton, 1, 31.5}}) {
        SCOPED_TRACE(a.name);
        link.Command(kShowPanel);
        if (!ChooseOnPanel(s, a.button)) {
            s.Shot(std::string("pink-no-") + a.name);
            FAIL() << "no " << a.name << " set-up from the panel";
        }
        std::this_thread::sleep_for(std::chrono::seconds(1)); // the band filters settle
        const std::vector<double> levels = BandLeqAfter(link, 4.0);
        const std::vector<double> centres = link.BandCentres();
        const ScreenPicture shot = s.Shot(std::string("pink-") + a.name);
        ASSERT_EQ(levels.size(), centres.size());
        // Every band from the lowest checked up to 10 kHz has its bar in the plot, whose axis ends at
        // 12 kHz: 27 third octaves from 25 Hz, 9 octaves from 31.5 Hz.
        BandPlotOnScreen plot;
        int top = 0;
        ASSERT_TRUE(plot.FindInLowerHalf(s, shot, &top)) << "no bars on the screen";
        EXPECT_EQ(plot.bars.size(), a.bandsPerOctave == 3 ? 27u : 9u);
        int checked = 0;
        for (size_t b = 0; b < centres.size(); ++b) {
            if (centres[b] < a.lowest * 0.95 || centres[b] > 16000.0 * 1.05)
                continue;
            ++checked;
            const double expected = spectrum.BandLevel(centres[b], a.bandsPerOctave, centres);
            std::printf("%s band %g Hz: %.2f dB, from the file %.2f dB\n", a.name, centres[b], levels[b],
                        expected);
            EXPECT_NEAR(levels[b], expected, 1.0) << centres[b] << " Hz";
        }
        // 25 Hz .. 16 kHz in third octaves; 31.5 Hz .. 8 kHz in octaves (the 16 kHz octave reaches 22 kHz,
        // above the analyser's top frequency).
        EXPECT_EQ(checked, a.bandsPerOctave == 3 ? 29 : 9);
        const double la = link.Level(kMeterA, kLeq), lz = link.Level(kMeterZ, kLeq);
        std::printf("LAeq %.2f dB, from the file %.2f dB; LZeq %.2f dB, from the file %.2f dB\n", la,
                    spectrum.ALevel(), lz, spectrum.ZLevel());
        EXPECT_NEAR(la, spectrum.ALevel(), 0.2) << "LAeq";
        EXPECT_NEAR(lz, spectrum.ZLevel(), 0.2) << "LZeq";
    }
    s.StopPlaying();
    link.Exit();
    EXPECT_EQ(s.Ended(60), 0) << s.ProgramErrors();
}

// 440 Hz and 3 kHz, 0.1 peak each, in the third-octave analyser: the 3.15 kHz band holds the 3 kHz
// tone; 440 Hz lies just below the 400 Hz band's upper edge, which takes a little from it and passes
// some into the 500 Hz band; every other band lies far below. The expected levels are the band
// filters' on the played loop.
TEST(BandLevels, TwoTonesFallIntoTheirBandsAsTheBandFiltersPassThem) {
    DesktopSession s({1920, 1080});
    if (!s.Skip().empty())
        GTEST_SKIP() << s.Skip();
    Loop tones;
    ASSERT_TRUE(ReadyWithTwoTones(s, &tones));
    // Each tone at 0.1 peak: -23.01 dBFS RMS, -20.00 together.
    ASSERT_NEAR(PlayedSignal::RmsDb(tones.samples), 20.0 * std::log10(0.1), 0.02);
    const LoopSpectrum spectrum(tones.samples, kRate);
    // remix sums the two sines at half their amplitude each: 0.1 peak.
    ASSERT_NEAR(spectrum.ZLevel(), 20.0 * std::log10(0.1), 0.02);

    ProgramLink link;
    ASSERT_TRUE(s.StartProgram(link.Arguments())) << s.ProgramErrors();
    ASSERT_TRUE(link.Open(30)) << s.ProgramErrors();
    ASSERT_TRUE(s.Play(tones.played, true));
    // The user's choice comes after the set-up the slave makes by itself.
    ASSERT_TRUE(SlaveSetUpAsks(s, link));
    ASSERT_TRUE(CancelPrompts(s, 5)) << "the slave's calibration prompt stays";
    link.Command(kShowPanel);
    if (!ChooseOnPanel(s, kThirdOctaveButton)) {
        s.Shot("two-tones-no-third-octave");
        FAIL() << "no third-octave set-up from the panel";
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::vector<double> levels = BandLeqAfter(link, 3.0);
    const std::vector<double> centres = link.BandCentres();
    s.Shot("two-tones-third-octave");
    ASSERT_EQ(levels.size(), centres.size());
    ASSERT_GE(centres.size(), 29u);
    const double tone = 20.0 * std::log10(0.1 / std::sqrt(2.0));
    int found = 0;
    for (size_t b = 0; b < centres.size(); ++b) {
        const double expected = spectrum.BandLevel(centres[b], 3, centres);
        std::printf("band %g Hz: %.2f dB, from the file %.2f dB\n", centres[b], levels[b], expected);
        if (centres[b] == 400.0 || centres[b] == 3150.0) {
            ++found;
            EXPECT_NEAR(levels[b], expected, 0.3) << centres[b] << " Hz";
        } else if (centres[b] == 500.0) {
            ++found;
            EXPECT_NEAR(levels[b], expected, 0.5) << centres[b] << " Hz";
        } else {
            // The band filters' skirts pass 3 kHz into the 2.5 kHz band at 24.5 dB below the tone (its
            // upper edge is the exact centre's); the others lie further down, to the file's noise.
            EXPECT_LT(levels[b], tone - 24.0) << centres[b] << " Hz";
            if (expected > -90.0) {
                EXPECT_NEAR(levels[b], expected, 0.5) << centres[b] << " Hz";
            }
        }
    }
    EXPECT_EQ(found, 3);
    s.StopPlaying();
    link.Exit();
    EXPECT_EQ(s.Ended(60), 0) << s.ProgramErrors();
}

// 440 Hz and 3 kHz, 0.1 peak each, in the FFT monitor (A-weighted, 32768 lines at 48 kHz): the
// Measurements window of the spectrum (View > Measurements curve 1) shows in its peak row the largest
// line of the shown range, interpolated between lines in frequency and level ("Peak interpolate" is on:
// 440 Hz lies 0.37 of a line off the nearest, whose level is about 0.7 dB lower). Zoomed to each tone
// by a rectangle drawn with the mouse, the peak row gives that tone; with the mouse on the tone's drawn
// peak, the cursor row gives its frequency.
TEST(Spectrum, TwoTonesReadOutInTheMeasurementsWindowsPeakAndCursorRows) {
    DesktopSession s({1920, 1080});
    if (!s.Skip().empty())
        GTEST_SKIP() << s.Skip();
    Loop tones;
    ASSERT_TRUE(ReadyWithTwoTones(s, &tones));
    const double each = 20.0 * std::log10(0.1 / std::sqrt(2.0)); // each tone's RMS level
    ASSERT_TRUE(s.StartProgram()) << s.ProgramErrors();
    ASSERT_TRUE(s.Play(tones.played, true));
    if (!ChooseOnPanel(s, kFftButton)) {
        s.Shot("two-tones-no-fft");
        FAIL() << "no FFT set-up from the panel";
    }
    std::this_thread::sleep_for(std::chrono::seconds(2)); // a few transforms of 0.68 s
    // The panel hid itself after its button, and the new window's first view kept it hidden.
    EXPECT_TRUE(FrontPanel(s, 0).empty()) << "the front panel lies over the plots";
    const std::string main = s.Window("^Tessavo: ", 1);
    const std::string g = s.Run("getwindowgeometry --shell " + main + " | tr '\\n' ' '");
    const int x0 = std::atoi(g.c_str() + g.find("X=") + 2), y0 = std::atoi(g.c_str() + g.find("Y=") + 2);
    const int w = std::atoi(g.c_str() + g.find("WIDTH=") + 6),
              h = std::atoi(g.c_str() + g.find("HEIGHT=") + 7);
    // The spectrum is the lower view; its plot starts a tenth of the width in, right of the axis texts.
    const auto peakOf = [&](const ScreenPicture& shot, int left, int right) {
        BandPlotOnScreen plot;
        plot.FindPeak(shot, y0 + h / 2, y0 + h, left, right);
        return plot;
    };
    const ScreenPicture shot = s.Shot("two-tones-fft");
    const BandPlotOnScreen high = peakOf(shot, x0 + w / 10, x0 + w);
    ASSERT_GE(high.peakRow, 0) << "no spectrum in the lower view";
    // The other tone lies left of the higher one (A weighting: 440 Hz 7.7 dB below 3 kHz).
    const BandPlotOnScreen low = peakOf(shot, x0 + w / 10, high.peakColumn - 30);
    ASSERT_GE(low.peakRow, 0) << "one tone only in the spectrum";
    // A click into the spectrum makes it the active view, whose Measurements window the menu shows.
    s.Run("mousemove " + std::to_string((low.peakColumn + high.peakColumn) / 2) + " " +
          std::to_string(high.peakRow + 40) + " click 1");
    s.Menu(kViewMenuX, "Down Return");
    const std::string title = "^measurement V:2 ";
    ASSERT_FALSE(s.Window(title, 10).empty()) << "no Measurements window";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const Reading whole = ReadRow(title, "peak");
    EXPECT_NEAR(whole.frequency, 3000.0, 2.0) << "the largest line of the whole spectrum";
    EXPECT_NEAR(whole.level, each + LoopSpectrum::AWeightingDb(3000.0), 0.3);

    struct Tone {
        double frequency;
        int column;
        int row;
    };
    for (const Tone& t :
         {Tone{440.0, low.peakColumn, low.peakRow}, Tone{3000.0, high.peakColumn, high.peakRow}}) {
        SCOPED_TRACE(t.frequency);
        const std::string name = "two-tones-fft-" + std::to_string(static_cast<int>(t.frequency));
        // A rectangle of 20 columns around the tone's peak, dragged from its upper left corner.
        const int top = t.row - 15, bottom = t.row + 150;
        s.Run("mousemove " + std::to_string(t.column - 10) + " " + std::to_string(top) +
              " mousedown 1 sleep 0.2" + " mousemove " + std::to_string(t.column) + " " +
              std::to_string((top + bottom) / 2) + " sleep 0.2" + " mousemove " +
              std::to_string(t.column + 10) + " " + std::to_string(bottom) + " sleep 0.2 mouseup 1");
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const Reading peak = ReadRow(title, "peak");
        EXPECT_NEAR(peak.frequency, t.frequency, 2.0) << "peak row";
        EXPECT_NEAR(peak.level, each + LoopSpectrum::AWeightingDb(t.frequency), 0.3) << "peak row";
        // The zoomed spectrum's drawn peak, and the cursor put on it.
        const BandPlotOnScreen zoomed = peakOf(s.Shot(name), x0 + w / 10, x0 + w);
        ASSERT_GE(zoomed.peakRow, 0) << "no spectrum after the zoom";
        s.Run("mousemove " + std::to_string(zoomed.peakColumn) + " " + std::to_string(zoomed.peakRow + 30));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const Reading cursor = ReadRow(title, "cursor");
        EXPECT_NEAR(cursor.frequency, t.frequency, 2.0) << "cursor row at column " << zoomed.peakColumn;
        // Back to the whole spectrum: the plot's menu, "Plot" > "undo zoom".
        s.Run("click 3 sleep 0.6 key --delay 200 Down Right Return");
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    s.StopPlaying();
    EXPECT_EQ(s.Close(60), 0) << s.ProgramErrors();
}

// A 1 kHz calibrator tone at -20 dBFS RMS, the quick calibration of the standard live monitor answered
// with 94 dB and "save" ticked, then pink noise in the third-octave set-up at -25.17 dBFS RMS: the
// calibration offset lifts the tone's A level to 94 dB, and the pink noise's LAeq reads its level above the
// tone's, both computed from the played loops. The next set-up and the one after a restart keep the
// calibration and do not ask. The meters answer through the LAN link in calibrated units.
TEST(LiveMonitor, CalibratedOnTheToneThePinkNoiseReadsItsLevelAboveIt) {
    DesktopSession s({1920, 1080});
    if (!s.Skip().empty())
        GTEST_SKIP() << s.Skip();
    ASSERT_TRUE(s.Ready()) << s.Error();
    ASSERT_TRUE(s.SinkAt48k());
    const Loop tone = MakeLoop(s, "tone", "1 sine 1000", -20.0);
    const Loop pink = MakeLoop(s, "pink", "1 pinknoise", -25.17);
    ASSERT_FALSE(tone.samples.empty());
    ASSERT_FALSE(pink.samples.empty());
    const double toneA = LoopSpectrum(tone.samples, kRate).ALevel();
    const double pinkA = LoopSpectrum(pink.samples, kRate).ALevel();
    const double expected = 94.0 + (pinkA - toneA);
    std::printf("tone %.2f dB(A), pink %.2f dB(A): calibrated pink %.2f dB(A)\n", toneA, pinkA, expected);

    ProgramLink link;
    ASSERT_TRUE(s.StartProgram(link.Arguments())) << s.ProgramErrors();
    ASSERT_TRUE(link.Open(30)) << s.ProgramErrors();
    ASSERT_TRUE(s.Play(tone.played, true));
    // The level the prompt calibrates on needs the tone measured for a while, as long as that wait.
    ASSERT_TRUE(SlaveSetUpAsks(s, link));
    if (!AnswerCalibration(s, kCalibrationOk, true)) {
        s.Shot("calibration-prompt-stays");
        FAIL() << "the calibration prompt did not close";
    }
    const std::string cal = s.Config() + "/default.cal";
    EXPECT_EQ(SettingsValue(cal, "Calibration"), 1.0);
    const double offset = SettingsValue(cal, "Calibration offset");
    EXPECT_NEAR(offset + toneA, 94.0, 0.1) << "the saved offset";
    ASSERT_TRUE(MeterAnswers(link, 30)) << "no level after the calibration";
    link.Command(kClearMeasurement);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_NEAR(link.Level(kMeterA, kLeq), 94.0, 0.1) << "the calibrator tone";

    // Pink noise in the third-octave live monitor: chosen on the front panel, and after a restart the one
    // the slave sets up itself. Neither asks.
    const auto pinkReads = [&](const std::string& when, bool onThePanel) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(s.Play(pink.played, true));
        if (onThePanel) {
            link.Command(kShowPanel);
            if (!ClickPanel(s, kThirdOctaveButton)) {
                s.Shot("calibrated-pink-no-panel");
                FAIL() << "no front panel\n" << s.ProgramErrors();
            }
            // The panel hides itself as it posts the set-up: the click was taken.
            ASSERT_TRUE(PanelGone(s, 10)) << "the panel did not take the click";
        }
        EXPECT_TRUE(s.Window("^calibration$", 5).empty()) << "the set-up asked again";
        // A busy machine may still be setting up: the meters answer again once the measurement runs.
        ASSERT_TRUE(MeterAnswers(link, 30)) << "no level in the new set-up";
        link.Command(kClearMeasurement);
        std::this_thread::sleep_for(std::chrono::seconds(4));
        const double la = link.Level(kMeterA, kLeq);
        s.Shot("calibrated-pink-" + when);
        std::printf("%s: LAeq %.2f dB(A)\n", when.c_str(), la);
        EXPECT_NEAR(la, expected, 0.2) << "the pink noise's LAeq";
        EXPECT_EQ(SettingsValue(cal, "Calibration offset"), offset);
    };
    pinkReads("second-setup", true);
    // Nothing lies over the plots: the panel hid itself after its button (and a slave's first views hide
    // it at their start-up too).
    EXPECT_TRUE(FrontPanel(s, 0).empty()) << "the front panel is still shown";
    s.StopPlaying();
    link.Exit();
    ASSERT_EQ(s.Ended(60), 0) << s.ProgramErrors();
    ASSERT_TRUE(s.StartProgram(link.Arguments())) << s.ProgramErrors();
    ASSERT_TRUE(link.Open(30)) << s.ProgramErrors();
    ASSERT_TRUE(SlaveSetUpMade(link, 30)) << "no live monitor at the slave's start";
    pinkReads("after-restart", false);
    s.StopPlaying();
    link.Exit();
    EXPECT_EQ(s.Ended(60), 0) << s.ProgramErrors();
}
