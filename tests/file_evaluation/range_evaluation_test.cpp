/*
 * Drives the range evaluation commands of a real document view without a desktop and compares the
 * files, message boxes and audio they produce with values worked out independently. Most of the
 * tests use one fixture: it builds an engine, analysers, a frame window and a view, writes 16-bit
 * recorder files with matching time markers, sets a rectangle on the plot and then runs a command.
 * Rendering goes on after the command returns, so results are read only once the message queue has
 * been pumped and the file output has closed. Three tests need no window and check file
 * collection, block size and block count from tables. Playback tests listen through a loopback
 * device or a sound server of their own.
 */
#include "file_evaluation/range_evaluation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_in_mme.h"
#include "audio/audio_out_file.h"
#include "audio/wavread.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "dialogs/entry/value_dialog_templates.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "file_evaluation/range_progress.h"
#include "file_evaluation/settings/app_audio_file_report_settings.h"
#include "file_evaluation/view_file_evaluation.h"
#include "logging/spl_statistics.h"
#include "logging/terzanalyzer.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/framework/property_sheet.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "plot/measure_rect.h"
#include "plot/plot_engine.h"
#include "plot/styles/plot_line_element.h"
#include "plot/windows/data_view_dlg.h"
#include "settings/view_settings.h"
#include "tests/audio/capture_test_util.h"
#include "tests/file_evaluation/wave_files.h"
#include "tests/logging/logger_fixture.h"
#include "tests/support/audio_server.h"
#include "tests/support/command_output.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"

namespace {

// Serves both as the resource id of the main frame and as the id of the document template, so the
// two calls in SetUp must agree on it.
constexpr UINT kTemplate = 11;

// Adds nothing to its base class; it exists so that the document template can create a child frame
// by its runtime class.
class RangeViewFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(RangeViewFrame)
};
IMPLEMENT_DYNCREATE(RangeViewFrame, CMDIChildWnd)

void Pump() {
    MSG m;
    // Returns as soon as the queue is empty instead of waiting, so callers that expect a later
    // message must call it repeatedly. Messages posted while others are dispatched are handled in
    // the same call.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// A recording without repetitions on the 16-bit grid: neighbouring samples differ by far more than the
// rounding of two 16-bit passes, so any shift or gap shows.
float Noise(long k) {
    // The product wraps modulo 2^32 and 15 of its bits give 0 to 32767, so the result runs from
    // -0.5 to just below 0.5 in steps of 1/32768. Frame 0 gives -0.5; frame 1 gives (25463 -
    // 16384) / 32768, about 0.277. The value depends on k alone, so tests can compute what any
    // frame must hold.
    const unsigned h = static_cast<unsigned>(k) * 2654435761u;
    return static_cast<float>(static_cast<int>((h >> 12) % 32768u) - 16384) / 32768.0f;
}

// The length of the result is the number of samples really read: a negative frame count becomes an
// empty vector and a short or failed read shrinks it. Tests therefore check the size before they
// index into the samples.
std::vector<float> ReadWave(const std::string& path) {
    Cwavread r;
    r.m_loop = 0;
    r.open(path.c_str());
    std::vector<float> x(static_cast<size_t>(std::max<int64_t>(r.m_info.m_frames, 0)));
    if (!x.empty())
        x.resize(static_cast<size_t>(std::max(r.readChannel(x.data(), static_cast<int>(x.size()), 0), 0)));
    r.close();
    return x;
}

// Binary mode keeps PNG bytes and line ends as they are. A file that cannot be opened gives an
// empty string, which then fails the size or text check of the caller.
std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Owns the objects that the engine, the view and the global setters only point to. Tests set the
// channels and recordings first, then the range, then run the command and wait with WaitRendered
// before reading files.
class RangeEvaluation : public ::testing::Test {
protected:
    void SetUp() override {
        GetLangString(1000853);
        // Without this variable X clients find no default display, so the tests do not depend on a
        // desktop session.
        unsetenv("DISPLAY");
        // The globals must point at the fixture's objects before the frame and the document are
        // created, since the view works with them. TearDown takes them back before these members
        // are destroyed.
        SetSoundIn(&engine);
        SetViewFileEvaluationNeighbour(&neighbour);
        SetAppAudioFileReportSettings(&appSettings);
        neighbour.m_pAppAxisPresets = &presets;
        neighbour.m_pAppFFTSettings = &appFFT;
        // Message boxes are answered at once with OK and their text is kept, so no command blocks
        // on a box and hasBox can search what was said.
        m_oldBox = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            return IDOK;
        });
        ClearDialogScripts();
        main = new CMDIFrameWnd;
        // A fatal failure here skips the test body, but GoogleTest still runs TearDown, which
        // relies on main being set already.
        ASSERT_TRUE(main->LoadFrame(kTemplate, WS_OVERLAPPEDWINDOW));
        AfxSetMainWnd(main);
        tpl = std::make_unique<CMultiDocTemplate>(kTemplate, RUNTIME_CLASS(CSndDoc),
                                                  RUNTIME_CLASS(RangeViewFrame), RUNTIME_CLASS(CSndView));
        // No path means a new, empty document, as in MFC; the view is then made by createViews and
        // fetched with findView.
        doc = dynamic_cast<CSndDoc*>(tpl->OpenDocumentFile(nullptr));
        ASSERT_NE(doc, nullptr);
        doc->createViews(1, TRUE);
        Pump();
        view = dynamic_cast<CSndView*>(doc->findView(0));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->m_pPlot, nullptr);
        // The view does not draw during the tests (its curves are not bound to the channels set here).
        engine.m_bDisplayUpdate = 0;
        Channels(1);
    }
    // The order matters. The outputs close first and the queue is pumped while the window that
    // receives their messages still exists. Then the windows and the template go, then the engine,
    // and last the globals and the message box responder, so boxes raised during the shutdown
    // still land in the fixture.
    void TearDown() override {
        engine.m_AudioOutMME.close();
        engine.m_AudioOutFile.close();
        Pump();
        main->DestroyWindow();
        AfxSetMainWnd(nullptr);
        tpl.reset();
        Pump();
        // The engine only borrows these pointers. The analysers are declared after the engine and
        // so are destroyed before it; clearing the pointers keeps the engine from holding dead
        // objects.
        for (int c = 0; c < CSoundIn::kChannels; ++c)
            engine.m_pAnalyser[c] = nullptr;
        engine.Close();
        SetViewFileEvaluationNeighbour(nullptr);
        SetAppAudioFileReportSettings(nullptr);
        SetSoundIn(nullptr);
        SetMessageBoxResponder(m_oldBox);
        ClearDialogScripts();
    }
    // Makes channels 0 to n - 1 active, with n at most 4, the size of the analyser array.
    // Analysers that exist are kept with their data, and a later call with a smaller n leaves the
    // higher channels attached.
    void Channels(int n) {
        engine.m_nChannels = n;
        for (int c = 0; c < n; ++c) {
            if (!analysers[c])
                analysers[c] = std::make_unique<CTerzanalyzer>();
            engine.m_pAnalyser[c] = analysers[c].get();
            engine.m_ChannelSettings.get(c).active = 1;
        }
    }
    // Needs a preceding Channels call with more than c channels, because the analyser is created
    // there and not checked here.
    CSPL_Statistics& stats(int c = 0) { return analysers[c]->logger; }
    // One recorder file per span (start s, duration s) of channel c, holding signal(frame of the recording).
    std::vector<std::string> Record(int c, int rate, const std::vector<std::pair<double, double>>& spans,
                                    const std::function<float(long)>& signal = Noise, double offset = 0.0) {
        // The recorder state belongs to the channel, so a later call for the same channel replaces
        // its rate and level offset while its markers are added to those already there.
        CSPL_Statistics& s = stats(c);
        s.m_data.m_nWaveRecorderOn = 1;
        s.m_data.m_dSampleRate = rate;
        s.m_data.m_dCalibrationOffset = offset;
        std::vector<std::string> paths;
        for (const auto& span : spans) {
            // Numbering starts at 0 in every call, so a second call for the same channel writes
            // over the earlier files. Tests that change the recording clear the markers first.
            const std::string path =
                dir.file("rec_ch" + std::to_string(c) + "_" + std::to_string(paths.size()) + ".wav");
            // The signal is taken at the frame counted from the start of the recording, not of the
            // file. A span of 2 s from second 2 at 8000 Hz starts at frame 16000, so adjoining
            // files continue one signal without a step.
            const long first = std::lround(span.first * rate);
            const long frames = std::lround(span.second * rate);
            EXPECT_TRUE(WriteTestWave(
                path, rate, 1, frames, [&](int, long k) { return signal(first + k); }, -1.0, 16));
            // The marker is what ties the file to its place in time: start and duration in
            // seconds, and the path as its name.
            CTimeMarker m;
            m.m_type = TIME_MARKER_WAVE;
            m.m_start = span.first;
            m.m_duration = span.second;
            m.m_name = path.c_str();
            s.m_data.m_markers.add(m);
            paths.push_back(path);
        }
        return paths;
    }
    // Takes seconds and stores them in the units of the plot's x axis, which depend on the view
    // mode. Call it after any ModeChange, or the rectangle is scaled with the old factor.
    void Range(double start, double end) {
        CMeasureRect& r = view->GetRangeRect();
        r.m_shown = 1;
        r.m_active2 = 0;
        r.m_x1 = start * view->GetRangeUnitFactor();
        r.m_x2 = end * view->GetRangeUnitFactor();
    }
    // Until the file output has closed and its notification was handled.
    void WaitRendered() {
        // Sleeps up to 1000 times 10 ms, about 10 s, before it reports a failure. Pumping inside
        // the loop is essential: the notification that ends the rendering is handled on this
        // thread, so a plain sleep would never see the busy flag drop. It returns at once if
        // nothing was started.
        for (int i = 0; i < 1000; ++i) {
            Pump();
            if (!engine.m_AudioOutFile.m_Open.load() && !engine.m_bFileOutputBusy)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "the range was not rendered";
    }
    std::string temp(const char* name) { return JoinPath(GetTempFolder(), name).GetString(); }
    // The highest level of the spectrum CSV of the last range (after its title line).
    double PeakLevel() {
        std::istringstream csv(ReadText(temp("rectangle.csv")));
        std::string line;
        std::getline(csv, line);
        // Stays at -1e9 when the file is missing or has no data lines, which no level comparison
        // accepts. A line such as "1000;74" gives 74; a line without a semicolon is parsed from
        // its start, because npos + 1 wraps to 0.
        double best = -1e9;
        while (std::getline(csv, line))
            best = std::max(best, std::atof(line.substr(line.find(';') + 1).c_str()));
        return best;
    }
    bool enabled(UINT id) {
        // Asks the command's update handler without drawing a menu or running the command. The
        // state starts as TRUE, so a command that nobody disables counts as enabled.
        struct Probe : CCmdUI {
            void Enable(BOOL on) override { state = on; }
            BOOL state = TRUE;
        } p;
        p.m_nID = id;
        view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr);
        return p.state;
    }
    // Matches part of a text in any box since the last clear. Before expecting that a message is
    // absent or comes again, a test has to empty the list.
    bool hasBox(const std::string& text) const {
        for (const auto& b : boxes)
            if (b.find(text) != std::string::npos)
                return true;
        return false;
    }

    TempDir dir{"range"};
    // Takes its path from dir, so dir must stay declared before it; in the reverse order of
    // destruction the folder then also outlives this object.
    ScopedFolderTreeRoot root{dir.path()};
    CSoundIn engine;
    CViewFileEvaluation neighbour;
    CAudioFileReport_settings appSettings;
    CAxisRangePresets presets;
    CAnalysisBlock_settings appFFT;
    // The only owners of the analysers; the engine receives raw pointers in Channels.
    std::unique_ptr<CTerzanalyzer> analysers[4];
    // Never deleted here: TearDown ends it with DestroyWindow, the way MFC frame windows are
    // ended.
    CMDIFrameWnd* main = nullptr;
    std::unique_ptr<CMultiDocTemplate> tpl;
    CSndDoc* doc = nullptr;
    CSndView* view = nullptr;
    std::vector<std::string> boxes;
    MessageBoxResponder m_oldBox;
};

} // namespace

TEST(RangeFiles, TheCollectionFollowsTheMarkersAndEndsWhereTimeStopsAdvancing) {
    const double nan = std::nan("");
    const struct {
        const char* what;
        std::vector<std::pair<double, double>> markers;
        double start, end;
        int files;
    } cases[] = {
        {"three adjoining files", {{0, 2}, {2, 2}, {4, 2}}, 1.5, 5.0, 3},
        {"the range ends inside the first", {{0, 2}, {2, 2}}, 0.5, 1.9, 1},
        {"a gap of 0.1 s ends it", {{0, 2}, {2.1, 2}}, 1.0, 3.5, 1},
        {"a gap of 0.04 s does not", {{0, 2}, {2.04, 2}}, 1.0, 3.5, 2},
        {"no marker at the start", {{1, 2}}, 0.5, 2.0, 0},
        {"a negative start", {{0, 2}}, -1.0, 1.0, 0},
        {"a negative duration", {{0, 2}, {1.95, -5}}, 1.0, 10.0, 1},
        {"a duration that is no number", {{0, 2}, {2.0, nan}}, 1.0, 10.0, 1},
        // Every covering marker ends after the time looked up, so each step moves on by 0.05 s or more.
        {"markers that cover each other", {{0, 2}, {1.0, 1.0}, {0.5, 1.55}}, 1.0, 10.0, 2},
        {"out of order", {{4, 2}, {0, 2}, {2, 2}}, 0.0, 5.0, 3},
    };
    for (const auto& c : cases) {
        CSPL_Statistics s;
        for (size_t i = 0; i < c.markers.size(); ++i) {
            CTimeMarker m;
            m.m_type = TIME_MARKER_WAVE;
            m.m_start = c.markers[i].first;
            m.m_duration = c.markers[i].second;
            // No files of these names are written, as the count follows from the marker times
            // alone.
            m.m_name.Format("f%d.wav", static_cast<int>(i));
            s.m_data.m_markers.add(m);
        }
        CStringArray files;
        EXPECT_EQ(CollectRangeFiles(s, c.start, c.end, files, nullptr), c.files) << c.what;
    }
}

// The limits themselves still belong to the smaller block: 90000 Hz keeps 1024 and 180000 Hz keeps
// 2048. The doubling holds a block near the same duration at the common rates: 1024 / 44100, 2048
// / 96000 and 4096 / 192000 are all between 21 and 24 ms.
TEST(RangeFiles, TheFileOutputDoublesItsBlockAboveEachRateStep) {
    const struct {
        int rate, block;
    } cases[] = {{44100, 1024}, {90000, 1024}, {96000, 2048}, {180000, 2048}, {192000, 4096}, {384000, 8192}};
    for (const auto& c : cases)
        EXPECT_EQ(RangeBlockSize(c.rate), c.block) << c.rate;
}

// The count is the frames divided by the step, rounded down, with the step being size minus
// overlap. For 4096 at 0.5 the step is 2048 and 10000 / 2048 gives 4. An overlap of 1.0 is held at
// 4095 so that the step stays 1 and the division remains defined; a negative overlap counts as 0.
TEST(RangeSpectrum, TheOverlapIsClampedAndGivesTheBlockCount) {
    const struct {
        int size;
        double overlap;
        int64_t frames;
        int overlapSamples;
        int64_t blocks;
    } cases[] = {{4096, 0.5, 10000, 2048, 4},
                 {4096, 0.0, 10000, 0, 2},
                 {4096, 1.0, 10000, 4095, 10000},
                 {4096, -0.3, 10000, 0, 2},
                 {256, 0.999, 1000, 255, 1000}};
    for (const auto& c : cases) {
        const CRangeSpectrumBlocks b = RangeSpectrumBlocks(c.size, c.overlap, c.frames);
        EXPECT_EQ(b.overlapSamples, c.overlapSamples) << c.overlap;
        EXPECT_EQ(b.blocks, c.blocks) << c.overlap;
    }
}

// The range begins in the first file, spans the second and ends in the third, so both file changes
// lie inside the compared samples.
TEST_F(RangeEvaluation, ARangeOverThreeFilesRendersTheRecordedAudioWithoutSeam) {
    const auto files = Record(0, 8000, {{0, 2}, {2, 2}, {4, 2}});
    Range(1.5, 5.0);
    ASSERT_EQ(view->RunRangeEvaluation(kRangeExportWave), 1);
    WaitRendered();
    ASSERT_TRUE(std::filesystem::exists(temp("rectangle.wav"))) << ::testing::PrintToString(boxes);
    EXPECT_TRUE(hasBox("Die Daten wurden in die Datei'" + temp("rectangle.wav") + "' geschrieben"));
    const std::string reference = dir.file("reference.wav");
    // Builds the expected audio without the code under test. The second number of trim is a
    // length, not an end: 5.0 - 1.5 = 3.5 s, which is 28000 samples at 8000 Hz.
    RunCommand("sox '" + files[0] + "' '" + files[1] + "' '" + files[2] + "' '" + reference +
               "' trim 1.5 3.5");
    const std::vector<float> want = ReadWave(reference);
    const std::vector<float> got = ReadWave(temp("rectangle.wav"));
    ASSERT_EQ(want.size(), 28000u);
    // The output writes whole blocks, so the file may go on with the recording after the range.
    ASSERT_GE(got.size(), want.size());
    // Four 16-bit steps allow for rounding on the way, while neighbouring noise samples usually
    // differ by thousands of steps. A shift by one sample would fail almost at once.
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_NEAR(got[i], want[i], 4.0 / 32768) << i;
    // The range starts at 1.5 s, so output sample i is frame 12000 + i of the recording. Whatever
    // the last block adds must be real audio, not silence or leftovers from a buffer.
    for (size_t i = want.size(); i < got.size(); ++i)
        ASSERT_NEAR(got[i], Noise(static_cast<long>(12000 + i)), 4.0 / 32768) << i;
}

TEST_F(RangeEvaluation, HighRecorderRatesRenderInLargerBlocks) {
    for (int rate : {96000, 192000}) {
        // Record only adds markers. Without this the second pass would still find the 96 kHz
        // marker over the same seconds.
        stats().m_data.m_markers.clear();
        Record(0, rate, {{0, 0.5}});
        Range(0.1, 0.3);
        ASSERT_EQ(view->RunRangeEvaluation(kRangeExportWave), 1);
        WaitRendered();
        // The output is closed by now but keeps the format it was opened with. The 0.2 s range
        // must hold at least 19200 frames at 96 kHz and 38400 at 192 kHz.
        EXPECT_EQ(engine.m_AudioOutFile.m_BlockSize, RangeBlockSize(rate));
        EXPECT_EQ(engine.m_AudioOutFile.m_SampleRate, rate);
        EXPECT_GE(ReadWave(temp("rectangle.wav")).size(), static_cast<size_t>(0.2 * rate));
    }
}

TEST_F(RangeEvaluation, TheLevelExportRendersEveryChannelAtOnce) {
    Channels(4);
    // Shifting the noise by 1000 frames per channel makes the files distinguishable, so a mixed-up
    // channel shows in the first sample.
    for (int c = 0; c < 4; ++c)
        Record(c, 8000, {{0, 2}}, [c](long k) { return Noise(k + 1000 * c); });
    Range(0.5, 1.0);
    ASSERT_EQ(view->RunRangeEvaluation(kRangeLevelExport), 1);
    // There is no WaitRendered before reading: this export has to be complete when the command
    // returns. The range starts at 0.5 s, hence frame 4000 of each channel's recording.
    for (int c = 0; c < 4; ++c) {
        const std::string name = "rectangle_CH" + std::to_string(c + 1) + ".wav";
        const std::vector<float> got = ReadWave(temp(name.c_str()));
        ASSERT_GE(got.size(), 4000u) << name;
        EXPECT_NEAR(got[0], Noise(4000 + 1000 * c), 4.0 / 32768) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(temp("rectangle.wav")));
    // With a single channel the file name has no channel suffix. The count is changed directly, so
    // the other analysers remain attached and only the count decides.
    engine.m_nChannels = 1;
    ASSERT_EQ(view->RunRangeEvaluation(kRangeLevelExport), 1);
    EXPECT_TRUE(std::filesystem::exists(temp("rectangle.wav")));
}

// The return value tells apart a command without a rectangle, which gives 0, from one that was
// taken up and then refused with a message, which gives 1.
TEST_F(RangeEvaluation, RefusalsEndTheCommandWithTheirMessage) {
    // No rectangle.
    EXPECT_EQ(view->RunRangeEvaluation(kRangeExportWave), 0);
    EXPECT_TRUE(hasBox(GetLangString(1000738).GetString()));
    // No recording.
    boxes.clear();
    Range(0.5, 1.0);
    EXPECT_EQ(view->RunRangeEvaluation(kRangeExportWave), 1);
    EXPECT_TRUE(hasBox(GetLangString(1000739).GetString()));
    // A missing recorder file.
    boxes.clear();
    const auto files = Record(0, 8000, {{0, 2}, {2, 2}});
    std::filesystem::remove(files[1]);
    // Runs into the second file, whose marker still exists although the file was removed, so the
    // check must look at the disk and not only at the markers.
    Range(1.0, 3.0);
    view->RunRangeEvaluation(kRangeExportWave);
    EXPECT_TRUE(hasBox("Die .wav Datei '" + files[1] + "' konnte nicht gefunden werden"));
    EXPECT_FALSE(engine.m_AudioOutFile.m_Open.load());
    // A logging analyser: nothing at all.
    boxes.clear();
    stats().m_state = CSPL_Statistics::kStateRunning;
    Range(0.5, 1.0);
    view->RunRangeEvaluation(kRangeExportWave);
    // The state is put back before the checks so that the rest of the test and the shutdown do not
    // meet an analyser that seems to be logging.
    stats().m_state = CSPL_Statistics::kStateNew;
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(engine.m_AudioOutFile.m_Open.load());
}

// A failing filtered copy must not cost the user the evaluation: the spectrum is then made from
// rectangle.wav as rendered. 1.5 s at 8000 Hz are the 12000 samples required below.
TEST_F(RangeEvaluation, AFailedFilterPassLeavesTheRenderedFileToBeEvaluated) {
    Record(0, 8000, {{0, 2}}, [](long k) { return Sine(1000.0, 0.1, 8000)(0, k); });
    engine.m_FFTSettings.m_nFFTLength = 1024;
    // The filtered copy cannot be written: a folder stands in its place.
    std::filesystem::create_directories(temp("rectangle.wavt.wav"));
    Range(0.0, 1.5);
    ASSERT_EQ(view->RunRangeEvaluation(kRangeFFTExport), 1);
    WaitRendered();
    EXPECT_GE(ReadWave(temp("rectangle.wav")).size(), 12000u);
    EXPECT_TRUE(hasBox("Die Daten wurden in die Datei'" + temp("rectangle.csv") + "' geschrieben"));
    EXPECT_NE(ReadText(temp("rectangle.csv")).find("Frequenz [Hz];Pegel [dB]"), std::string::npos);
}

TEST_F(RangeEvaluation, ASecondPlayStopsThePlaybackAndSelectAllPlaysTheWholeFile) {
    // The second argument picks the side of the device: false looks for a playback device, true
    // for a capture device.
    engine.m_nPlaybackDevice = WaveDeviceIndex("Loopback", false);
    Record(0, 8000, {{0, 20}});
    // No rectangle is drawn in this test. Select all works from the extent of the plot, which is
    // therefore set to the 20 s of the recording.
    view->m_pPlot->m_data.m_xMax = 20.0;
    view->OnSelectAll();
    ASSERT_EQ(view->RunRangeEvaluation(kRangePlay), 1);
    EXPECT_EQ(engine.m_AudioOutMME.m_Running.load(), 1);
    // The whole 20 s (160000 frames), less the blocks queued at the start.
    EXPECT_GT(engine.m_AudioOutMME.m_RemainingFrames.load(), 100000);
    EXPECT_LE(engine.m_AudioOutMME.m_RemainingFrames.load(), 160000);
    // Normalised play needs the rectangle itself.
    view->SendMessage(WM_COMMAND, 33127, 0);
    EXPECT_TRUE(hasBox(GetLangString(1000738).GetString()));
    // Sent while the output is still running, so the play command acts as stop and must also close
    // the device.
    view->SendMessage(WM_COMMAND, 33124, 0);
    EXPECT_EQ(engine.m_AudioOutMME.m_Running.load(), 0);
    EXPECT_EQ(engine.m_AudioOutMME.m_Open.load(), 0);
}

// Plays a range across two recorder files into a loopback device and compares the captured samples
// with the tone at half its level, while the play position line is checked on the way.
TEST_F(RangeEvaluation, APlayedRangeIsCapturedBackWithItsGainAndThePlayLineFollowsIt) {
    view->m_pSettings->longTermView = 1;
    // The changed setting takes effect only through ModeChange. It comes before RenderRange and
    // the pixel conversions because the unit factor belongs to the mode.
    view->ModeChange();
    ASSERT_EQ(view->GetViewMode(), 271);
    engine.m_nPlaybackDevice = WaveDeviceIndex("Loopback", false);
    const auto tone = Sine(440.0, 0.2, 8000);
    Record(0, 8000, {{0, 2}, {2, 2}}, [&](long k) { return tone(0, k); });
    CAudioIn_MME in;
    BlockRecorder rec;
    in.m_SampleRate = 8000;
    in.m_Channels = 1;
    in.m_BlockSize = 400;
    in.m_NumBuffers = 8;
    in.m_DeviceId = WaveDeviceIndex("Loopback", true);
    rec.attach(in);
    // Capturing starts before playing, so the recording begins with silence and the first nonzero
    // sample marks the start of the range.
    ASSERT_EQ(in.open(), 0);
    ASSERT_EQ(in.start(), 0);
    view->RenderRange(1.5, 2.5, 0.5, kRangePlay, 0);
    ASSERT_EQ(engine.m_AudioOutMME.m_Running.load(), 1);
    // While it plays the line stands at the play position, which lies inside the range.
    view->UpdatePlayPositionLine();
    auto* line = dynamic_cast<CPlotLineElement*>(view->m_pSettings->annotations.FindByTag(2011));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->m_enable, 1);
    POINT lo{0, 0}, hi{0, 0};
    view->m_pPlot->ValueToPixel(&lo, 1.5 * view->GetRangeUnitFactor(), 0.0);
    // The upper bound is 0.1 s beyond the end of the range to leave room for the play position.
    // The minimum and maximum below make the check independent of the direction of the axis.
    view->m_pPlot->ValueToPixel(&hi, 2.6 * view->GetRangeUnitFactor(), 0.0);
    EXPECT_GE(line->m_x, std::min(lo.x, hi.x));
    EXPECT_LE(line->m_x, std::max(lo.x, hi.x));
    EXPECT_EQ(line->m_y, 0);
    EXPECT_EQ(line->m_point2.m_y, 50000);
    ASSERT_TRUE(rec.waitFor(40, 8000)); // 2 s: pre-roll, the range and silence after it
    // Waits up to 3 s for the output to finish and close by itself; the next update of the line
    // must then hide it.
    for (int i = 0; i < 300 && engine.m_AudioOutMME.m_Open.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    in.close();
    view->UpdatePlayPositionLine();
    EXPECT_EQ(line->m_enable, 0);
    const std::vector<int16_t> got = rec.samples16();
    const long first = FirstNonZero(got);
    ASSERT_GE(first, 0);
    ASSERT_GE(got.size(), static_cast<size_t>(first) + 8000);
    // The first sample played is the recording's sample 12000 (or, being a zero crossing, the next).
    long origin = 12000;
    // FirstNonZero skips samples that round to zero, so the expected start must skip them too. At
    // 1.5 s a 440 Hz tone has gone through exactly 660 periods, so a sine that starts at zero is
    // at zero again there.
    while (std::lround(tone(0, origin) * 0.5 * 32767) == 0)
        ++origin;
    // Compares 7000 of the 8000 samples in the range. That includes the file change at 2.0 s,
    // which is 4000 samples in.
    for (long i = 0; i < 7000; ++i)
        ASSERT_NEAR(got[first + i], tone(0, origin + i) * 0.5 * 32768, 4) << i;
}

TEST_F(RangeEvaluation, TheSpectrumOfAToneShowsItsCalibratedLevelAndThePictureIsMade) {
    // 0.1 RMS is -20 dB; with a level offset of 94 dB the tone has 74 dB.
    Record(
        0, 8192, {{0, 3}}, [](long k) { return Sine(1000.0, 0.1, 8192)(0, k); }, 94.0);
    engine.m_FFTSettings.m_nFFTLength = 4096;
    engine.m_FFTSettings.m_nWindow = 3;
    Range(0.0, 2.5);
    ASSERT_EQ(view->RunRangeEvaluation(kRangeFFTExport), 1);
    WaitRendered();
    std::istringstream csv(ReadText(temp("rectangle.csv")));
    std::string line;
    std::getline(csv, line);
    double peakF = 0, peakL = -1e9;
    while (std::getline(csv, line)) {
        const double f = std::atof(line.c_str());
        const double l = std::atof(line.substr(line.find(';') + 1).c_str());
        if (l > peakL)
            peakF = f, peakL = l;
    }
    EXPECT_NEAR(peakF, 1000.0, 2.0);
    EXPECT_NEAR(peakL, 74.0, 0.5);
    // The chart picture: a PNG of 800 x 600.
    ASSERT_EQ(view->RunRangeEvaluation(kRangeFFTChart), 1);
    WaitRendered();
    const std::string png = ReadText(temp("rectangle_FFT.png"));
    ASSERT_GE(png.size(), 24u);
    // PNG stores numbers with the highest byte first. After the 8-byte signature and the length
    // and type of the first chunk, the width is at byte 16 and the height at byte 20, so 24 bytes
    // are enough.
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(be32(16), 800);
    EXPECT_EQ(be32(20), 600);
}

TEST_F(RangeEvaluation, TheSpectrumOfTheSecondChannelTakesThatChannelsLevelOffset) {
    Channels(2);
    Record(
        0, 8192, {{0, 3}}, [](long k) { return Sine(1000.0, 0.1, 8192)(0, k); }, 94.0);
    // Channel 1: 0.1 RMS is -20 dB, with its own offset of 80 dB the tone has 60 dB.
    Record(
        1, 8192, {{0, 3}}, [](long k) { return Sine(1000.0, 0.1, 8192)(0, k); }, 80.0);
    engine.m_FFTSettings.m_nFFTLength = 4096;
    engine.m_FFTSettings.m_nWindow = 3;
    // The curve under the cursor decides which channel is evaluated. Both channels hold the same
    // tone, so taking the offset of channel 0 by mistake would show as 74 dB instead of 60.
    view->m_pPlot->m_cursorCurve = 1;
    ASSERT_EQ(view->GetRangeChannel(), 1);
    Range(0.0, 2.5);
    ASSERT_EQ(view->RunRangeEvaluation(kRangeFFTExport), 1);
    WaitRendered();
    EXPECT_NEAR(PeakLevel(), 60.0, 0.5);
}

TEST_F(RangeEvaluation, TheInteractiveSpectrumShowsTheToneInTheDataViewerOverTheChartRange) {
    Record(
        0, 8192, {{0, 3}}, [](long k) { return Sine(1000.0, 0.1, 8192)(0, k); }, 94.0);
    engine.m_FFTSettings.m_nFFTLength = 4096;
    engine.m_FFTSettings.m_nWindow = 3;
    // A-weighting is 0 at 0 Hz: that line has no energy.
    engine.m_FFTSettings.m_nWeighting = 1;
    // Preset 3 is the frequency axis and preset 4 the level axis; m_spare2 switches the axis to
    // logarithmic.
    CAxisRangePreset& frequency = presets.m_presets[3];
    frequency.m_min = 50.0;
    frequency.m_max = 5000.0;
    frequency.m_spare2 = 1;
    frequency.m_valid = 1;
    // Values are copied out here because the viewer exists only while the script runs. The checks
    // follow once the command has ended, and opened shows whether the script ran at all.
    struct {
        int opened = 0, points = 0, logX = -1, reduction = -1, progressShown = -1;
        double peakF = 0.0, peakL = -1e9, xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
        bool finite = true;
        std::string xLabel, yLabel, progressTitle;
    } shown;
    // Must be queued before the command is sent, since the viewer opens while the rendering is
    // being waited for and the script is what closes it again.
    PushDialogScript([&](CDialog& d) {
        auto* viewer = dynamic_cast<CDataViewDlg*>(&d);
        ASSERT_NE(viewer, nullptr);
        ++shown.opened;
        const CDataViewCurveSet& set = viewer->m_set;
        ASSERT_EQ(set.GetCount(), 1);
        const CDataViewCurveData& c = set.GetActiveCurve(0)->m_data;
        shown.points = c.m_count;
        for (int i = 0; i < c.m_count; ++i) {
            shown.finite = shown.finite && std::isfinite(c.m_y[i]);
            if (c.m_y[i] > shown.peakL)
                shown.peakL = c.m_y[i], shown.peakF = c.GetX(i);
        }
        shown.xMin = set.m_xMin, shown.xMax = set.m_xMax, shown.yMin = set.m_yMin, shown.yMax = set.m_yMax;
        shown.logX = set.m_logX;
        shown.reduction = set.m_reductionMode;
        shown.xLabel = set.m_xLabel.GetString();
        shown.yLabel = set.m_yLabel.GetString();
        CProgressDlg* progress = view->GetProgressDlg();
        CString title;
        progress->GetWindowText(title);
        shown.progressTitle = title.GetString();
        shown.progressShown = progress->IsWindowVisible() ? 1 : 0;
        ClickDlgButton(d, IDCANCEL);
    });
    Range(0.0, 2.5);
    view->SendMessage(WM_COMMAND, 33336, 0);
    WaitRendered();
    ASSERT_EQ(shown.opened, 1);
    // Half of the 4096 points, the usable lines of a real signal.
    EXPECT_EQ(shown.points, 2048);
    EXPECT_NEAR(shown.peakF, 1000.0, 2.0);
    // A-weighting is 0 dB at 1 kHz, so the tone keeps its -20 + 94 = 74 dB.
    EXPECT_NEAR(shown.peakL, 74.0, 0.5);
    EXPECT_TRUE(shown.finite) << "a line without energy";
    EXPECT_DOUBLE_EQ(shown.xMin, 50.0);
    EXPECT_DOUBLE_EQ(shown.xMax, 5000.0);
    EXPECT_EQ(shown.logX, 1);
    EXPECT_NEAR(shown.yMax, shown.peakL, 1e-6);
    EXPECT_TRUE(std::isfinite(shown.yMin));
    EXPECT_EQ(shown.reduction, 5);
    EXPECT_EQ(shown.xLabel, GetLangString(1000030).GetString());
    EXPECT_EQ(shown.yLabel, "dB");
    // The blocks were counted in the view's progress window, hidden before the viewer opened.
    EXPECT_EQ(shown.progressTitle, "FFT Analyse");
    EXPECT_EQ(shown.progressShown, 0);
    int lower = -1, upper = -1;
    view->GetProgressDlg()->GetBarRange(lower, upper);
    EXPECT_EQ(upper, 100) << "left on the range its other users count in";
}

// Block counts are 64-bit while a progress bar counts in int, so totals and positions above
// INT_MAX are held at INT_MAX.
TEST_F(RangeEvaluation, TheProgressWindowCountsBlocksAndIsLeftOnItsUsualRange) {
    CProgressDlg& dlg = *view->GetProgressDlg();
    dlg.SetWindowText("Scan");
    int lower = -1, upper = -1;
    {
        // The inner scope ends the object before the later checks: its destruction hides the
        // window and sets the range back to 100.
        CRangeProgress progress(*view, nullptr, 3'000'000'000LL);
        EXPECT_TRUE(dlg.IsWindowVisible());
        CString title;
        dlg.GetWindowText(title);
        EXPECT_STREQ(title, "Scan") << "no title given keeps the window's";
        dlg.GetBarRange(lower, upper);
        EXPECT_EQ(lower, 0);
        EXPECT_EQ(upper, INT_MAX) << "more blocks than a bar counts";
        progress.SetPos(7);
        EXPECT_EQ(dlg.GetBarPos(), 7);
        progress.SetPos(5'000'000'000LL);
        EXPECT_EQ(dlg.GetBarPos(), INT_MAX);
    }
    EXPECT_FALSE(dlg.IsWindowVisible());
    dlg.GetBarRange(lower, upper);
    EXPECT_EQ(upper, 100);
    // A total of 0 must leave the bar at 0 whatever position is reported.
    CRangeProgress none(*view, "FFT Analyse", 0);
    none.SetPos(3);
    EXPECT_EQ(dlg.GetBarPos(), 0) << "nothing to count";
}

TEST_F(RangeEvaluation, PeakHoldKeepsTheLargestBinAndMeanEnergyTheMean) {
    // The first second at 0.2 RMS, the second at 0.1 RMS: +6 dB over each other.
    Record(0, 8192, {{0, 2}}, [](long k) { return Sine(1000.0, k < 8192 ? 0.2 : 0.1, 8192)(0, k); });
    engine.m_FFTSettings.m_nFFTLength = 4096;
    engine.m_FFTSettings.m_nWindow = 3;
    // Averaging 1 keeps the largest value of each line and 0 takes the mean energy. Each call
    // renders the range again and overwrites the CSV that PeakLevel reads.
    auto peak = [&](int averaging) {
        engine.m_FFTSettings.m_nAveraging = averaging;
        Range(0.0, 2.0);
        view->RunRangeEvaluation(kRangeFFTExport);
        WaitRendered();
        return PeakLevel();
    };
    // Peak hold shows the louder second, 20 log10(0.2) = -14 dB. The mean of the powers 0.04 and
    // 0.01 is 0.025, which is -16 dB; averaging the decibel values would give -17 dB and fail.
    const double hold = peak(1);
    const double mean = peak(0);
    EXPECT_NEAR(hold, 20.0 * std::log10(0.2), 0.5);
    // Four blocks of 4096: two at 0.04, two at 0.01 (power).
    EXPECT_NEAR(mean, 10.0 * std::log10((0.04 + 0.01) / 2.0), 0.5);
}

// At 8192 Hz the ranges hold 12288, 24576 and 40960 samples. The first is too short for the DIN
// block of 16384, the second is enough for DIN but not for the IEC block of 32768, and the third
// is enough for both.
TEST_F(RangeEvaluation, TonalityNeedsTheStandardsBlockAndWritesItsPage) {
    Record(
        0, 8192, {{0, 6}}, [](long k) { return Sine(1000.0, 0.1, 8192)(0, k) + 0.01f * Noise(k); }, 94.0);
    Range(0.0, 1.5);
    view->RunRangeEvaluation(kRangeTonalityDINMean);
    WaitRendered();
    EXPECT_TRUE(hasBox("Block is too short. We need at least 16384 samples"));
    Range(0.0, 3.0);
    view->RunRangeEvaluation(kRangeTonalityIECMean);
    WaitRendered();
    EXPECT_TRUE(hasBox("Block is too short. We need at least 32768 samples"));
    view->RunRangeEvaluation(kRangeTonalityDINMean);
    WaitRendered();
    EXPECT_NE(ReadText(temp("Tonzuschlag.htm")).find("Tonhaltigkeitsanalyse gemäß DIN45681:2006"),
              std::string::npos);
    Range(0.0, 5.0);
    view->RunRangeEvaluation(kRangeTonalityIECTime);
    WaitRendered();
    const std::string page = ReadText(temp("Tonzuschlag.htm"));
    // Both standards write to the same page, so the DIN heading must be gone after the IEC run.
    EXPECT_EQ(page.find("DIN45681:2006"), std::string::npos);
    EXPECT_NE(page.find("FFT_tonal_time.csv"), std::string::npos);
}

// Without valid presets the chart runs from 20 Hz to 20 kHz and 0 to 140 dB with automatic levels.
// Confirming the zoom dialog unchanged stores its own proposal, and a valid level preset then
// turns the automatic levels off.
TEST_F(RangeEvaluation, ChartRangesComeFromValidPresetsAndZoomProposesItsOwn) {
    CRangeFile file;
    ApplyRangeChartPresets(&presets, file);
    EXPECT_EQ(file.fmin, 20.0);
    EXPECT_EQ(file.fmax, 20000.0);
    EXPECT_EQ(file.lmin, 0.0);
    EXPECT_EQ(file.lmax, 140.0);
    EXPECT_EQ(file.autoLevel, 1);
    // The script has to be waiting before the command is sent, because the dialog is modal and OK
    // is pressed only here.
    PushDialogScript([](CDialog& d) {
        // The page names the x range as the frequency range.
        CPropertyPage* page = ActiveSheetPage(d);
        ASSERT_NE(page, nullptr);
        CString text;
        page->GetDlgItemText(IDC_ZOOM_X_LABEL, text);
        EXPECT_STREQ(text, GetLangString(1000030));
        ClickDlgButton(d, IDOK);
    });
    view->SendMessage(WM_COMMAND, 33210, 0);
    const CAxisRangePreset& f = presets.m_presets[3];
    const CAxisRangePreset& l = presets.m_presets[4];
    EXPECT_EQ(f.m_min, 18.0);
    EXPECT_EQ(f.m_max, 21000.0);
    EXPECT_EQ(f.m_spare2, 1);
    EXPECT_EQ(f.m_valid, 1);
    EXPECT_EQ(l.m_min, 0.0);
    EXPECT_EQ(l.m_max, 140.0);
    ApplyRangeChartPresets(&presets, file);
    EXPECT_EQ(file.fmin, 18.0);
    EXPECT_EQ(file.fmax, 21000.0);
    EXPECT_EQ(file.logFrequency, 1);
    EXPECT_EQ(file.autoLevel, 0);
}

// The 44.1 kHz recording has to be converted first, as the loudness model works at 48 kHz; a wrong
// conversion would move the tone or its level and with it the loudness.
TEST_F(RangeEvaluation, TheLoudnessOfAFortyDecibelToneAtFortyFourKilohertzIsAboutOneSone) {
    // 0.01 RMS is -40 dB; with a level offset of 80 dB the tone has 40 dB.
    Record(
        0, 44100, {{0, 2}}, [](long k) { return Sine(1000.0, 0.01, 44100)(0, k); }, 80.0);
    Range(0.0, 1.9);
    view->RunRangeEvaluation(kRangeLoudness);
    WaitRendered();
    ASSERT_TRUE(std::filesystem::exists(temp("LoudnessDIN45631A1.htm")));
    std::istringstream csv(ReadText(temp("LoudnessVsTime.csv")));
    std::string line;
    std::vector<double> values;
    std::getline(csv, line);
    while (std::getline(csv, line))
        values.push_back(std::atof(line.substr(line.find(';') + 1).c_str()));
    ASSERT_GT(values.size(), 10u);
    // 40 dB at 1 kHz is 1 sone; the pressure scale 0.965 gives 0.98 sone.
    EXPECT_NEAR(values[values.size() * 3 / 4], 0.98, 0.05);
    const std::string note = ReadText(temp("caldata.txt"));
    EXPECT_NE(note.find("Calfactor:0.000020"), std::string::npos) << note;
}

TEST_F(RangeEvaluation, OnlyWholeBlocksGiveLoudnessAndTheNoteKeepsTheLastLine) {
    // 48 kHz needs no conversion: the block count is that of the file's frames.
    auto count = [&](double seconds) {
        stats().m_data.m_markers.clear();
        Record(0, 48000, {{0, 1}});
        Range(0.0, seconds);
        view->RunRangeEvaluation(kRangeLoudness);
        WaitRendered();
        std::istringstream csv(ReadText(temp("LoudnessVsTime.csv")));
        std::string line;
        size_t n = 0;
        while (std::getline(csv, line))
            ++n;
        return n;
    };
    // 16384, 20000 and 24576 frames: the 3616 frames after two blocks add nothing.
    const size_t two = count(16384.0 / 48000);
    EXPECT_EQ(count(20000.0 / 48000), two);
    EXPECT_GT(count(24576.0 / 48000), two);
    // Uses the range left by the last count. The roughness note must replace the loudness note, so
    // one line remains and the calibration factor is gone.
    view->RunRangeEvaluation(kRangeRoughness);
    WaitRendered();
    const std::string note = ReadText(temp("caldata.txt"));
    EXPECT_EQ(std::count(note.begin(), note.end(), '\n'), 1) << note;
    EXPECT_EQ(note.find("Calfactor"), std::string::npos) << note;
    EXPECT_TRUE(std::filesystem::exists(temp("Roughness.png")));
}

TEST_F(RangeEvaluation, RangesOverTenMinutesAreRefusedForLoudnessAndRoughness) {
    // The low rate keeps a recording of over ten minutes small, and its 601 s cover the whole
    // range, so the refusal comes from the length and not from missing audio.
    Record(0, 1000, {{0, 601}}, [](long) { return 0.0f; });
    Range(0.0, 600.1);
    view->RunRangeEvaluation(kRangeLoudness);
    WaitRendered();
    EXPECT_TRUE(hasBox("For timevariant loudness we can analyse max 10 minutes"));
    view->RunRangeEvaluation(kRangeRoughness);
    WaitRendered();
    EXPECT_TRUE(hasBox("For timevariant roughness we can analyse max 10 minutes"));
    EXPECT_FALSE(std::filesystem::exists(temp("LoudnessDIN45631A1.htm")));
    EXPECT_FALSE(std::filesystem::exists(temp("Roughness.png")));
}

// Exactly 1.0 s is still refused, 1.1 s is accepted. The refusal must come before anything is
// rendered, which is why the output is checked without waiting.
TEST_F(RangeEvaluation, ImpulsivenessNeedsMoreThanTheShortestPercentileSpan) {
    Record(0, 48000, {{0, 2}});
    Range(0.0, 1.0);
    view->SendMessage(WM_COMMAND, 33300, 0);
    EXPECT_TRUE(hasBox("For Impulsiveness analysis the selected audio must be longer than 1s"));
    EXPECT_FALSE(engine.m_AudioOutFile.m_Open.load());
    boxes.clear();
    Range(0.0, 1.1);
    view->SendMessage(WM_COMMAND, 33300, 0);
    WaitRendered();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(std::filesystem::exists(temp("LoudnessDIN45631A1.htm")));
}

TEST_F(RangeEvaluation, StationaryLoudnessRefusesWithoutDataAndShowsNothingForOctaveBands) {
    Range(0.0, 1.0);
    // No data exists yet either, so this also fixes the order of the checks: a running analyser is
    // reported before missing data.
    stats().m_state = CSPL_Statistics::kStateRunning;
    view->SendMessage(WM_COMMAND, 33213, 0);
    stats().m_state = CSPL_Statistics::kStateNew;
    EXPECT_TRUE(hasBox("Analyzer is running"));
    view->SendMessage(WM_COMMAND, 33213, 0);
    EXPECT_TRUE(hasBox("No data available"));
    // One block is enough to pass the data check, so the octave bands set below are the only
    // remaining reason for showing no loudness.
    stats().m_data.m_nDataBlocksCnt = 1;
    boxes.clear();
    analysers[0]->bandsPerOctave = 1;
    view->SendMessage(WM_COMMAND, 33213, 0);
    for (const auto& b : boxes)
        EXPECT_EQ(b.find("sone"), std::string::npos) << b;
}

TEST_F(RangeEvaluation, PlayFromMarkerNeedsAnEvaluationMarkerUnderTheMouse) {
    view->SendMessage(WM_COMMAND, 33125, 0);
    EXPECT_TRUE(hasBox("There is no marker selected"));
    engine.m_nPlaybackDevice = WaveDeviceIndex("Loopback", false);
    Record(0, 8000, {{0, 4}});
    const struct {
        int type;
        bool plays;
    } cases[] = {{TIME_MARKER_WAVE, false}, {TIME_MARKER_EXCLUDE, true}};
    for (const auto& c : cases) {
        boxes.clear();
        CTimeMarker m;
        m.m_type = c.type;
        m.m_start = 1.0;
        m.m_duration = 2.0;
        const int index = stats().m_data.m_markers.add(m);
        // Stands in for the mouse being over the marker: the element refers to it by the marker's
        // id in m_key, and m_mouseOver selects it.
        auto* element = new CPlotLineElement();
        element->m_key = stats().m_data.m_markers[index].m_id;
        element->m_mouseOver = 1;
        view->m_pSettings->annotations.Clear();
        view->m_pSettings->annotations.AddTail(element);
        view->SendMessage(WM_COMMAND, 33125, 0);
        EXPECT_EQ(hasBox("There is no marker selected"), !c.plays) << c.type;
        EXPECT_EQ(engine.m_AudioOutMME.m_Running.load(), c.plays ? 1 : 0) << c.type;
        // Closes the device so that the next case starts from a stopped output and the command is
        // not taken as stop.
        engine.m_AudioOutMME.close();
    }
}

TEST_F(RangeEvaluation, ShowTimeAddsTheCursorSecondsToTheRecordingStart) {
    view->m_pSettings->longTermView = 1;
    view->ModeChange();
    ASSERT_EQ(view->GetViewMode(), 271);
    stats().m_data.m_startTime = CTime(2024, 3, 5, 10, 0, 0);
    stats().m_data.m_nDataBlocksCnt = 10;
    // 3725.9 s are 1 h 2 min 5.9 s, so a start at 10:00:00 gives 11:02:05. The fraction is dropped
    // and the numbers are printed without leading zeros.
    view->m_pPlot->m_cursorX = 3725.9 * view->GetRangeUnitFactor();
    view->SendMessage(WM_COMMAND, 33135, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "2024.3.5 11:2 5s");
}

// Without the neighbour the commands are disabled, and a direct call must still return: 1 with a
// rectangle, 0 without one.
TEST_F(RangeEvaluation, TheRangeCommandsAreThereWithTheNeighbourOnly) {
    for (UINT id : {33124u, 33127u, 33125u, 33158u, 33213u, 33300u, 33275u, 33210u, 33135u, 33336u})
        EXPECT_TRUE(enabled(id)) << id;
    SetViewFileEvaluationNeighbour(nullptr);
    for (UINT id : {33124u, 33127u, 33125u, 33158u, 33213u, 33300u, 33275u, 33210u, 33135u, 33336u})
        EXPECT_FALSE(enabled(id)) << id;
    Range(1.0, 2.0);
    EXPECT_EQ(view->RunRangeEvaluation(kRangeExportWave), 1);
    view->GetRangeRect().m_shown = 0;
    EXPECT_EQ(view->RunRangeEvaluation(-1), 0);
}

TEST_F(RangeEvaluation, APlayedRangeReachesTheSoundServersNullSinkWithItsGain) {
    // The server has to run before the output opens its device and, as a local object, it lasts
    // until the output has been closed at the end of the test.
    AudioServer server;
    ASSERT_TRUE(server.running()) << server.error();
    // Looks up the ALSA device that leads to the sound server; a negative index means that it is
    // not there.
    engine.m_nPlaybackDevice = WaveDeviceIndex("pulse", false);
    ASSERT_GE(engine.m_nPlaybackDevice, 0) << "ALSA defines no \"pulse\" device";
    // 0.2 RMS played with the gain 0.5 arrives at 0.1 RMS (-20 dB).
    Record(0, 48000, {{0, 2}, {2, 2}}, [](long k) { return Sine(1000.0, 0.2, 48000)(0, k); });
    const std::string recorded = server.dir().file("recorded.wav");
    std::thread recorder([&] {
        // parecord's first data come about 2 s after its start: it runs well into the playing.
        RunCommand(
            "timeout -s INT 4.5 parecord --latency-msec=20 --device=null.monitor --rate=48000 --channels=1 "
            "--format=s16le --file-format=wav '" +
            recorded + "'");
    });
    // Gives the recorder a head start. The range plays for 3 s from here and the recorder runs for
    // 4.5 s in total, so the recording still covers playing audio despite its late first data.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    view->RenderRange(0.5, 3.5, 0.5, kRangePlay, 0);
    // Must not be an ASSERT: returning before the join would destroy a joinable thread, which
    // terminates the program.
    EXPECT_EQ(engine.m_AudioOutMME.m_Running.load(), 1);
    recorder.join();
    engine.m_AudioOutMME.close();
    // Drops the silence before the tone, skips another 0.1 s and measures 0.4 s, so neither the
    // start nor the end of the playback enters the result.
    const std::string stat = RunCommand("sox '" + recorded + "' -n silence 1 0.01 2% trim 0.1 0.4 stat");
    const size_t rms = stat.find("RMS     amplitude:");
    ASSERT_NE(rms, std::string::npos) << stat;
    // Both labels searched for are 18 characters long, so the number begins right after that
    // offset.
    EXPECT_NEAR(20.0 * std::log10(std::atof(stat.c_str() + rms + 18)), -20.0, 1.0) << stat;
    const size_t rough = stat.find("Rough   frequency:");
    ASSERT_NE(rough, std::string::npos) << stat;
    EXPECT_NEAR(std::atof(stat.c_str() + rough + 18), 1000.0, 30.0) << stat;
}

// Blocks 2 and 30 are equally loud, but only block 30 lies in the range from 20 to 40 s, so the
// search must stay within the rectangle. The length is kept when the range is moved.
TEST_F(RangeEvaluation, SetToPeakCentresTheRangeOnTheLoudestBlock) {
    logger_fixture::Build(stats(), 100, 3, 0, 0, 8000.0, 1.0, 8000);
    for (int64_t k = 0; k < 100; ++k)
        logger_fixture::SetAll(stats(), k, k == 30 || k == 2 ? 1.0 : 0.01);
    Range(20.0, 40.0);
    view->SendMessage(WM_COMMAND, 33303, 0);
    EXPECT_DOUBLE_EQ(view->GetRangeEnd() - view->GetRangeStart(), 20.0);
    EXPECT_NEAR((view->GetRangeStart() + view->GetRangeEnd()) / 2.0, 30.0, 1.0);
    // Near the beginning the start stops at 0.
    Range(0.0, 10.0);
    view->SendMessage(WM_COMMAND, 33303, 0);
    EXPECT_EQ(view->GetRangeStart(), 0.0);
    // Centring 10 s on block 2 would start near -3 s. The start is held at 0 while the end stays
    // near 2 + 5 = 7 s, so here the range becomes shorter.
    EXPECT_NEAR(view->GetRangeEnd(), 7.0, 1.0);
}

TEST_F(RangeEvaluation, NormalisedPlayScalesByTheRangesLevelAndARangeWithoutBlocksPlaysUnscaled) {
    engine.m_nPlaybackDevice = WaveDeviceIndex("Loopback", false);
    Record(0, 8000, {{0, 20}});
    Range(2.0, 6.0);
    view->SendMessage(WM_COMMAND, 33127, 0);
    EXPECT_EQ(engine.m_AudioOutMME.m_Running.load(), 1);
    // No level blocks have been logged yet, so there is nothing to normalise by and the gain stays
    // 1.
    EXPECT_EQ(engine.m_AudioOutMME.m_Gain, 1.0);
    engine.m_AudioOutMME.close();
    // LAEQ 0.1 (-20 dB) at a level offset of 0 dB: 10^(-50/20) / 0.1.
    logger_fixture::Build(stats(), 20, 3, 0, 0, 8000.0, 1.0, 8000);
    logger_fixture::SetAllBlocks(stats(), 0.1);
    // Comes after Build so that the sample rate, the level offset of 0 dB and the wave marker set
    // here are the ones in force.
    Record(0, 8000, {{0, 20}});
    view->SendMessage(WM_COMMAND, 33127, 0);
    EXPECT_EQ(engine.m_AudioOutMME.m_Running.load(), 1);
    // 10^-2.5 is 0.00316, divided by 0.1 gives a gain of about 0.0316, which is -30 dB and brings
    // -20 dB down to -50 dB.
    EXPECT_NEAR(engine.m_AudioOutMME.m_Gain, std::pow(10.0, -2.5) / 0.1, 1e-6);
}

// Shows which settings win: the FFT block comes from the engine, the picture size and clock
// display from the application, the axes from the presets and the level offset from the recording.
TEST_F(RangeEvaluation, TheSpectrogramJobAnalysesTheRenderedRangeWithTheViewsSettings) {
    const struct {
        int clockTime;
        bool levelPreset;
        int timeAxis; // the analyser's absolute time and clock display afterwards
        double low, high;
    } cases[] = {
        // Automatic levels: the 16-bit file's full scale -110 … +5 dB, raised by the 94 dB level offset.
        {0, false, 0, -16.0, 99.0},
        {1, true, 1, 20.0, 90.0},
    };
    // Two recorder files: the range crosses from the first into the second.
    Record(
        0, 8192, {{0, 2}, {2, 2}}, [](long k) { return Sine(1000.0, 0.1, 8192)(0, k); }, 94.0);
    engine.m_FFTSettings.m_nFFTLength = 1024;
    engine.m_FFTSettings.m_nWindow = 3;
    CAxisRangePreset& frequency = presets.m_presets[3];
    frequency.m_min = 50.0;
    frequency.m_max = 3000.0;
    frequency.m_spare2 = 1;
    frequency.m_valid = 1;
    // The same analyser serves both cases, so values left by the first job are still there when
    // the second begins.
    CWaveAnalyzer& a = static_cast<CViewWaveAnalyzer*>(view->GetWaveAnalyzer())->m_analyzer;
    const std::string folder = GetTempFolder().GetString();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.clockTime);
        // Differs on purpose from the engine's 1024, so that the check below can tell which of the
        // two the job used.
        appSettings.m_spectrogramSettings.m_Block.m_nFFTLength = 256;
        appSettings.m_spectrogramSettings.m_bClockTime = k.clockTime;
        appSettings.m_spectrogramSettings.m_nWidth = 320;
        appSettings.m_spectrogramSettings.m_nHeight = 200;
        // A preset is valid when its maximum lies above its minimum.
        CAxisRangePreset& level = presets.m_presets[4];
        level.m_min = 20.0;
        level.m_max = k.levelPreset ? 90.0 : 20.0;
        // Both are set to 1 before each job so that the first case, which expects 0, proves that
        // the job writes them.
        a.m_absoluteTime = 1;
        a.m_clockDisplay = 1;
        // Removes the picture of the previous case; otherwise an old file could satisfy the
        // checks.
        std::filesystem::remove(folder + "/spectrogram.png");
        boxes.clear();
        Range(0.5, 3.5);
        view->SendMessage(WM_COMMAND, 33170, 0);
        WaitRendered();
        // The analysis runs on a worker thread, so up to 30 s are allowed. The thread must have
        // ended before its results are read, and the pump afterwards handles messages still
        // waiting, among them the one behind the completion box.
        for (int i = 0; i < 3000 && a.m_state.load() != CQVXthread::STATE_FINISHED; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        a.waitForWorkerEnd();
        Pump();
        ASSERT_EQ(a.m_result.load(), 0);
        EXPECT_STREQ(a.m_filePath, temp("rectangle_spectrogram.wav").c_str()) << "its own copy of the range";
        EXPECT_EQ(a.m_totalFrames, 3 * 8192) << "the rendered range, not a recorder file";
        EXPECT_EQ(a.m_fileMode, 0);
        EXPECT_EQ(a.m_thirdOctave, 0);
        EXPECT_EQ(a.m_useAppSettings, 0);
        EXPECT_EQ(a.m_spectrogramSettings.m_Block.m_nFFTLength, 1024) << "the engine's FFT settings";
        EXPECT_EQ(a.m_spectrogramSettings.m_Block.m_nWindow, 3);
        EXPECT_EQ(a.m_spectrogramSettings.m_nWidth, 320) << "the application's spectrogram settings";
        EXPECT_EQ(a.m_absoluteTime, k.timeAxis);
        EXPECT_EQ(a.m_clockDisplay, k.timeAxis);
        EXPECT_DOUBLE_EQ(a.m_frequencyMin, 50.0);
        EXPECT_DOUBLE_EQ(a.m_frequencyMax, 3000.0);
        EXPECT_EQ(a.m_logFrequency, 1);
        EXPECT_EQ(a.m_levelOffsetOn, 1);
        EXPECT_DOUBLE_EQ(a.m_levelOffset, 94.0);
        ASSERT_EQ(a.m_spectrogramLow.size(), 1u);
        EXPECT_NEAR(a.m_spectrogramLow[0], k.low, 1e-9);
        EXPECT_NEAR(a.m_spectrogramHigh[0], k.high, 1e-9);
        // The pages go beside the rendered file, and the completion message says so.
        EXPECT_STREQ(a.m_outputFolder, folder.c_str());
        const std::string png = ReadText(folder + "/spectrogram.png");
        ASSERT_GE(png.size(), 24u);
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // Only the two low bytes of the width and of the height are read, which suffices for 320
        // and 200.
        EXPECT_EQ((static_cast<unsigned char>(png[18]) << 8) | static_cast<unsigned char>(png[19]), 320);
        EXPECT_EQ((static_cast<unsigned char>(png[22]) << 8) | static_cast<unsigned char>(png[23]), 200);
        const std::string page = ReadText(folder + "/WavReport.htm");
        EXPECT_NE(page.find("94.00dB"), std::string::npos) << "the level offset line";
        EXPECT_NE(page.find("spectrogram.png"), std::string::npos);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(folder), std::string::npos) << boxes[0];
    }
    // The next range is rendered beside the job's file, not over it.
    Range(0.0, 1.0);
    ASSERT_EQ(view->RunRangeEvaluation(kRangeFFTExport), 1);
    WaitRendered();
    // The counts are exact because 8192 and 3 * 8192 frames are whole numbers of output blocks of
    // 1024. The job's own file must still have its 3 s.
    EXPECT_EQ(ReadWave(temp("rectangle.wav")).size(), 8192u);
    EXPECT_EQ(ReadWave(a.m_filePath.GetString()).size(), 3u * 8192u);
}

TEST_F(RangeEvaluation, ABusySpectrogramJobIgnoresTheNextOne) {
    Record(0, 8192, {{0, 2}});
    CWaveAnalyzer& a = static_cast<CViewWaveAnalyzer*>(view->GetWaveAnalyzer())->m_analyzer;
    a.m_filePath = "earlier.wav";
    // Sets only the state, no thread runs. The path set above serves as a mark that the refused
    // job must leave untouched.
    a.setRunning();
    Range(0.0, 1.0);
    view->SendMessage(WM_COMMAND, 33170, 0);
    WaitRendered();
    Pump();
    EXPECT_STREQ(a.m_filePath, "earlier.wav");
    EXPECT_EQ(a.m_state.load(), CQVXthread::STATE_RUNNING) << "no second thread was started";
    EXPECT_TRUE(std::filesystem::exists(temp("rectangle.wav"))) << "left where it was rendered";
    EXPECT_TRUE(boxes.empty());
    // Since no thread will ever finish this job, the state is reset by hand so that the shutdown
    // does not meet an analyser that seems busy.
    a.m_state = CQVXthread::STATE_IDLE;
}
