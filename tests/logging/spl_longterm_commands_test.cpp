/*
 * Drives the long-term measurement commands end to end, without real dialogs, browser or report
 * writer. A test writes small .spl measurements into the long-term folder, queues scripts that
 * will answer the coming dialogs, runs a command on a headless view and then checks the files on
 * disk and what the fakes recorded. Fakes and command object reach the program through global
 * neighbour pointers, so each one installed has to be taken out again before the fixture that owns
 * it dies. Scripts must be queued before the command that opens the dialog, in the order in which
 * the dialogs appear.
 */
#include "logging/spl_longterm_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/controls/progress_dlg.h"
#include "common/find_files.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "dialogs/level_dialog_templates.h"
#include "logging/logger_report_neighbour.h"
#include "logging/spl_longterm_dlg.h"
#include "logging/spl_statistics.h"
#include "logging/terzanalyzer.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/control_messages.h"
#include "remote/remote_command.h"
#include "tests/logging/logger_fixture.h"
#include "tests/logging/longterm_folder.h"
#include "tests/support/headless_view_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/setup_dialog_test.h"
#include "settings/view_settings.h"
#include "view/view_app_neighbour.h"
#include "view/view_logger_neighbour.h"

namespace {

namespace fs = std::filesystem;

// Reports that write an index file and count what they wrote.
class FakeReports : public CLoggerReportNeighbour {
public:
    // Creates a real page as well as recording the call, because the commands decide by the index
    // file's existence whether a report is still to be written. The stream creates no directories,
    // so the folder has to exist by the time of this call; otherwise no page appears and a second
    // run would write the report again.
    bool writeSPLReport(const CString& file, const CString& folder, const CString& page, int64_t, int64_t,
                        const CTime& start, CTime*) override {
        written.push_back(file.GetString());
        origins.push_back(start);
        std::ofstream(JoinPath(folder, page).GetString()) << "<html></html>";
        return true;
    }
    // Puts the page into a folder beside the measurement file: Autosave_ch0_3_1.spl gives
    // Report_Autosave_ch0_3_1/index.html. Tests that plant an index in advance ask this method for
    // the path, so they and the commands agree on it.
    CString getReportIndexPath(const CString& file) override {
        return JoinPath(JoinPath(GetFolderOfPath(file), "Report_" + GetFileTitle(file)), "index.html");
    }
    std::vector<std::string> written;
    std::vector<CTime> origins;
};

// Stands in for the application and keeps each posted command instead of running it. The three
// vectors grow together, so the same index in each describes one call.
class PendingApp : public CViewAppNeighbour {
public:
    void SetPendingCommand(const CString& text, UINT message, WPARAM wParam, LPARAM) override {
        texts.push_back(text.GetString());
        messages.push_back(message);
        commands.push_back(static_cast<int>(wParam));
    }
    std::vector<std::string> texts;
    std::vector<UINT> messages;
    std::vector<int> commands;
};

// Owns the fakes as members, so their addresses stay valid for the whole test while the globals
// point at them. A test sees only what its own commands recorded, since the members are made anew
// for each test.
class LongtermCommandsTest : public SetupDialogTest {
protected:
    // The base class goes first. The folder comes from the application's folder tree and is
    // created here because AddMeasurement writes straight into it.
    void SetUp() override {
        SetupDialogTest::SetUp();
        view = std::make_unique<fuzz_view::Fixture>();
        folder = GetAppFolderTree().GetPath(FOLDER_SPL_LONGTERM);
        fs::create_directories(folder.GetString());
        CLoggerReportNeighbour::Install(&reports);
        // The lambda reads the member when a box is shown, not when the responder is set, so a
        // test can change the answer between two commands.
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            styles.push_back(r.style);
            return answer;
        });
        // Pages to be opened are recorded instead, and the delay between them is set to zero so
        // that commands opening several pages do not slow the tests down.
        commands.m_open = [this](const CString& path) { opened.push_back(path.GetString()); };
        commands.m_nOpenDelayMs = 0;
        previousApp = GetViewAppNeighbour();
        SetViewAppNeighbour(&app);
    }
    // The globals are released before the objects they point to go away: the members live until
    // the fixture is destroyed, but the next test would otherwise find pointers to dead ones. The
    // message box responder captures this fixture and has to go for the same reason.
    void TearDown() override {
        SetViewAppNeighbour(previousApp);
        CLoggerReportNeighbour::Install(nullptr);
        view.reset();
        SetMessageBoxResponder(nullptr);
        SetupDialogTest::TearDown();
    }
    CString File(const std::string& name) const { return JoinPath(folder, name.c_str()); }
    // A measurement of files with real blocks (3 widebands, no bands), one file per `blocks`.
    std::vector<CString> AddMeasurement(int id, const CTime& start, int files, int64_t blocks,
                                        double interval, const CString& recorder = CString()) {
        // File c covers the blocks from c * blocks onwards, and the files of one measurement
        // follow each other without a gap. The caller gets the paths in chain order, so element 0
        // is the file after which overviews and day files are named.
        std::vector<CString> paths;
        for (int c = 0; c < files; ++c) {
            CSPL_Statistics s;
            CSPL_Statistics_data& d = s.m_data;
            d.m_dSampleRate = 1000.0;
            // The block count has to be set before the allocation, since the loop below fetches
            // and fills that many blocks.
            d.m_nDataBlocks = blocks;
            d.m_dIntervalFast = d.m_dInterval = interval;
            s.allocateBlocks();
            // All blocks carry the same levels, so the tests can check counts and times of merged
            // files but not how levels are combined.
            for (int64_t k = 0; k < blocks; ++k) {
                CSPL_Block* b = s.getBlock(k);
                b->samples = 100;
                for (int r = 0; r < d.m_nWidebandsAllocated + d.m_nBandsAllocated; ++r) {
                    CSPL_BlockLevels& l = b->levels[r];
                    l.energyTotal = l.energyBlock = 1.0;
                    l.rmsFast = l.rmsSlow = 60.0;
                    l.splMax = 70.0;
                    l.splMin = 50.0;
                }
            }
            d.m_nDataBlocksCnt = blocks;
            d.m_autosave_mode = SPL_AUTOSAVE_MODE_NORMAL;
            // The id is the same in all files of the measurement and the file count tells their
            // order. Two measurements in one test folder therefore need different ids, which also
            // keeps their file names apart.
            d.m_nIdMagic = id;
            d.m_nAutosaveFileCnt = c;
            // Length of the whole measurement, not of this file: 2 files of 60 blocks of 1 s give
            // 120 s in both headers.
            d.m_dLongtermDuration = files * blocks * interval;
            d.m_startTime = start;
            // Start of this file's own period, while m_startTime stays that of the measurement.
            // With 4800 blocks of 0.125 s, file 1 starts 600 s after file 0. The cast drops
            // fractions of a second, so blocks * interval should be a whole number of seconds for
            // the files to join exactly.
            d.m_startTimeBlock = start + CTimeSpan(static_cast<time_t>(c * blocks * interval));
            d.m_stopTimeBlock = d.m_startTimeBlock + CTimeSpan(static_cast<time_t>(blocks * interval));
            d.m_nKeepRecorderFilesInPlace = 1;
            d.m_strWaveRecorderFile = recorder;
            d.m_nWaveRecorderOn = recorder.IsEmpty() ? 0 : 1;
            CString name;
            name.Format("Autosave_ch0_%i_%i.spl", id, c);
            paths.push_back(File(name.GetString()));
            // EXPECT rather than ASSERT, because a function that returns a value cannot use the
            // ASSERT macros of GoogleTest.
            EXPECT_EQ(s.SaveToIni_SPL(paths.back(), "", 0, blocks), 0);
        }
        return paths;
    }
    // Answers the selection dialog: the measurement and, when shown, the chain entry.
    void Choose(int measurement = 0, int chainEntry = 0) {
        // The script runs later, inside the command, when this function has long returned; hence
        // the capture by value. Chain entry 0 is the overview and entry n is file n - 1, so
        // Choose(0, 2) picks files[1].
        PushDialogScript([=](CDialog& d) {
            SelectDlgItem(d, IDC_LT_MEASUREMENTS, measurement);
            SelectDlgItem(d, IDC_LT_CHAIN, chainEntry);
            ClickDlgButton(d, IDOK);
        });
    }
    // Reads only the header, so it tells the stored block count without loading the blocks. The
    // fast interval is handed out on request, as merged files are checked for both.
    int64_t Blocks(const CString& path, double* interval = nullptr) const {
        CSPL_Statistics_data h;
        h.loadHeader(path, "");
        if (interval)
            *interval = h.m_dIntervalFast;
        return h.m_nDataBlocksCnt.load();
    }

    std::unique_ptr<fuzz_view::Fixture> view;
    CString folder;
    FakeReports reports;
    PendingApp app;
    CViewAppNeighbour* previousApp = nullptr;
    CSPL_LongtermCommands commands;
    std::vector<std::string> boxes;
    std::vector<UINT> styles;
    std::vector<std::string> opened;
    int answer = IDOK;
};

// Entry 0 asks for the overview, which AddMeasurement does not create. Its name is that of the
// chain's first file with _overview added to the title. Both commands have to stop after the
// message, so nothing is posted and no page is opened.
TEST_F(LongtermCommandsTest, AMissingOverviewIsReportedByLoadAndShow) {
    const std::vector<CString> files = AddMeasurement(3, CTime(2026, 5, 1, 10, 0, 0), 2, 60, 1.0);
    const std::string expected = "Die Datei:\n'" +
                                 std::string(File("Autosave_ch0_3_0_overview.spl").GetString()) +
                                 "'\nexistiert nicht.";
    Choose(0, 0);
    commands.OnLongtermLoadMeasurement(*view->view);
    Choose(0, 0);
    commands.OnLongtermShowReports(*view->view);
    EXPECT_EQ(boxes, (std::vector<std::string>{expected, expected}));
    EXPECT_TRUE(app.texts.empty());
    EXPECT_TRUE(opened.empty());
}

// Entry 2 is the second file of the chain. The command does not load it into the current view but
// posts its path together with a WM_COMMAND for the application, which is why the check is on the
// pending command.
TEST_F(LongtermCommandsTest, LoadingAChainFileOpensItInANewWindow) {
    const std::vector<CString> files = AddMeasurement(3, CTime(2026, 5, 1, 10, 0, 0), 2, 60, 1.0);
    Choose(0, 2);
    commands.OnLongtermLoadMeasurement(*view->view);
    ASSERT_EQ(app.texts.size(), 1u);
    EXPECT_EQ(app.texts[0], files[1].GetString());
    EXPECT_EQ(app.messages[0], static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(app.commands[0], 33119);
}

// The same file is shown twice. The first run finds no index and has FakeReports create one; the
// second finds that page and only opens it, so there is one report but two openings of the same
// path.
TEST_F(LongtermCommandsTest, ShowReportsWritesOnlyAMissingIndex) {
    const std::vector<CString> files = AddMeasurement(3, CTime(2026, 5, 1, 10, 0, 0), 2, 60, 1.0);
    Choose(0, 2);
    commands.OnLongtermShowReports(*view->view);
    ASSERT_EQ(reports.written.size(), 1u);
    EXPECT_EQ(reports.origins[0], CTime(2026, 5, 1, 10, 1, 0)); // the chosen file's block period
    Choose(0, 2);
    commands.OnLongtermShowReports(*view->view);
    EXPECT_EQ(reports.written.size(), 1u); // the existing index is opened as it is
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], opened[1]);
    EXPECT_NE(opened[0].find("Report_Autosave_ch0_3_1/index.html"), std::string::npos);
}

TEST_F(LongtermCommandsTest, CopyAndDeleteWorkOnTheSameFiles) {
    // The second wave file shares the recorder file's title as a prefix and belongs to the
    // measurement; other.wav does not and has to survive the delete.
    const CString recorder = File("rec_0815.wav");
    for (const char* name : {"rec_0815.wav", "rec_0815_2.wav", "other.wav"})
        std::ofstream(File(name).GetString()) << "RIFF";
    const std::vector<CString> files = AddMeasurement(4, CTime(2026, 5, 1, 10, 0, 0), 2, 10, 1.0, recorder);
    // Only the first chain file gets an .ini, so the copy also has to cope with a companion file
    // that does not exist.
    std::ofstream(File("Autosave_ch0_4_0.ini").GetString()) << "[x]";
    TempDir target{"ltcopy"};
    // The responder refers to the local target folder, so the previous one is put back as soon as
    // the copy is done.
    FolderBrowseResponder old = SetFolderBrowseResponder([&](const FolderBrowseRequest& r) {
        EXPECT_EQ(r.title, "Bitte geben Sie das Zielverzeichnis an");
        return FolderBrowseAnswer{true, target.path().c_str()};
    });
    Choose();
    commands.OnLongtermCopyMeasurement(*view->view);
    SetFolderBrowseResponder(old);
    std::vector<std::string> copied;
    for (const auto& e : fs::directory_iterator(target.path()))
        copied.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    std::sort(copied.begin(), copied.end());
    const std::vector<std::string> expected = {
        "Autosave_ch0_4_0.bin", "Autosave_ch0_4_0.bin1", "Autosave_ch0_4_0.ini",
        "Autosave_ch0_4_0.spl", "Autosave_ch0_4_1.bin",  "Autosave_ch0_4_1.bin1",
        "Autosave_ch0_4_1.spl", "rec_0815.wav",          "rec_0815_2.wav"};
    EXPECT_EQ(copied, expected);

    // The refusal comes first because it must leave each file in place for the real delete below.
    // The box count of one also shows that the copy put up no message.
    answer = IDNO;
    Choose();
    commands.OnLongtermDeleteMeasurement(*view->view);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Sind Sie sicher, dass Sie die Messung:\n'" + std::string(files[0].GetString()) +
                            "'\nunwideruflich und VOLLSTÄNDIG löschen möchten?");
    // The second button is the default, so pressing Enter at this question does not delete the
    // measurement.
    EXPECT_EQ(styles[0], static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    for (const std::string& name : expected)
        EXPECT_TRUE(fs::exists(File(name).GetString())) << name;

    answer = IDYES;
    Choose();
    commands.OnLongtermDeleteMeasurement(*view->view);
    for (const std::string& name : expected)
        EXPECT_FALSE(fs::exists(File(name).GetString())) << name;
    EXPECT_TRUE(fs::exists(File("other.wav").GetString()));
    EXPECT_TRUE(fs::exists(File("fileList").GetString())); // the lists stay as they are
}

// The recorder title is used to find wave files that belong to a measurement. A title with * or ?
// would match foreign recordings and a delete would take them along, so such a title has to come
// back empty. The loop checks the helpers, and the second half checks the delete command itself
// with the same kind of header.
TEST_F(LongtermCommandsTest, ARecorderTitleWithWildcardsTouchesNoWaveFile) {
    for (const char* name : {"a.wav", "b.wav"})
        std::ofstream(File(name).GetString()) << "RIFF";
    for (const char* recorder : {"*.wav", "a?.wav", "*", ""}) {
        SCOPED_TRACE(recorder);
        CSPL_Statistics_data header;
        header.m_strWaveRecorderFile = *recorder ? File(recorder) : CString();
        EXPECT_TRUE(CSPL_LongtermCommands::SafeRecorderTitle(header).IsEmpty());
        CStringArray chain, files;
        chain.Add(File("m.spl"));
        CSPL_LongtermCommands::MeasurementFiles(chain, header, &files);
        // The four are names, not files found on disk: m.spl is not created here. With an unusable
        // recorder title no wave file is added to them.
        EXPECT_EQ(files.GetSize(), 4); // the chain file's own four
    }
    CSPL_Statistics_data header;
    header.m_strWaveRecorderFile = File("*.wav");
    const std::vector<CString> files =
        AddMeasurement(6, CTime(2026, 5, 1, 10, 0, 0), 1, 10, 1.0, File("*.wav"));
    answer = IDYES;
    Choose();
    // The measurement's own file has to go although its recorder name is unusable; only the wave
    // files are left alone.
    commands.OnLongtermDeleteMeasurement(*view->view);
    EXPECT_TRUE(fs::exists(File("a.wav").GetString()));
    EXPECT_TRUE(fs::exists(File("b.wav").GetString()));
    EXPECT_FALSE(fs::exists(files[0].GetString()));
}

TEST_F(LongtermCommandsTest, TheOverallReportMergesTheMeasurementIntoCoarserBlocks) {
    // Twenty minutes of 0.125-s blocks in two files; the factor 8 makes 1200 blocks of 1 s.
    const std::vector<CString> files = AddMeasurement(7, CTime(2026, 5, 1, 10, 0, 0), 2, 4800, 0.125);
    const CString overview = File("Autosave_ch0_7_0_overview.spl");
    Choose();
    // Answers the second dialog, which asks for the new resolution. The scripts are used up in the
    // order they were pushed, so the selection comes first.
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    commands.OnLongtermOverallReport(*view->view);
    EXPECT_FALSE(fs::exists(overview.GetString())); // cancelled: nothing written

    int points = 0;
    Choose();
    // Captures by reference, which is fine as the dialog runs and closes inside the command below.
    // The typed interval is applied with its button before OK. 9600 points of 0.125 s last 1200 s,
    // so an interval of 1 s merges 8 points into each block and leaves 1200.
    PushDialogScript([&](CDialog& d) {
        points = std::atoi(Text(d, IDC_NMP_POINTS).GetString());
        TypeDlgItemText(d, IDC_NMP_NEW_INTERVAL, "1");
        ClickDlgButton(d, IDC_NMP_SET_INTERVAL);
        ClickDlgButton(d, IDOK);
    });
    commands.OnLongtermOverallReport(*view->view);
    EXPECT_EQ(points, 9600);
    double interval = 0.0;
    EXPECT_EQ(Blocks(overview, &interval), 1200);
    EXPECT_DOUBLE_EQ(interval, 1.0);
    CSPL_Statistics_data h;
    h.loadHeader(overview, "");
    EXPECT_EQ(h.m_autosave_mode, SPL_AUTOSAVE_MODE_OVERVIEW);
    // The stop time has to come from the last file merged: 10:00 plus 1200 s is 10:20. Taken from
    // the first file it would be 10:10.
    EXPECT_EQ(h.m_stopTimeBlock, CTime(2026, 5, 1, 10, 20, 0));
    EXPECT_EQ(h.m_startTime, CTime(2026, 5, 1, 10, 0, 0));
    EXPECT_EQ(reports.written, std::vector<std::string>{overview.GetString()});
    EXPECT_EQ(opened.size(), 1u);
    // The overview now exists, so loading "Gesamtübersicht" opens it.
    Choose(0, 0);
    commands.OnLongtermLoadMeasurement(*view->view);
    ASSERT_EQ(app.texts.size(), 1u);
    EXPECT_EQ(app.texts[0], overview.GetString());
}

namespace {

// What the view's progress window was told, in order: "title <text>", "range <lo> <hi>", "pos <n>".
std::vector<std::string> g_progressEvents;
// The windows' own procedures, kept while the recording ones are in place. They are globals
// because a window procedure is a plain function and cannot capture anything.
WNDPROC g_barProc = nullptr;
WNDPROC g_windowProc = nullptr;

// For PBM_SETPOS the position is in wParam; for PBM_SETRANGE32 the lower limit is in wParam and
// the upper in lParam. The message is passed on afterwards, so the bar really moves and GetBarPos
// stays meaningful.
LRESULT RecordBar(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == PBM_SETPOS)
        g_progressEvents.push_back("pos " + std::to_string(static_cast<int>(w)));
    else if (msg == PBM_SETRANGE32)
        g_progressEvents.push_back("range " + std::to_string(static_cast<int>(w)) + " " +
                                   std::to_string(static_cast<int>(l)));
    return CallWindowProc(g_barProc, h, msg, w, l);
}

// The text pointer arrives in lParam and may be null, which must not be used to build a string.
LRESULT RecordWindow(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_SETTEXT && l)
        g_progressEvents.push_back(std::string("title ") + reinterpret_cast<const char*>(l));
    return CallWindowProc(g_windowProc, h, msg, w, l);
}

// Records what the view's progress window is told from now on.
void RecordProgress(CSndView& view) {
    // Replaces the procedures of the dialog and its bar. Each call needs a StopRecordingProgress
    // before the next one: a second call in a row would store RecordBar and RecordWindow as the
    // previous procedures, and they would then call themselves without end. The log starts empty,
    // so earlier events do not count.
    CProgressDlg* dlg = view.GetProgressDlg();
    ASSERT_NE(dlg, nullptr);
    CWnd* bar = dlg->GetDlgItem(IDC_PROGRESS_BAR);
    ASSERT_NE(bar, nullptr);
    g_progressEvents.clear();
    g_barProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(bar->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordBar)));
    g_windowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(dlg->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordWindow)));
}

// Puts the saved procedures back, so later messages reach the windows unrecorded. The log itself
// stays, and tests may still read it afterwards.
void StopRecordingProgress(CSndView& view) {
    CProgressDlg* dlg = view.GetProgressDlg();
    SetWindowLongPtr(dlg->GetDlgItem(IDC_PROGRESS_BAR)->GetSafeHwnd(), GWLP_WNDPROC,
                     reinterpret_cast<LONG_PTR>(g_barProc));
    SetWindowLongPtr(dlg->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_windowProc));
}

} // namespace

// The progress window is shared, so a command has to reset what an earlier user left in it. The
// test spoils range and fraction on purpose, then compares the full order of events for two
// commands that run one after the other.
TEST_F(LongtermCommandsTest, TheProgressWindowStartsAfreshAndFollowsTheFiles) {
    AddMeasurement(11, CTime(2026, 5, 1, 10, 0, 0), 2, 60, 1.0);
    CProgressDlg& dlg = *view->view->GetProgressDlg();
    // An earlier user left another range and a fraction the window's timer would follow.
    dlg.SetBarRange(0, 7);
    // A value well away from the end of the bar: if a command left the link in place, the timer
    // message sent below would move the bar off the 100 that the last check expects.
    const double fraction = 0.3;
    dlg.SetFractionLink(&fraction);
    RecordProgress(*view->view);
    Choose();
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); });
    // The selection dialog's scan uses the window before the command takes it over.
    auto fromTheCommandsStart = [] {
        const auto start = std::find(g_progressEvents.begin(), g_progressEvents.end(), "range 0 100");
        return std::vector<std::string>(start, g_progressEvents.end());
    };
    commands.OnLongtermOverallReport(*view->view);
    const std::vector<std::string> overall = fromTheCommandsStart();
    // Without this, the search would find the range event of the first command and return both
    // runs. The second command needs only the selection script, as it asks for no resolution.
    g_progressEvents.clear();
    Choose();
    commands.OnLongtermAllReports(*view->view);
    const std::vector<std::string> all = fromTheCommandsStart();
    StopRecordingProgress(*view->view);
    // With two files the steps 0 and 50 fit the share of files finished before each one. Saving
    // and report follow at fixed points, and the sequence has to end at 100 under the title Ready.
    EXPECT_EQ(overall, (std::vector<std::string>{"range 0 100", "pos 0", "title process data...", "pos 0",
                                                 "pos 0", "pos 50", "title Saving...", "pos 50",
                                                 "title Report...", "pos 70", "title Ready...", "pos 100"}));
    EXPECT_EQ(all, (std::vector<std::string>{"range 0 100", "pos 0", "title process data...", "pos 0",
                                             "pos 0", "pos 50", "title Ready...", "pos 100"}));
    EXPECT_FALSE(dlg.IsWindowVisible());
    // The fraction link is gone: the window's timer leaves the bar where the command put it.
    dlg.SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(dlg.GetBarPos(), 100);
}

// The first and third files are intact and only the middle one is broken. Skipping it would give
// 120 blocks with a hole in time; ending the merge gives 60 blocks and a stop time of 10:01. The
// shortened overview is still saved, reported and opened, and no message box appears.
TEST_F(LongtermCommandsTest, AFileThatFailsToLoadEndsTheMergeAndTheOverviewKeepsWhatCameBefore) {
    const std::vector<CString> files = AddMeasurement(12, CTime(2026, 5, 1, 10, 0, 0), 3, 60, 1.0);
    // The second file's header is there, its block data is not.
    CSPL_Statistics_data second;
    // The header names the file that holds the block data, relative to the folder. Removing that
    // file lets the header scan succeed, so the measurement is still offered in full and the
    // failure comes only during the merge.
    second.loadHeader(files[1], "");
    ASSERT_FALSE(second.m_strBinaryDataFile.IsEmpty());
    ASSERT_TRUE(fs::remove(JoinPath(folder, second.m_strBinaryDataFile).GetString()));
    RecordProgress(*view->view);
    Choose();
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); });
    commands.OnLongtermOverallReport(*view->view);
    StopRecordingProgress(*view->view);
    const CString overview = File("Autosave_ch0_12_0_overview.spl");
    EXPECT_EQ(Blocks(overview), 60) << "the first file only";
    CSPL_Statistics_data h;
    h.loadHeader(overview, "");
    EXPECT_EQ(h.m_stopTimeBlock, CTime(2026, 5, 1, 10, 1, 0));
    EXPECT_EQ(reports.written, std::vector<std::string>{overview.GetString()});
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(boxes.empty());
    // The failed file puts the bar at its end before the saving.
    const auto saving = std::find(g_progressEvents.begin(), g_progressEvents.end(), "title Saving...");
    // Stops the test before the iterator is used if the title was not recorded.
    ASSERT_NE(saving, g_progressEvents.end());
    EXPECT_EQ(*(saving - 1), "pos 100");
}

// The limit in these cases is 86400 blocks per file, not a rate: an hour at 0.125 s has 28800
// blocks and stays as it is. The factors are powers of two. A day at 0.1 s has 864000 blocks,
// which calls for 10; the factor is 16 and 54000 blocks remain.
TEST_F(LongtermCommandsTest, FileFactorKeepsAFileWithinOneBlockPerSecond) {
    struct Case {
        double seconds, fast;
        int q;
        int64_t blocks;
    } const cases[] = {{86400, 0.125, 8, 86400}, {86400, 1.0, 1, 86400},  {86400, 0.1, 16, 54000},
                       {86400, 60.0, 1, 1440},   {3600, 0.125, 1, 28800}, {172800, 1.0, 2, 86400}};
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a count that is not written shows up.
        int64_t blocks = -1;
        EXPECT_EQ(CSPL_LongtermCommands::FileFactor(c.seconds, c.fast, &blocks), c.q)
            << c.seconds << " " << c.fast;
        EXPECT_EQ(blocks, c.blocks) << c.seconds << " " << c.fast;
    }
}

// Day files begin at the first midnight, and what lies before it is dropped. 50 hours from 22:00
// lose 2 hours and leave 48, two full days of 1440 minutes. 40 hours leave 38: one full day and 14
// hours, or 840 blocks, so a last day may be incomplete. A start exactly at midnight loses
// nothing.
TEST_F(LongtermCommandsTest, DailyProtocolsCutAtMidnight) {
    struct Case {
        const char* what;
        CTime start;
        int files, fileHours;
        std::vector<int64_t> days; // blocks of 60 s per day file
    } const cases[] = {
        // Midnight falls two hours into the first file.
        {"50 hours from 22:00", CTime(2026, 5, 1, 22, 0, 0), 10, 5, {1440, 1440}},
        {"40 hours from 22:00", CTime(2026, 5, 1, 22, 0, 0), 8, 5, {1440, 840}},
        {"one day from midnight", CTime(2026, 5, 1, 0, 0, 0), 4, 6, {1440}},
    };
    int id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the folder with its reports and lists, so the new measurement is the first entry
        // of the selection dialog, which Choose picks.
        for (const auto& e : fs::directory_iterator(folder.GetString()))
            fs::remove_all(e.path());
        const std::vector<CString> files = AddMeasurement(++id, c.start, c.files, 60 * c.fileHours, 60.0);
        reports.written.clear();
        opened.clear();
        Choose();
        commands.OnLongtermDailyProtocols(*view->view);
        // ASSERT, because the loop below uses the expected number of days to index the saved
        // files.
        ASSERT_EQ(commands.m_savedFiles.GetSize(), static_cast<int>(c.days.size()));
        for (size_t k = 0; k < c.days.size(); ++k) {
            const CString& day = commands.m_savedFiles[static_cast<int>(k)];
            CString name;
            name.Format("Autosave_ch0_%i_0_Day_%i.spl", id, static_cast<int>(k));
            EXPECT_EQ(GetFileNameOfPath(day), name);
            double interval = 0.0;
            EXPECT_EQ(Blocks(day, &interval), c.days[k]);
            EXPECT_DOUBLE_EQ(interval, 60.0);
            CSPL_Statistics_data h;
            h.loadHeader(day, "");
            // Seconds from the start to the first midnight: 7200 from 22:00, none when the
            // measurement starts at 0:00. Day k then begins 86400 * k seconds later, so the first
            // case has files starting on 2 and 3 May.
            const int offset = c.start.GetHour() == 0 ? 0 : 7200;
            EXPECT_EQ(h.m_startTimeBlock, c.start + CTimeSpan(offset + 86400 * static_cast<time_t>(k)));
            EXPECT_EQ(h.m_autosave_mode, SPL_AUTOSAVE_MODE_OVERVIEW);
            EXPECT_EQ(h.m_nIdMagic, id);
        }
        EXPECT_EQ(opened.size(), c.days.size());
        EXPECT_EQ(reports.written.size(), c.days.size());
    }
}

// Two hours from 22:00 end exactly at midnight. Once the part before midnight is dropped nothing
// is left to fill a day file.
TEST_F(LongtermCommandsTest, DailyProtocolsOfLessThanADaySayTheMeasurementIsTooShort) {
    AddMeasurement(30, CTime(2026, 5, 1, 22, 0, 0), 2, 60, 60.0);
    Choose();
    commands.OnLongtermDailyProtocols(*view->view);
    EXPECT_EQ(boxes, std::vector<std::string>{"Die Messung ist zu kurz"});
}

TEST_F(LongtermCommandsTest, AllReportsOpenOnePagePerFileAndWriteOnlyTheMissing) {
    const std::vector<CString> files = AddMeasurement(8, CTime(2026, 5, 1, 10, 0, 0), 5, 10, 1.0);
    // The index of the third file is planted by hand, with its folder, since the stream would not
    // create one. All five pages are still opened, but that file gets no new report, which would
    // overwrite the existing page.
    const CString index = reports.getReportIndexPath(files[2]);
    fs::create_directories(GetFolderOfPath(index).GetString());
    std::ofstream(index.GetString()) << "old";
    Choose();
    commands.OnLongtermAllReports(*view->view);
    EXPECT_EQ(opened.size(), 5u);
    EXPECT_EQ(reports.written.size(), 4u);
    for (const std::string& w : reports.written)
        EXPECT_NE(w, files[2].GetString());
}

TEST_F(LongtermCommandsTest, TheIntervalCommandsMessages) {
    struct Case {
        CTime start, end;
        const char* message;
    } const cases[] = {
        {CTime(2026, 5, 1, 12, 0, 0), CTime(2026, 5, 1, 12, 0, 0),
         "Das gewünschte Intervall ist 0 oder negativ."},
        {CTime(2027, 5, 1, 0, 0, 0), CTime(2027, 5, 1, 1, 0, 0),
         "No Files found, which match the date intervall"},
        {CTime(2026, 5, 1, 10, 0, 0), CTime(2026, 5, 1, 14, 0, 0), "Die Messung ist zu kurz"},
    };
    // The measurement runs from 10:00 to 12:00. The second case lies a year later and matches no
    // file. The third asks for four hours, and the two on disk cannot fill a single piece of that
    // length.
    AddMeasurement(9, CTime(2026, 5, 1, 10, 0, 0), 2, 60, 60.0);
    for (const Case& c : cases) {
        boxes.clear();
        // Replaces the question for the interval. The times passed in are the presets the user
        // would see, so they are checked before being overwritten; returning true means the
        // question was confirmed.
        commands.m_askInterval = [&](CTime* start, CTime* end) {
            EXPECT_EQ(*start, CTime(2021, 4, 24, 0, 0, 0));
            EXPECT_EQ(*end, CTime(2021, 4, 24, 23, 59, 0));
            *start = c.start;
            *end = c.end;
            return true;
        };
        // An empty interval is refused before the selection dialog opens. A script queued for that
        // case would stay behind and answer the dialog of the next one.
        if (std::string(c.message) != "Das gewünschte Intervall ist 0 oder negativ.")
            Choose();
        commands.OnPluginsLongtermReportTimespan(*view->view);
        EXPECT_EQ(boxes, std::vector<std::string>{c.message});
    }
}

TEST_F(LongtermCommandsTest, TheIntervalCommandCutsFilesOfTheIntervalAndReportsTheFirst) {
    // Four files of one hour run from 10:00 to 14:00, and only the first two overlap the interval
    // from 10:30 to 11:30. The interval's length sets the length of a cut file, here 60 blocks of
    // one minute.
    AddMeasurement(10, CTime(2026, 5, 1, 10, 0, 0), 4, 60, 60.0);
    commands.m_askInterval = [](CTime* start, CTime* end) {
        *start = CTime(2026, 5, 1, 10, 30, 0);
        *end = CTime(2026, 5, 1, 11, 30, 0);
        return true;
    };
    Choose();
    commands.OnPluginsLongtermReportTimespan(*view->view);
    EXPECT_TRUE(boxes.empty());
    // The chain covering the interval is 10:00-12:00; from 10:30 on it holds one full hour, and the half
    // hour after it, which fills no file, is dropped.
    ASSERT_EQ(commands.m_savedFiles.GetSize(), 1);
    EXPECT_EQ(GetFileNameOfPath(commands.m_savedFiles[0]), "Autosave_ch0_10_0_Day_0.spl");
    EXPECT_EQ(Blocks(commands.m_savedFiles[0]), 60);
    CSPL_Statistics_data h;
    h.loadHeader(commands.m_savedFiles[0], "");
    EXPECT_EQ(h.m_startTimeBlock, CTime(2026, 5, 1, 10, 30, 0));
    EXPECT_EQ(h.m_stopTimeBlock, CTime(2026, 5, 1, 11, 30, 0));
    // The cut file counts as a measurement of its own: its start is 10:30, not the 10:00 of the
    // chain it was taken from.
    EXPECT_EQ(h.m_startTime, h.m_startTimeBlock);
    EXPECT_EQ(reports.written.size(), 1u);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(LongtermCommandsTest, TheSupportEntryOnlyExplains) {
    commands.OnLongtermAdjustInterval();
    EXPECT_EQ(boxes, std::vector<std::string>{"Diese Funktion ist nur für Supportzwecke verfügbar."});
}

// The test folder's files load one after another, through the application's pending command.
TEST_F(LongtermCommandsTest, TheTestFolderLoadsItsFilesInTurn) {
    TempDir tmp{"ltqvx"};
    // Points the temporary directory at a private one, so the lookup of the QVX folder finds only
    // this test's files. Declared after the directory, it is undone first and the environment does
    // not name a deleted folder.
    ScopedEnv env{"TMPDIR", tmp.path().c_str()};
    const std::string qvx = tmp.file("QVX");
    view->view->loadNextTestSplFile(); // no folder: nothing
    EXPECT_TRUE(app.texts.empty());
    fs::create_directories(qvx);
    for (const char* name : {"a.spl", "b.spl", "c.spl"})
        std::ofstream(qvx + "/" + name) << "[ info]\n";
    // The expected order is taken from the same kind of search instead of being assumed
    // alphabetical.
    CStringArray listed;
    FindFiles(qvx.c_str(), &listed, "*.spl");
    std::vector<int> success;
    // Call i posts file i % 3 and writes i - 1 to lastIndexSuccess, the index of the file posted
    // before it. The first call has no predecessor and writes -1; the fourth wraps round to the
    // first file and writes 2.
    for (int i = 0; i < 4; ++i) {
        view->view->loadNextTestSplFile();
        // This value stays if the file cannot be opened, so a missing record is not mistaken for
        // an index.
        int v = 99;
        std::ifstream(qvx + "/lastIndexSuccess") >> v;
        success.push_back(v);
    }
    ASSERT_EQ(app.texts.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(app.texts[static_cast<size_t>(i)], listed[i % 3].GetString());
    EXPECT_EQ(success, (std::vector<int>{-1, 0, 1, 2}));
    EXPECT_EQ(app.commands[0], 33119);

    // The remote command of another instance takes the same step.
    CRemoteCommand record;
    // SendMessage returns only after the view has handled the command, so a record on the stack is
    // enough, and the view reports completion by changing its command number. This is the fifth
    // step, hence the second file and a stored index of 0.
    record.m_nCommand = CSndView::RC_LOAD_TEST_SPL_FILE;
    COPYDATASTRUCT cds{CRemoteCommand::kCopyDataId, sizeof record, &record};
    view->view->SendMessage(WM_VIEW_REMOTE_CMD, 1, reinterpret_cast<LPARAM>(&cds));
    EXPECT_EQ(record.m_nCommand, CRemoteCommand::kDone);
    ASSERT_EQ(app.texts.size(), 5u);
    EXPECT_EQ(app.texts[4], listed[1].GetString());
    int v = 99;
    std::ifstream(qvx + "/lastIndexSuccess") >> v;
    EXPECT_EQ(v, 0);
}

} // namespace

namespace {

// Records the answer of an update query.
class RecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override {
        enabled = on;
        CCmdUI::Enable(on);
    }
    // Holds a value that is neither TRUE nor FALSE until Enable is called.
    BOOL enabled = -1;
};

// Sends an update query through the view as a menu would. The TRUE asks, as in MFC, for a command
// without a handler to be disabled.
BOOL UpdateState(CSndView& view, UINT id) {
    RecordingCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(&view, TRUE);
    return ui.enabled;
}

} // namespace

// The view's popup commands run on the installed bodies; without them they are disabled and do nothing.
TEST_F(LongtermCommandsTest, TheViewsCommandsForwardToTheInstalledBodies) {
    CViewLoggerNeighbour* previous = GetViewLoggerNeighbour();
    // Without a neighbour the commands must be shown as disabled, and one sent anyway must do
    // nothing. The same ids are then queried with the neighbour installed, so a command missing
    // from the forwarding would show in the second loop.
    SetViewLoggerNeighbour(nullptr);
    for (UINT id : {33136u, 33137u, 33138u, 33139u, 33140u, 33175u, 33176u, 33177u, 33296u})
        EXPECT_FALSE(UpdateState(*view->view, id)) << id;
    view->view->SendMessage(WM_COMMAND, 33177, 0);
    EXPECT_TRUE(boxes.empty());

    SetViewLoggerNeighbour(&commands);
    for (UINT id : {33136u, 33137u, 33138u, 33139u, 33140u, 33175u, 33176u, 33177u, 33296u})
        EXPECT_TRUE(UpdateState(*view->view, id)) << id;
    view->view->SendMessage(WM_COMMAND, 33177, 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"Diese Funktion ist nur für Supportzwecke verfügbar."});
    // The command object belongs to the fixture, so the global pointer must not keep it after the
    // test.
    SetViewLoggerNeighbour(previous);
}

namespace {

// The view with the long-term commands as its logger neighbour and a real channel analyser on the
// engine's first channel, loaded with a measurement of 360 blocks of 10 s (widebands Z, A, C and two
// third-octave bands) or left as a new analyser.
class LongtermViewTest : public LongtermCommandsTest {
protected:
    // The base class has to run first, as it creates the view whose engine is given the analyser.
    void SetUp() override {
        LongtermCommandsTest::SetUp();
        previousLogger = GetViewLoggerNeighbour();
        SetViewLoggerNeighbour(&commands);
        view->engine.m_pAnalyser[0] = &analyser;
    }
    // Reverse order of the set-up: the engine lets go of the analyser and the neighbour is
    // restored while the view still exists, as the base class destroys it.
    void TearDown() override {
        view->engine.m_pAnalyser[0] = nullptr;
        SetViewLoggerNeighbour(previousLogger);
        LongtermCommandsTest::TearDown();
    }
    // Goes through a saved file and the command object's loader, so the analyser holds a
    // measurement that was really read back. A failed ASSERT here leaves only this function, and
    // the test itself goes on.
    void Load() {
        CSPL_Statistics s;
        logger_fixture::Build(s, 360, 3, 2, 3, 1000.0, 10.0, 10000);
        logger_fixture::SetAllBlocks(s, 0.01);
        s.m_data.m_dInterval = 10.0;
        const CString path = File("measurement.spl");
        ASSERT_EQ(s.SaveToIni_SPL(path, "", 0, 360), 0);
        ASSERT_EQ(commands.LoadChannelFile(0, path), 0);
    }
    CTerzanalyzer analyser;
    CViewLoggerNeighbour* previousLogger = nullptr;
};

} // namespace

TEST_F(LongtermViewTest, ViewResultsOpensWithChannelOnesLoggerAndStoresTheChoice) {
    CSndView& v = *view->view;
    // A new analyser has no measurement to show, so both commands are disabled until Load has run.
    EXPECT_FALSE(UpdateState(v, 33077));
    EXPECT_FALSE(UpdateState(v, 33073));
    Load();
    EXPECT_TRUE(UpdateState(v, 33077));
    EXPECT_TRUE(UpdateState(v, 33073));
    v.m_pSettings->longTermSelect1 = 8193;
    v.m_pSettings->longTermSelect2 = 2;
    v.m_pSettings->m_longTermValue = -1.0;
    CString blocks;
    int weightings = 0, weighting = -1;
    // Values are copied out while the dialog is open and checked after it has closed. The
    // weighting preset has to come from longTermSelect2, which is 2, out of the three widebands of
    // the loaded measurement.
    PushDialogScript([&](CDialog& d) {
        blocks = Text(d, IDC_SVS_BLOCKS);
        auto* list = static_cast<CComboBox*>(d.GetDlgItem(IDC_SVS_WEIGHTING));
        weightings = list->GetCount();
        weighting = list->GetCurSel();
        SelectDlgItem(d, IDC_SVS_TYPE, 2); // "SPL Slow"
        ClickDlgButton(d, IDOK);
    });
    v.SendMessage(WM_COMMAND, 33077, 0);
    EXPECT_EQ(blocks, "360");
    EXPECT_EQ(weightings, 3);
    EXPECT_EQ(weighting, 2);
    // The type's list index is added to 8192: the stored 8193 stood for entry 1, and choosing
    // entry 2 gives 8194. The weighting was not touched and keeps its value.
    EXPECT_EQ(v.m_pSettings->longTermSelect1, 8194);
    EXPECT_EQ(v.m_pSettings->longTermSelect2, 2);
    EXPECT_EQ(v.GetViewMode(), 271);
}

TEST_F(LongtermViewTest, SaveWritesChannelOnesLoggerAndALongtermOneOnlyTellsItIsSaved) {
    Load();
    CSndView& v = *view->view;
    const CString target = File("Messung");
    std::filesystem::create_directories(target.GetString());
    EXPECT_EQ(v.SaveSPLMeasurement(target), 1);
    int64_t stored = 0;
    // The name the save chose below the target is not assumed. Files without an extension are
    // tried one by one, and only one that loads without error supplies the count.
    for (const auto& e : std::filesystem::recursive_directory_iterator(target.GetString()))
        if (e.is_regular_file() && e.path().extension().empty()) {
            CSPL_Statistics back;
            if (back.LoadFromIni_SPL(e.path().string().c_str(), "", 0, -1, 1) == 0)
                stored = back.m_data.m_nDataBlocksCnt.load();
        }
    EXPECT_EQ(stored, 360);

    // From here on the logger counts as a long-term one, whose data is already in files. The same
    // command that opened the results dialog now only shows a message; rfind with position 0 tests
    // that the text begins with these words.
    analyser.logger.m_data.m_autosave_mode = SPL_AUTOSAVE_MODE_NORMAL;
    v.SendMessage(WM_COMMAND, 33077, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("This is a longterm measurement.", 0), 0u);
}

// 8000000 blocks pass 1 GB as soon as a block takes about 135 bytes. The start has to be refused
// before the analyser is opened, so the open counter stays at 0 and the logger does not run.
TEST_F(LongtermViewTest, AStartNeedingMoreThanAGigabyteShowsTheMemoryMessageAndStartsNothing) {
    CSndView& v = *view->view;
    analyser.sampleRate = 48000.0;
    view->engine.m_nSampleRate = 48000;
    view->engine.m_LevelMonitor.averageTime = 0.125;
    view->engine.m_LevelMonitor.samples = 8000000;
    v.SendMessage(WM_COMMAND, 33075, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Der Speicherbedarf beträgt mehr als 1GB!\nBitte vergrößern Sie das Messintervall "
                             "(aktuell 0.125000s).",
                             0),
              0u);
    EXPECT_EQ(analyser.opened, 0);
    EXPECT_FALSE(analyser.logger.isRunning());
    // The logger was set up for the start it refused.
    EXPECT_EQ(analyser.logger.m_data.m_nDataBlocks, 8000000);
    // The level monitor's average time has become the logger's fast interval. 0.125 is a power of
    // two and exact in binary, so plain equality is enough.
    EXPECT_EQ(analyser.logger.m_data.m_dIntervalFast, 0.125);
}
