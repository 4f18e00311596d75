// The report commands of the view: their refusals, questions and hand-over to the report neighbour.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "common/controls/entry_dialog_templates.h"
#include "common/file_helpers.h"
#include "dialogs/analyser_dialog_templates.h"
#include "dialogs/sound_power_surface_dlg.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/headless_ui.h"
#include "room_projects/jobs/reverb_statistics_job.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/temp_dir.h"
#include "tests/view/live_view_fixture.h"
#include "view/view_place_neighbour.h"
#include "view/view_report_neighbour.h"

using namespace live_view;

namespace {

// Notes the last Enable call. The initial -1 stays when no handler calls Enable, so a test that
// expects 0 or 1 also proves that an update handler ran.
struct EnableProbe : CCmdUI {
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    int enabled = -1;
};

// Answers the view's questions from plain fields that a test sets before it sends a command, and
// counts or stores the exports it is asked for. With the defaults neither auto save nor DIN 15905
// stops a command, and there is no level report thread until a test sets proc.
class TestReports : public CViewReportNeighbour {
public:
    int GetAutoSaveMode() override { return autoSave; }
    bool IsDIN15905On() override { return din; }
    int64_t GetStoredBlocks() override { return blocks; }
    CString exportDIN15905() override {
        ++dinExports;
        return CString();
    }
    int exportAll(const CString& path) override {
        exports.push_back(path.GetString());
        return 0;
    }
    AFX_THREADPROC GetLevelReportThreadProc() override { return proc; }
    AFX_THREADPROC GetSoundPowerReportThreadProc() override { return nullptr; }
    AFX_THREADPROC GetAverageLevelReportThreadFunc() override { return nullptr; }
    AFX_THREADPROC proc = nullptr;
    int autoSave = 0;
    bool din = false;
    int64_t blocks = 10;
    int dinExports = 0;
    std::vector<std::string> exports;
};

class ReportCommands : public Fixture {
protected:
    // Scripts and shown dialogs are kept outside the fixture, so what an earlier test left behind
    // must go before this one counts its own.
    void SetUp() override {
        Fixture::SetUp();
        ClearDialogScripts();
        ClearShownDialogs();
        GetLangString(1000120);
    }
    // A script left over means that an expected dialog never opened; the check comes before the
    // clearing so that the failure lands on the test that caused it. The neighbour is taken out
    // because reports is a member of the fixture and ends with it.
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        SetViewReportNeighbour(nullptr);
        Fixture::TearDown();
    }
    // Sends the update message through OnCmdMsg, as the framework does for a menu item. Gives 1
    // for enabled, 0 for disabled and -1 when no handler touched the command.
    int Enabled(CSndView* v, UINT id) {
        EnableProbe p;
        p.m_nID = id;
        v->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr);
        return p.enabled;
    }
    TestReports reports;
};

// A report thread that notes the view's report folder and page and ends as the real ones do.
std::string g_folder, g_page;
UINT NotingReport(LPVOID param) {
    auto* view = static_cast<CSndView*>(param);
    g_folder = view->m_reportFolder.GetString();
    g_page = view->m_reportFileName.GetString();
    // The thread clears the view's pointer itself as its last act. A pointer that stayed set would
    // make the next report command ask about a running report.
    view->m_reportThread = nullptr;
    return 0;
}

// Compared with the box character by character, line break included, so a change to the view's
// wording has to be made here too.
const char kLongterm[] =
    "This is a longterm measurement. All data is saved automatically!\nPlease refer to the "
    "special functions for longterm measurements.";

TEST_F(ReportCommands, WithoutTheNoiseReportsTheCommandsAreOffAndDoNothing) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Enabled(v, 33080), 0);
    EXPECT_EQ(Enabled(v, 33098), 0);
    // Called directly and not through the menu, so that the handlers themselves have to turn back
    // without a neighbour, whatever the disabled menu items would prevent.
    v->OnLevelReport();
    v->OnSoundPowerReport();
    v->StartAverageLevelReport();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(ShownDialogs().empty());
    // The neighbour arrives after the view was made, and the same view now enables both commands:
    // the state is worked out at each update and not fixed at creation.
    SetViewReportNeighbour(&reports);
    EXPECT_EQ(Enabled(v, 33080), 1);
    EXPECT_EQ(Enabled(v, 33098), 1);
}

TEST_F(ReportCommands, ALongTermMeasurementIsRefusedAndDin15905OpensItsProtocol) {
    SetViewReportNeighbour(&reports);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // Both conditions are set at once to show which one wins: the refusal comes first, and
    // dinExports stays 0.
    reports.autoSave = 1;
    reports.din = true;
    v->SendMessage(WM_COMMAND, 33080);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], kLongterm);
    EXPECT_EQ(reports.dinExports, 0);
    reports.autoSave = 0;
    // With auto save off the same command takes the DIN 15905 way. It calls the export once and
    // ends there: the box count stays at 1, no dialog opens and no thread starts.
    v->OnLevelReport();
    EXPECT_EQ(reports.dinExports, 1);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(ShownDialogs().empty());
    EXPECT_EQ(v->m_reportThread.load(), nullptr);
}

TEST_F(ReportCommands, ARunningReportIsAskedAboutAndNoSecondOneStarts) {
    SetViewReportNeighbour(&reports);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CWinThread* running = reinterpret_cast<CWinThread*>(v); // any non-null marker; never used as a thread
    v->m_reportThread = running;
    v->OnLevelReport();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], GetLangString(3).GetString());
    EXPECT_EQ(styles[0], static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(ShownDialogs().empty());
    EXPECT_EQ(v->m_reportThread.load(), running);
    // The marker is no thread object, so it has to be gone before the view is closed.
    v->m_reportThread = nullptr;
}

TEST_F(ReportCommands, TheSurfaceDialogStoresOnOkAndCancelChangesNothing) {
    SetViewReportNeighbour(&reports);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // Start values that differ from the 6 microphones and the area of 99 typed below, so that a
    // cancelled dialog which stored anything would show.
    engine.m_EnvelopingSurface.m_microphones = 3;
    engine.m_EnvelopingSurface.m_surfaceArea = 10.0;
    // The script has to be queued before the command is sent, because the command runs the dialog
    // to its end before it returns.
    PushDialogScript([](CDialog& d) {
        d.SetDlgItemText(IDC_SOUND_POWER_SURFACE, "99");
        ClickDlgButton(d, IDC_SOUND_POWER_MIC6);
        ClickDlgButton(d, IDCANCEL);
    });
    v->SendMessage(WM_COMMAND, 33098);
    EXPECT_EQ(engine.m_EnvelopingSurface.m_microphones, 3);
    EXPECT_DOUBLE_EQ(engine.m_EnvelopingSurface.m_surfaceArea, 10.0);

    // OK stores both; a report still running then ends the command with the question.
    CWinThread* running = reinterpret_cast<CWinThread*>(v);
    // Set before the command so that it stops at the question about the running report. The stored
    // 6 and 25.0 then show that the dialog's values are taken over before that question, and the
    // empty exports list that nothing was exported after it.
    v->m_reportThread = running;
    PushDialogScript([](CDialog& d) {
        d.SetDlgItemText(IDC_SOUND_POWER_SURFACE, "25");
        ClickDlgButton(d, IDC_SOUND_POWER_MIC6);
        ClickDlgButton(d, IDOK);
    });
    v->OnSoundPowerReport();
    EXPECT_EQ(engine.m_EnvelopingSurface.m_microphones, 6);
    EXPECT_DOUBLE_EQ(engine.m_EnvelopingSurface.m_surfaceArea, 25.0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], GetLangString(3).GetString());
    EXPECT_TRUE(reports.exports.empty());
    v->m_reportThread = nullptr;
}

TEST_F(ReportCommands, TheLevelReportAsksForItsFolderAndStartsItsThread) {
    TempDir dir("level_report_cmd");
    ScopedFolderTreeRoot root(dir.path());
    reports.proc = &NotingReport;
    SetViewReportNeighbour(&reports);
    // A reference to settings shared by the whole program, which the command writes to (name and
    // kind are checked below). The copy in saved puts them back at the end.
    CWizardLevel_settings& wizard = GetLevelWizardSettings();
    const CWizardLevel_settings saved = wizard;
    wizard.m_bUseManager = 0;
    NewDocument(1);
    CSndView* v = ViewOf(0);
    auto name = [](CDialog& d) {
        d.SetDlgItemText(IDC_RESULT_NAME, "pos1");
        ClickDlgButton(d, IDOK);
    };
    PushDialogScript(name);
    g_folder.clear();
    v->OnLevelReport();
    // The report runs on its own thread and writes g_folder and g_page without a lock, so the test
    // reads them only after this call.
    v->StopReportThread();
    EXPECT_EQ(g_page, "SPLviewer.htm");
    // An ASSERT and not an EXPECT: on an empty string size() - 5 in the next check would wrap
    // round to a huge position and substr would throw.
    ASSERT_FALSE(g_folder.empty());
    EXPECT_EQ(g_folder.substr(g_folder.size() - 5), "/pos1");
    EXPECT_STREQ(wizard.m_strMeasurementName, "pos1");
    EXPECT_EQ(wizard.m_nWizardKind, 256);
    EXPECT_TRUE(boxes.empty());

    // An existing page is overwritten only after Yes; without stored blocks nothing starts.
    std::filesystem::create_directories(g_folder);
    std::FILE* f = std::fopen((g_folder + "/SPLviewer.htm").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    const std::string useExisting = GetLangString(1000700).GetString();
    // Replaces the fixture's answers: Yes to the one text that would otherwise end the command
    // early, No to everything else. The command so gets as far as the question about overwriting
    // and is refused there.
    SetMessageBoxResponder([this, useExisting](const MessageBoxRequest& r) {
        boxes.push_back(r.text.GetString());
        return r.text.GetString() == useExisting ? IDYES : IDNO;
    });
    PushDialogScript(name);
    // Emptied again, so that a folder found in it after the second run could only come from a
    // thread that had started.
    g_folder.clear();
    v->OnLevelReport();
    v->StopReportThread();
    EXPECT_TRUE(g_folder.empty());
    ASSERT_FALSE(boxes.empty());
    // The literal is split after each umlaut because a hex escape takes in all hex digits that
    // follow. Unsplit, the c of "chten" and the b of "berschreiben" would become part of the
    // escapes.
    EXPECT_EQ(boxes.back(), "M\xC3\xB6"
                            "chten Sie den vorhandenen Bericht \xC3\xBC"
                            "berschreiben?");
    wizard = saved;
}

TEST_F(ReportCommands, StatisticsCancelledStartsNothing) {
    SetViewReportNeighbour(&reports);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    v->SendMessage(WM_COMMAND, 32987);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].templateId, 1495u);
    EXPECT_EQ(v->m_statisticsJobs[1], nullptr);
}

TEST_F(ReportCommands, StatisticsOfferOnlyTheLevelChoice) {
    SetViewReportNeighbour(&reports);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // Both start with the opposite of the expected answer, so the test also fails if the script
    // never ran.
    bool reverbEnabled = true, levelEnabled = false;
    PushDialogScript([&](CDialog& d) {
        reverbEnabled = d.GetDlgItem(IDC_SELMEAS_REVERB)->IsWindowEnabled();
        levelEnabled = d.GetDlgItem(IDC_SELMEAS_LEVEL)->IsWindowEnabled();
        ClickDlgButton(d, IDCANCEL);
    });
    v->SendMessage(WM_COMMAND, 32987);
    EXPECT_FALSE(reverbEnabled);
    EXPECT_TRUE(levelEnabled);
}

std::vector<std::pair<CSndView*, std::unique_ptr<CReverbStatisticsJob>*>> g_reverbStarts;

// Notes the address of the slot and not its content, since the start function is handed the view's
// own slot to fill. The fake leaves it empty, so no job has to be ended afterwards.
void FakeReverbStart(CSndView* view, std::unique_ptr<CReverbStatisticsJob>& job) {
    g_reverbStarts.emplace_back(view, &job);
}

TEST_F(ReportCommands, TheInstalledReverberationStatisticsAreOfferedAndStartedInTheirSlot) {
    // Installing a start function is what enables the choice; the test before this one has none
    // and finds the button disabled. The report neighbour is not set here, so the choice does not
    // depend on it.
    SetReverbStatisticsStart(&FakeReverbStart);
    g_reverbStarts.clear();
    NewDocument(1);
    CSndView* v = ViewOf(0);
    bool reverbEnabled = false;
    PushDialogScript([&](CDialog& d) {
        reverbEnabled = d.GetDlgItem(IDC_SELMEAS_REVERB)->IsWindowEnabled();
        ClickDlgButton(d, IDC_SELMEAS_REVERB);
        ClickDlgButton(d, IDOK);
    });
    v->SendMessage(WM_COMMAND, 32987);
    // Taken out before the first ASSERT, which could leave the test early and pass the fake on to
    // the next one.
    SetReverbStatisticsStart(nullptr);
    EXPECT_TRUE(reverbEnabled);
    ASSERT_EQ(g_reverbStarts.size(), 1u);
    EXPECT_EQ(g_reverbStarts[0].first, v);
    // Comparing addresses proves that the job was to go into slot 0 of this very view.
    EXPECT_EQ(g_reverbStarts[0].second, &v->m_statisticsJobs[0]);
}

} // namespace

namespace {

// The room manager's place choice: notes the titles it is asked with and answers the folder set.
class TestPlaces : public CViewPlaceNeighbour {
public:
    CString SelectLevelMeasurementFolder(const CString& title) override {
        titles.push_back(title.GetString());
        return answer.c_str();
    }
    std::vector<std::string> titles;
    std::string answer;
};

} // namespace

TEST_F(ReportCommands, TheAverageLevelReportAsksTheRoomManagerForThePlaceElseAFolderBrowser) {
    SetViewReportNeighbour(&reports);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    ASSERT_NE(v, nullptr);
    std::vector<std::string> browsed;
    // The responder refers to the local list browsed, so it has to be removed again before the
    // test ends.
    SetFolderBrowseResponder([&](const FolderBrowseRequest& r) {
        browsed.push_back(r.title.GetString());
        return FolderBrowseAnswer(); // cancelled
    });
    const std::string title = GetLangString(1000289).GetString();
    // Without the room manager: the folder browser, cancelled: nothing starts.
    v->StartAverageLevelReport();
    EXPECT_EQ(browsed, std::vector<std::string>{title});
    // With it: its choice alone, with the same title; an empty choice starts nothing.
    TestPlaces places;
    SetViewPlaceNeighbour(&places);
    v->StartAverageLevelReport();
    SetViewPlaceNeighbour(nullptr);
    SetFolderBrowseResponder(nullptr);
    EXPECT_EQ(places.titles, std::vector<std::string>{title});
    // Still the one call from before: an empty answer of the room manager counts as a cancel and
    // does not fall back to the folder browser.
    EXPECT_EQ(browsed.size(), 1u);
    EXPECT_TRUE(boxes.empty());
}

namespace {

// A report thread that shows its progress, then waits at a gate until the test has looked at the window,
// and ends as the real ones do.
struct ProgressGate {
    std::mutex lock;
    std::condition_variable changed;
    // Read and written only under lock. The report thread moves it from 0 to 1, the test from 1 to
    // 2.
    int step = 0; // 1: progress shown, 2: the test let it end
};
ProgressGate g_gate;
UINT ShowingReport(LPVOID param) {
    auto* view = static_cast<CSndView*>(param);
    {
        std::lock_guard<std::mutex> lock(view->m_reportProgress.lock);
        view->m_reportProgress.caption = "Report";
    }
    view->m_reportProgress.position = 40;
    view->m_reportProgress.state = 1;
    // Set last, so that the caption, position and state are already written when the record asks
    // to be shown.
    view->m_reportProgress.shown = 1;
    std::unique_lock<std::mutex> lock(g_gate.lock);
    g_gate.step = 1;
    g_gate.changed.notify_all();
    // Keeps the thread alive with its progress at 40 while the test looks. The lock is held from
    // setting step 1 until the wait releases it, so the test cannot answer before this thread is
    // waiting.
    g_gate.changed.wait(lock, [] { return g_gate.step == 2; });
    view->m_reportProgress.shown = 0;
    view->m_reportProgress.state = 0;
    view->m_reportThread = nullptr;
    return 0;
}

// The view's progress window follows the report thread's record on its timer and is hidden and given
// back once the thread has ended.
TEST_F(ReportCommands, TheProgressWindowFollowsTheReportThread) {
    TempDir dir("level_report_progress");
    ScopedFolderTreeRoot root(dir.path());
    reports.proc = &ShowingReport;
    SetViewReportNeighbour(&reports);
    CWizardLevel_settings& wizard = GetLevelWizardSettings();
    const CWizardLevel_settings saved = wizard;
    wizard.m_bUseManager = 0;
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CProgressDlg* dlg = v->GetProgressDlg();
    ASSERT_NE(dlg, nullptr);
    // With this range left in place a position of 40 would fill 4 % of the bar. The view has to
    // set 0 to 100 again, which GetBarRange checks below.
    dlg->SetBarRange(0, 1000); // left so by an earlier user
    PushDialogScript([](CDialog& d) {
        d.SetDlgItemText(IDC_RESULT_NAME, "pos1");
        ClickDlgButton(d, IDOK);
    });
    // The gate is global and keeps step 2 from an earlier run, so it is reset before the thread
    // can start.
    g_gate.step = 0;
    v->OnLevelReport();
    {
        std::unique_lock<std::mutex> lock(g_gate.lock);
        g_gate.changed.wait(lock, [] { return g_gate.step == 1; });
    }
    EXPECT_EQ(dlg->GetOwner(), &v->m_reportProgress);
    // The timer message is sent by hand, so the check depends neither on a message loop nor on the
    // timer's period.
    dlg->SendMessage(WM_TIMER, 1, 0);
    EXPECT_TRUE(dlg->IsWindowVisible());
    CString caption;
    dlg->GetWindowText(caption);
    EXPECT_STREQ(caption, "Report");
    int lower = -1, upper = -1;
    dlg->GetBarRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
    EXPECT_EQ(dlg->GetBarPos(), 40);
    {
        // The gate has to open before StopReportThread; the thread would otherwise still be
        // waiting here while the test waits for its end.
        std::lock_guard<std::mutex> lock(g_gate.lock);
        g_gate.step = 2;
        g_gate.changed.notify_all();
    }
    v->StopReportThread();
    // The end of the thread alone does not hide the window. The next tick does, and it also clears
    // the owner so that another user can take the window.
    dlg->SendMessage(WM_TIMER, 1, 0);
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(dlg->GetOwner(), nullptr);
    EXPECT_FALSE(v->m_reportProgress.IsLinked());
    wizard = saved;
}

} // namespace
