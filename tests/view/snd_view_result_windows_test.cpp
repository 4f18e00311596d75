// The result windows of a drawn tick beside the Measurements windows: wow and flutter, the wave file's
// window with its slider and monitor check, the recorder's time, the total energy of the impulse
// plots and the live tonality of the first curve with its plot line and markers.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "audio/wavefile_panel.h"
#include "common/folder_tree.h"
#include "common/text_format.h"
#include "dialogs/analyser_dialog_templates.h"
#include "dialogs/measurements_dlg.h"
#include "dialogs/wow_flutter_results_dlg.h"
#include "engine/engine_param_view.h"
#include "engine/performance_monitor_dlg.h"
#include "engine/tone_analyzer.h"
#include "platform/framework/client_dc.h"
#include "plot/measure_rect.h"
#include "plot/styles/plot_element_list.h"
#include "plot/styles/plot_line_element.h"
#include "psychoacoustics/tonality_din45681.h"
#include "room/reverb_results.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/temp_dir.h"
#include "tests/view/live_view_fixture.h"
#include "view/engine_recorder_display.h"
#include "view/param_view.h"

using live_view::Fixture;

namespace {

// The recorder's time display as the engine sees it.
class NotingParamView : public CEngineParamView {
public:
    // Answers 1 so that the display counts as present although there is no real window. Repaint
    // only counts, which lets a test tell a tick that wrote the time from one that left it alone.
    int HasWindow() override { return 1; }
    void Create() override {}
    void Show() override {}
    void Hide() override {}
    void Repaint() override { ++repaints; }
    int repaints = 0;
};

// A 16-bit mono PCM file of the given frames of silence.
void WriteWave(const std::string& path, int frames, int rate) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // A failed ASSERT in a helper leaves only the helper and not the test, so the callers check
    // isOpen() on the reader themselves.
    ASSERT_NE(f, nullptr);
    // Writes the number in the byte order of the machine; RIFF wants the low byte first.
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    // One channel of 16 bits makes two bytes a frame: 80000 frames give 160000 bytes.
    const uint32_t data = static_cast<uint32_t>(frames) * 2;
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size counts all that follows it: 4 bytes for WAVE, 8 + 16 for the format chunk, 8
    // for the head of the data chunk, then the samples.
    u32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    // The first 1 is the format tag for PCM, the second the number of channels.
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, at two bytes a frame: 8000 Hz gives 16000. The next two fields are the
    // bytes per frame and the bits per sample.
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(data);
    std::vector<int16_t> zeros(static_cast<size_t>(frames), 0);
    std::fwrite(zeros.data(), 2, zeros.size(), f);
    std::fclose(f);
}

class ResultWindows : public Fixture {
protected:
    // Every test starts with one view that has a plot and at least one curve. A failed ASSERT here
    // makes gtest skip the test body, so the tests use v and its plot without checking them again.
    void SetUp() override {
        Fixture::SetUp();
        NewDocument(1);
        v = ViewOf(0);
        ASSERT_NE(v, nullptr);
        ASSERT_NE(v->m_pPlot, nullptr);
        ASSERT_GE(v->GetCurveCount(), 1);
        // A measured first curve, so that the tick reaches its result windows.
        v->m_pPlot->m_results[0].m_peakAmplitude = 1.0;
        v->m_pPlot->m_results[0].m_sum = 1.0;
    }
    // Undoes by hand what tests set by hand in the engine: the display pointer may lead to a local
    // object of the test that has just ended, and m_open was set without a recording behind it.
    void TearDown() override {
        engine.m_pParamView = nullptr;
        engine.m_WaveWriter.m_open = 0;
        engine.m_WaveReader.close();
        Fixture::TearDown();
    }
    CSndView* v = nullptr;
};

CString ItemText(CWnd* w, int id) {
    CString s;
    w->GetDlgItemText(id, s);
    return s;
}

} // namespace

TEST_F(ResultWindows, EveryViewOwnsTheWowFlutterAndWaveFileWindowsHidden) {
    CWnd* wow = v->GetOwnedWindow(VIEW_WND_WOW_FLUTTER);
    CWnd* wave = v->GetOwnedWindow(VIEW_WND_WAVEFILE);
    // The cast checks two things at once, that the slot is filled and that it holds the right kind
    // of window.
    ASSERT_NE(dynamic_cast<CWowFlutterResultsDlg*>(wow), nullptr);
    ASSERT_NE(dynamic_cast<CWavefilePanel*>(wave), nullptr);
    EXPECT_FALSE(wow->IsWindowVisible());
    EXPECT_FALSE(wave->IsWindowVisible());
}

TEST_F(ResultWindows, OnlyTheFirstViewOwnsThePerformanceMonitor) {
    EXPECT_NE(dynamic_cast<CPerformanceMonitorDlg*>(v->GetOwnedWindow(VIEW_WND_PERFORMANCE)), nullptr);
    NewDocument(2);
    CSndView* second = ViewOf(1);
    ASSERT_NE(second, nullptr);
    // The slot is empty in the second view while its own wow and flutter window exists, so code
    // that fetches the monitor from a view has to expect null.
    EXPECT_EQ(second->GetOwnedWindow(VIEW_WND_PERFORMANCE), nullptr);
    EXPECT_NE(second->GetOwnedWindow(VIEW_WND_WOW_FLUTTER), nullptr);
}

TEST_F(ResultWindows, TheWowFlutterWindowShowsTheMetersValuesWhileItIsOn) {
    auto* wow = dynamic_cast<CWowFlutterResultsDlg*>(v->GetOwnedWindow(VIEW_WND_WOW_FLUTTER));
    ASSERT_NE(wow, nullptr);
    CFMDemodulator& d = engine.m_FMDemodulator[0];
    // The ratios are shown as percentages, 0.001 as 0.100% and 0.0005 as 0.050%. The peak is also
    // shown in hertz relative to the centre: 0.002 * 3150 Hz = 6.3 Hz.
    d.m_f0 = 3150.0;
    d.m_drift = 0.001;
    d.m_rms = 0.0005;
    d.m_peak = 0.002;
    d.m_weighted = 1;
    d.m_enable = 0;
    v->UpdateValueTexts();
    EXPECT_STREQ(ItemText(wow, IDC_WOWR_CENTRE), "3000.0Hz"); // the placeholders stay while it is off
    d.m_enable = 1;
    v->UpdateValueTexts();
    EXPECT_STREQ(ItemText(wow, IDC_WOWR_CENTRE), "3150.0Hz");
    EXPECT_STREQ(ItemText(wow, IDC_WOWR_MEAN_PERCENT), "0.100%");
    EXPECT_STREQ(ItemText(wow, IDC_WOWR_RMS_PERCENT), "0.050%");
    EXPECT_STREQ(ItemText(wow, IDC_WOWR_PEAK_HZ), "6.3Hz");
    EXPECT_STREQ(ItemText(wow, IDC_WOWR_WEIGHTING), "Weighting      on");
    d.m_enable = 0;
}

TEST_F(ResultWindows, TheWaveFileWindowFollowsTheFileAndSeeksItWhenTheSliderMoves) {
    TempDir dir;
    const std::string path = dir.path() + "/ten.wav";
    WriteWave(path, 80000, 8000); // 10 s
    engine.m_WaveReader.open(path.c_str());
    ASSERT_TRUE(engine.m_WaveReader.isOpen());
    auto* wave = dynamic_cast<CWavefilePanel*>(v->GetOwnedWindow(VIEW_WND_WAVEFILE));
    ASSERT_NE(wave, nullptr);

    // Another input hides the window.
    wave->ShowWindow(SW_SHOW);
    v->UpdateValueTexts();
    EXPECT_FALSE(wave->IsWindowVisible());

    engine.m_nCaptureMode = CAPTURE_WAVE_FILE;
    engine.m_bWavePlayback = 0;
    engine.m_WaveReader.seek(20000); // 2.5 s
    v->UpdateValueTexts();
    EXPECT_TRUE(wave->IsWindowVisible());
    EXPECT_STREQ(ItemText(wave, IDC_WAVE_LENGTH), "10.00s");
    EXPECT_STREQ(ItemText(wave, IDC_WAVE_TIME), "2.50s");
    EXPECT_STREQ(ItemText(wave, IDC_WAVE_RATE), "8000Hz");
    EXPECT_STREQ(ItemText(wave, IDC_WAVE_CHANNELS), "1");
    EXPECT_STREQ(ItemText(wave, IDC_WAVE_BITS), "16");
    CWnd* slider = wave->GetDlgItem(IDC_WAVE_SLIDER);
    ASSERT_NE(slider, nullptr);
    // The slider counts in percent of the file: 20000 of 80000 frames is 25.
    EXPECT_EQ(slider->SendMessage(TBM_GETPOS, 0, 0), 25);
    // The tick remembers the position it gave the slider. A slider that differs from it at the
    // next tick was moved by the user.
    EXPECT_EQ(wave->m_lastSliderPos, 25);

    // The user drags the slider to 60 %: the file goes there and the slider stays.
    slider->SendMessage(TBM_SETPOS, TRUE, 60);
    v->UpdateValueTexts();
    EXPECT_EQ(engine.m_WaveReader.position(), 48000);
    EXPECT_EQ(wave->m_lastSliderPos, 60);
    // From then on the slider follows the file again.
    engine.m_WaveReader.seek(72000);
    v->UpdateValueTexts();
    EXPECT_EQ(slider->SendMessage(TBM_GETPOS, 0, 0), 90);
    engine.m_nCaptureMode = CAPTURE_TEST_TONE;
}

TEST_F(ResultWindows, TheMonitorCheckReopensTheInputWithTheNewSwitch) {
    TempDir dir;
    const std::string path = dir.path() + "/short.wav";
    WriteWave(path, 8000, 8000);
    engine.m_WaveReader.open(path.c_str());
    ASSERT_TRUE(engine.m_WaveReader.isOpen());
    auto* wave = dynamic_cast<CWavefilePanel*>(v->GetOwnedWindow(VIEW_WND_WAVEFILE));
    ASSERT_NE(wave, nullptr);
    engine.m_nCaptureMode = CAPTURE_WAVE_FILE;
    // The engine's switch and the check in the window start out equal. The tick compares the two
    // and acts only on a difference.
    engine.m_bWavePlayback = 1;
    wave->CheckDlgButton(IDC_WAVE_MONITOR, BST_CHECKED);
    // Cleared so that a 1 found later can only come from the tick.
    engine.m_bSettingsChanged = 0;
    v->UpdateValueTexts();
    EXPECT_EQ(engine.m_bSettingsChanged, 0); // the same switch: nothing reopened
    wave->CheckDlgButton(IDC_WAVE_MONITOR, BST_UNCHECKED);
    v->UpdateValueTexts();
    EXPECT_EQ(engine.m_bWavePlayback, 0);
    EXPECT_EQ(engine.m_bSettingsChanged, 1);
    EXPECT_EQ(engine.m_bDisplayUpdate, 1);
    // The reopened file input runs: a real close stops its thread before the mode changes.
    engine.Close();
    engine.m_nCaptureMode = CAPTURE_TEST_TONE;
}

TEST_F(ResultWindows, TheRecorderTimeCountsTheWrittenFramesWhileItRecords) {
    NotingParamView display;
    engine.m_pParamView = &display;
    engine.m_WaveWriter.m_fileRate = 48000.0;
    // The time is the written frames divided by the file's rate: 48000 * 75 frames at 48000 Hz are
    // 75 s.
    engine.m_WaveWriter.m_framesWritten = 48000 * 75;
    v->UpdateValueTexts();
    EXPECT_EQ(display.repaints, 0); // not recording
    EXPECT_STREQ(display.m_strTime, "");
    // The flag alone decides whether the tick writes the time; frames and rate were already there
    // in the first tick, which left the text empty and painted nothing.
    engine.m_WaveWriter.m_open = 1;
    v->UpdateValueTexts();
    EXPECT_EQ(display.repaints, 1);
    EXPECT_STREQ(display.m_strTime, FormatDuration(75.0));
}

TEST_F(ResultWindows, TheImpulsePlotShowsTheChannelsTotalEnergy) {
    ASSERT_NE(v->m_pReverbResults, nullptr);
    // The switches are indexed from mode 256 on, so the mode has 256 taken off to find its entry.
    v->m_nIRSwitch[MODE_TIMEDATA - 256] = 1;
    v->SndViewUpdate();
    if (v->GetViewMode() != MODE_TIMEDATA)
        GTEST_SKIP() << "mode 256 needs its impulse response";
    auto* meas = dynamic_cast<CMeasurementsDlg*>(v->GetOwnedWindow(VIEW_WND_MEASUREMENTS1));
    ASSERT_NE(meas, nullptr);
    v->SendMessage(WM_COMMAND, 32811, 0); // View > Measurements curve 1: a hidden one keeps its texts
    CPlotCurveResult& r = v->m_pPlot->m_results[0];
    // Two levels follow from these numbers: the mean 10 / 100 = 0.1 gives -10.0dB, the sum 10
    // gives 10.0dB. They stay the same in every case below, whatever the total energy is.
    r.m_count = 100;
    r.m_sumSquares = 10.0;
    const struct {
        double energy;
        const char* text;
    } cases[] = {{0.5, "0.50"}, {0.0, "0.00"}, {-1.0, "--"}};
    // Zero is a valid energy and is shown as a number; only the negative value is shown as dashes.
    for (const auto& c : cases) {
        v->m_pReverbResults[0].totalEnergy = c.energy;
        v->UpdateValueTexts();
        EXPECT_STREQ(ItemText(meas, 246), c.text) << c.energy;
        EXPECT_STREQ(ItemText(meas, 301), "Total Energy");
        EXPECT_STREQ(ItemText(meas, 248), "-10.0dB");
        EXPECT_STREQ(ItemText(meas, 250), "10.0dB");
    }
}

TEST_F(ResultWindows, TheTonalityOfTheFirstCurveRunsOnTheWorkerAndIsKept) {
    // 30 dB lines every 2 Hz up to 4 kHz with a 60 dB tone at 1 kHz, as linear powers of a dB plot.
    const int n = 2001;
    std::vector<float> power(static_cast<size_t>(n), 1000.0f);
    power[500] = 1e6f;
    CPlotEngine& plot = *v->m_pPlot;
    const int channel = plot.GetChannelOfCurve(0);
    ASSERT_GE(channel, 0);
    // Kept to be put back at the end, because the plot may only refer to the local array power
    // while this test runs.
    float* const bound = plot.m_yData;
    plot.m_yData = nullptr; // the curve is the test's own array
    plot.m_channelData[channel] = power.data();
    plot.m_data.m_pointCount = n;
    plot.m_data.m_valueLogMode = 1;
    plot.m_data.m_xOffset = 0.0;
    plot.m_xSpacing = 2.0;
    plot.m_view.m_xFactor = 1.0;
    plot.m_view.m_xMin = 0.0;
    plot.m_view.m_xMax = 4000.0;
    plot.m_view.m_yMin = 0.0;
    plot.m_view.m_yMax = 100.0;

    v->UpdateValueTexts();
    EXPECT_EQ(v->GetTonalityAnalyser(), nullptr); // the switch is off
    EXPECT_EQ(v->GetLiveValues()->tonalityFlag, 0);

    v->m_pSettings->tonality = 1;
    v->UpdateValueTexts();
    CTonalityDIN45681* t = v->GetTonalityAnalyser();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_lines, n - 1); // the shown range starts after its first point, at 2 Hz
    EXPECT_EQ(v->GetLiveValues()->tonalityFlag, 1);
    // The first tick only starts the run. Until a later tick collects a finished one, the result
    // stays invalid and the text says that there is no data.
    EXPECT_FALSE(v->GetTonalityResult().valid);
    EXPECT_STREQ(v->GetTonalityText(), "Tonality: no data available");
    // State 1 lasts as long as the worker runs and 2 means finished. The loop gives it up to 6000
    // * 10 ms, one minute, and the ASSERT after it fails if that was not enough.
    for (int i = 0; i < 6000 && t->m_state.load() == 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(t->m_state.load(), 2);

    v->UpdateValueTexts(); // keeps the finished result and starts the next run
    const CSndView::TonalityResult& r = v->GetTonalityResult();
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.kT, 6);
    ASSERT_EQ(r.tones.size(), 1u);
    EXPECT_FLOAT_EQ(r.tones[0], 1000.0f);
    EXPECT_EQ(v->GetLiveValues()->tonality, 6.0);
    // Range and line spacing are fixed numbers here, while Delta_L and sigma are taken from the
    // result: this checks the wording and the rounding, not those two values.
    CString expected;
    expected.Format("Tonzuschlag 6dB (2.00Hz to 4000.00Hz) dF 2.00Hz Delta_L %.2fdB sigma %.2fdB", r.deltaL,
                    r.sigma);
    EXPECT_STREQ(v->GetTonalityText(), expected);

    // The marker of the tone: one cyan line tagged 10, shown while 1 kHz lies inside the x range.
    CPlotElementList& list = v->m_pSettings->annotations;
    v->PlaceTonalityMarkers();
    v->PlaceTonalityMarkers(); // the next draw uses the same element again
    std::vector<CPlotElement*> markers;
    // Counts the elements with the tag in the whole list; a second one would mean that the second
    // call added a marker instead of using the first again.
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetElement(i)->m_tag == 10)
            markers.push_back(list.GetElement(i));
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->m_enable, 1);
    ASSERT_NE(dynamic_cast<CPlotLineElement*>(markers[0]), nullptr);
    POINT p{0, 0};
    // The marker is anchored at the tone's frequency and at 50, the middle of the y range from 0
    // to 100.
    plot.ValueToPixel(&p, 1000.0, 50.0);
    EXPECT_EQ(markers[0]->m_x, p.x);
    EXPECT_EQ(markers[0]->m_y, p.y);
    // The range now starts at 2 kHz and leaves the tone outside. The element stays in the list and
    // is only switched off, so it can come back later.
    plot.m_view.m_xMin = 2000.0;
    v->PlaceTonalityMarkers();
    EXPECT_EQ(markers[0]->m_enable, 0);

    // Amplitudes shown with the level factor 20 are the same levels: the same result.
    for (float& p : power)
        p = std::sqrt(p);
    plot.m_data.m_logFactor = 20.0;
    plot.m_view.m_xMin = 0.0;
    // The tick that collected the first result also started another run. That one has to end
    // before the next tick can start a run on the new values.
    for (int i = 0; i < 6000 && t->m_state.load() == 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    v->UpdateValueTexts(); // starts a run on the amplitudes
    for (int i = 0; i < 6000 && t->m_state.load() == 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    v->UpdateValueTexts();
    EXPECT_EQ(v->GetTonalityResult().kT, 6);
    ASSERT_EQ(v->GetTonalityResult().tones.size(), 1u);
    EXPECT_FLOAT_EQ(v->GetTonalityResult().tones[0], 1000.0f);
    plot.m_data.m_logFactor = 10.0;

    // The switch goes off first so that no later tick starts a run on this curve; then the plot
    // lets go of the array and gets its own data pointer back.
    v->m_pSettings->tonality = 0;
    plot.m_channelData[channel] = nullptr;
    plot.m_data.m_pointCount = 0;
    plot.m_yData = bound;
}

TEST_F(ResultWindows, AReverberationPlotHandsTheEngineTheActiveMeasureRectangle) {
    v->m_nIRSwitch[MODE_SCHROEDERDATA - 256] = 1;
    ASSERT_EQ(v->GetViewMode(), MODE_SCHROEDERDATA);
    v->m_pMeasureRect.reset(new CMeasureRect);
    CMeasureRect& r = *v->m_pMeasureRect;
    r.m_x1 = 0.1;
    r.m_y1 = -5.0;
    r.m_x2 = 0.4;
    r.m_y2 = -35.0;
    // Both flags are off, so PrepareDraw must leave the engine's rectangle alone although the
    // corners are already filled in.
    r.m_shown = 0;
    r.m_active2 = 0;
    v->PrepareDraw();
    EXPECT_EQ(engine.m_dMeasureRect[2], 0.0); // not active: nothing handed over
    r.m_shown = 1;
    v->PrepareDraw();
    // The engine gets the corners in the order x1, y1, x2, y2.
    EXPECT_EQ(engine.m_dMeasureRect[0], 0.1);
    EXPECT_EQ(engine.m_dMeasureRect[1], -5.0);
    EXPECT_EQ(engine.m_dMeasureRect[2], 0.4);
    EXPECT_EQ(engine.m_dMeasureRect[3], -35.0);
    EXPECT_EQ(v->m_nMeasureRectPasses, 0); // counted in the reverberation plot only
    v->m_nIRSwitch[MODE_SCHROEDERDATA - 256] = 0;
    // The plot's plain pointer is cleared before reset() deletes the rectangle, so it cannot be
    // left pointing at freed memory.
    v->m_pPlot->m_measureRect = nullptr;
    v->m_pMeasureRect.reset();
}

TEST_F(ResultWindows, ADrawWithoutAxesAndXSpanWritesOneStateDumpWithoutABox) {
    TempDir dir;
    ScopedFolderTreeRoot root(dir.path());
    const std::string temp = GetAppFolderTree().GetPath(FOLDER_TEMP).GetString();
    // Made beforehand, so that a missing log means that nothing was written and not that the
    // folder was missing.
    std::filesystem::create_directories(temp);
    const std::string log = temp + "/TessavoDump.log";
    CPlotEngine& plot = *v->m_pPlot;
    CClientDC dc(v);
    const CRect rect(0, 0, 300, 200);
    // Gives the visible range and the axis no width at all, both from 5 to 5, which is the state
    // that sets off the dump.
    auto degenerate = [&] {
        plot.m_view.m_xMin = plot.m_view.m_xMax = 5.0;
        plot.m_xAxis.m_min = plot.m_xAxis.m_max = 5.0;
    };
    const size_t boxesBefore = boxes.size();
    v->DrawPlotScreen(&dc, rect);
    EXPECT_FALSE(std::filesystem::exists(log)); // a plot with axes writes nothing
    degenerate();
    v->DrawPlotScreen(&dc, rect);
    ASSERT_TRUE(std::filesystem::exists(log));
    EXPECT_TRUE(std::filesystem::exists(temp + "/TessavoDump.ini"));
    // Removed so that a second dump would show up as a new file.
    std::filesystem::remove(log);
    degenerate();
    v->DrawPlotScreen(&dc, rect);
    EXPECT_FALSE(std::filesystem::exists(log)); // one dump for one spell
    // A draw with proper ranges ends the spell; without it the degenerate draw that follows would
    // still belong to the first one and write nothing.
    plot.m_view.m_xMin = 0.0;
    plot.m_view.m_xMax = 1.0;
    plot.m_xAxis.m_min = 1.0;
    plot.m_xAxis.m_max = 100.0;
    v->DrawPlotScreen(&dc, rect);
    degenerate();
    v->DrawPlotScreen(&dc, rect);
    EXPECT_TRUE(std::filesystem::exists(log)); // the next spell writes again
    EXPECT_EQ(boxes.size(), boxesBefore);
    plot.m_view.m_xMin = 0.0;
    plot.m_view.m_xMax = 1.0;
    plot.m_xAxis.m_min = 1.0;
    plot.m_xAxis.m_max = 100.0;
}

namespace {
// A logger whose meters answer with their kind and quantity code.
class QuantityLogger : public live_view::TestLogger {
public:
    // Packs the question into the answer: kind 1 with quantity 12 gives 112. The value found in
    // the view then tells which meter was asked for.
    double GetWidebandValue(int, int kind, int quantity) override { return kind * 100.0 + quantity; }
};
} // namespace

TEST_F(ResultWindows, TheAWeightedMeterGivesTheLargestFastLevel) {
    ASSERT_EQ(v->m_pPlot->GetChannelOfCurve(0), 0);
    QuantityLogger meters;
    SetViewLoggerNeighbour(&meters);
    v->UpdateValueTexts();
    // The fixture's logger goes back before the check, since meters is local to this test. The
    // expected 112.0 stands for kind 1, quantity 12.
    SetViewLoggerNeighbour(&logger);
    EXPECT_EQ(v->GetLiveValues()->ch[0].splAFastMax, 112.0);
}

namespace {
// A piano window for the view, and the frequencies the view marks on it.
class PianoWindows : public live_view::TestWindows {
public:
    CWnd* CreateOwnedWindow(ViewOwnedWindow kind, CSndView* view) override {
        // Only the piano is made here; all other kinds come from the base class, so the view gets
        // its usual windows.
        if (kind != VIEW_WND_PIANO)
            return live_view::TestWindows::CreateOwnedWindow(kind, view);
        auto* w = new live_view::NotingWnd;
        w->CreateEx(0, nullptr, "Piano", WS_OVERLAPPED, 10, 10, 200, 80, nullptr, nullptr);
        piano = w;
        return w;
    }
    void ShowPianoFrequency(CWnd* w, double f) override {
        // Frequencies sent to another window are left out, so the list proves that the view
        // addressed its own piano.
        if (w == piano)
            marked.push_back(f);
    }
    CWnd* piano = nullptr;
    std::vector<double> marked;
};
} // namespace

TEST_F(ResultWindows, TheToneAnalyserMarksTheLastToneOnThePianoAndItsDeviation) {
    PianoWindows pianos;
    // Has to be set before the new document, because the view asks for its windows while it is
    // being made. The view from SetUp has no piano from here.
    SetViewWindowsNeighbour(&pianos);
    NewDocument(1); // a second window, whose view has the piano
    CSndView* w = ViewOf(0);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(pianos.piano, nullptr);
    // SetUp gave a measured curve only to its own view, and this one needs the same for its tick
    // to reach the result windows.
    w->m_pPlot->m_results[0].m_peakAmplitude = 1.0;
    w->m_pPlot->m_results[0].m_sum = 1.0;
    CToneAnalyzer& tones = engine.m_ToneAnalyzer;
    tones.m_Points.assign(8, CToneRecord());
    // The 300 Hz tone lies before the last three. If it were averaged in, the mean and so the
    // deviation would come out clearly different.
    const float pitches[] = {300.0f, 440.0f, 440.0f, 440.0f, 466.16f};
    for (int i = 0; i < 5; ++i)
        tones.m_Points[static_cast<size_t>(i)].pitch = pitches[i];
    tones.m_nPointCount = 5;
    // The index points behind the last stored tone, so the newest is record 4 with 466.16 Hz.
    tones.m_nWriteIndex = 5;
    tones.m_bOn = 0;
    w->UpdateValueTexts();
    EXPECT_TRUE(pianos.marked.empty()); // the analyser is off
    tones.m_bOn = 1;
    w->UpdateValueTexts();
    ASSERT_EQ(pianos.marked.size(), 1u);
    EXPECT_NEAR(pianos.marked[0], 466.16, 1e-3);
    // The last three tones (five stored, less two) against their mean, in cents.
    auto* pitch = dynamic_cast<CParamView*>(w->GetOwnedWindow(VIEW_WND_PITCH_PARAM));
    ASSERT_NE(pitch, nullptr);
    {
        const double high = 466.16f;
        const double mean = (high + 440.0 + 440.0) / 3.0;
        const double semitone = std::pow(2.0, 1.0 / 12.0) - 1.0;
        // A linear measure in which one semitone up is 100, not the logarithmic one. With the mean
        // at 448.72 Hz the last tone is about 65.4 above it and each 440 Hz about 32.7 below.
        auto cents = [&](double f) { return (f / mean - 1.0) * 100.0 / semitone; };
        const double rms = std::sqrt((cents(high) * cents(high) + 2.0 * cents(440.0) * cents(440.0)) / 3.0);
        // The value is the root mean square of the three deviations, about 46.2; the marker shows
        // the last tone's own deviation with its sign.
        EXPECT_NEAR(pitch->m_value, rms, 1e-3);
        EXPECT_NEAR(pitch->m_markerValue, cents(high), 1e-3);
        // The bar covers one semitone to either side of the mean.
        EXPECT_EQ(pitch->m_barMin, -100.0);
        EXPECT_EQ(pitch->m_barMax, 100.0);
    }
    tones.m_bOn = 0;
    tones.m_nPointCount = 0;
    // The fixture's windows go back in because pianos ends with this test.
    SetViewWindowsNeighbour(&windows);
}

TEST_F(ResultWindows, TheRecorderDisplayIsAReadOutWindowWithTheEnginesTexts) {
    CEngineRecorderDisplay display;
    EXPECT_EQ(display.HasWindow(), 0);
    display.Show(); // without a window nothing happens
    display.Create();
    ASSERT_EQ(display.HasWindow(), 1);
    CParamView* window = display.GetWindow();
    // Create makes the window but leaves it hidden; only Show brings it up.
    EXPECT_FALSE(window->IsWindowVisible());
    display.m_strTitle = "Recorder";
    display.m_strTime = "00:00";
    display.m_color = 255;
    // The texts and the colour are plain fields set beforehand, and Show carries them over to the
    // window.
    display.Show();
    EXPECT_TRUE(window->IsWindowVisible());
    CString caption;
    window->GetWindowText(caption);
    EXPECT_STREQ(caption, "Recorder");
    EXPECT_STREQ(window->m_text, "00:00");
    EXPECT_EQ(window->m_colorFont, 255u);

    // The view's tick writes the recorded time while the engine records.
    engine.m_pParamView = &display;
    engine.m_WaveWriter.m_fileRate = 8000.0;
    engine.m_WaveWriter.m_framesWritten = 8000 * 12;
    engine.m_WaveWriter.m_open = 1;
    v->UpdateValueTexts();
    // The tick's new time, 96000 frames at 8000 Hz, reaches the window without another call of
    // Show.
    EXPECT_STREQ(window->m_text, FormatDuration(12.0));
    engine.m_WaveWriter.m_open = 0;
    // The engine lets go of the display before the local object ends.
    engine.m_pParamView = nullptr;
    display.Hide();
    EXPECT_FALSE(window->IsWindowVisible());
}
