// The level-time view's exports, low-frequency reports and time markers, run from a headless view on
// channel analysers with recorder files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "audio/wavread.h"
#include "common/clipboard_text.h"
#include "common/controls/entry_dialog_templates.h"
#include "common/controls/measurement_folders.h"
#include "common/decimal_comma.h"
#include "common/folder_tree.h"
#include "dialogs/level_dialog_templates.h"
#include "common/path_helpers.h"
#include "dsp/files/sweep_detector_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "file_evaluation/callback_list_ctrl.h"
#include "file_evaluation/marker_levels_dlg.h"
#include "file_evaluation/marker_time_dlg.h"
#include "file_evaluation/pair_by_time.h"
#include "file_evaluation/range_exports.h"
#include "file_evaluation/range_level_curve.h"
#include "file_evaluation/settings/app_audio_file_report_settings.h"
#include "file_evaluation/time_marker_operations.h"
#include "file_evaluation/view_file_evaluation.h"
#include "logging/spl_statistics.h"
#include "logging/terzanalyzer.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "plot/measure_rect.h"
#include "plot/plot_engine.h"
#include "plot/styles/plot_label_line_element.h"
#include "plot/windows/data_view_dlg.h"
#include "room/wizard_level_settings.h"
#include "settings/view_settings.h"
#include "tests/file_evaluation/wave_files.h"
#include "tests/logging/logger_fixture.h"
#include "tests/support/command_output.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"

namespace {

constexpr UINT kTemplate = 11;

// The document template creates its child frame from a runtime class, so even this empty frame
// needs the dynamic-creation macros.
class LevelTimeFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(LevelTimeFrame)
};
IMPLEMENT_DYNCREATE(LevelTimeFrame, CMDIChildWnd)

void Pump() {
    MSG m;
    // PeekMessage does not wait, so the loop ends as soon as the queue is empty. Messages posted
    // by a handler during the loop are still dispatched.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// Test signal that depends on the frame index alone, so a test can compute the sample it expects
// at any position without keeping the signal. The unsigned product wraps, 15 of its bits give 0 ..
// 32767, and the result lies from -0.5 to just under 0.5 in steps of 1/32768, which is the step of
// a 16-bit file. Frame 0 gives -0.5.
float Noise(long k) {
    const unsigned h = static_cast<unsigned>(k) * 2654435761u;
    return static_cast<float>(static_cast<int>((h >> 12) % 32768u) - 16384) / 32768.0f;
}

// Returns the first channel of a wave file as the program's own reader delivers it. A negative
// frame count or read result is clamped to 0 before it becomes a size, since the cast would
// otherwise turn it into a huge one. The vector is cut to the frames really read.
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

// Binary mode keeps carriage returns, which Lines() strips. A file that cannot be opened gives an
// empty text, so a missing export shows up in the caller's checks on the contents.
std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    // Splits at line feeds and drops one carriage return at the end, so both line endings compare
    // alike. Blank lines stay in the list, while a final line feed adds no extra entry:
    // "a\r\n\r\nb\r\n" gives "a", "" and "b". The comma keeps both calls inside the unbraced if,
    // which the else needs.
    for (std::string line; std::getline(s, line);)
        if (!line.empty() && line.back() == '\r')
            line.pop_back(), lines.push_back(line);
        else
            lines.push_back(line);
    return lines;
}

// Builds a marker without choosing an id. The list gives it one in add(), or takes the caller's in
// addWithId(), which is how the tests put copies of one marker into several channels. Times are
// seconds from the start of the measurement.
CTimeMarker Marker(int type, double start, double duration, const char* name = "m") {
    CTimeMarker m;
    m.m_type = type;
    m.m_start = start;
    m.m_duration = duration;
    m.m_name = name;
    return m;
}

// Runs the real view commands without a display. SetUp builds frame, document and view around an
// engine owned by the fixture. A test then fills the channels, sets a range, queues one script for
// each dialog it expects and sends the command. Message boxes are answered at once and their texts
// collected in boxes, so a test can check both what was written and what the user was told.
class LevelTimeCommands : public ::testing::Test {
protected:
    void SetUp() override {
        GetLangString(1000853);
        unsetenv("DISPLAY");
        // The globals are set before the frame and the view are created, so that code running
        // during their creation already finds this fixture's objects.
        SetSoundIn(&engine);
        SetViewFileEvaluationNeighbour(&neighbour);
        SetAppAudioFileReportSettings(&appSettings);
        neighbour.m_pAppAxisPresets = &presets;
        neighbour.m_pAppFFTSettings = &appFFT;
        // The lambda reads the member at the moment a box opens, so a test can change the answer
        // between two commands. Text and style are stored in step, one entry of each per box.
        m_oldBox = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            styles.push_back(r.style);
            return answer;
        });
        // Scripts wait in a global queue; one left over from another test would otherwise answer
        // the first dialog of this one.
        ClearDialogScripts();
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->LoadFrame(kTemplate, WS_OVERLAPPEDWINDOW));
        AfxSetMainWnd(main);
        tpl = std::make_unique<CMultiDocTemplate>(kTemplate, RUNTIME_CLASS(CSndDoc),
                                                  RUNTIME_CLASS(LevelTimeFrame), RUNTIME_CLASS(CSndView));
        doc = dynamic_cast<CSndDoc*>(tpl->OpenDocumentFile(nullptr));
        ASSERT_NE(doc, nullptr);
        doc->createViews(1, TRUE);
        Pump();
        view = dynamic_cast<CSndView*>(doc->findView(0));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->m_pPlot, nullptr);
        engine.m_bDisplayUpdate = 0;
        // Must come before any use of stats() or markers(), which dereference the analyser that is
        // created here.
        Channels(1);
        // The wizard settings are global, so the flag is remembered here and put back in TearDown
        // for the tests that follow.
        wizardBefore = GetLevelWizardSettings().m_bUseManager;
        GetLevelWizardSettings().m_bUseManager = 0;
        levelFolder = GetAppFolderTree().GetPath(FOLDER_LEVEL).GetString();
        // The commands write their results below these folders, and some tests check that a folder
        // stayed empty, which needs the folder to exist.
        std::filesystem::create_directories(levelFolder);
        std::filesystem::create_directories(GetAppFolderTree().GetPath(FOLDER_WAVES).GetString());
        std::filesystem::create_directories(GetTempFolder().GetString());
    }
    void TearDown() override {
        GetLevelWizardSettings().m_bUseManager = wizardBefore;
        // Outputs are closed and pending messages delivered while the windows and the engine still
        // exist. Then the frame goes, then the template, and the engine is closed last.
        engine.m_AudioOutMME.close();
        engine.m_AudioOutFile.close();
        Pump();
        main->DestroyWindow();
        AfxSetMainWnd(nullptr);
        tpl.reset();
        Pump();
        // The analysers belong to the fixture, and as they are declared after the engine they are
        // destroyed before it. Clearing the engine's pointers here keeps it from reaching freed
        // objects when it closes or is destroyed.
        for (int c = 0; c < CSoundIn::kChannels; ++c)
            engine.m_pAnalyser[c] = nullptr;
        engine.Close();
        SetViewFileEvaluationNeighbour(nullptr);
        SetAppAudioFileReportSettings(nullptr);
        SetSoundIn(nullptr);
        SetMessageBoxResponder(m_oldBox);
        ClearDialogScripts();
        g_bDecimalComma = 0;
    }
    // Sets the number of input channels, at most 4 because of the size of the array. Analysers
    // that exist are kept, so a test can go from one channel to two without losing what channel 0
    // has recorded.
    void Channels(int n) {
        engine.m_nChannels = n;
        for (int c = 0; c < n; ++c) {
            if (!analysers[c])
                analysers[c] = std::make_unique<CTerzanalyzer>();
            engine.m_pAnalyser[c] = analysers[c].get();
            engine.m_ChannelSettings.get(c).active = 1;
        }
    }
    CSPL_Statistics& stats(int c = 0) { return analysers[c]->logger; }
    CTimeMarkerList& markers(int c = 0) { return stats(c).m_data.m_markers; }
    // Gives a channel recorder files: for each pair of start and duration in seconds it writes a
    // 16-bit mono file and adds a wave marker whose name is the path. The returned paths are in
    // the order of the spans. Markers are added to those already there, so a test that wants a
    // fresh recording clears the list first.
    std::vector<std::string> Record(int c, int rate, const std::vector<std::pair<double, double>>& spans,
                                    const std::function<float(long)>& signal = Noise, double offset = 0.0) {
        CSPL_Statistics& s = stats(c);
        s.m_data.m_nWaveRecorderOn = 1;
        s.m_data.m_dSampleRate = rate;
        s.m_data.m_dCalibrationOffset = offset;
        std::vector<std::string> paths;
        for (const auto& span : spans) {
            const std::string path =
                dir.file("rec_ch" + std::to_string(c) + "_" + std::to_string(paths.size()) + ".wav");
            // The signal is indexed from the start of the measurement, not of the file. At 8000 Hz
            // a file starting at 2 s begins with signal(16000), so expected samples follow from
            // the time alone.
            const long first = std::lround(span.first * rate);
            const long frames = std::lround(span.second * rate);
            EXPECT_TRUE(WriteTestWave(
                path, rate, 1, frames, [&](int, long k) { return signal(first + k); }, -1.0, 16));
            s.m_data.m_markers.add(Marker(TIME_MARKER_WAVE, span.first, span.second, path.c_str()));
            paths.push_back(path);
        }
        return paths;
    }
    // Places the selection rectangle as a mouse drag would. The view keeps its x values in plot
    // units, hence the factor. Start and end are not sorted, so a drag to the left can be
    // imitated.
    void Range(double start, double end) {
        CMeasureRect& r = view->GetRangeRect();
        r.m_shown = 1;
        r.m_active2 = 0;
        r.m_x1 = start * view->GetRangeUnitFactor();
        r.m_x2 = end * view->GetRangeUnitFactor();
    }
    // SendMessage returns after the handler has finished, modal dialogs included. Scripts for
    // those dialogs must therefore be queued before this call, and files and markers can be
    // checked directly after it.
    void Command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }
    // The next measurement-folder dialog names this folder below the level folder.
    void ChooseFolder(const std::string& name) {
        // The script runs later, when the dialog opens, so the name is captured by value; a
        // reference would dangle by then.
        PushDialogScript([name](CDialog& d) {
            TypeDlgItemText(d, IDC_RESULT_NAME, name.c_str());
            ClickDlgButton(d, IDOK);
        });
    }
    void AnswerTextEntry(const char* text) {
        // Only the pointer is captured here, so the text must live until the dialog has opened.
        // The callers pass literals.
        PushDialogScript([text](CDialog& d) {
            TypeDlgItemText(d, IDC_ENTRY_TEXT, text);
            ClickDlgButton(d, IDOK);
        });
    }
    std::string temp(const char* name) { return JoinPath(GetTempFolder(), name).GetString(); }
    // Matches part of a text, for boxes where the test knows only a piece of the message or
    // expects others beside it.
    bool hasBox(const std::string& text) const {
        for (const auto& b : boxes)
            if (b.find(text) != std::string::npos)
                return true;
        return false;
    }
    // The plot shows 0 .. seconds over a plot area of 1000 pixels.
    void Visible(double from, double to) {
        // Mode 271 is the level-time display, in which the marker bars are drawn. With linear axes
        // and 0 .. 100 s on 1000 pixels, one second is ten pixels, so a marker at 10 s starts at x
        // = 100.
        view->SetViewMode(271);
        CPlotEngine& p = *view->m_pPlot;
        p.m_data.m_xLog = 0;
        p.m_data.m_yLog = 0;
        p.m_plot = RECT{0, 0, 1000, 500};
        p.m_view.m_xMin = from * view->GetRangeUnitFactor();
        p.m_view.m_xMax = to * view->GetRangeUnitFactor();
        p.m_view.m_yMin = 0.0;
        p.m_view.m_yMax = 100.0;
    }
    // Collects the bars in sight on one layer: 2000 for exclude, 2001 for gain and 2002 for
    // recorder files. Disabled elements are skipped, so an empty result means that no bar shows,
    // not that the list holds no element. The pointers belong to the view's annotation list and
    // must not be deleted.
    std::vector<CPlotLabelLineElement*> Bars(int layer) {
        std::vector<CPlotLabelLineElement*> bars;
        CPlotElementList& list = view->m_pSettings->annotations;
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetElement(i)->m_tag == layer && list.GetElement(i)->m_enable)
                bars.push_back(dynamic_cast<CPlotLabelLineElement*>(list.GetElement(i)));
        return bars;
    }
    // Commands that act on one marker take the bar under the mouse. All other flags are cleared
    // first so that just one element counts as hovered. The bar has to exist, so DrawTimeMarkers()
    // comes before this.
    void Hover(CPlotElement* element) {
        CPlotElementList& list = view->m_pSettings->annotations;
        for (int i = 0; i < list.GetCount(); ++i)
            list.GetElement(i)->m_mouseOver = 0;
        element->m_mouseOver = 1;
    }

    // The order of these two matters: the folder tree root points into the temporary folder, so it
    // is set up after the folder and released before the folder goes.
    TempDir dir{"ltcmds"};
    ScopedFolderTreeRoot root{dir.path()};
    CSoundIn engine;
    CViewFileEvaluation neighbour;
    CAudioFileReport_settings appSettings;
    CAxisRangePresets presets;
    CAnalysisBlock_settings appFFT;
    // Filled by Channels() on demand; an entry stays null until its channel has been asked for.
    std::unique_ptr<CTerzanalyzer> analysers[4];
    CMDIFrameWnd* main = nullptr;
    std::unique_ptr<CMultiDocTemplate> tpl;
    CSndDoc* doc = nullptr;
    CSndView* view = nullptr;
    std::vector<std::string> boxes;
    std::vector<UINT> styles;
    // What each message box returns from now on; tests that need Yes or No change it.
    int answer = IDOK;
    MessageBoxResponder m_oldBox;
    int wizardBefore = 0;
    std::string levelFolder;
};

} // namespace

// --- time markers

TEST_F(LevelTimeCommands, AnExcludeMarkerSharesOneIdInEveryChannelAndAGainMarkerStaysInChannelZero) {
    Channels(3);
    Range(20.0, 10.0); // dragged from right to left
    AnswerTextEntry("door");
    Command(33123);
    for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(markers(c).getCount(), 1) << c;
        EXPECT_EQ(markers(c)[0].m_type, TIME_MARKER_EXCLUDE);
        // The common id links the copies. Deleting, toggling and moving take an id and change the
        // marker in every channel that holds it.
        EXPECT_EQ(markers(c)[0].m_id, markers(0)[0].m_id) << c;
        EXPECT_DOUBLE_EQ(markers(c)[0].m_start, 10.0);
        EXPECT_DOUBLE_EQ(markers(c)[0].m_duration, 10.0);
        EXPECT_STREQ(markers(c)[0].m_name, "door");
    }
    EXPECT_EQ(engine.m_bResultsChanged, 1);

    // The gain dialog asks for name and value together, unlike the plain name entry used for
    // exclude and include markers.
    PushDialogScript([](CDialog& d) {
        CString caption;
        d.GetWindowText(caption);
        EXPECT_STREQ(caption, "Marker zur Pegelanpassung");
        TypeDlgItemText(d, IDC_RESULT_NAME, "boost");
        TypeDlgItemText(d, IDC_ENTRY_TEXT, "3.5");
        ClickDlgButton(d, IDOK);
    });
    Command(33122);
    ASSERT_EQ(markers(0).getCount(), 2);
    EXPECT_EQ(markers(0)[1].m_type, TIME_MARKER_GAIN);
    EXPECT_DOUBLE_EQ(markers(0)[1].m_gain, 3.5);
    EXPECT_STREQ(markers(0)[1].m_name, "boost");
    EXPECT_EQ(markers(1).getCount(), 1);
    EXPECT_EQ(markers(2).getCount(), 1);

    // Cancel on the gain dialog adds nothing; Cancel on the name of an include marker gives no name.
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    Command(33122);
    EXPECT_EQ(markers(0).getCount(), 2);
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    Command(33142);
    ASSERT_EQ(markers(0).getCount(), 3);
    EXPECT_EQ(markers(0)[2].m_type, TIME_MARKER_INCLUDE);
    EXPECT_STREQ(markers(0)[2].m_name, "");
    EXPECT_EQ(markers(1).getCount(), 1);
}

TEST_F(LevelTimeCommands, MarkerCommandsWithoutARectangleOrAnEmptyOneAddNothing) {
    Command(33123);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], GetLangString(1000738).GetString());
    Range(5.0, 5.0);
    Command(33142);
    EXPECT_EQ(markers().getCount(), 0);
    // The empty rectangle is refused silently: the count still stands at the one box of the first
    // command.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(PendingDialogScripts(), 0u);
}

TEST_F(LevelTimeCommands, DeletingAsksOnceWithNoAsDefaultAndFlagsEveryCopy) {
    Channels(3);
    // Channel 0 hands out the id and the other channels take it over, as the marker commands do.
    const int id = markers(0)[markers(0).add(Marker(TIME_MARKER_EXCLUDE, 1, 2, "door"))].m_id;
    for (int c = 1; c < 3; ++c)
        markers(c).addWithId(Marker(TIME_MARKER_EXCLUDE, 1, 2, "door"), id);
    answer = IDNO;
    // Returns 1 when the user declines. A deletion that was carried out and an id that is not
    // found both return 0, so the result alone does not prove that a marker was deleted.
    EXPECT_EQ(DeleteMarkerAsked(engine, id), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Are you sure you want to delete marker 'door'");
    EXPECT_EQ(styles[0] & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2));
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(markers(c)[0].m_deleted, 0);
    answer = IDYES;
    EXPECT_EQ(DeleteMarkerAsked(engine, id), 0);
    EXPECT_EQ(boxes.size(), 2u);
    // Deleting only sets a flag. The entries stay in their lists at the same index, which is why
    // they can still be read here.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(markers(c)[0].m_deleted, 1) << c;
    // An id channel 0 does not know asks nothing.
    EXPECT_EQ(DeleteMarkerAsked(engine, id + 1), 0);
    EXPECT_EQ(ToggleMarkerEnable(engine, id + 1), 0);
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(LevelTimeCommands, ASpanThatIsNotPositiveBecomesOneMicrosecond) {
    Channels(2);
    const int id = markers(0)[markers(0).add(Marker(TIME_MARKER_EXCLUDE, 1, 2))].m_id;
    markers(1).addWithId(Marker(TIME_MARKER_EXCLUDE, 1, 2), id);
    // The arguments are start and end, not start and duration. From 8 to 5 the duration would be
    // -3 s; the start is kept and the duration becomes 1e-6 s. The result counts the markers
    // changed, here one in each of the two channels.
    EXPECT_EQ(SetMarkerSpan(engine, id, 8.0, 5.0), 2);
    for (int c = 0; c < 2; ++c) {
        EXPECT_DOUBLE_EQ(markers(c)[0].m_start, 8.0);
        EXPECT_DOUBLE_EQ(markers(c)[0].m_duration, 1e-6);
    }
    SetMarkerSpan(engine, id, 3.0, 7.5);
    EXPECT_DOUBLE_EQ(markers(1)[0].m_duration, 4.5);
}

TEST_F(LevelTimeCommands, BarsAreDrawnForVisibleMarkersAndTheirNotificationsReachEveryCopy) {
    Channels(2);
    // Of the markers added here only "in" and the recorder file overlap the 0 .. 100 s on display:
    // "after" starts at 200 s, "before" ends at -30 s, and the last one is flagged as deleted.
    const int inside = markers(0)[markers(0).add(Marker(TIME_MARKER_EXCLUDE, 10, 20, "in"))].m_id;
    markers(1).addWithId(Marker(TIME_MARKER_EXCLUDE, 10, 20, "in"), inside);
    markers(0).add(Marker(TIME_MARKER_EXCLUDE, 200, 20, "after"));
    markers(0).add(Marker(TIME_MARKER_GAIN, -50, 20, "before"));
    markers(0).add(Marker(TIME_MARKER_WAVE, 0, 60, "/somewhere/rec_1.wav"));
    CTimeMarker gone = Marker(TIME_MARKER_INCLUDE, 20, 5);
    gone.m_deleted = 1;
    markers(0).add(gone);
    Visible(0.0, 100.0);
    view->DrawTimeMarkers();
    const auto exclude = Bars(2000);
    ASSERT_EQ(exclude.size(), 1u);
    EXPECT_TRUE(Bars(2001).empty());
    EXPECT_TRUE(Bars(2012).empty());
    ASSERT_EQ(Bars(2002).size(), 1u);
    // The marker's name holds the full path, but the bar shows only the file name.
    EXPECT_STREQ(Bars(2002)[0]->m_label.m_label, "rec_1.wav");
    CPlotLabelLineElement& bar = *exclude[0];
    EXPECT_EQ(bar.m_key, inside);
    EXPECT_STREQ(bar.m_label.m_label, "in");
    // The marker runs from 10 to 30 s, so at ten pixels per second the bar goes from 100 to 300.
    EXPECT_NEAR(bar.m_x, 100, 1);
    EXPECT_NEAR(bar.m_point2.m_x, 300, 1);
    // Exclude bars sit on the lower edge of the plot, recorder-file bars two pixels below the
    // upper edge, so the two kinds do not cover each other.
    EXPECT_EQ(static_cast<int>(bar.m_y), view->m_pPlot->m_plot.bottom);
    EXPECT_EQ(static_cast<int>(Bars(2002)[0]->m_y), view->m_pPlot->m_plot.top + 2);

    // Drawn again, the bar is reused.
    const int elements = view->m_pSettings->annotations.GetCount();
    view->DrawTimeMarkers();
    EXPECT_EQ(view->m_pSettings->annotations.GetCount(), elements);

    // A double click on the bar's second point toggles the marker in both channels.
    view->SendMessage(CSndView::kMsgMarkerDblClick, reinterpret_cast<WPARAM>(&bar.m_point2), 0);
    EXPECT_EQ(markers(0)[0].m_enable, 0);
    EXPECT_EQ(markers(1)[0].m_enable, 0);
    EXPECT_EQ(engine.m_bResultsChanged, 1);

    // Dragged so that its right edge lies left of its left one.
    bar.m_x = 500;
    // The pixels are turned back into seconds: 500 becomes a start of 50 s and 400 an end of 40 s.
    // As the end lies before the start, the duration is set to one microsecond.
    bar.m_point2.m_x = 400;
    EXPECT_EQ(view->SendMessage(CSndView::kMsgMarkerDragEnd, reinterpret_cast<WPARAM>(&bar), 0), 0);
    EXPECT_NEAR(markers(1)[0].m_start, 50.0, 1e-3);
    EXPECT_DOUBLE_EQ(markers(1)[0].m_duration, 1e-6);

    // Elements of other kinds are not markers.
    CPlotTextElement text;
    text.m_key = inside;
    view->SendMessage(CSndView::kMsgMarkerDblClick, reinterpret_cast<WPARAM>(&text), 0);
    // The marker was switched off above. Had the text element been taken for a bar because of its
    // key, the toggle would have switched the marker on again.
    EXPECT_EQ(markers(0)[0].m_enable, 0);

    // Outside the level-time mode, or with the list switched off, no bar shows.
    markers(0).m_enable = 0;
    view->DrawTimeMarkers();
    EXPECT_TRUE(Bars(2000).empty());
    EXPECT_TRUE(Bars(2002).empty());
}

TEST_F(LevelTimeCommands, BarsAreLaidOutAgainOnlyWhenThePlotAreaOrTheDataChanged) {
    const int id = markers(0)[markers(0).add(Marker(TIME_MARKER_EXCLUDE, 10, 20, "in"))].m_id;
    Visible(0.0, 100.0);
    view->DrawTimeMarkers();
    ASSERT_EQ(Bars(2000).size(), 1u);
    CPlotLabelLineElement* bar = Bars(2000)[0];
    // A left edge no layout gives: it stays until the bars are laid out again.
    constexpr float kUntouched = -4321.0f;
    // Plants an impossible position and draws. If it is still there afterwards, the drawing
    // skipped the layout; a layout would have replaced it.
    auto untouched = [&] {
        bar->m_x = kUntouched;
        view->DrawTimeMarkers();
        return bar->m_x == kUntouched;
    };
    EXPECT_TRUE(untouched()) << "nothing changed";

    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    // The cases build on each other, nothing is put back between them. At the end the plot shows 0
    // .. 50 s on 800 pixels and the reloaded marker starts at 30 s, which puts its bar at 30 / 50
    // * 800 = 480. A marker that was toggled off still keeps its bar.
    const Case cases[] = {
        {"zoomed", [&] { view->m_pPlot->m_view.m_xMax = 50.0 * view->GetRangeUnitFactor(); }},
        {"resized", [&] { view->m_pPlot->m_plot.right = 800; }},
        {"a notification", [&] { view->SendMessage(CSndView::kMsgMarkerDblClick, 0, 0); }},
        {"retimed elsewhere", [&] { markers(0)[0].m_start = 12.0; }},
        {"toggled elsewhere", [&] { ToggleMarkerEnable(engine, id); }},
        {"the list loaded again",
         [&] {
             // The new entry has the same id as the old one, so a change has to be noticed from
             // the contents and not from the id.
             markers(0).clear();
             markers(0).addWithId(Marker(TIME_MARKER_EXCLUDE, 30, 20, "in"), id);
         }},
    };
    double laidOut = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        bar->m_x = kUntouched;
        c.apply();
        view->DrawTimeMarkers();
        ASSERT_EQ(Bars(2000).size(), 1u);
        laidOut = bar->m_x;
        EXPECT_NE(laidOut, kUntouched);
        EXPECT_TRUE(untouched()) << "laid out once for the change";
    }
    EXPECT_NEAR(laidOut, 30.0 / 50.0 * 800.0, 1.0) << "the reloaded marker on the zoomed, narrower plot";

    // A bar deleted from the view's list comes back with the next drawing.
    bar->m_host = nullptr; // removed without asking the view
    bar->m_selected = 1;
    view->m_pSettings->annotations.DeleteSelected();
    ASSERT_TRUE(Bars(2000).empty());
    view->DrawTimeMarkers();
    // The marker itself was untouched when its bar was deleted, so drawing must notice that the
    // element is gone, although neither plot area nor data changed.
    EXPECT_EQ(Bars(2000).size(), 1u);
}

TEST_F(LevelTimeCommands, DamagedMarkersOfAListFromDiskAreSkippedOrClampedOnThePlot) {
    const double inf = std::numeric_limits<double>::infinity();
    // Not-a-number compares false with everything, so such times need a check of their own. These
    // markers are left off the plot, while the endless one has a valid start and is drawn up to
    // the right edge.
    markers(0).add(Marker(7, 10, 20, "unknown type"));
    markers(0).add(Marker(TIME_MARKER_EXCLUDE, std::nan(""), 20, "no start"));
    markers(0).add(Marker(TIME_MARKER_EXCLUDE, 10, std::nan(""), "no duration"));
    const int endless = markers(0)[markers(0).add(Marker(TIME_MARKER_GAIN, 50, inf, "endless"))].m_id;
    // A second marker under the same id: the first one found is the one the operations change.
    markers(0).addWithId(Marker(TIME_MARKER_GAIN, 60, 5, "twin"), endless);
    Visible(0.0, 100.0);
    view->DrawTimeMarkers();
    EXPECT_TRUE(Bars(2000).empty());
    const auto gain = Bars(2001);
    ASSERT_EQ(gain.size(), 2u);
    EXPECT_NEAR(gain[0]->m_x, 500, 1);
    EXPECT_EQ(static_cast<int>(gain[0]->m_point2.m_x), view->m_pPlot->m_plot.right) << "held at the edge";
    EXPECT_EQ(ToggleMarkerEnable(engine, endless), 1);
    // Index 3 is the endless marker and index 4 its twin; only the first match is switched off.
    EXPECT_EQ(markers(0)[3].m_enable, 0);
    EXPECT_EQ(markers(0)[4].m_enable, 1);
    EXPECT_EQ(ToggleMarkerEnable(engine, endless + 1000), 0) << "an id channel 0 lacks";

    // The table lists the evaluation types only; the cells of the damaged ones are texts, not numbers.
    CMarkerLevelsDlg dlg;
    dlg.m_pMarkerList = &markers(0);
    dlg.RefreshRows();
    // Four of the five markers have a type the table lists. The unknown type at index 0 gets no
    // row, so row 0 refers to index 1.
    ASSERT_EQ(dlg.m_rowMap.GetSize(), 4);
    EXPECT_EQ(dlg.m_rowMap[0], 1u);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < CMarkerLevelsDlg::kColumns; ++column)
            EXPECT_FALSE(CMarkerLevelsDlg::GetCellText(&dlg, column, row).IsEmpty()) << row << ", " << column;
    EXPECT_EQ(Lines(dlg.TableText().GetString()).size(), 5u);
}

TEST_F(LevelTimeCommands, SetTimeMovesStartAndEndByTheClockDifferences) {
    struct tm t {};
    // With tm_isdst at -1 mktime decides itself whether summer time applies, so the local hour
    // stays 10 and the dialog can be checked against it.
    t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 17, t.tm_hour = 10, t.tm_isdst = -1;
    stats().m_data.m_startTime = CTime(mktime(&t));
    markers(0).add(Marker(TIME_MARKER_GAIN, 0.0, 60.0, "run"));
    Visible(0.0, 100.0);
    view->DrawTimeMarkers();
    ASSERT_EQ(Bars(2001).size(), 1u);
    Hover(Bars(2001)[0]);
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemInt(IDC_MT_START_HOUR), 10u);
        EXPECT_EQ(d.GetDlgItemInt(IDC_MT_END_MINUTE), 1u);
        // The start moves from 10:00:00 to 10:00:30, by 30 s, and the end from 10:01:00 to
        // 10:02:00, by 60 s. The marker of 0 .. 60 s thus becomes 30 .. 120 s, a duration of 90 s.
        TypeDlgItemText(d, IDC_MT_START_SECOND, "30");
        TypeDlgItemText(d, IDC_MT_END_MINUTE, "2");
        ClickDlgButton(d, IDOK);
    });
    Command(33141);
    EXPECT_DOUBLE_EQ(markers(0)[0].m_start, 30.0);
    EXPECT_DOUBLE_EQ(markers(0)[0].m_duration, 90.0);
    EXPECT_TRUE(boxes.empty());

    // A recorder-file marker is no evaluation marker.
    markers(0).add(Marker(TIME_MARKER_WAVE, 0, 60, "x.wav"));
    Visible(0.0, 100.0);
    view->DrawTimeMarkers();
    ASSERT_EQ(Bars(2002).size(), 1u);
    Hover(Bars(2002)[0]);
    Command(33141);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "There is no marker selected");
}

TEST_F(LevelTimeCommands, RenameTakesTheHoveredExcludeOrGainMarker) {
    markers(0).add(Marker(TIME_MARKER_EXCLUDE, 1, 2, "old"));
    Visible(0.0, 100.0);
    view->DrawTimeMarkers();
    // The rename command takes the marker from the hovered bar, and the entry dialog opens with
    // its present name.
    Hover(Bars(2000)[0]);
    PushDialogScript([](CDialog& d) {
        CString text;
        d.GetDlgItemText(IDC_ENTRY_TEXT, text);
        EXPECT_STREQ(text, "old");
        TypeDlgItemText(d, IDC_ENTRY_TEXT, "new");
        ClickDlgButton(d, IDOK);
    });
    Command(33126);
    EXPECT_STREQ(markers(0)[0].m_name, "new");
}

// --- marker dialogs

TEST(MarkerTimeDlg, HoursUpTo24AndMinutesAndSecondsUpTo60AreAccepted) {
    // The limits themselves are accepted: 24 hours and 60 minutes or seconds pass, one more is
    // refused.
    const struct {
        int id;
        const char* value;
        bool accepted;
    } cases[] = {{IDC_MT_START_HOUR, "24", true},   {IDC_MT_END_HOUR, "25", false},
                 {IDC_MT_START_MINUTE, "60", true}, {IDC_MT_END_MINUTE, "61", false},
                 {IDC_MT_END_SECOND, "60", true},   {IDC_MT_START_SECOND, "61", false}};
    int refusals = 0;
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest&) {
        ++refusals;
        return IDOK;
    });
    for (const auto& c : cases) {
        // A new dialog for each case keeps the other fields at their defaults, so a refusal can
        // only come from the field under test.
        CMarkerTimeDlg dlg;
        refusals = 0;
        PushDialogScript([&](CDialog& d) {
            TypeDlgItemText(d, c.id, c.value);
            ClickDlgButton(d, IDOK);
        });
        // A refused value keeps the dialog open; the script's end then cancels it.
        EXPECT_EQ(dlg.DoModal(), c.accepted ? IDOK : IDCANCEL) << c.id << " " << c.value;
        EXPECT_EQ(refusals, c.accepted ? 0 : 1) << c.value;
    }
    SetMessageBoxResponder(old);
}

// Tests the table's contents without opening the dialog: the cells come from a static callback
// that gets the dialog as its context, so rows and texts can be read from an object that has no
// window.
class MarkerTable : public ::testing::Test {
protected:
    void TearDown() override { g_bDecimalComma = 0; }
    CString Cell(int column, int row) { return CMarkerLevelsDlg::GetCellText(&dlg, column, row); }
    // Declared before the dialog, which keeps a pointer to it and so has to be destroyed first.
    CTimeMarkerList list;
    CMarkerLevelsDlg dlg;
};

TEST_F(MarkerTable, OnlyEvaluationMarkersThatAreNotDeletedGetRows) {
    dlg.m_pMarkerList = &list;
    list.add(Marker(TIME_MARKER_WAVE, 0, 10));
    CTimeMarker deleted = Marker(TIME_MARKER_EXCLUDE, 0, 10);
    deleted.m_deleted = 1;
    list.add(deleted);
    dlg.RefreshRows();
    EXPECT_EQ(dlg.m_rowMap.GetSize(), 0);
    // No row 0 exists yet, and a cell without a marker behind it reads "--".
    EXPECT_STREQ(Cell(0, 0), "--");
    const std::vector<std::string> lines = Lines(dlg.TableText().GetString());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(std::string(GetLangString(1000338).GetString()) + "\t", 0), 0u);
    // Every header cell is followed by a tab, the last one too, so there are as many tabs as
    // columns.
    EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), '\t'), CMarkerLevelsDlg::kColumns);

    list.add(Marker(TIME_MARKER_INCLUDE, 0, 10));
    dlg.RefreshRows();
    ASSERT_EQ(dlg.m_rowMap.GetSize(), 1);
    // The row map holds list indices: the only row points to index 2, past the recorder file and
    // the deleted marker.
    EXPECT_EQ(dlg.m_rowMap[0], 2u);
}

TEST_F(MarkerTable, CellsShowGainLevelsAndTheirAbsence) {
    CTimeMarker gain = Marker(TIME_MARKER_GAIN, 0, 10, "g");
    gain.m_gain = 3.26;
    list.add(gain);
    list.add(Marker(TIME_MARKER_EXCLUDE, 0, 10, "x"));
    list[0].m_summary.LAEQ = 1.0; // after the adds: a copy does not take the levels
    EXPECT_STREQ(Cell(0, 0), "L(0)C(0)") << "no list yet";
    dlg.m_pMarkerList = &list;
    dlg.RefreshRows();
    // Gain is shown with one decimal, so 3.26 becomes 3.3. An exclude marker has no gain and shows
    // "--". Column 4 holds LAEQ, stored linear, and 20 log10(1.0) gives 0.0.
    EXPECT_STREQ(Cell(2, 0), "3.3");
    EXPECT_STREQ(Cell(2, 1), "--");
    EXPECT_STREQ(Cell(4, 0), "0.0");
    EXPECT_STREQ(Cell(5, 0), "--") << "a summary value of -1 is not set";
    EXPECT_STREQ(Cell(3, 0), GetLangString(1000729));
    EXPECT_STREQ(Cell(12, 0), "--");
    // Row -1 asks for the column titles. Any row below that or past the last marker, and any
    // column past the last one, gives "--".
    EXPECT_STREQ(Cell(0, -2), "--");
    EXPECT_STREQ(Cell(0, 7), "--");
    CString title;
    title.Format("%s [dB]", GetLangString(1000728).GetString());
    EXPECT_STREQ(Cell(2, -1), title);
    g_bDecimalComma = 1;
    EXPECT_STREQ(Cell(2, 0), "3,3");
}

TEST_F(MarkerTable, CopiedCellsAreCutAt254BytesOutsideUtf8Sequences) {
    CTimeMarker m = Marker(TIME_MARKER_EXCLUDE, 0, 10);
    m.m_name = std::string(300, 'a').c_str();
    list.add(m);
    dlg.m_pMarkerList = &list;
    dlg.RefreshRows();
    const std::vector<std::string> lines = Lines(dlg.TableText().GetString());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, lines[1].find('\t')), std::string(254, 'a'));
    // "ä" is two bytes; one starting at byte 253 does not fit and goes whole.
    const std::string umlauts = std::string(253, 'b') + "\xC3\xA4" + "cc";
    EXPECT_EQ(std::string(CutCellText(umlauts.c_str(), 254).GetString()), std::string(253, 'b'));
    EXPECT_EQ(std::string(CutCellText("short", 254).GetString()), "short");
}

TEST(CallbackListCtrl, ColumnsShareTheWidthAboveTheirMinimums) {
    // The width is shared evenly by 12 columns but has a lower limit of 70 for the first and 60
    // for the others. 600 / 12 = 50 falls below both limits, 1200 / 12 = 100 lies above them.
    const struct {
        int width, column, expected;
    } cases[] = {{600, 0, 70}, {600, 1, 60}, {600, 11, 60}, {1200, 0, 100}, {1200, 5, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(CCallbackListCtrl::ColumnWidth(c.width, 12, c.column), c.expected) << c.width;
    CCallbackListSource source;
    // The full text "L(3)C(0)" has eight characters. One of the eight bytes is needed for the
    // terminator, so the last character is lost.
    char buffer[8];
    source.GetDisplayText(3, 0, LVIF_TEXT, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "L(3)C(0"); // cut to the buffer
    source.GetDisplayText(3, 1, LVIF_TEXT, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "") << "beyond the column count";
    buffer[0] = 'z';
    source.GetDisplayText(3, 0, 0, buffer, sizeof buffer);
    EXPECT_EQ(buffer[0], 'z') << "only text requests are served";
}

TEST_F(LevelTimeCommands, TheOverviewListsMarkersAndItsSpectrumPageHoldsTheBands) {
    Command(33143);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "No markers defined");
    // The name looks like a tag so that the page shows whether it is escaped.
    CTimeMarker m = Marker(TIME_MARKER_EXCLUDE, 0, 1, "<b>");
    markers(0).add(m);
    PushDialogScript([&](CDialog& d) {
        auto& dlg = dynamic_cast<CMarkerLevelsDlg&>(d);
        ASSERT_TRUE(dlg.m_pList && dlg.m_pList->GetSafeHwnd());
        EXPECT_EQ(dlg.m_pList->GetItemCount(), 1);
        // Each of the twelve columns gets its share of the list width, but the first no less than
        // 70 pixels.
        EXPECT_EQ(dlg.m_pList->GetColumnWidth(0), std::max(70, dlg.m_pList->m_nWidth / 12));
        ClickDlgButton(d, IDC_ML_SPECTRUM); // nothing selected: nothing happens
        EXPECT_FALSE(std::filesystem::exists(temp("RTAmarker.htm")));
        dlg.m_pList->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        ClickDlgButton(d, IDC_ML_SPECTRUM);
        ClickDlgButton(d, IDC_ML_COPY);
        ClickDlgButton(d, IDOK);
    });
    Command(33143);
    const std::string page = ReadText(temp("RTAmarker.htm"));
    EXPECT_NE(page.find("Marker &lt;b&gt;"), std::string::npos) << page;
    EXPECT_NE(page.find("Frequenz [Hz"), std::string::npos);
    EXPECT_NE(page.find("Pegel [dB]"), std::string::npos);
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n') > 0, true);
    // Counts table rows by their opening tags; the search goes on one character after each hit, so
    // it moves forward and ends.
    const auto rows = [](const std::string& p) {
        size_t n = 0;
        for (size_t at = p.find("<TR>"); at != std::string::npos; at = p.find("<TR>", at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(rows(page), 1u) << "evaluated without bands: the header row only";
    // The copy button put the title line and the line of the one marker on the clipboard.
    EXPECT_EQ(Lines(GetClipboardText().GetString()).size(), 2u);
    EXPECT_EQ(engine.m_bResultsChanged, 1);
}

// --- exports

TEST_F(LevelTimeCommands, TheFloatExportWritesCalibratedSamplesPerChannel) {
    // The offset of 94 dB scales the exported samples by 10^(94/20), about 50119, far beyond full
    // scale. This is why the export has to be floating point.
    Record(0, 8000, {{0, 2}}, Noise, 94.0);
    Range(0.5, 1.0);
    Command(33279);
    const std::string one = temp("rectangle32bitFloat.wav");
    ASSERT_TRUE(std::filesystem::exists(one)) << ::testing::PrintToString(boxes);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(RunCommand("soxi -b '" + one + "'"), "32\n");
    EXPECT_NE(RunCommand("soxi -e '" + one + "'").find("Floating Point"), std::string::npos);
    // sox clips floating-point samples beyond full scale when it reads them, so the values are read with
    // the program's own reader.
    const std::vector<float> got = ReadWave(one);
    ASSERT_GE(got.size(), 4000u);
    const double factor = std::pow(10.0, 94.0 / 20.0);
    // The range starts at 0.5 s, which at 8000 Hz is frame 4000, so exported sample i must be
    // Noise(4000 + i) times the factor. The tolerance is four steps of the 16-bit recording,
    // scaled alike; every 97th sample is enough to notice a shift.
    for (size_t i = 0; i < 4000; i += 97)
        ASSERT_NEAR(got[i], Noise(static_cast<long>(4000 + i)) * factor, 4.0 / 32768 * factor) << i;

    Channels(2);
    Record(1, 8000, {{0, 2}});
    // With two channels the file names get a channel suffix. The old file is removed first, since
    // otherwise its presence would say nothing about the second export.
    std::filesystem::remove(one);
    Command(33279);
    EXPECT_FALSE(std::filesystem::exists(one));
    EXPECT_TRUE(std::filesystem::exists(temp("rectangle32bitFloat_CH1.wav")));
    const std::vector<float> second = ReadWave(temp("rectangle32bitFloat_CH2.wav"));
    ASSERT_GE(second.size(), 4000u);
    // Channel 2 was recorded without an offset, so its samples come back unscaled.
    EXPECT_NEAR(second[0], Noise(4000), 4.0 / 32768);
}

TEST_F(LevelTimeCommands, AMissingRecorderFileIsNamedAndTheOtherChannelsAreExported) {
    Channels(2);
    const auto files = Record(0, 8000, {{0, 2}});
    Record(1, 8000, {{0, 2}});
    std::filesystem::remove(files[0]);
    Range(0.5, 1.0);
    Command(33279);
    // The box names the file that could not be found. Channel 1 then gets no export, but the loop
    // over the channels goes on to channel 2.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Die .wav Datei '" + files[0] + "' konnte nicht gefunden werden");
    EXPECT_FALSE(std::filesystem::exists(temp("rectangle32bitFloat_CH1.wav")));
    EXPECT_TRUE(std::filesystem::exists(temp("rectangle32bitFloat_CH2.wav")));
}

TEST_F(LevelTimeCommands, TheSpectraTableUsesTheFFTInForceAndMarksChannelsWithoutAudio) {
    Channels(2);
    Record(0, 8000, {{0, 2}});
    // An old export of channel 2 must not pass for this range.
    ASSERT_TRUE(WriteTestWave(
        temp("rectangle32bitFloat_CH2.wav"), 8000, 1, 8000, [](int, long k) { return Noise(k); }, -1.0, 16));
    Range(0.25, 1.75);
    // Half the FFT length gives the number of rows: 256 leads to 128 lines of spectrum below the
    // title line.
    engine.m_FFTSettings.m_nFFTLength = 256;
    Command(33301);
    const std::string path = temp("rectangle_MCHN.csv");
    ASSERT_TRUE(std::filesystem::exists(path)) << ::testing::PrintToString(boxes);
    EXPECT_TRUE(hasBox("Die Daten wurden in die Datei'" + path + "' geschrieben"));
    // Channel 2 has no recording, so the file left under its export name had to be removed and not
    // read as its spectrum.
    EXPECT_FALSE(std::filesystem::exists(temp("rectangle32bitFloat_CH2.wav")));
    const std::vector<std::string> lines = Lines(ReadText(path));
    ASSERT_EQ(lines.size(), 1u + 128u);
    EXPECT_EQ(lines[0], "Frequenz [Hz];Pegel  CH1 [dB];Pegel  CH2 [dB]");
    for (size_t i = 1; i < lines.size(); ++i) {
        // The last field belongs to channel 2 and reads "--" in each row. Two semicolons per line
        // show that a channel without audio still keeps its column.
        ASSERT_EQ(lines[i].substr(lines[i].rfind(';')), ";--") << lines[i];
        ASSERT_EQ(std::count(lines[i].begin(), lines[i].end(), ';'), 2) << lines[i];
    }
    EXPECT_NE(lines[2].substr(lines[2].find(';') + 1, 2), "--") << "channel 1 has its levels";

    // Only channel 2 recorded: the rows still come, channel 1 reads "--".
    stats(0).m_data.m_markers.clear();
    // The marker list is cleared along with the flag, so channel 1 has neither the setting nor
    // files to read.
    stats(0).m_data.m_nWaveRecorderOn = 0;
    Record(1, 8000, {{0, 2}});
    Command(33301);
    const std::vector<std::string> swapped = Lines(ReadText(path));
    ASSERT_EQ(swapped.size(), 1u + 128u);
    // The field between the two semicolons is channel 1. The frequencies must come from the
    // channel that does have audio, or there would be no rows.
    EXPECT_NE(swapped[5].find(";--;"), std::string::npos) << swapped[5];
}

TEST_F(LevelTimeCommands, ARangeBecomesAMeasurementOfItsOwnWithItsRecorderFile) {
    // Thirty blocks of one second, so block numbers and seconds agree in the checks below.
    logger_fixture::Build(stats(), 30, 3, 0, 3, 8000.0, 1.0, 8000);
    logger_fixture::SetAllBlocks(stats(), 0.1);
    Record(0, 8000, {{0, 30}}, Noise, 3.0);
    stats().m_data.m_nChannel = 0;
    struct tm t {};
    t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 17, t.tm_hour = 10, t.tm_isdst = -1;
    stats().m_data.m_startTime = CTime(mktime(&t));
    // The range is cut to whole blocks: from 2.0 to 12.5 s the half block at the end is dropped,
    // which leaves 10 blocks and a stop time 12 s after the start.
    Range(2.0, 12.5);
    ChooseFolder("cut");
    Command(33216);
    const std::string saved = levelFolder + "/cut/measurements.spl";
    ASSERT_TRUE(std::filesystem::exists(saved)) << ::testing::PrintToString(boxes);
    CSPL_Statistics back;
    ASSERT_EQ(back.LoadFromIni_SPL(saved.c_str(), "", 0, -1, 1), 0);
    EXPECT_EQ(back.m_data.m_nDataBlocksCnt.load(), 10);
    EXPECT_EQ(back.m_data.m_startTime, stats().m_data.m_startTime + CTimeSpan(2));
    EXPECT_EQ(back.m_data.m_stopTime, stats().m_data.m_startTime + CTimeSpan(12));
    // The name of the new recorder file carries the start time of the cut, two seconds after the
    // start of the measurement. The saved measurement has to refer to this file and not to the one
    // it was cut from.
    const std::string recorder =
        std::string(GetAppFolderTree().GetPath(FOLDER_WAVES).GetString()) + "/Recorder_ch0_30dBE_" +
        std::string((stats().m_data.m_startTime + CTimeSpan(2)).Format("%Y_%m_%d_%H_%M_%S").GetString()) +
        ".wav";
    EXPECT_EQ(back.m_data.m_nWaveRecorderOn, 1);
    EXPECT_EQ(std::string(back.m_data.m_strWaveRecorderFile.GetString()), recorder);
    EXPECT_TRUE(std::filesystem::exists(recorder));
    // The range's samples do not stay behind in the temporary folder once they are filed.
    EXPECT_FALSE(std::filesystem::exists(temp("rectangle.wav")));
}

TEST_F(LevelTimeCommands, AHigherChannelGoesToItsSubFolderAndSeveralInputsFileNoRecorderFile) {
    Channels(3);
    for (int c = 0; c < 3; ++c) {
        logger_fixture::Build(stats(c), 30, 3, 0, 3, 8000.0, 1.0, 8000);
        logger_fixture::SetAllBlocks(stats(c), 0.1);
        Record(c, 8000, {{0, 30}});
    }
    // The command works on the channel whose curve the cursor is on; index 2 is the third channel,
    // and its folder is numbered from one as CH3.
    view->m_pPlot->m_cursorCurve = 2;
    ASSERT_EQ(view->GetRangeChannel(), 2);
    Range(0.0, 10.5);
    ChooseFolder("three");
    Command(33216);
    const std::string saved = levelFolder + "/three/CH3/measurements.spl";
    ASSERT_TRUE(std::filesystem::exists(saved));
    CSPL_Statistics back;
    ASSERT_EQ(back.LoadFromIni_SPL(saved.c_str(), "", 0, -1, 1), 0);
    EXPECT_EQ(back.m_data.m_nDataBlocksCnt.load(), 10);
    // With several inputs the saved measurement must not claim a recorder file, because none is
    // filed in the waves folder.
    EXPECT_EQ(back.m_data.m_nWaveRecorderOn, 0);
    EXPECT_TRUE(std::filesystem::is_empty(GetAppFolderTree().GetPath(FOLDER_WAVES).GetString()));

    // A cancelled folder choice writes nothing.
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    std::filesystem::remove_all(levelFolder + "/three");
    Command(33216);
    EXPECT_FALSE(std::filesystem::exists(levelFolder + "/three"));
}

TEST_F(LevelTimeCommands, TheLevelRecordsSubFolderFollowsTheChannelPartOnlyWhenItsFlagIsSet) {
    Channels(3);
    for (int c = 0; c < 3; ++c) {
        logger_fixture::Build(stats(c), 30, 3, 0, 3, 8000.0, 1.0, 8000);
        logger_fixture::SetAllBlocks(stats(c), 0.1);
    }
    CWizardLevel_settings& wizard = GetLevelWizardSettings();
    // The settings are global, so the two fields changed below are put back from this copy at the
    // end.
    const CWizardLevel_settings before = wizard;
    struct Case {
        int channel;
        int useSubFolder;
        const char* subFolder;
        const char* expected; // below the level folder
    };
    // The order of the path is fixed: chosen folder, channel folder, sub-folder. Channel 0 gets no
    // channel folder, and the sub-folder is left out when its flag is 0 or its name is empty.
    const Case cases[] = {
        {0, 1, "Serie A", "/sub/Serie A/measurements.spl"},
        {2, 1, "Serie A", "/sub/CH3/Serie A/measurements.spl"},
        {0, 0, "Serie A", "/sub/measurements.spl"},
        {1, 1, "", "/sub/CH2/measurements.spl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // All cases choose the same folder, so a result of an earlier case must be gone before the
        // next one is checked.
        std::filesystem::remove_all(levelFolder + "/sub");
        wizard.m_bUseSubFolder = c.useSubFolder;
        wizard.m_strSubFolder = c.subFolder;
        view->m_pPlot->m_cursorCurve = c.channel;
        Range(0.0, 5.0);
        ChooseFolder("sub");
        Command(33216);
        const std::string saved = levelFolder + c.expected;
        ASSERT_TRUE(std::filesystem::exists(saved));
        CSPL_Statistics back;
        ASSERT_EQ(back.LoadFromIni_SPL(saved.c_str(), "", 0, -1, 1), 0);
        EXPECT_EQ(back.m_data.m_nDataBlocksCnt.load(), 5);
    }
    wizard.m_bUseSubFolder = before.m_bUseSubFolder;
    wizard.m_strSubFolder = before.m_strSubFolder;
}

// --- low-frequency reports

TEST_F(LevelTimeCommands, TheLowFrequencyReportOfAChannelLiesInItsFolderOfTheChosenMeasurement) {
    Channels(2);
    for (int c = 0; c < 2; ++c) {
        logger_fixture::Build(stats(c), 20, 3, 31, 3, 48000.0, 1.0, 48000);
        logger_fixture::SetAllBlocks(stats(c), 0.01);
    }
    // The reports are added to a measurement that exists, so its folder has to be there before the
    // dialog names it.
    std::filesystem::create_directories(levelFolder + "/site");
    ChooseFolder("site");
    Command(33331); // no rectangle: the whole measurement
    EXPECT_TRUE(std::filesystem::exists(levelFolder + "/site/DIN45680_2020/DIN45680_2020_index.html"))
        << ::testing::PrintToString(boxes);
    // Moving the cursor to the second curve makes channel 1 the subject; its report goes one level
    // deeper, into CH2 below the folder of the report.
    view->m_pPlot->m_cursorCurve = 1;
    Range(2.0, 8.0);
    ChooseFolder("site");
    Command(33334);
    EXPECT_TRUE(std::filesystem::exists(levelFolder + "/site/DIN45680_1997/CH2/DIN45680_1997_index.html"));
    // A measurement that does not exist is refused before any folder is made.
    ChooseFolder("nowhere");
    Command(33331);
    EXPECT_FALSE(std::filesystem::exists(levelFolder + "/nowhere"));
}

// --- analysis versus speed

TEST(PairByTime, PairsLaterPointsByTheReferenceValueInItsOrder) {
    const float t[] = {0.1f, 0.2f, 0.3f, 0.5f, 0.7f};
    const float f[] = {90.0f, 95.0f, 200.0f, 100.0f, 150.0f}; // a run-up and a run-down
    CFloatMatrix reference;
    reference.SetFromFloats(t, f, 5);
    const float ot[] = {0.0f, 1.0f};
    const float ov[] = {0.0f, 10.0f}; // other(t) = 10 t
    CFloatMatrix other;
    other.SetFromFloats(ot, ov, 2);
    CFloatMatrix out;
    // Points up to 0.2 s are dropped, the one at 0.2 itself included. The times 0.3, 0.5 and 0.7
    // remain with reference values 200, 100 and 150. Sorted by value the times are 0.5, 0.7 and
    // 0.3, and interpolating 10 t at them gives 5, 7 and 3.
    PairByTime(reference, other, out, 0.2);
    ASSERT_EQ(out.GetColumns(), 3);
    const float wantX[] = {100.0f, 150.0f, 200.0f};
    const float wantY[] = {5.0f, 7.0f, 3.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(out.GetX(i), wantX[i]) << i;
        EXPECT_NEAR(out.Get(i, 0), wantY[i], 1e-5) << i;
    }
}

TEST_F(LevelTimeCommands, SpeedAnalysisNeedsTwoChannelsAndTheWaveTrackARectangle) {
    Record(0, 8000, {{0, 2}});
    Range(0.0, 1.0);
    Command(33281);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "We need a dual channel measurement.\nOne channel with loudness the other with the RPM data");
    // The channel count is checked before anything is computed, so no file has been written.
    EXPECT_TRUE(std::filesystem::is_empty(GetTempFolder().GetString()));
    // The second command works with one channel but still needs a rectangle, so hiding it leads to
    // the other message.
    view->GetRangeRect().m_shown = 0;
    Command(33277);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], GetLangString(1000738).GetString());
}

TEST_F(LevelTimeCommands, TheWaveTrackFollowsTheChosenFileAndNamesAnEmptyOne) {
    const std::string tone = dir.file("tone.wav");
    ASSERT_TRUE(WriteTestWave(
        tone, 48000, 1, 2 * 48000,
        [](int, long k) { return static_cast<float>(0.5 * std::sin(2.0 * M_PI * 200.0 * k / 48000.0)); }, -1.0,
        16));
    const std::string shortFile = dir.file("short.wav");
    ASSERT_TRUE(WriteTestWave(shortFile, 48000, 1, 4000, [](int, long) { return 0.1f; }, -1.0, 16));
    std::string chosen;
    // The lambda refers to the variable, so the test picks the next file by assigning it; an empty
    // string stands for Cancel.
    const FileDialogResponder old = SetFileDialogResponder([&](const FileDialogRequest&) {
        FileDialogAnswer a;
        a.ok = !chosen.empty();
        a.path = chosen.c_str();
        return a;
    });
    Range(0.0, 1.0);
    Command(33277); // the file choice cancelled
    EXPECT_FALSE(std::filesystem::exists(temp("RPMVsTime.csv")));
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);

    chosen = tone;
    Command(33277);
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    EXPECT_TRUE(std::filesystem::exists(temp("RPMVsTime.png")));
    const std::vector<std::string> track = Lines(ReadText(temp("RPMVsTime.csv")));
    // One line per full block of 8192 samples: 96000 / 8192 = 11.7 gives 11. The chosen file is
    // tracked over its whole 2 s, although the rectangle covers only the first second.
    EXPECT_EQ(track.size(), static_cast<size_t>(2 * 48000 / 8192));
    for (const std::string& line : track) {
        double t = 0, f = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf;%lf", &t, &f), 2) << line;
        EXPECT_NEAR(f, 200.0, 2.0) << line;
    }

    // Shorter than one block: no point.
    std::filesystem::remove(temp("RPMVsTime.csv"));
    chosen = shortFile;
    Command(33277);
    EXPECT_EQ(boxes, std::vector<std::string>{"No data has been processed"});
    EXPECT_FALSE(std::filesystem::exists(temp("RPMVsTime.csv")));
    // The responder is global and refers to local variables of this test, so it must be replaced
    // before they go out of scope.
    SetFileDialogResponder(old);
}

TEST_F(LevelTimeCommands, TheConfigDialogEditsACopyOfTheSettings) {
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_SWEEP_START, "80");
        ClickDlgButton(d, IDCANCEL);
    });
    Command(33278);
    // After Cancel the start frequency still has its default of 50, although 80 had been typed.
    // Only OK copies the edited values back.
    EXPECT_DOUBLE_EQ(neighbour.m_sweepSettings.m_dStartFrequency, 50.0);
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_SWEEP_START, "80");
        ClickDlgButton(d, IDOK);
    });
    Command(33278);
    EXPECT_DOUBLE_EQ(neighbour.m_sweepSettings.m_dStartFrequency, 80.0);
}

TEST_F(LevelTimeCommands, LoudnessAndLevelArePairedWithTheTrackedExcitationFrequency) {
    Channels(2);
    // Channel 1: a sine sweeping 50 -> 300 Hz in 60 s; channel 0: noise.
    const std::string sweep = dir.file("sweep.wav");
    RunCommand("sox -n -r 48000 -b 16 -c 1 '" + sweep + "' synth 60 sine 50:300 vol 0.5");
    ASSERT_TRUE(std::filesystem::exists(sweep));
    // This file was made outside Record(), so the settings that Record() makes are repeated here
    // by hand.
    stats(1).m_data.m_nWaveRecorderOn = 1;
    stats(1).m_data.m_dSampleRate = 48000;
    stats(1).m_data.m_markers.add(Marker(TIME_MARKER_WAVE, 0, 60, sweep.c_str()));
    logger_fixture::Build(stats(0), 10, 3, 0, 3, 8000.0, 1.0, 8000);
    logger_fixture::SetAllBlocks(stats(0), 0.1);
    Record(0, 8000, {{0, 10}}, Noise, 94.0);
    // Four seconds hold 4 * 48000 / 8192, about 23 blocks, so the check for at least 20 track
    // points leaves a little room.
    Range(0.0, 4.0);
    Command(33281);
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    const std::vector<std::string> track = Lines(ReadText(temp("RPMVsTime.csv")));
    ASSERT_GE(track.size(), 20u) << ::testing::PrintToString(boxes);
    const double hop = 8192.0 / 48000.0;
    for (const std::string& line : track) {
        double t = 0, f = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf;%lf", &t, &f), 2) << line;
        // The time of a line is the start of its block, but the frequency found is the mean over
        // the block, so the expected value is taken half a block later. The sweep rises by 250 Hz
        // in 60 s, which makes the first block 50 + 250 * 0.085 / 60, about 50.36 Hz.
        const double want = 50.0 + 250.0 * (t + hop / 2) / 60.0; // the frequency in the block's middle
        EXPECT_NEAR(f, want, 0.01 * want) << line;
    }
    for (const char* name : {"RPMVsTime_raw.csv", "SoneVsTime.csv", "LoudnessVsRPM.png", "LoudnessVsTime.png",
                             "SPL_AF_VsTime.png", "SPL_AF_VsRPM.png"})
        EXPECT_TRUE(std::filesystem::exists(temp(name))) << name;
    for (const char* name : {"LoudnessVsRPM.csv", "SPL_AF_VsRPM.csv"}) {
        // Blocks start every 0.171 s, so those at 0 and 0.171 s lie before the limit and the pairs
        // are two fewer than the track's points.
        const std::vector<std::string> pairs = Lines(ReadText(temp(name)));
        // The track's blocks from 0.2 s on.
        EXPECT_EQ(pairs.size(), track.size() - 2) << name;
        double last = 0;
        for (const std::string& line : pairs) {
            double f = 0, v = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "%lf;%lf", &f, &v), 2) << line;
            EXPECT_GE(f, last) << name;
            // The sweep passes 50.83 Hz at 0.2 s, so a lower value would belong to one of the
            // dropped blocks.
            EXPECT_GT(f, 50.0 + 250.0 * 0.2 / 60.0) << name;
            last = f;
        }
    }
}

// --- level curve and level distribution of the range

TEST(RangeLevelBlocks, BlocksUnderTheRangeEndAtTheLastStoredBlock) {
    // The block numbers are the range ends divided by the block duration, rounded down, and the
    // last one is included. From 2.5 to 7.2 s with blocks of 1 s gives 2 .. 7; from 1.0 to 3.0 s
    // with half seconds gives 2 .. 6. Both numbers are held at the last stored block, so a range
    // wholly behind the data still shows block 19.
    struct Case {
        const char* name;
        int64_t stored;
        double duration, start, end;
        bool shown;
        int64_t first, last;
    } cases[] = {
        {"inside", 20, 1.0, 2.5, 7.2, true, 2, 7},
        {"end past the last block", 20, 1.0, 2.5, 50.0, true, 2, 19},
        {"start past the last block", 20, 1.0, 30.0, 40.0, true, 19, 19},
        {"half-second blocks", 20, 0.5, 1.0, 3.0, true, 2, 6},
        {"no blocks", 0, 1.0, 0.0, 5.0, false, 0, 0},
        {"empty range", 20, 1.0, 5.0, 5.0, false, 0, 0},
        {"negative start", 20, 1.0, -1.0, 5.0, false, 0, 0},
        {"no block duration", 20, 0.0, 0.0, 5.0, false, 0, 0},
        {"end not a number", 20, 1.0, 0.0, std::nan(""), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRangeBlockSpan span;
        // For a refused range only the return value counts; the span is not looked at.
        ASSERT_EQ(RangeLevelBlocks(c.stored, c.duration, c.start, c.end, span), c.shown);
        if (!c.shown)
            continue;
        EXPECT_EQ(span.first, c.first);
        EXPECT_EQ(span.last, c.last);
    }
}

class RangeLevels : public LevelTimeCommands {
protected:
    // 20 blocks of 1 s from 10:00:00; wideband w of block k at 0.01 (k + 1) (w + 1), band b at
    // 0.001 (b + 1).
    void SetUp() override {
        // The base class comes first, because it creates the analyser that stats() refers to.
        LevelTimeCommands::SetUp();
        logger_fixture::Build(stats(), 20, 3, 31, 3, 8000.0, 1.0, 8000);
        for (int64_t k = 0; k < 20; ++k) {
            // A record is addressed either by its wideband channel or by its band, with -1 in the
            // other place. Channel 1 of block 2, for example, holds 0.01 * 3 * 2 = 0.06.
            for (int w = 0; w < 3; ++w)
                stats().setBlockRecord(k, w, -1, logger_fixture::Steady(0.01 * (k + 1) * (w + 1), 8000));
            for (int b = 0; b < 31; ++b)
                stats().setBlockRecord(k, -1, b, logger_fixture::Steady(0.001 * (b + 1), 8000));
        }
        struct tm t {};
        t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 17, t.tm_hour = 10, t.tm_isdst = -1;
        stats().m_data.m_startTime = CTime(mktime(&t));
    }
    // Reads all entries of a combo box. A missing control gives an empty list, which fails the
    // caller's comparison and does not crash.
    static std::vector<std::string> Entries(CWnd& d, int id) {
        std::vector<std::string> out;
        auto* box = static_cast<CComboBox*>(d.GetDlgItem(id));
        for (int i = 0; box && i < box->GetCount(); ++i) {
            CString text;
            box->GetLBText(i, text);
            out.push_back(text.GetString());
        }
        return out;
    }
    static int Selection(CWnd& d, int id) { return static_cast<CComboBox*>(d.GetDlgItem(id))->GetCurSel(); }
    // Queues the Cancel for the next dialog that opens, which is the choice of the level; it must
    // be called before the command.
    void Cancel() {
        PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    }
};

TEST_F(RangeLevels, CancelShowsTheProposedFastLevelOfWidebandOneUpToTheLastBlock) {
    Range(2.5, 50.0);
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(Entries(d, IDC_SVS_TYPE), (std::vector<std::string>{"LEQ", "Peak", "SPL Fast", "SPL Slow"}));
        // The proposal is SPL Fast of wideband channel 1 over the whole band. Entry 0 of the
        // centre frequencies stands for no band, so the bands start at entry 1.
        EXPECT_EQ(Selection(d, IDC_SVS_TYPE), 2);
        EXPECT_EQ(Selection(d, IDC_SVS_WEIGHTING), 1);
        EXPECT_EQ(Selection(d, IDC_SVS_CENTRE), 0);
        ClickDlgButton(d, IDCANCEL);
    });
    CRangeCurveView shown;
    // Cancel does not stop the display: the proposal is shown, with the plain label "dB" in place
    // of the name of the level.
    ASSERT_TRUE(RangeLevelCurveOverTime(*view, shown));
    EXPECT_STREQ(shown.yLabel, "dB");
    EXPECT_STREQ(shown.xLabel, GetLangString(1000031));
    // The range covers blocks 2 .. 19, as its end is held at the last of the 20 blocks: 18 points.
    ASSERT_EQ(shown.curve.GetColumns(), 18);
    for (int i = 0; i < 18; ++i) {
        const int k = i + 2;
        EXPECT_FLOAT_EQ(shown.curve.GetX(i), static_cast<float>(k)) << i;
        // Block 2 holds 0.06 in channel 1, so the curve starts at about -24.4 dB.
        EXPECT_NEAR(shown.curve.Get(i, 0), 20.0 * std::log10(0.01 * (k + 1) * 2), 1e-4) << i;
    }
    // The clock starts at the range start cut to whole seconds, 2 s for 2.5 s, while the offset
    // keeps the exact start with a minus sign.
    EXPECT_EQ(shown.baseTime, stats().m_data.m_startTime + CTimeSpan(2));
    EXPECT_DOUBLE_EQ(shown.xOffset, -2.5);
    EXPECT_EQ(shown.timeFlag, 1);
}

TEST_F(RangeLevels, TheChosenQuantityOfTheNearestBandIsShownUnderItsName) {
    Range(0.0, 4.0);
    const int band = 17; // 1000 Hz
    PushDialogScript([&](CDialog& d) {
        SelectDlgItem(d, IDC_SVS_TYPE, 3); // SPL Slow
        SelectDlgItem(d, IDC_SVS_CENTRE, 1 + band);
        ClickDlgButton(d, IDOK);
    });
    CRangeCurveView shown;
    ASSERT_TRUE(RangeLevelCurve(*view, shown));
    const std::string label = shown.yLabel.GetString();
    EXPECT_EQ(label.rfind("SPL Slow", 0), 0u) << label;
    EXPECT_EQ(label.substr(label.size() - 5), " [dB]") << label;
    // The block that begins at the end of the range counts too, so 0 .. 4 s gives five points,
    // blocks 0 to 4.
    ASSERT_EQ(shown.curve.GetColumns(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(shown.curve.Get(i, 0), 20.0 * std::log10(0.001 * (band + 1)), 1e-4) << i;

    // A wideband channel chosen over the whole band.
    PushDialogScript([&](CDialog& d) {
        SelectDlgItem(d, IDC_SVS_TYPE, 0); // LEQ
        SelectDlgItem(d, IDC_SVS_WEIGHTING, 2);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_TRUE(RangeLevelCurve(*view, shown));
    EXPECT_EQ(std::string(shown.yLabel.GetString()).rfind("LEQ", 0), 0u) << shown.yLabel.GetString();
    ASSERT_EQ(shown.curve.GetColumns(), 5);
    // Block 3 of wideband channel 2 holds 0.01 * 4 * 3 = 0.12, about -18.4 dB.
    EXPECT_NEAR(shown.curve.Get(3, 0), 20.0 * std::log10(0.01 * 4 * 3), 1e-3);
}

TEST_F(RangeLevels, HistogramsOfAConstantAndOfARisingLevel) {
    for (int64_t k = 0; k < 20; ++k)
        stats().setBlockRecord(k, 1, -1, logger_fixture::Steady(0.1, 8000));
    Range(0.0, 10.0);
    Cancel();
    CRangeCurveView shown;
    ASSERT_TRUE(RangeLevelHistogram(*view, 0, shown));
    EXPECT_STREQ(shown.xLabel, "dB");
    EXPECT_STREQ(shown.yLabel, "distribution %");
    ASSERT_EQ(shown.curve.GetColumns(), 100);
    // With equal levels the range from smallest to largest has no width, so all 100 bins lie at
    // -20 dB. The whole weight then goes into bin 50, the middle one.
    for (int i = 0; i < 100; ++i) {
        EXPECT_NEAR(shown.curve.GetX(i), -20.0, 1e-4) << i;
        EXPECT_DOUBLE_EQ(shown.curve.Get(i, 0), i == 50 ? 100.0 : 0.0) << i;
    }

    // Wideband 0 rises block by block: the cumulated form climbs to 100 % in the last bin.
    PushDialogScript([](CDialog& d) {
        SelectDlgItem(d, IDC_SVS_WEIGHTING, 0);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_TRUE(RangeLevelHistogram(*view, 1, shown));
    EXPECT_STREQ(shown.yLabel, "cumulated distribution %");
    EXPECT_NE(std::string(shown.xLabel.GetString()).find(" [dB]"), std::string::npos);
    ASSERT_EQ(shown.curve.GetColumns(), 100);
    EXPECT_NEAR(shown.curve.GetX(0), 20.0 * std::log10(0.01), 1e-4);
    // Blocks 0 .. 10 are eleven levels, and only the lowest falls into the first bin: 100 / 11,
    // about 9.09 %.
    EXPECT_NEAR(shown.curve.Get(0, 0), 100.0 / 11.0, 1e-4);
    EXPECT_NEAR(shown.curve.Get(99, 0), 100.0, 1e-9);
    for (int i = 1; i < 100; ++i)
        EXPECT_GE(shown.curve.Get(i, 0), shown.curve.Get(i - 1, 0)) << i;
}

TEST_F(RangeLevels, NothingIsShownWithoutARangeOrWithoutStoredBlocks) {
    bool asked = false;
    PushDialogScript([&](CDialog& d) {
        asked = true;
        ClickDlgButton(d, IDCANCEL);
    });
    CRangeCurveView shown;
    EXPECT_FALSE(RangeLevelCurve(*view, shown));
    EXPECT_TRUE(hasBox(GetLangString(1000738).GetString())) << ::testing::PrintToString(boxes);

    Range(0.0, 5.0);
    // The records are still stored, only their count is 0; the count decides, and no dialog may
    // open before it is checked.
    stats().m_data.m_nDataBlocksCnt = 0;
    EXPECT_FALSE(RangeLevelHistogram(*view, 0, shown));
    EXPECT_FALSE(asked);
    EXPECT_EQ(shown.curve.GetColumns(), 0);
    ClearDialogScripts();
}

// --- the same levels shown by the view's commands in the data viewer

namespace {

// What the data viewer showed when it opened.
struct ViewerShown {
    int opened = 0;
    int curves = 0;
    std::vector<double> x, y;
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    std::string xLabel, yLabel;
    CTime clockStart;
    double clockOffset = 0.0;
    // The -1 differs from both 0 and 1, so a flag that was not read from a viewer cannot pass for
    // either.
    int clockAvailable = -1;
    int clockOn = -1;
};

void ReadViewer(ViewerShown& shown) {
    // Queues a script that copies the viewer's contents while it is open and then closes it. The
    // script for the level choice must be queued before this one, as that dialog opens first. The
    // struct is held by reference and its points are appended, so each command needs a new one
    // that outlives it.
    PushDialogScript([&shown](CDialog& d) {
        auto* viewer = dynamic_cast<CDataViewDlg*>(&d);
        ASSERT_NE(viewer, nullptr) << "another dialog than the data viewer opened";
        ++shown.opened;
        const CDataViewCurveSet& set = viewer->m_set;
        shown.curves = set.GetCount();
        if (CDataViewCurve* c = set.GetActiveCurve(0))
            for (int i = 0; i < c->m_data.m_count; ++i) {
                shown.x.push_back(c->m_data.GetX(i));
                shown.y.push_back(c->m_data.m_y[i]);
            }
        shown.xMin = set.m_xMin, shown.xMax = set.m_xMax, shown.yMin = set.m_yMin, shown.yMax = set.m_yMax;
        shown.xLabel = set.m_xLabel.GetString();
        shown.yLabel = set.m_yLabel.GetString();
        shown.clockStart = set.m_clockStart;
        shown.clockOffset = set.m_clockOffset;
        shown.clockAvailable = set.m_clockAvailable;
        shown.clockOn = set.m_clockOn;
        d.EndDialog(IDOK);
    });
}

bool Enabled(CSndView& view, UINT id) {
    struct Probe : CCmdUI {
        // Catches what the update handler decides. The state starts as TRUE, so a command reads as
        // disabled only if its handler says so.
        void Enable(BOOL on) override { state = on; }
        BOOL state = TRUE;
    } p;
    p.m_nID = id;
    view.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr);
    return p.state;
}

} // namespace

TEST_F(RangeLevels, SplShowsTheLevelsOnTheRecordingsClockUpToTheLastBlock) {
    for (UINT id : {33356u, 33357u, 33358u})
        EXPECT_TRUE(Enabled(*view, id)) << id;
    Range(2.5, 50.0);
    Cancel();
    ViewerShown shown;
    ReadViewer(shown);
    Command(33358);
    ASSERT_EQ(shown.opened, 1);
    EXPECT_EQ(shown.curves, 1);
    ASSERT_EQ(shown.y.size(), 18u);
    for (size_t i = 0; i < shown.y.size(); ++i) {
        const double k = static_cast<double>(i + 2);
        EXPECT_DOUBLE_EQ(shown.x[i], k) << i;
        EXPECT_NEAR(shown.y[i], 20.0 * std::log10(0.01 * (k + 1) * 2), 1e-4) << i;
    }
    EXPECT_DOUBLE_EQ(shown.xMin, 2.0);
    EXPECT_DOUBLE_EQ(shown.xMax, 19.0);
    // The y axis fits the curve: block 2 holds 0.06 and block 19 holds 0.40 in channel 1.
    EXPECT_NEAR(shown.yMin, 20.0 * std::log10(0.06), 1e-4);
    EXPECT_NEAR(shown.yMax, 20.0 * std::log10(0.40), 1e-4);
    EXPECT_EQ(shown.xLabel, GetLangString(1000031).GetString());
    EXPECT_EQ(shown.yLabel, "dB");
    EXPECT_EQ(shown.clockStart, stats().m_data.m_startTime + CTimeSpan(2));
    EXPECT_DOUBLE_EQ(shown.clockOffset, -2.5);
    EXPECT_EQ(shown.clockAvailable, 1);
    EXPECT_EQ(shown.clockOn, 0) << "the user switches the clock on";
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
}

TEST_F(RangeLevels, HistogramCommandsShowTheDistributionInPercentOverTheLevels) {
    // The lowest and highest levels of the rising case, taken from blocks 0 and 10.
    const double low = 20.0 * std::log10(0.01), high = 20.0 * std::log10(0.11);
    struct Case {
        const char* name;
        UINT id;
        bool constant;
        const char* yLabel;
    } cases[] = {
        {"constant level", 33356, true, "distribution %"},
        {"rising level", 33356, false, "distribution %"},
        {"rising level cumulated", 33357, false, "cumulated distribution %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Channel 1 is the one the dialog proposes. All blocks are written anew, since the case
        // before has left its own levels there.
        for (int64_t k = 0; k < 20; ++k)
            stats().setBlockRecord(k, 1, -1, logger_fixture::Steady(c.constant ? 0.1 : 0.01 * (k + 1), 8000));
        Range(0.0, 10.0); // blocks 0 .. 10
        if (c.constant) {
            Cancel();
        } else {
            PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); }); // the proposal, SPL Fast
        }
        ViewerShown shown;
        ReadViewer(shown);
        Command(c.id);
        ASSERT_EQ(shown.opened, 1);
        EXPECT_EQ(shown.yLabel, c.yLabel);
        // A histogram has levels and not times on its x axis, so the viewer is offered no clock
        // and keeps its default start.
        EXPECT_EQ(shown.clockAvailable, 0);
        EXPECT_EQ(shown.clockStart, CDataViewCurveSet::DefaultClockStart());
        ASSERT_EQ(shown.y.size(), 100u);
        if (c.constant) {
            EXPECT_EQ(shown.xLabel, "dB");
            for (int i = 0; i < 100; ++i) {
                EXPECT_NEAR(shown.x[i], -20.0, 1e-4) << i;
                EXPECT_DOUBLE_EQ(shown.y[i], i == 50 ? 100.0 : 0.0) << i;
            }
            EXPECT_DOUBLE_EQ(shown.yMax, 100.0);
            continue;
        }
        const std::string& x = shown.xLabel;
        EXPECT_EQ(x.rfind("SPL Fast", 0), 0u) << x;
        EXPECT_EQ(x.substr(x.size() - 5), " [dB]") << x;
        EXPECT_NEAR(shown.xMin, low, 1e-4);
        // The x values are the lower edges of the bins, so the last one lies one bin width below
        // the highest level: from -40 to -19.17 dB that is about -19.38 dB.
        EXPECT_NEAR(shown.xMax, low + 99.0 * (high - low) / 100.0, 1e-3);
        double total = 0.0;
        for (size_t i = 0; i < shown.y.size(); ++i) {
            total += shown.y[i];
            if (c.id == 33357 && i > 0) {
                EXPECT_GE(shown.y[i], shown.y[i - 1]) << i;
            }
        }
        if (c.id == 33357) {
            EXPECT_NEAR(shown.y[99], 100.0, 1e-4);
            EXPECT_NEAR(shown.yMax, 100.0, 1e-4);
        } else {
            EXPECT_NEAR(total, 100.0, 1e-4);
            EXPECT_NEAR(shown.y[0], 100.0 / 11.0, 1e-4);
            // The highest level falls exactly on the upper edge, which would be bin 100; it is
            // counted in bin 99, or the sum would miss 100 %.
            EXPECT_NEAR(shown.y[99], 100.0 / 11.0, 1e-4) << "the largest level counts in the last bin";
        }
    }
}

TEST_F(RangeLevels, TheCommandsOpenNothingWithoutARangeOrWithoutStoredBlocks) {
    int opened = 0;
    // One script for each command, so that any dialog opening against expectation is closed and
    // counted.
    for (int i = 0; i < 3; ++i)
        PushDialogScript([&opened](CDialog& d) {
            ++opened;
            d.EndDialog(IDCANCEL);
        });
    for (UINT id : {33358u, 33356u, 33357u})
        Command(id);
    EXPECT_EQ(boxes, std::vector<std::string>(3, GetLangString(1000738).GetString()));
    Range(0.0, 5.0);
    // A missing range is reported, missing blocks are not: the number of boxes stays at the three
    // from before.
    stats().m_data.m_nDataBlocksCnt = 0;
    for (UINT id : {33358u, 33356u, 33357u})
        Command(id);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(boxes.size(), 3u);
    ClearDialogScripts();
}
