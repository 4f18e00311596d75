/*
 * Drives the file evaluation of a sound view through its window commands, from choosing a file to
 * the finished report. A command asks for a file, may show a modal dialog, then starts a worker
 * thread whose completion comes back as a window message. The tests stand in for the user: file
 * choice and message boxes are answered by responders, and dialogs run scripts that must be queued
 * before the command opens them. Results become visible once the worker has ended and the message
 * queue has been emptied, which finish() does.
 */
#include "file_evaluation/view_file_evaluation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/folder_tree.h"
#include "dialogs/display_dialog_templates.h"
#include "dialogs/settings_dialog_templates.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "file_evaluation/file_evaluation_dialog_templates.h"
#include "file_evaluation/settings/app_audio_file_report_settings.h"
#include "file_evaluation/wave_file_dlg.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "tests/file_evaluation/wave_files.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"

namespace {

// The frame and the document template are loaded with this same resource id.
constexpr UINT kTemplate = 11;

// The document template creates its child frame from the runtime class, so the class needs dynamic
// creation although it adds nothing to its base.
class FileViewFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(FileViewFrame)
};
IMPLEMENT_DYNCREATE(FileViewFrame, CMDIChildWnd)

void Pump() {
    // PeekMessage returns at once when the queue is empty, so this ends instead of waiting as a
    // GetMessage loop would.
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// Builds a main window with one document and one view per test, on top of global hooks for the
// engine, the neighbour, the settings and the dialog responders. The hooks are set before the
// windows exist and taken away after the windows are gone.
class ViewFileEvaluation : public ::testing::Test {
protected:
    void SetUp() override {
        GetLangString(1000853);
        unsetenv("DISPLAY"); // the report is not opened on a desktop during the tests
        SetSoundIn(&engine);
        SetViewFileEvaluationNeighbour(&neighbour);
        SetAppAudioFileReportSettings(&appSettings);
        // Records the text and answers OK, so no box blocks a test and boxes tells afterwards what
        // the user would have seen, in order.
        m_oldBox = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            return IDOK;
        });
        // An empty chosen acts as a cancelled file dialog, any other text as the picked path.
        m_oldFile = SetFileDialogResponder([this](const FileDialogRequest&) {
            FileDialogAnswer a;
            a.ok = !chosen.empty();
            a.path = chosen.c_str();
            return a;
        });
        ClearDialogScripts();
        ClearShownDialogs();
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->LoadFrame(kTemplate, WS_OVERLAPPEDWINDOW));
        AfxSetMainWnd(main);
        tpl = std::make_unique<CMultiDocTemplate>(kTemplate, RUNTIME_CLASS(CSndDoc), RUNTIME_CLASS(FileViewFrame),
                                                  RUNTIME_CLASS(CSndView));
        // A null path makes a new, empty document instead of opening a file.
        doc = dynamic_cast<CSndDoc*>(tpl->OpenDocumentFile(nullptr));
        ASSERT_NE(doc, nullptr);
        doc->createViews(1, TRUE);
        // Messages posted while the views are created are handled before the view is looked up.
        Pump();
        view = dynamic_cast<CSndView*>(doc->findView(0));
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        // Windows go first, while the engine, neighbour and settings they may use on closing are
        // still registered; the Pump further down handles what the closing posted.
        main->DestroyWindow();
        AfxSetMainWnd(nullptr);
        tpl.reset();
        Pump();
        engine.Close();
        SetViewFileEvaluationNeighbour(nullptr);
        SetAppAudioFileReportSettings(nullptr);
        SetSoundIn(nullptr);
        SetMessageBoxResponder(m_oldBox);
        SetFileDialogResponder(m_oldFile);
        ClearDialogScripts();
    }
    // The static_cast checks nothing, so this relies on the view having got its analyzer from the
    // neighbour set in SetUp.
    CWaveAnalyzer& analyzer() { return static_cast<CViewWaveAnalyzer*>(view->GetWaveAnalyzer())->m_analyzer; }
    // Waits for the analysis and hands its completion message to the view.
    void finish(CWaveAnalyzer& a) {
        // Looks 3000 times at 10 ms, about 30 s, before it gives up polling. The queue is emptied
        // after the worker has ended, so a message posted at its very end is not missed.
        for (int i = 0; i < 3000 && a.m_state.load() != CQVXthread::STATE_FINISHED; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        a.waitForWorkerEnd();
        Pump();
    }
    bool enabled(UINT id) {
        // Stands in for a menu item and notes what the update handler decides. The state starts as
        // TRUE, so it turns false only if a handler calls Enable with FALSE.
        struct Probe : CCmdUI {
            void Enable(BOOL on) override { state = on; }
            BOOL state = TRUE;
        } p;
        p.m_nID = id;
        view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr);
        return p.state;
    }

    // The order of dir and root matters: members are built in the order of declaration, and root
    // needs the path of dir.
    TempDir dir{"viewfiles"};
    ScopedFolderTreeRoot root{dir.path()};
    CSoundIn engine;
    CViewFileEvaluation neighbour;
    CAudioFileReport_settings appSettings;
    CMDIFrameWnd* main = nullptr;
    std::unique_ptr<CMultiDocTemplate> tpl;
    CSndDoc* doc = nullptr;
    CSndView* view = nullptr;
    std::string chosen;
    std::vector<std::string> boxes;
    MessageBoxResponder m_oldBox;
    FileDialogResponder m_oldFile;
};

} // namespace

// Checks that the neighbour supplies an analyzer and that the file commands can be used while
// nothing runs; 33116 is disabled in that state.
TEST_F(ViewFileEvaluation, TheCommandsAreThereWithTheNeighbour) {
    ASSERT_NE(view->GetWaveAnalyzer(), nullptr);
    for (UINT id : {33112u, 33113u, 33114u, 33297u})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_FALSE(enabled(33116));
    EXPECT_EQ(view->SendMessage(0x41d, 0, 0), 0);
}

// The three names cover an upper-case extension, a lower-case one and one that is turned away.
// Turning a file away shows no message box either.
TEST_F(ViewFileEvaluation, TheExtensionDecidesWhetherTheFileDialogOpens) {
    const struct {
        const char* name;
        bool shown;
    } cases[] = {{"LOUD.MP3", true}, {"take.wav", true}, {"take.aif", false}};
    ASSERT_TRUE(WriteTestWave(dir.file("take.wav"), 8000, 1, 4000, Sine(440, 0.1, 8000)));
    // Same contents as take.wav, so the name alone can explain why this one opens no dialog.
    ASSERT_TRUE(WriteTestWave(dir.file("take.aif"), 8000, 1, 4000, Sine(440, 0.1, 8000)));
    // An MP3 file made by Debian's sox and lame.
    const std::string make = "sox -n -r 44100 -c 1 -b 16 '" + dir.file("loud.wav") + "' synth 0.5 sine 1000 && lame --quiet '" +
                             dir.file("loud.wav") + "' '" + dir.file("LOUD.MP3") + "'";
    // Needs sox and lame on the machine; without them the test stops here.
    ASSERT_EQ(std::system(make.c_str()), 0);
    for (const auto& k : cases) {
        ClearShownDialogs();
        boxes.clear();
        chosen = dir.file(k.name);
        // Cancelling at once keeps the test to the dialog itself, with no analysis started. For
        // take.aif the script stays unused, which is why scripts are cleared at the end of each
        // round.
        PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
        view->SendMessage(WM_COMMAND, 33112);
        const auto shown = ShownDialogs();
        EXPECT_EQ(!shown.empty() && shown[0].templateId == IDD_WAVE_FILE, k.shown) << k.name;
        EXPECT_TRUE(boxes.empty()) << k.name << ": " << (boxes.empty() ? "" : boxes[0]);
        ClearDialogScripts();
    }
    chosen.clear();
    view->SendMessage(WM_COMMAND, 33112);
    EXPECT_TRUE(ShownDialogs().empty() || ShownDialogs().back().templateId == IDD_WAVE_FILE);
}

TEST_F(ViewFileEvaluation, TheFileDialogShowsTheFileAndRefusesASectionBeyondIt) {
    chosen = dir.file("sixty.wav");
    ASSERT_TRUE(WriteTestWave(chosen, 8000, 1, 8000 * 60, Sine(440, 0.1, 8000), 0.5));
    CString caption, rate, scale, cancel;
    // Starts at -1 so that a script that never ran cannot pass for a refused OK, which gives 0.
    int okAccepted = -1;
    PushDialogScript([&](CDialog& d) {
        auto& dlg = dynamic_cast<CWaveFileDlg&>(d);
        d.GetWindowText(caption);
        d.GetDlgItemText(IDC_WF_RATE, rate);
        d.GetDlgItemText(IDC_WF_SCALE, scale);
        d.GetDlgItemText(IDCANCEL, cancel);
        EXPECT_EQ(dlg.m_dSectionDuration, 60.0);
        // 50 s + 20 s ends at 70 s, beyond the 60 s of the file.
        dlg.m_dSectionStart = 50.0;
        dlg.m_dSectionDuration = 20.0;
        ClickDlgButton(d, IDOK);
        // If the dialog still wants to continue after OK, the click was refused; Cancel then ends
        // it.
        okAccepted = dlg.ContinueModal() ? 0 : 1;
        ClickDlgButton(d, IDCANCEL);
    });
    view->SendMessage(WM_COMMAND, 33112);
    EXPECT_EQ(okAccepted, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Das Zeitfenster für den Bericht muss kleiner als die Dauer der Datei sein");
    EXPECT_STREQ(caption, CString(chosen.c_str()).Right(50));
    EXPECT_STREQ(rate, "8000Hz");
    // The file was written with the scale 0.5, and 20 * log10(0.5) = -6.02 dB.
    EXPECT_STREQ(scale, "-6.02dB");
    EXPECT_STREQ(cancel, GetLangString(1000112));
    EXPECT_FALSE(analyzer().isRunning());
    EXPECT_EQ(analyzer().m_state.load(), CQVXthread::STATE_IDLE);
}

TEST_F(ViewFileEvaluation, AnAnalysisRunsAndTellsWhereTheResultsAre) {
    chosen = dir.file("rec1.wav");
    ASSERT_TRUE(WriteTestWave(chosen, 8000, 1, 16000, Sine(440, 0.1, 8000)));
    // Set before the command, because the analyzer takes over the application's settings when a
    // run is started; the 256 is looked for again at the end.
    appSettings.m_fftSettings.m_nFFTLength = 256;
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); });
    view->SendMessage(WM_COMMAND, 33112);
    CWaveAnalyzer& a = analyzer();
    finish(a);
    EXPECT_EQ(a.m_result.load(), 0);
    // Each file gets a folder below the wave reports, named after the file with its extension.
    const std::string folder = std::string(GetAppFolderTree().GetPath(FOLDER_WAVE_REPORTS).GetString()) + "/rec1.wav";
    EXPECT_STREQ(a.m_outputFolder, folder.c_str());
    EXPECT_TRUE(std::filesystem::exists(folder + "/WavReport.htm"));
    EXPECT_EQ(a.m_fftSettings.m_nFFTLength, 256) << "the application's settings";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(folder), std::string::npos) << boxes[0];
}

// Covers the two runs that end without a box: the import, which succeeds silently, and an analysis
// that fails.
TEST_F(ViewFileEvaluation, TheImportRunsWithoutDialogAndAFailedRunShowsNothing) {
    chosen = dir.file("import.wav");
    ASSERT_TRUE(WriteTestWave(chosen, 8000, 1, 8000, Sine(440, 0.1, 8000)));
    view->SendMessage(WM_COMMAND, 33297);
    CWaveAnalyzer& a = analyzer();
    finish(a);
    EXPECT_TRUE(ShownDialogs().empty());
    EXPECT_EQ(a.m_result.load(), 0);
    // These two values belong to the import: the application's settings are left at their defaults
    // here, with no statistics file and an interval of 1.0.
    EXPECT_EQ(a.m_createStatisticsFile, 1);
    EXPECT_DOUBLE_EQ(a.m_integrationInterval, 0.125);
    EXPECT_TRUE(boxes.empty()) << "an import shows no completion message";

    std::filesystem::remove(chosen);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // command reads the file.
    std::ofstream(chosen) << "not a wave file";
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); });
    view->SendMessage(WM_COMMAND, 33112);
    finish(a);
    // The result changes from 0 to -1, so a second run did take place and was not just refused
    // beforehand.
    EXPECT_EQ(a.m_result.load(), -1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ViewFileEvaluation, TheImportOpensItsStatisticsFileInANewWindow) {
    // Collects the commands the view hands to the application instead of letting them open a
    // window.
    struct PendingCommand : CViewAppNeighbour {
        void SetPendingCommand(const CString& text, UINT message, WPARAM wParam, LPARAM) override {
            texts.push_back(text.GetString());
            messages.push_back(message);
            commands.push_back(wParam);
        }
        std::vector<std::string> texts;
        std::vector<UINT> messages;
        std::vector<WPARAM> commands;
    } app;
    CViewAppNeighbour* const old = GetViewAppNeighbour();
    SetViewAppNeighbour(&app);
    chosen = dir.file("import.wav");
    ASSERT_TRUE(WriteTestWave(chosen, 16000, 2, 16000, Sine(1000, 0.1, 16000)));
    view->SendMessage(WM_COMMAND, 33297);
    CWaveAnalyzer& a = analyzer();
    // The completion message handled here is what leads to SetPendingCommand, so the old neighbour
    // goes back only afterwards.
    finish(a);
    SetViewAppNeighbour(old);
    ASSERT_EQ(a.m_result.load(), 0);
    const std::string folder =
        std::string(GetAppFolderTree().GetPath(FOLDER_WAVE_REPORTS).GetString()) + "/import.wav/SPL_data";
    // Two channels produce two statistics files, the first directly in SPL_data and the second in
    // CH2.
    ASSERT_EQ(a.m_producedFiles.GetSize(), 2);
    EXPECT_TRUE(std::filesystem::exists(folder + "/CH2/measurements.spl"));
    ASSERT_EQ(app.texts.size(), 1u) << "only the first statistics file is opened";
    EXPECT_EQ(app.texts[0], folder + "/measurements.spl");
    EXPECT_EQ(app.messages[0], static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(app.commands[0], 33119u);
    EXPECT_EQ(view->m_nSPLStopRequest, 1) << "the view's own level measurement is stopped first";
    EXPECT_TRUE(boxes.empty());

    // An analysis without the statistics-file option opens no measurement window.
    SetViewAppNeighbour(&app);
    // appSettings still has m_createStatisticsFile at 0, so this run must not inherit the option
    // from the import before it. The count of texts stays at 1, and the usual completion box
    // appears instead.
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); });
    view->SendMessage(WM_COMMAND, 33112);
    finish(a);
    SetViewAppNeighbour(old);
    EXPECT_EQ(a.m_result.load(), 0);
    EXPECT_EQ(app.texts.size(), 1u);
    EXPECT_EQ(boxes.size(), 1u);
}

// Normalizing writes a new file beside the chosen one, so closing the dialog with OK afterwards
// must leave the analyzer idle.
TEST_F(ViewFileEvaluation, AfterNormalizeOkStartsNoAnalysis) {
    chosen = dir.file("quiet.wav");
    ASSERT_TRUE(WriteTestWave(chosen, 8000, 1, 8000, [](int, long i) { return i % 2 ? 0.25f : -0.25f; }));
    PushDialogScript([](CDialog& d) {
        auto& dlg = dynamic_cast<CWaveFileDlg&>(d);
        ClickDlgButton(d, IDC_WF_NORMALIZE);
        // The normalizer works on its own thread; waiting here makes sure that OK comes after it
        // has ended and the new file can be checked.
        dlg.m_normalizer.waitForWorkerEnd();
        ClickDlgButton(d, IDOK);
    });
    view->SendMessage(WM_COMMAND, 33112);
    EXPECT_EQ(analyzer().m_state.load(), CQVXthread::STATE_IDLE);
    // The suffix is added to the full name, which gives quiet.wav_norm.wav.
    EXPECT_TRUE(std::filesystem::exists(chosen + "_norm.wav"));
}

TEST_F(ViewFileEvaluation, TheSettingsDialogEditsTheApplicationsRecord) {
    // Two refused entries come first, each leaving the dialog open with one message box: a maximum
    // of 50 below the minimum of 100, then a maximum level of -10. The third OK is accepted and
    // writes to the application's settings.
    PushDialogScript([this](CDialog& d) {
        TypeDlgItemText(d, IDC_AFR_FREQ_MIN, "100");
        TypeDlgItemText(d, IDC_AFR_FREQ_MAX, "50");
        ClickDlgButton(d, IDOK);
        EXPECT_TRUE(d.ContinueModal());
        TypeDlgItemText(d, IDC_AFR_FREQ_MAX, "8000");
        TypeDlgItemText(d, IDC_AFR_LEVEL_MAX, "-10");
        ClickDlgButton(d, IDOK);
        EXPECT_TRUE(d.ContinueModal());
        TypeDlgItemText(d, IDC_AFR_LEVEL_MAX, "90");
        TypeDlgItemText(d, IDC_AFR_INTERVAL, "0.5");
        ClickDlgButton(d, IDC_AFR_INTERVAL_ON);
        ClickDlgButton(d, IDOK);
        (void)this;
    });
    view->SendMessage(WM_COMMAND, 33114);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Die maximale Frequenz muss grösser als die minimale Frequenz sein");
    EXPECT_EQ(boxes[1], "Der maximale Pegel muss grösser als der minimale Pegel sein");
    EXPECT_EQ(appSettings.m_frequencyMin, 100.0);
    EXPECT_EQ(appSettings.m_frequencyMax, 8000.0);
    EXPECT_EQ(appSettings.m_levelMax, 90.0);
    EXPECT_EQ(appSettings.m_integrationInterval, 0.5);
    EXPECT_EQ(appSettings.m_integrationOn, 1);
}

TEST_F(ViewFileEvaluation, TheSettingsDialogOpensTheFFTAndSpectrogramSetups) {
    appSettings.m_fftSettings.m_dOverlap = 0.5;
    appSettings.m_spectrogramSettings.m_Block.m_dOverlap = 0.25;
    appSettings.m_spectrogramSettings.m_nWidth = 800;
    // Queues the answer for the next set-up dialog and opens nothing itself. The script runs after
    // this function has returned, so percent and answer are captured by value.
    const auto setOverlap = [](const char* percent, int answer) {
        PushDialogScript([=](CDialog& setup) {
            TypeDlgItemText(setup, IDC_FFTS_OVERLAP, percent);
            ClickDlgButton(setup, answer);
        });
    };
    // Each inner script is queued just before the click that needs it, because the click opens a
    // nested modal dialog and returns once that is closed.
    PushDialogScript([&](CDialog& d) {
        // "FFT setup" edits the FFT settings, "FFT" the spectrogram's block, "Advanced" the whole
        // spectrogram settings; a cancelled set-up changes nothing.
        setOverlap("75", IDOK);
        EXPECT_TRUE(ClickDlgButton(d, IDC_AFR_FFT_SETUP));
        setOverlap("90", IDOK);
        EXPECT_TRUE(ClickDlgButton(d, IDC_AFR_SPECTROGRAM_FFT));
        setOverlap("10", IDCANCEL);
        EXPECT_TRUE(ClickDlgButton(d, IDC_AFR_FFT_SETUP));
        PushDialogScript([](CDialog& advanced) {
            TypeDlgItemText(advanced, IDC_SPG_WIDTH, "1024");
            ClickDlgButton(advanced, IDOK);
        });
        EXPECT_TRUE(ClickDlgButton(d, IDC_AFR_ADVANCED));
        ClickDlgButton(d, IDOK);
    });
    view->SendMessage(WM_COMMAND, 33114);
    // The 75 percent stay, since the later 10 was cancelled. The block's 90 percent also survive
    // the "Advanced" dialog, which was confirmed after them with a new width.
    EXPECT_DOUBLE_EQ(appSettings.m_fftSettings.m_dOverlap, 0.75);
    EXPECT_DOUBLE_EQ(appSettings.m_spectrogramSettings.m_Block.m_dOverlap, 0.9);
    EXPECT_EQ(appSettings.m_spectrogramSettings.m_nWidth, 1024);

    // Cancel on the settings dialog drops what the set-ups changed.
    PushDialogScript([&](CDialog& d) {
        // The set-up itself is confirmed with 20 percent, but it changes just the settings
        // dialog's working values; these reach the application's record with the outer OK.
        setOverlap("20", IDOK);
        ClickDlgButton(d, IDC_AFR_FFT_SETUP);
        ClickDlgButton(d, IDCANCEL);
    });
    view->SendMessage(WM_COMMAND, 33114);
    EXPECT_DOUBLE_EQ(appSettings.m_fftSettings.m_dOverlap, 0.75);
}

TEST_F(ViewFileEvaluation, ClosingTheViewStopsARunningAnalysisFirst) {
    chosen = dir.file("long.wav");
    // Two minutes at 48 kHz are 5,760,000 samples, enough work for the analysis to be still busy
    // when the window closes.
    ASSERT_TRUE(WriteTestWave(chosen, 48000, 1, 48000 * 120, Sine(1000, 0.1, 48000)));
    view->SendMessage(WM_COMMAND, 33297);
    CWaveAnalyzer& a = analyzer();
    // Waits up to about 1 s for the worker to start, so that closing meets a running analysis and
    // not one that has yet to begin.
    for (int i = 0; i < 500 && a.m_state.load() != CQVXthread::STATE_RUNNING; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto t0 = std::chrono::steady_clock::now();
    view->GetParentFrame()->DestroyWindow();
    Pump();
    // Closing has to stop the worker and come back within the limit, and an interrupted run must
    // not report completion.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(30));
    EXPECT_TRUE(boxes.empty());
}
