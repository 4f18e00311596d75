// The frequency sweep's completion in the production test: the test list, the calibration, the
// corrected table, the limit tests with their lines in the log and the trace, the windows and the next
// step of the loop.
#include <cmath>
#include <filesystem>

#include "dsp/fractional_octave.h"
#include "platform/framework/headless_ui.h"
#include "production/windows/qc_evaluation.h"
#include "sweep_fixture.h"
#include "tests/support/file_contents.h"

namespace {

// A last line without a newline is still returned, a closing newline adds no empty line, and an
// empty text gives an empty list, so the tests can use empty() and back() on the result.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);)
        lines.push_back(line);
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// rfind with position 0 can match at the start of the line alone, so it works as a starts-with
// test. The tests use it mainly to show that no line of a kind was written, whatever figures such
// a line would carry.
bool HasPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// Feeds the completion a hand-made result store instead of running a sweep. Each test writes its
// limit files, calls Done() and reads the outcome from four places: the log, the trace, the
// windows shown and the command posted to the view.
class QCTest : public SweepTest {
protected:
    void SetUp() override {
        SweepTest::SetUp();
        m_limits = Path("limits");
        std::filesystem::create_directories(m_limits);
        m_engine.m_ProductionTest_settings.m_strLimitFolder = m_limits.c_str();
        // The trace is appended to and its path does not depend on the test, so lines left by an
        // earlier test would upset the exact line counts and the empty() checks.
        std::filesystem::remove(CSndView::GetQCTracePath().GetString());
        ClearShownDialogs();
        // A THD limit is tested with the harmonics on; with thdMarking at 0 the completion ignores
        // THD.lim.
        m_view->m_pSettings->thdMarking = 1;
        m_view->m_savedHarmonicsFlag = 1;
        // Three steps, two channels: channel 1 at 0 dB, channel 2 at -6.02 dB; THD 0.1 %, THD+N 0.2 %.
        CTHDmeterHistory& s = m_view->m_sweepResults;
        s.free();
        // The step and channel counts have to be set before alloc(), which sizes the arrays that
        // the loops below fill.
        s.m_nSteps = 3;
        s.m_nChannels = 2;
        s.m_nSweepKind = 0;
        s.m_dSampleRate = 48000.0;
        s.alloc();
        const double f[] = {100.0, 1000.0, 10000.0};
        for (int n = 0; n < 3; ++n) {
            s.m_trackingFrequency[static_cast<size_t>(n)] = f[n];
            for (int c = 0; c < 2; ++c) {
                // The store keeps one block of steps per channel: step n of channel c is at n + c
                // * 3, so channel 2 at 1000 Hz is entry 1 + 3 = 4.
                const size_t i = static_cast<size_t>(n + c * 3);
                // RMS values are linear: 0.5 is 20 * log10(0.5) = -6.02 dB. The peak and in-band
                // levels below are already in dB.
                s.m_RMS[i] = c == 0 ? 1.0 : 0.5;
                s.m_RMStrack[i] = s.m_RMS[i];
                // Distortion is stored as a fraction and reported in percent: 0.001 appears as
                // 0.10000%.
                s.m_THD[i] = 0.001;
                s.m_THDN[i] = 0.002;
                s.m_peakLevel[i] = -3.0;
                s.m_inbandLevel[i] = -4.0;
            }
        }
    }
    void TearDown() override {
        // Drops scripts that no window consumed, so they cannot act on a window of the next test.
        ClearDialogScripts();
        SweepTest::TearDown();
    }
    void Limit(const std::string& name, const std::string& text) { WriteFile(m_limits + "/" + name, text); }
    // SendMessage returns after the completion has finished, including its modal windows. A dialog
    // script must therefore be pushed before this call.
    void Done() { m_view->SendMessage(CSndView::kMsgFrequencySweepDone, 0, 0); }
    std::vector<std::string> Log() const { return Lines(ReadFile(Path("sweep.log"))); }
    static std::vector<std::string> Trace() {
        return Lines(ReadFile(CSndView::GetQCTracePath().GetString()));
    }
    // The command the completion posted to the view, 0 for none.
    UINT PostedCommand() {
        MSG m;
        UINT id = 0;
        // PM_REMOVE takes the commands out of the queue, so a later pump cannot start a run or
        // open a screen in the test. If several were posted, the last one is returned.
        while (PeekMessage(&m, m_view->GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
            id = LOWORD(m.wParam);
        return id;
    }
    std::string m_limits;
};

TEST_F(QCTest, AutomaticTraceReportsEveryTestAndChannelWithItsVerdict) {
    // A run moves the automatic mode from 1 to 2; the test sets that state itself because no run
    // comes before the completion.
    m_view->m_autoTrace = 2;
    m_view->m_productionMode = 1;
    Limit("THDN.lim", "100 1.0\n10000 1.0\n");
    // The measured 0.1 % is below 0.5 % at 100 Hz and above 0.05 % at 10000 Hz, so the failure
    // falls on the last step.
    Limit("THD.lim", "# THD limit in percent\n100 0.5\n10000 0.05\n");
    Limit("frequency_response_lower.lim", "100 -7\n10000 -7\n");
    Limit("frequency_response_upper.lim", "100 1\n10000 1\n");
    Limit("balance.lim", "1000 3\n");
    Done();
    const std::vector<std::string> t = Trace();
    // The wording "failed at" is the same for both verdicts; the prefix carries the result. A
    // passing line quotes the last step, here 10000 Hz, while a failing one quotes the first step
    // that broke the limit.
    EXPECT_TRUE(Has(t, "Passed::QC THD+N failed at CH#1 10000.00Hz result 0.20000% limit 1.00000%"));
    EXPECT_TRUE(Has(t, "Passed::QC THD+N failed at CH#2 10000.00Hz result 0.20000% limit 1.00000%"));
    // Channel 1 fails at the last step (0.1 % over 0.05 %); channel 2 is judged afresh and fails too.
    EXPECT_TRUE(Has(t, "failed::QC THD failed at CH#1 10000.00Hz result 0.10000% limit 0.05000%"));
    EXPECT_TRUE(Has(
        t,
        "Passed::QC lower frequency response test failed at CH#1 10000.00Hz result  0.00dB limit -7.00dB"));
    EXPECT_TRUE(Has(
        t,
        "Passed::QC lower frequency response test failed at CH#2 10000.00Hz result -6.02dB limit -7.00dB"));
    EXPECT_TRUE(Has(t, "failed::QC balance test failed 6.02dB Limit 3.00dB"));
    EXPECT_EQ(t.back(), "failed::QC all tests passed");
    const std::vector<std::string> log = Log();
    EXPECT_TRUE(Has(log, "THD+N CH1: passed"));
    EXPECT_TRUE(Has(log, "THD+N CH2: passed"));
    // The prefix does not match the "THD+N CH1: passed" line above, because that one continues
    // with "+" after "THD".
    EXPECT_FALSE(HasPrefix(log, "THD CH1"));
    EXPECT_TRUE(Has(log, "Frequency Response upper CH#1: passed"));
    EXPECT_TRUE(Has(log, "Frequency Response lower CH#1: passed"));
    EXPECT_FALSE(HasPrefix(log, "QC THD failed")) << "trace mode writes failures only to the trace";
    EXPECT_TRUE(ShownDialogs().empty());
    // 33048 is the command that starts a run, so the automatic loop goes on without the front
    // screen. The manual mode posts 33047, which opens that screen.
    EXPECT_EQ(PostedCommand(), 33048u);
}

TEST_F(QCTest, ManualModeOpensAWindowPerFailureAndAGreenOneForACleanRun) {
    m_view->m_productionMode = 1;
    Limit("THD.lim", "100 0.05\n10000 0.05\n");
    // The operator asks the first window for its details, then closes it.
    PushDialogScript([](CDialog& d) {
        // Cancel shows the details in a message box and leaves the window open, so OK has to
        // follow. The script serves one window; the second failure window gets none, which is why
        // a single message box is expected below.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    Done();
    std::vector<ShownDialog> shown = ShownDialogs();
    // Both channels exceed 0.05 % and each gets its own window. The caption names the test that
    // failed, while the one window of a clean run is captioned "passed".
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].templateId, 544u);
    EXPECT_STREQ(shown[0].caption, "THD");
    ASSERT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_EQ(m_boxes.texts[0], "QC THD failed at CH#1 100.00Hz result 0.10000% limit 0.05000%");
    EXPECT_TRUE(Has(Log(), "QC THD failed at CH#1 100.00Hz result 0.10000% limit 0.05000%"));
    EXPECT_TRUE(Has(Log(), "QC Test failed"));
    EXPECT_FALSE(Has(Log(), "QC all tests passed"));
    EXPECT_EQ(PostedCommand(), 33047u);

    ClearShownDialogs();
    Limit("THD.lim", "100 0.5\n10000 0.5\n");
    Done();
    shown = ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_STREQ(shown[0].caption, "passed");
    EXPECT_TRUE(Has(Log(), "QC all tests passed"));
    EXPECT_TRUE(Has(Log(), "THD CH2: passed"));
}

TEST_F(QCTest, THDLimitIsIgnoredWhileTheHarmonicsAreOff) {
    m_view->m_autoTrace = 1;
    m_view->m_pSettings->thdMarking = 0;
    // With 0.1 % measured this limit would fail, so an empty trace shows that the test was skipped
    // and that no summary line was written either.
    Limit("THD.lim", "100 0.05\n");
    Done();
    EXPECT_TRUE(Trace().empty());
}

TEST_F(QCTest, NoActiveLimitFileWritesNoSummaryAndStillGoesOn) {
    m_view->m_productionMode = 1;
    Limit("THD.lim", "100 0.05\n");
    // Index 1 is the THD test. Its file exists but is switched off, so no test is active and the
    // summary is left out.
    m_engine.m_ProductionTest_settings.SetActive(1, 0);
    Done();
    EXPECT_TRUE(ShownDialogs().empty());
    // This prefix covers the failure lines as well as both summary lines.
    EXPECT_FALSE(HasPrefix(Log(), "QC "));
    EXPECT_TRUE(Has(Log(), "Test: THD disabled file:" + m_limits + "/THD.lim"));
    EXPECT_TRUE(Has(Log(), "Test: THDN not found file:" + m_limits + "/THDN.lim"));
    EXPECT_EQ(PostedCommand(), 33047u);
    m_engine.m_ProductionTest_settings.SetActive(1, 1);
}

TEST_F(QCTest, TestListNamesEveryTestOnlyInProductionMode) {
    Limit("THD.lim", "100 0.5\n");
    Done();
    EXPECT_FALSE(HasPrefix(Log(), "Test: "));
    EXPECT_EQ(PostedCommand(), 0u);
    m_view->m_productionMode = 1;
    Done();
    const std::vector<std::string> log = Log();
    EXPECT_TRUE(Has(log, "Test: THD enabled file:" + m_limits + "/THD.lim"));
    int listed = 0;
    for (const std::string& l : log)
        listed += l.rfind("Test: ", 0) == 0;
    // Tests without a limit file are listed too, as "not found", so the count is 13 although
    // THD.lim is the one file present. Adding a test to the list changes this number.
    EXPECT_EQ(listed, 13);
}

TEST_F(QCTest, OffsetAndCalibrationCurveRaiseTheLevelsButNotTheDistortion) {
    // One line per channel: +3 dB for channel 1 and -1 dB for channel 2.
    Limit("offset.cal", "3.0\n-1.0\n");
    Limit("Freq_resp_CH1.cal", "100 0\n10000 2\n");
    Done();
    const CTHDmeterHistory& s = m_view->m_sweepResults;
    // Channel 1: 3 dB everywhere plus 0, 1 and 2 dB from its curve (linear over log frequency).
    const double extra[] = {0.0, 1.0, 2.0};
    for (int n = 0; n < 3; ++n) {
        // On linear values a dB offset becomes a factor: at 1000 Hz, 3 + 1 = 4 dB gives 10^(4/20)
        // = 1.585. The peak level is in dB, so there the same 4 dB is added: -3 + 4 = 1.
        EXPECT_NEAR(s.m_RMS[static_cast<size_t>(n)], std::pow(10.0, (3.0 + extra[n]) / 20.0), 1e-5) << n;
        EXPECT_NEAR(s.m_peakLevel[static_cast<size_t>(n)], -3.0 + 3.0 + extra[n], 1e-5) << n;
        EXPECT_NEAR(s.m_RMS[static_cast<size_t>(n + 3)], 0.5 * std::pow(10.0, -1.0 / 20.0), 1e-6) << n;
        EXPECT_FLOAT_EQ(static_cast<float>(s.m_THD[static_cast<size_t>(n)]), 0.001f);
    }
    const std::vector<std::string> log = Log();
    EXPECT_TRUE(Has(log, "Global offset: "));
    EXPECT_TRUE(Has(log, "Channel #1 3.000000dB"));
    EXPECT_TRUE(Has(log, "Channel #2 -1.000000dB"));
    EXPECT_TRUE(Has(log, "Calibration Channel #1 loaded with 2 points"));
    // Channel 2 has no calibration curve file, so its load fails and the offset alone applies to
    // it.
    EXPECT_TRUE(Has(log, "load returns -1"));
    EXPECT_TRUE(Has(log, "Smoothing off"));
    EXPECT_TRUE(Has(log, "Results after calibration and smoothing: "));
    // The copies are freed when the completion ends.
    EXPECT_EQ(m_view->m_calCount[0], 0);
    EXPECT_TRUE(m_view->m_calFrequency[0].empty());
    EXPECT_EQ(m_view->m_calOffset[0], 0.0f);
}

TEST_F(QCTest, ReferencePointSetsTheOffsetAndAnInvalidOneIsReportedAndIgnored) {
    m_view->m_autoTrace = 1;
    Limit("frequency_response_lower.lim", "100 -1\n10000 -1\n");
    // Channel 2 lies 6 dB below the limit; a reference of 0 dB at 1000 Hz moves each channel's level
    // there onto 0 dB (the step at 1000 Hz is 0 whole Hz away).
    Limit("frequency_response_reference.lim", "1000.4 0\n");
    Done();
    std::vector<std::string> t = Trace();
    EXPECT_TRUE(Has(
        t,
        "Passed::QC lower frequency response test failed at CH#1 10000.00Hz result  0.00dB limit -1.00dB"));
    EXPECT_TRUE(Has(
        t,
        "Passed::QC lower frequency response test failed at CH#2 10000.00Hz result  0.00dB limit -1.00dB"));

    // Without this the lines of the first run would still be found: the expected CH#1 line is the
    // same in both runs.
    std::filesystem::remove(CSndView::GetQCTracePath().GetString());
    // A reference file must hold a single point. With two, the offset stays 0 and channel 2 keeps
    // its -6.02 dB, which is below the limit from the first step on.
    Limit("frequency_response_reference.lim", "1000 -6\n2000 -6\n");
    m_boxes.texts.clear();
    Done();
    EXPECT_TRUE(m_boxes.saw("OC invalid reference point file"));
    t = Trace();
    EXPECT_TRUE(Has(
        t,
        "Passed::QC lower frequency response test failed at CH#1 10000.00Hz result  0.00dB limit -1.00dB"));
    EXPECT_TRUE(Has(
        t, "failed::QC lower frequency response test failed at CH#2 100.00Hz result -6.02dB limit -1.00dB"));
}

TEST_F(QCTest, SensitivityWithoutAnUpperValueTestsOnlyTheLowerOne) {
    m_view->m_autoTrace = 1;
    // Fields are frequency, lower limit and optional upper limit, applied to the step nearest the
    // frequency. Without an upper value it is infinite, both channels pass and the line names the
    // last one. With -3 as the upper limit, channel 1 at 0 dB fails first. 900 Hz picks the 1000
    // Hz step, where channel 1 is within -3 to 3 and channel 2 at -6.02 dB is not.
    struct Case {
        const char* file;
        const char* line;
    } cases[] = {
        {"1000 -10\n",
         "Passed::QC sensitivity test failed CH#2 val:-6.020600dB Limit from -10.000000dB to infdB"},
        {"1000 -10 -3\n",
         "failed::QC sensitivity test failed CH#1 val:0.000000dB Limit from -10.000000dB to -3.000000dB"},
        {"900 -3 3\n",
         "failed::QC sensitivity test failed CH#2 val:-6.020600dB Limit from -3.000000dB to 3.000000dB"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(CSndView::GetQCTracePath().GetString());
        Limit("sensitivity.lim", c.file);
        Done();
        const std::vector<std::string> t = Trace();
        // The two lines are the sensitivity result and the summary. ASSERT stops here on a short
        // trace, before t[0] is read.
        ASSERT_EQ(t.size(), 2u) << c.file;
        EXPECT_EQ(t[0], c.line);
    }
}

TEST_F(QCTest, FailedPolarityPreTestReportsOnlyThePolarity) {
    m_view->m_autoTrace = 1;
    Limit("THD.lim", "100 0.05\n");
    Limit("polarity.lim", "1\n");
    Limit("LR_routing.lim", "");
    // With this error set the other tests are passed over: THD.lim at 0.05 % would otherwise fail,
    // and LR_routing.lim would ask for the routing test.
    m_view->m_qcError = 9;
    m_view->m_polarity[0] = -800.0;
    m_view->m_polarity[1] = 800.0;
    Done();
    const std::vector<std::string> t = Trace();
    ASSERT_EQ(t.size(), 2u);
    // The file asks for polarity 1 and channel 1 has a negative mean, so it fails and is the
    // channel named.
    EXPECT_EQ(t[0], "failed::QC polarity test failed CH#1 mean: -8.000000e+02 pol: 1");
    EXPECT_EQ(t[1], "failed::QC all tests passed");
}

TEST_F(QCTest, RoutingAndPolarityUseThePreTestResults) {
    m_view->m_autoTrace = 1;
    // An empty file is enough to switch the routing test on; its presence counts, not its content.
    Limit("LR_routing.lim", "");
    // 0 asks for negative polarity, printed as "pol: -1" in the trace. Both means are negative, so
    // the test passes and names the last channel.
    Limit("polarity.lim", "0\n");
    // Linear levels: 0.1 is printed as -20 dB and 0.01 as -40 dB.
    m_view->m_routingRms[0] = 0.1;
    m_view->m_routingRms[1] = 0.01;
    m_view->m_routingFailed = 1;
    m_view->m_polarity[0] = -10.0;
    m_view->m_polarity[1] = -20.0;
    Done();
    const std::vector<std::string> t = Trace();
    EXPECT_TRUE(Has(t, "failed::QC LR routing test failed CH#1: -20.00dB CH#2: -40.00dB"));
    EXPECT_TRUE(Has(t, "Passed::QC polarity test failed CH#2 mean: -2.000000e+01 pol: -1"));
    EXPECT_TRUE(Has(Log(), "Polarity: passed"));

    // One channel: no routing test.
    std::filesystem::remove(CSndView::GetQCTracePath().GetString());
    // m_routingFailed is still 1, so the missing line comes from the channel count and not from a
    // good result.
    m_view->m_sweepResults.m_nChannels = 1;
    Done();
    EXPECT_FALSE(HasPrefix(Trace(), "failed::QC LR routing"));
}

TEST_F(QCTest, MLSResultOfTheRunIsWrittenToTheLog) {
    m_view->m_productionMode = 1;
    m_view->m_mlsPassed = 0;
    m_view->m_mlsResult = 2;
    m_view->m_mlsMessage = "QC upper MLS frequency response test failed at CH#1";
    Done();
    EXPECT_TRUE(Has(Log(), "QC upper MLS frequency response test failed at CH#1"));
    // m_mlsMessage still holds the failure text, so the second log line shows that the verdict
    // decides what is written, not the message.
    m_view->m_mlsPassed = 1;
    m_view->m_mlsResult = -1;
    Done();
    EXPECT_TRUE(Has(Log(), "MLS Frequency response passed"));
}

TEST_F(QCTest, SmoothingIsAppliedToEveryKindAndNamedInTheLog) {
    m_engine.m_bSmoothSweep = 1;
    m_engine.m_dSmoothingOctaves = 3.0;
    CTHDmeterHistory& s = m_view->m_sweepResults;
    // The fixture's steps lie a decade apart, too far for a third-octave window to join them.
    // These are close enough to be averaged, and the two outliers set below give the smoothing
    // something to move.
    s.m_trackingFrequency = {1000.0, 1100.0, 1200.0};
    s.m_THD[0] = 0.004;
    s.m_RMS[2] = 2.0;
    float f[] = {1000.0f, 1100.0f, 1200.0f}, thd[] = {0.004f, 0.001f, 0.001f}, rms[] = {1.0f, 1.0f, 2.0f};
    // The expected values come from the same function the smoothing uses, so this test checks that
    // it is applied to the distortion and the levels, not that its arithmetic is right.
    SmoothFractionalOctave(f, thd, 3, 3.0);
    SmoothFractionalOctave(f, rms, 3, 3.0);
    Done();
    EXPECT_TRUE(Has(Log(), "Smoothing with 1/3 octaves"));
    for (int n = 0; n < 3; ++n) {
        EXPECT_FLOAT_EQ(static_cast<float>(s.m_THD[static_cast<size_t>(n)]), thd[n]) << n;
        EXPECT_FLOAT_EQ(static_cast<float>(s.m_RMS[static_cast<size_t>(n)]), rms[n]) << n;
    }
    // Guards the comparisons above: if the smoothing changed nothing, they would hold even with
    // the step left out.
    EXPECT_NE(thd[0], 0.004f);
}

TEST(QCNearestStep, FirstStepWithTheSmallestWholeHzDistanceWins) {
    // Without a window the view's store is all the step search needs.
    CSndView view;
    CTHDmeterHistory& s = view.m_sweepResults;
    s.m_nSteps = 3;
    s.m_nChannels = 1;
    s.alloc();
    s.m_trackingFrequency = {999.2, 1000.9, 1003.0};
    EXPECT_EQ(CQCEvaluation::NearestStep(&view, 1000.0, true), 0); // both distances truncate to 0
    EXPECT_EQ(CQCEvaluation::NearestStep(&view, 1000.0, false), 0);
    // The distances 1.5, 0.2 and 2.3 Hz truncate to 1, 0 and 2, so the second step wins.
    EXPECT_EQ(CQCEvaluation::NearestStep(&view, 1000.7, false), 1);
    // A frequency far outside the sweep is not refused; it gets the closest end step.
    EXPECT_EQ(CQCEvaluation::NearestStep(&view, 1e6, true), 2);
}

} // namespace
