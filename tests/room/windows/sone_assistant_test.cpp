// The loudness assistant on the view's assistant thread: its report folder, the calibrator checks, the
// headroom warning, the failure ending, a second start and a view that goes during the run, and the end
// message.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/device_asio_input.h"
#include "audio/wavread.h"
#include "common/folder_tree.h"
#include "dsp/iir_filter_settings.h"
#include "logging/terzanalyzer.h"
#include "logging/terzanalyzer_multithread.h"
#include "platform/framework/headless_ui.h"
#include "plot/plot_engine.h"
#include "room/windows/assistant_meter.h"
#include "room/windows/assistant_run.h"
#include "room/windows/impulse_response_plugin.h"
#include "room/windows/sone_assistant.h"
#include "room/wizard_reverb_settings.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_room_device.h"
#include "tests/view/live_view_fixture.h"
#include "view/measured_param_view.h"

namespace {

// The measurement as the test sets it: the calibrator's tone, then the RMS levels in the order the run
// reads them, and the loudness display's values.
class ScriptedMeter : public CAssistantMeter {
public:
    // The figures are constant during a run, so a test chooses which calibrator check fails by
    // setting one of them beforehand.
    double GetToneFrequency(CSndView&) override { return frequency; }
    double GetThdNRatio(CSndView&) override { return thdN; }
    double GetRmsLevel(CSndView& view) override {
        // The tests fill levels and clear cursorSeen only while no run is active, so the lock is
        // needed just here, on the reading side.
        std::lock_guard<std::mutex> lock(m);
        // -1 marks a view without a plot, which keeps it apart from a read-out that is off (0).
        cursorSeen.push_back(view.m_pPlot ? view.m_pPlot->m_readout.m_cursorOn : -1);
        // A run that reads more levels than the test has scripted gets a value far below any real
        // one instead of taking from an empty queue, which would be undefined behaviour.
        if (levels.empty())
            return -200.0;
        const double v = levels.front();
        levels.pop_front();
        return v;
    }
    // This value and the 60.0 below come back in the reports as "Sone=12.50 sound
    // level=60.00dB(A)".
    double GetLoudness(CSndView&) override { return 12.5; }
    double GetLoudnessLevelA(CSndView&) override { return 60.0; }
    double frequency = 1000.0;
    double thdN = 0.01; // -40 dB
    std::mutex m;
    std::deque<double> levels;
    std::vector<int> cursorSeen; // the plot's cursor read-out at each level reading
};

std::string ReadAll(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

void ShortSleep(DWORD) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// Two threads meet in this fixture: the test's thread starts the run and pumps the view's
// messages, while the run shows its boxes and reads its levels on a thread of its own. The box
// lists are therefore guarded by boxMutex and the two calibrator flags are atomic. A test runs
// either with the scripted meter, through Run, or with a simulated input device, through
// RunOnDevice.
class Sone : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        GetAppFolderTree().SetRootPath(root.path().c_str());
        GetAppFolderTree().CreateFolders();
        SetViewImpulseNeighbour(&plugIn);
        SetAssistantMeter(&meter);
        savedSleep = CAssistantRun::s_pfnSleep;
        CAssistantRun::s_pfnSleep = &ShortSleep;
        savedRCSleep = CSndView::s_pfnRCSleep;
        CSndView::s_pfnRCSleep = &ShortSleep;
        // This responder is the user of the assistant. It records each box, moves the test
        // device's signal to what the box asks for, and can hold the calibrator box open so that a
        // test can act in the middle of a run.
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            std::string text = r.text.GetString();
            {
                // The lock covers only the recording. Were it kept while the calibrator box is
                // held open, a call of BoxWith from the test's thread would wait as long as the
                // box.
                std::lock_guard<std::mutex> lock(boxMutex);
                runBoxes.push_back(text);
                runStyles.push_back(r.style);
            }
            // source is set only by RunOnDevice; with the scripted meter it is null and the boxes
            // change no signal.
            if (source) {
                // The test device's signal follows the run's instructions.
                if (Has(text, "We will now measure the ambient noise"))
                    source->Set(QvxTestSignal());
                else if (Has(text, "Place now the microphone"))
                    source->Set(sourceSignal);
            }
            if (Has(text, "Please connect the calibrator")) {
                // The callback runs before the flag is raised, so once a test sees inCalibratorBox
                // the callback has finished.
                if (atCalibratorBox)
                    atCalibratorBox();
                inCalibratorBox = true;
                // Blocks the run inside its message box until the test clears the flag; the
                // calibrator level has to wait for the answer.
                while (holdCalibratorBox.load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return IDOK;
        });
        SetFolderBrowseResponder([this](const FolderBrowseRequest&) {
            FolderBrowseAnswer a;
            a.ok = !browseFolder.empty();
            a.path = browseFolder.c_str();
            return a;
        });
        NewDocument(1);
        // The rate is set in the engine and in the view's settings; the reports print it and the
        // recorded WAV files carry it, and the tests compare both with 48000.
        engine.m_nSampleRate = 48000;
        view = ViewOf(0);
        view->m_pSettings->sampleRate = 48000.0;
    }
    // The hooks and neighbours refer to members of this fixture, so they are taken back before the
    // base class closes the view and the members are destroyed.
    void TearDown() override {
        SetFolderBrowseResponder(nullptr);
        SetAssistantMeter(nullptr);
        SetViewImpulseNeighbour(nullptr);
        CAssistantRun::s_pfnSleep = savedSleep;
        CSndView::s_pfnRCSleep = savedRCSleep;
        live_view::Fixture::TearDown();
    }
    // Starts the run and answers the view's messages until it has ended and its end message was handled.
    bool Run() {
        view->SendMessage(WM_COMMAND, 32946);
        return WaitForEnd();
    }
    bool WaitForEnd() {
        // The shared pointer is copied so that the state can still be read if the view goes. The
        // value 2 means that the run's thread has ended, after a success as well as after a
        // failure.
        std::shared_ptr<std::atomic<int>> state = view->m_pAssistantState;
        // Each round handles messages and sleeps 1 ms, which allows at least a minute. Without the
        // pumping the view would not get round to the messages the run sends it.
        for (int i = 0; i < 60000 && state->load() != 2; ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The run's end message may still be queued when the state turns to 2; only after it is
        // handled does the view count the assistant as finished, which the return value asks for
        // too.
        Pump();
        return state->load() == 2 && !view->IsAssistantRunning();
    }
    // Reads from the folder that browseFolder names now, not from the one the run was started
    // with; a test that changes it in between has to keep the old path.
    std::string Report(const std::string& file) const { return ReadAll(browseFolder + "/" + file); }
    // Finds the first box that contains the part and hands out its style. The list isn't emptied
    // between runs, so in a test with several runs a box of an earlier one matches as well.
    bool BoxWith(const std::string& part, UINT* style = nullptr) {
        std::lock_guard<std::mutex> lock(boxMutex);
        for (size_t i = 0; i < runBoxes.size(); ++i)
            if (Has(runBoxes[i], part)) {
                if (style)
                    *style = runStyles[i];
                return true;
            }
        return false;
    }

    TempDir root{"sone-root-"};
    TempDir reports{"sone-"};
    // Built from reports, so it has to be declared after it. The folder does not exist yet; the
    // run has to create it.
    std::string browseFolder = reports.path() + "/first";
    CWizardReverb_settings reverb;
    CImpulseResponsePlugIn plugIn{&reverb};
    ScriptedMeter meter;
    CSndView* view = nullptr;
    std::mutex boxMutex;
    std::vector<std::string> runBoxes;
    std::vector<UINT> runStyles;
    std::atomic<bool> holdCalibratorBox{false};
    std::atomic<bool> inCalibratorBox{false};
    std::function<void()> atCalibratorBox; // called on the run's thread when the calibrator box opens
    // The run on a test device: the view's own meter reads what the engine measures of its signal, a
    // calibrator tone at first, silence after the ambient-noise box and the source after the last box.
    bool RunOnDevice(const QvxTestSignal& calibrator) {
        // Without a scripted meter the view's own one is used, which measures the device's signal.
        SetAssistantMeter(nullptr);
        UseRealMessageClock(); // the view's refresh timer draws, and each drawing is a tone result
        // A live signal reaches the meters only as time goes by, so the shortened waits of SetUp
        // are replaced by the real ones here.
        CAssistantRun::s_pfnSleep = savedSleep;
        CSndView::s_pfnRCSleep = savedRCSleep;
        QvxTestAudioRoom room;
        room.noiseFloorDb = -100.0;
        room.microphoneSignal = std::make_shared<QvxTestSignalSource>();
        room.microphoneSignal->Set(calibrator);
        // Shared with the message box responder, which changes the signal as the run moves on.
        source = room.microphoneSignal;
        // As a user would, the calibrator box is answered once the meters have seen the tone for a while.
        atCalibratorBox = [this] {
            CAssistantMeter& own = GetAssistantMeter();
            // Counts from the moment the box opens, so ten results are awaited that belong to the
            // calibrator's tone. After at least 20 s the box is answered anyway, and the checks
            // then show what the meter read.
            const uint64_t first = own.GetToneResultCount(*view);
            for (int i = 0; i < 20000 && own.GetToneResultCount(*view) < first + 10; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            toneSeen = own.GetToneFrequency(*view);
        };
        // The program's band analysers, whose third-octave levels the loudness display reads.
        CTerzanalyzerMultithread runner;
        // The analysers live on this function's stack while the engine holds plain pointers to
        // them, so the pointers are cleared below before the function returns.
        CTerzanalyzer bands[2];
        for (int c = 0; c < 2; ++c)
            engine.m_pAnalyser[c] = &bands[c];
        engine.m_pMultithreadAnalyser = &runner;
        TestRoomDevice device("Sone test device", room);
        SetASIOInputTestDevice("Sone test device", 2, 2);
        engine.m_nCaptureMode = CAPTURE_ASIO_DLL;
        // A failure is only noted here and reported after the clean-up. An ASSERT at this place
        // would leave the engine with pointers to objects that no longer exist.
        const bool loaded = engine.LoadASIOInput() == 1;
        if (loaded)
            view->RC_start();
        const bool ran = loaded && Run();
        // The order matters: the engine stops and closes first, so nothing feeds the analysers any
        // more when the runner is closed and the pointers are cleared.
        engine.Stop();
        engine.Close();
        runner.close();
        engine.m_pMultithreadAnalyser = nullptr;
        for (int c = 0; c < 2; ++c)
            engine.m_pAnalyser[c] = nullptr;
        SetASIOInputTestDevice("");
        source.reset();
        EXPECT_TRUE(loaded);
        return ran;
    }
    std::shared_ptr<QvxTestSignalSource> source;
    QvxTestSignal sourceSignal;
    double toneSeen = 0.0; // what the meter read when the calibrator box was answered
    void (*savedSleep)(DWORD) = nullptr;
    void (*savedRCSleep)(DWORD) = nullptr;
};

} // namespace

// The results fit three times the duration of the averaged blocks: 3 * 4 * 8192 / 48000 = 2.048 s,
// and 3 * 1000 / 44100 = 68.03 ms, given as 68. A sample rate of 0 gives no wait instead of a
// division by zero.
TEST(AssistantRun, MeasuringWait) {
    EXPECT_EQ(CAssistantRun::MeasuringWaitMs(4, 8192, 48000.0), 2048);
    EXPECT_EQ(CAssistantRun::MeasuringWaitMs(1, 1000, 44100.0), 68);
    EXPECT_EQ(CAssistantRun::MeasuringWaitMs(4, 8192, 0.0), 0);
}

TEST_F(Sone, CalibratorPassesAndTheReportIsComplete) {
    // The order in which the run reads them: the calibrator, the silent room, the source. The
    // source lies 30 dB above the silence, so no warning is due.
    meter.levels = {-6.0, -50.0, -20.0};
    ASSERT_TRUE(Run());
    const std::string details = Report("Sone_Reportdetails.htm");
    const std::string summary = Report("Sone_Report.htm");
    const std::string log = Report("Sone_Report.log");
    EXPECT_TRUE(Has(details, "Measurement of Loudness detailed report"));
    EXPECT_TRUE(Has(details, "Calibrator signal uncalibrated."));
    EXPECT_TRUE(Has(details, "SineFFTShort.png"));
    EXPECT_TRUE(Has(details, "Sample rate 48000.00Hz"));
    // This is the run's own size; the check at the end of the test expects 1024 again.
    EXPECT_TRUE(Has(details, "FFT size 8192 points"));
    EXPECT_TRUE(Has(details, "Measurement distance 1.000 meter"));
    EXPECT_TRUE(Has(details, "Calibration offset:"));
    EXPECT_TRUE(Has(details, "Silence level -50.00dB"));
    EXPECT_TRUE(Has(details, "Signal level -20.00dB"));
    EXPECT_TRUE(Has(details, "Sone=12.50 sound level=60.00dB(A)"));
    EXPECT_FALSE(Has(details, "Warning"));
    EXPECT_TRUE(Has(log, "Loudness measurement detailed report\n"));
    EXPECT_TRUE(Has(log, "Sample rate 48000.00Hz\n"));
    EXPECT_TRUE(Has(summary, "Measurement of Loudness summary report"));
    EXPECT_TRUE(Has(summary, "Sone=12.50 sound level=60.00dB(A)"));
    EXPECT_TRUE(Has(summary, "detailed results"));
    EXPECT_TRUE(Has(summary, "Sone_Reportdetails.htm"));
    EXPECT_FALSE(Has(summary, "not correct"));
    for (const char* picture : {"SineFFTShort.png", "silence.png", "source.png", "source_sone.png"})
        EXPECT_TRUE(std::filesystem::exists(browseFolder + "/" + picture)) << picture;
    for (const char* wave : {"silence.wav", "signal.wav"}) {
        Cwavread r;
        r.open((browseFolder + "/" + wave).c_str());
        EXPECT_TRUE(r.isOpen()) << wave;
        EXPECT_EQ(r.m_info.m_sampleRate, 48000.0) << wave;
    }
    // The end message set the measurement back.
    EXPECT_EQ(engine.fft_size, 1024);
}

TEST_F(Sone, CalibratorOutsideTheFrequencyRangeEndsAsAFailure) {
    meter.frequency = 2100.0;
    // The level alone would pass, so the frequency is the only reason for the failure.
    meter.levels = {-6.0};
    // Run also returns true for a failed measurement: it tells that the thread has ended and was
    // cleaned up, not that the result is good.
    ASSERT_TRUE(Run());
    const char* line = "I can't find a calibrator signal between 250Hz and 2000Hz";
    EXPECT_TRUE(Has(Report("Sone_Report.log"), line));
    EXPECT_TRUE(Has(Report("Sone_Reportdetails.htm"), line));
    UINT style = 0;
    ASSERT_TRUE(BoxWith(line, &style));
    // The style also carries the bits for the buttons, so the icon is masked out before the
    // comparison.
    EXPECT_EQ(style & MB_ICONMASK, MB_ICONSTOP);
    const std::string summary = Report("Sone_Report.htm");
    EXPECT_TRUE(Has(summary, "This measurement was not correct. Please look at the details for analyzing."));
    EXPECT_TRUE(Has(summary, "detailed results"));
    // The run stops at the failed check and never gets to the ambient noise.
    EXPECT_FALSE(Has(Report("Sone_Reportdetails.htm"), "Silence level"));
}

// The plot's cursor read-out is off whenever the run reads a level, and on again after the run, also
// after one that failed.
TEST_F(Sone, ThePlotsDisplayFlagIsOffWhileTheRunMeasures) {
    ASSERT_NE(view->m_pPlot, nullptr);
    struct Case {
        double frequency;
        std::deque<double> levels;
    } cases[] = {{1000.0, {-6.0, -50.0, -20.0}}, {2100.0, {-6.0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        meter.frequency = c.frequency;
        meter.levels = c.levels;
        meter.cursorSeen.clear();
        // Switched on before each run; starting from 0, neither the switching off nor the
        // restoring would show.
        view->m_pPlot->m_readout.m_cursorOn = 1;
        ASSERT_TRUE(Run());
        // Without this check the loop would pass for a run that read no level at all. It also
        // shows that the level is read even when the frequency of 2100 Hz fails.
        ASSERT_FALSE(meter.cursorSeen.empty());
        for (int seen : meter.cursorSeen)
            EXPECT_EQ(seen, 0);
        EXPECT_EQ(view->m_pPlot->m_readout.m_cursorOn, 1);
    }
}

// While the calibrator is connected: the two meters with their coloured zones, and channel 1's input
// filter off with the run's band stored in it; after the run the filter is still off.
TEST_F(Sone, AtTheCalibratorTheMetersShowTheirZonesAndChannelOnesFilterHoldsTheBand) {
    CIIRfilterSettings on;
    engine.m_FreeFilter[0][0].getParams(on);
    // The filter starts enabled, so that finding it off at the calibrator is the run's doing.
    on.m_enable = 1;
    engine.m_FreeFilter[0][0].setParams(on);
    struct Zone {
        double from, to;
        COLORREF color;
    };
    std::vector<Zone> rms, thd;
    int rmsKind = -1, thdKind = -1;
    double rmsMin = 0, rmsMax = 0, thdMin = 0, thdMax = 0;
    bool rmsShown = false, thdShown = false;
    CIIRfilterSettings filter;
    // Only copies are taken here, on the run's thread; the comparisons follow when the run is
    // over. If a meter window is missing, the kinds stay at -1 and the expectations fail.
    atCalibratorBox = [&] {
        CMeasuredParamView* a = view->m_ParamViews.GetWindow(0);
        CMeasuredParamView* b = view->m_ParamViews.GetWindow(1);
        if (!a || !b)
            return;
        // Each meter has four zone slots. One whose lower limit isn't below its upper limit is
        // unused, which leaves three zones for the level and two for the distortion.
        for (int k = 0; k < 4; ++k) {
            if (a->m_barThrMin[k] < a->m_barThrMax[k])
                rms.push_back({a->m_barThrMin[k], a->m_barThrMax[k], a->m_color[k]});
            if (b->m_barThrMin[k] < b->m_barThrMax[k])
                thd.push_back({b->m_barThrMin[k], b->m_barThrMax[k], b->m_color[k]});
        }
        rmsKind = a->m_kind;
        thdKind = b->m_kind;
        rmsMin = a->m_barMin;
        rmsMax = a->m_barMax;
        thdMin = b->m_barMin;
        thdMax = b->m_barMax;
        rmsShown = a->m_barEnable && a->m_barMultiColor && a->IsWindowVisible();
        thdShown = b->m_barEnable && b->m_barMultiColor && b->IsWindowVisible();
        engine.m_FreeFilter[0][0].getParams(filter);
    };
    meter.levels = {-6.0, -50.0, -20.0};
    ASSERT_TRUE(Run());
    EXPECT_EQ(rmsKind, 8); // "RMS"
    EXPECT_EQ(thdKind, 2); // "THD+N"
    EXPECT_TRUE(rmsShown);
    EXPECT_TRUE(thdShown);
    EXPECT_EQ(rmsMin, -90.0);
    EXPECT_EQ(rmsMax, 0.0);
    EXPECT_EQ(thdMin, -120.0);
    EXPECT_EQ(thdMax, 0.0);
    // A COLORREF holds red in its lowest byte, so 0x0000FF is red and not blue.
    const COLORREF red = 0x0000FF, green = 0x00FF00;
    ASSERT_EQ(rms.size(), 3u);
    // The green zone matches the level check: -6 dB passes, while -11 dB is too low and -2 dB too
    // high.
    const Zone rmsZones[] = {{-200, -10, red}, {-10, -3, green}, {-3, 1000, red}};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(rms[k].from, rmsZones[k].from) << k;
        EXPECT_EQ(rms[k].to, rmsZones[k].to) << k;
        EXPECT_EQ(rms[k].color, rmsZones[k].color) << k;
    }
    ASSERT_EQ(thd.size(), 2u);
    const Zone thdZones[] = {{-200, -15, green}, {-15, 10, red}};
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(thd[k].from, thdZones[k].from) << k;
        EXPECT_EQ(thd[k].to, thdZones[k].to) << k;
        EXPECT_EQ(thd[k].color, thdZones[k].color) << k;
    }
    EXPECT_EQ(filter.m_enable, 0);
    EXPECT_EQ(filter.m_frequencyHigh, 11000.0);
    EXPECT_EQ(filter.m_frequencyLow, 80.0);
    EXPECT_EQ(filter.m_order, 4);
    EXPECT_EQ(filter.m_stopband, 0);
    EXPECT_EQ(filter.m_prototype, 1);
    EXPECT_EQ(filter.m_cascade, 1);
    EXPECT_EQ(filter.m_stopbandAttenuation, -1.0);
    CIIRfilterSettings after;
    engine.m_FreeFilter[0][0].getParams(after);
    EXPECT_EQ(after.m_enable, 0);
}

TEST_F(Sone, CalibratorChecksInTheirOrder) {
    const struct {
        double frequency, thdN, level;
        const char* line;
    } rows[] = {
        {1000.0, 0.5, -6.0, "The calibrator signal is not clean. THD+N (-6.02dB 50.000%) is too low."},
        {1000.0, 0.01, -2.0, "Error: The input level is too high"},
        {1000.0, 0.01, -11.0, "Error: The input level is too low"},
        {219.0, 0.5, -20.0, "I can't find a calibrator signal"},
    };
    for (const auto& row : rows) {
        meter.frequency = row.frequency;
        meter.thdN = row.thdN;
        meter.levels = {row.level};
        ASSERT_TRUE(Run()) << row.line;
        EXPECT_TRUE(Has(Report("Sone_Report.log"), row.line)) << row.line;
        EXPECT_TRUE(Has(Report("Sone_Report.htm"), "This measurement was not correct.")) << row.line;
    }
}

TEST_F(Sone, CalibratedInputSkipsTheCalibrator) {
    engine.m_bCalibrated = 1;
    engine.m_fCalibrationOffset_dB = 3.0f;
    // Only two levels are scripted: with a calibrated input the first reading is already the
    // silent room. A reading for the calibrator would shift the values by one.
    meter.levels = {-50.0, -20.0};
    ASSERT_TRUE(Run());
    engine.m_bCalibrated = 0;
    const std::string details = Report("Sone_Reportdetails.htm");
    EXPECT_FALSE(Has(details, "Calibrator signal uncalibrated."));
    EXPECT_TRUE(Has(details, "Calibration offset: 3.00dB Distance correction 0.00dB"));
    EXPECT_FALSE(BoxWith("Please connect the calibrator"));
    // The meters of the calibrator step exist but stay hidden, since that step is left out.
    for (int i = 0; i < 2; ++i) {
        CMeasuredParamView* w = view->m_ParamViews.GetWindow(i);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->IsWindowVisible());
    }
}

TEST_F(Sone, HeadroomOfThreeDecibelsIsNoWarning) {
    const struct {
        double source;
        bool warning;
    } rows[] = {{-47.0, false}, {-47.1, true}};
    // The limit itself is allowed: -47.0 lies exactly 3 dB above the silence of -50.0, while -47.1
    // leaves 2.9 dB and warns.
    for (const auto& row : rows) {
        meter.levels = {-6.0, -50.0, row.source};
        ASSERT_TRUE(Run());
        const char* warning = "Warning: signal level is very close to silence level.";
        EXPECT_EQ(Has(Report("Sone_Reportdetails.htm"), warning), row.warning) << row.source;
        EXPECT_EQ(Has(Report("Sone_Report.htm"), warning), row.warning) << row.source;
        // A warning also marks the whole measurement as not correct in the summary.
        EXPECT_EQ(Has(Report("Sone_Report.htm"), "This measurement was not correct."), row.warning);
    }
}

TEST_F(Sone, SignalBelowSilenceFails) {
    meter.levels = {-6.0, -50.0, -60.0};
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Has(Report("Sone_Reportdetails.htm"), "Error: signal level is below silence level"));
    // This failure goes to the detailed report and to a box, in slightly different words, but not
    // to the log, unlike the calibrator's failures.
    EXPECT_FALSE(Has(Report("Sone_Report.log"), "below silence level"));
    EXPECT_TRUE(BoxWith("The signal level is below silence level"));
    EXPECT_TRUE(Has(Report("Sone_Report.htm"), "This measurement was not correct."));
}

TEST_F(Sone, CancelledFolderBrowserStartsNothing) {
    // An empty folder answers the browser with cancel. The welcome box comes before the browser
    // and is therefore still shown.
    browseFolder.clear();
    view->SendMessage(WM_COMMAND, 32946);
    Pump();
    EXPECT_FALSE(view->IsAssistantRunning());
    EXPECT_TRUE(view->m_strReportFolder.IsEmpty());
    EXPECT_TRUE(BoxWith("Welcome to the easy measurement wizard."));
    EXPECT_FALSE(BoxWith("Please connect the calibrator"));
}

TEST_F(Sone, SecondStartStoresTheFolderAndTheFirstRunCompletesItsOwn) {
    meter.levels = {-6.0, -50.0, -20.0};
    holdCalibratorBox = true;
    const std::string first = browseFolder;
    view->SendMessage(WM_COMMAND, 32946);
    for (int i = 0; i < 20000 && !inCalibratorBox.load(); ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(inCalibratorBox.load());
    // The handle is kept to show that the second command starts no new thread while the first run
    // waits in its box.
    HANDLE running = view->m_hAssistantThread.load();
    browseFolder = reports.path() + "/second";
    view->SendMessage(WM_COMMAND, 32946);
    EXPECT_EQ(std::string(view->m_strReportFolder.GetString()), browseFolder);
    EXPECT_EQ(view->m_hAssistantThread.load(), running);
    holdCalibratorBox = false;
    ASSERT_TRUE(WaitForEnd());
    // browseFolder names the second folder by now, so the first one is read by its kept path. The
    // run goes on writing where it began, and the second folder is never created.
    EXPECT_TRUE(Has(ReadAll(first + "/Sone_Report.htm"), "detailed results"));
    EXPECT_TRUE(Has(ReadAll(first + "/Sone_Reportdetails.htm"), "Sone=12.50"));
    EXPECT_FALSE(std::filesystem::exists(browseFolder));
}

TEST_F(Sone, ViewClosedDuringTheRun) {
    meter.levels = {-6.0, -50.0, -20.0};
    holdCalibratorBox = true;
    view->SendMessage(WM_COMMAND, 32946);
    for (int i = 0; i < 20000 && !inCalibratorBox.load(); ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(inCalibratorBox.load());
    // The view is destroyed below, so the test holds its own share of the state and reads it from
    // there.
    std::shared_ptr<std::atomic<int>> state = view->m_pAssistantState;
    // The user answers the box only after the view has asked the run to stop.
    std::thread user([&] {
        while (state->load() != -1)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        holdCalibratorBox = false;
    });
    view->GetParentFrame()->DestroyWindow();
    Pump();
    // The thread refers to locals of this test and has to be finished before they go.
    user.join();
    for (int i = 0; i < 5000 && state->load() != 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(state->load(), 2);
    // The stop takes effect right after the answered box: the next step's message never appears.
    EXPECT_FALSE(BoxWith("We will now measure the ambient noise level."));
}

TEST_F(Sone, EndMessageSetsTheMeasurementBackAndPostsTheFollowUp) {
    // Stands for the size a run leaves behind; no run takes place here, as the end message is sent
    // directly.
    engine.fft_size = 8192;
    // The counter is static and shared between tests, so it starts from zero here.
    live_view::CountingView::s_loadDefaultIni = 0;
    view->SendMessage(CSndView::kMsgAssistantFinished, 0, 0);
    Pump();
    EXPECT_EQ(engine.fft_size, 1024);
    EXPECT_TRUE(engine.IsRunning()); // the input restarted
    EXPECT_EQ(live_view::CountingView::s_loadDefaultIni, 0);
    // With these parameters the handler posts a follow-up message, which is counted only once Pump
    // has delivered it; with zeros, as above, nothing follows.
    view->SendMessage(CSndView::kMsgAssistantFinished, 0x408, 5);
    Pump();
    EXPECT_EQ(live_view::CountingView::s_loadDefaultIni, 1);
}

namespace {

// The number after `label` in the text, or NaN.
double NumberAfter(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    return at == std::string::npos ? std::nan("") : std::atof(text.c_str() + at + label.size());
}

// The defaults make a calibrator that passes: -6 dB lies inside the allowed -10 to -3 dB, and
// distortion at -40 dB is a ratio of 0.01.
QvxTestSignal Calibrator(double frequency, double levelDb = -6.0) {
    QvxTestSignal s;
    s.kind = QvxTestSignal::kTone;
    s.frequency = frequency;
    s.levelDb = levelDb;
    s.distortionDb = -40.0;
    return s;
}

} // namespace

// End to end on a test device, read by the view's own meter: a calibrator at 1000 Hz, -6 dB and -40 dB
// THD+N passes the four checks, the quiet room and a noise source 20 dB below full scale are measured
// and the report is complete.
TEST_F(Sone, OnATestDeviceACalibratorPassesAndTheSourceIsMeasured) {
    sourceSignal.kind = QvxTestSignal::kNoise;
    sourceSignal.levelDb = -20.0;
    ASSERT_TRUE(RunOnDevice(Calibrator(1000.0, -6.0)));
    // Shows that the view's own meter had really picked up the tone, so the passed checks don't
    // rest on a leftover value.
    EXPECT_NEAR(toneSeen, 1000.0, 10.0);
    const std::string details = Report("Sone_Reportdetails.htm");
    const std::string summary = Report("Sone_Report.htm");
    EXPECT_TRUE(Has(details, "Calibrator signal uncalibrated."));
    EXPECT_FALSE(BoxWith("calibrator signal between"));
    EXPECT_FALSE(BoxWith("not clean"));
    EXPECT_FALSE(BoxWith("input level is too"));
    const double silence = NumberAfter(details, "Silence level ");
    const double signal = NumberAfter(details, "Signal level ");
    // The finite check comes first, so a label missing from the report stops the test and prints
    // the page.
    ASSERT_TRUE(std::isfinite(silence)) << details;
    ASSERT_TRUE(std::isfinite(signal)) << details;
    EXPECT_NEAR(silence, -100.0, 1.0); // the device's noise floor
    EXPECT_NEAR(signal, -20.0, 1.0);
    EXPECT_FALSE(Has(details, "Warning"));
    EXPECT_TRUE(Has(summary, "Sone="));
    EXPECT_TRUE(Has(summary, "detailed results"));
    EXPECT_FALSE(Has(summary, "not correct"));
    for (const char* wave : {"silence.wav", "signal.wav"}) {
        Cwavread r;
        r.open((browseFolder + "/" + wave).c_str());
        EXPECT_TRUE(r.isOpen()) << wave;
        EXPECT_EQ(r.m_info.m_sampleRate, 48000.0) << wave;
        EXPECT_GT(r.m_info.m_frames, 0) << wave;
    }
}

// A calibrated input (the input's level offset of 102 dB, as a calibration loads it) and a 1 kHz tone
// at -62 dB full scale: 40 dB at 1 kHz, about one sone, reported with its level in dB(A).
TEST_F(Sone, OnATestDeviceAToneOf40DecibelsAt1kHzIsAboutOneSone) {
    engine.m_bCalibrated = 1;
    engine.m_fCalibrationOffset_dB = 102.0f;
    engine.m_bLevelOffset = 1;
    engine.m_fLevelOffset_dB = 102.0f;
    // The calibrator step is skipped with a calibrated input, so the same tone serves as the first
    // signal and as the source.
    sourceSignal = Calibrator(1000.0, -62.0);
    const bool ran = RunOnDevice(Calibrator(1000.0, -62.0));
    // The engine's calibration is set back before the ASSERT, which could otherwise leave the test
    // with the offsets still in place.
    engine.m_bLevelOffset = 0;
    engine.m_fLevelOffset_dB = 0.0f;
    engine.m_bCalibrated = 0;
    engine.m_fCalibrationOffset_dB = 0.0f;
    ASSERT_TRUE(ran);
    const std::string details = Report("Sone_Reportdetails.htm");
    EXPECT_NEAR(NumberAfter(details, "Signal level "), 40.0, 1.0) << details;
    const std::string summary = Report("Sone_Report.htm");
    const double N = NumberAfter(summary, "Sone=");
    const double LA = NumberAfter(summary, "sound level=");
    // The A-weighting is 0 dB at 1 kHz, so the level in dB(A) equals the plain level of -62 + 102
    // = 40 dB.
    EXPECT_NEAR(LA, 40.0, 0.5) << summary;
    // The stationary loudness of 40 dB in the 1 kHz third octave alone is 0.93 sone, near the tone's one.
    EXPECT_NEAR(N, 0.93, 0.05) << summary;
    EXPECT_FALSE(Has(summary, "not correct"));
}

// The same device with a calibrator at 2100 Hz: the first check fails.
TEST_F(Sone, OnATestDeviceACalibratorAt2100HzIsNotFound) {
    ASSERT_TRUE(RunOnDevice(Calibrator(2100.0)));
    // The meter did read the tone, so the failure comes from its frequency and not from a missing
    // signal.
    EXPECT_NEAR(toneSeen, 2100.0, 10.0);
    UINT style = 0;
    ASSERT_TRUE(BoxWith("I can't find a calibrator signal between 250Hz and 2000Hz", &style));
    EXPECT_EQ(style & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_TRUE(Has(Report("Sone_Report.htm"), "This measurement was not correct."));
}
