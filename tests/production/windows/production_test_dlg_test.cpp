// The production test's settings dialog: the rows and their colours, the flags on OK and Cancel, the
// editor and plot buttons, Browse and Reset.
#include <filesystem>

#include "common/controls/color_button_auto.h"
#include "common/folder_tree.h"
#include "common/shell_functions.h"
#include "platform/framework/headless_ui.h"
#include "plot/windows/plot_preview_dlg.h"
#include "production/production_test_settings.h"
#include "production/windows/production_test_dlg.h"
#include "production/windows/production_test_templates.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Runs the settings dialog without a screen against a temporary limit folder. Each test queues a
// script, then calls DoModal, which hands the script the open dialog; the script presses buttons
// and reads controls, and must close the dialog itself with OK or Cancel. The dialog works on the
// fixture's settings through a pointer, so a test can check afterwards what was stored. File
// openings go to a hook that records the paths in m_opened.
class ProductionTestDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearDialogScripts();
        ClearShownDialogs();
        GetAppFolderTree().SetRootPath(m_dir.path().c_str());
        m_settings.m_strLimitFolder = m_dir.file("limits").c_str();
        std::filesystem::create_directories(m_dir.file("limits"));
        // Three points make this file plottable, while the single point in the next one is enough
        // for a green row but not for a plot.
        WriteFile(m_dir.file("limits/THD.lim"), "100 0.5\n1000 0.2\n10000 1.0\n");
        WriteFile(m_dir.file("limits/frequency_response_lower.lim"), "1000 -3\n");
        SetShellOpenHook([this](const CString& target) { m_opened.push_back(target.GetString()); });
        m_dlg.m_pSettings = &m_settings;
    }
    // The hook holds this fixture's address and the Browse test's responder refers to locals of
    // its test body, so both are removed before another test can reach them.
    void TearDown() override {
        SetShellOpenHook({});
        SetFolderBrowseResponder({});
        ClearDialogScripts();
    }
    // SendMessage returns only after the dialog has handled the click, so a script can check the
    // effect on its next line.
    static void Press(CDialog& d, int id) {
        d.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
    }
    static CString Text(CDialog& d, int id) {
        CString s;
        d.GetDlgItemText(id, s);
        return s;
    }
    TempDir m_dir{"ptsettings"};
    CProductionTest_settings m_settings;
    CProductionTestDlg m_dlg;
    std::vector<std::string> m_opened;
    CapturedMessageBoxes m_boxes;
};

TEST_F(ProductionTestDlgTest, RowsShowEveryTestColouredByItsFileAndOKStoresTheFlags) {
    // Test types count from 1 and rows from 0: type 3 is row 2, and the click on row 4 below
    // switches off type 5.
    m_settings.SetActive(3, 0);
    PushDialogScript([&](CDialog& d) {
        ASSERT_EQ(m_dlg.m_nRows, 13);
        EXPECT_STREQ(Text(d, IDC_PTS_PATH), m_settings.m_strLimitFolder);
        EXPECT_STREQ(Text(d, IDCANCEL), "Cancel");
        // Colours are COLORREF values with red in the lowest byte, so 0x00FF00 is green and
        // 0x0000FF is red.
        EXPECT_EQ(m_dlg.RowCheck(0)->m_color, 0x00FF00u) << "THD.lim is there";
        EXPECT_EQ(m_dlg.RowCheck(1)->m_color, 0x0000FFu) << "THDN.lim is not";
        EXPECT_EQ(m_dlg.RowCheck(3)->m_color, 0x00FF00u);
        CString number;
        m_dlg.RowCheck(12)->GetWindowText(number);
        EXPECT_STREQ(number, "13");
        EXPECT_EQ(m_dlg.RowCheck(2)->GetCheck(), BST_UNCHECKED);
        EXPECT_EQ(m_dlg.RowCheck(0)->GetCheck(), BST_CHECKED);
        m_dlg.RowCheck(4)->SendMessage(BM_CLICK, 0, 0);
        Press(d, IDOK);
    });
    EXPECT_EQ(m_dlg.DoModal(), IDOK);
    EXPECT_EQ(m_settings.IsActive(3), 0);
    EXPECT_EQ(m_settings.IsActive(5), 0);
    EXPECT_EQ(m_settings.IsActive(1), 1);
}

TEST_F(ProductionTestDlgTest, AllOffThenCancelLeavesEveryTestActive) {
    PushDialogScript([&](CDialog& d) {
        // All Off clears just the check boxes; the flags in the settings are written on OK, so
        // Cancel leaves all 13 at 1.
        Press(d, IDC_PTS_ALL_OFF);
        EXPECT_EQ(m_dlg.RowCheck(7)->GetCheck(), BST_UNCHECKED);
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(m_dlg.DoModal(), IDCANCEL);
    for (int type = 1; type <= 13; ++type)
        EXPECT_EQ(m_settings.IsActive(type), 1) << type;
}

TEST_F(ProductionTestDlgTest, EditOpensTheFileAndMakesAMissingOneEmptyFirst) {
    PushDialogScript([&](CDialog& d) {
        // Row 1 has no file yet and row 0 has one, so the two presses cover both cases: THDN.lim
        // is created with 0 bytes, and THD.lim must keep its text.
        Press(d, IDC_PTS_EDIT_FIRST + 1);
        Press(d, IDC_PTS_EDIT_FIRST + 0);
        Press(d, IDC_PTS_SETUP);
        Press(d, IDCANCEL);
    });
    m_dlg.DoModal();
    const std::string thdn = m_dir.file("limits/THDN.lim");
    ASSERT_EQ(m_opened.size(), 3u);
    EXPECT_EQ(m_opened[0], thdn);
    EXPECT_TRUE(std::filesystem::exists(thdn));
    EXPECT_EQ(std::filesystem::file_size(thdn), 0u);
    EXPECT_EQ(ReadFile(m_dir.file("limits/THD.lim")), "100 0.5\n1000 0.2\n10000 1.0\n");
    EXPECT_EQ(m_opened[2], m_dir.file("limits/ProductionTest.ini"));
}

TEST_F(ProductionTestDlgTest, PlotShowsTheFileWithItsRangesAndAOnePointFileIsNotPlotted) {
    // Holds copies of the plot's values, because they are checked after the plot window has
    // closed. The start value -1 for xLog can't be mistaken for a linear or logarithmic axis.
    struct Seen {
        int points = 0;
        double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
        int xLog = -1;
        std::string xTitle, yTitle, caption;
    } seen;
    PushDialogScript([&](CDialog& d) {
        Press(d, IDC_PTS_PLOT_FIRST + 3); // one point: nothing opens
        // The plot opens modally inside the press below, so its script has to be queued before
        // that press.
        PushDialogScript([&](CDialog& plot) {
            auto* p = dynamic_cast<CPlotWindowDlg*>(&plot);
            ASSERT_NE(p, nullptr);
            const CPlotEngine& e = p->m_plot;
            seen = {e.m_data.m_pointCount, e.m_data.m_xMin, e.m_data.m_xMax, e.m_data.m_yMin,
                    e.m_data.m_yMax,       e.m_data.m_xLog, e.m_xTitle.GetString(), e.m_yTitle.GetString(),
                    e.m_legendCaption.GetString()};
            plot.EndDialog(IDOK);
        });
        Press(d, IDC_PTS_PLOT_FIRST + 0);
        Press(d, IDCANCEL);
    });
    m_dlg.DoModal();
    int plots = 0;
    for (const ShownDialog& s : ShownDialogs())
        plots += s.templateId == 109;
    EXPECT_EQ(plots, 1);
    EXPECT_EQ(seen.points, 3);
    // The x range runs from the file's first to its last frequency with no margin, unlike the y
    // range.
    EXPECT_DOUBLE_EQ(seen.xMin, 100.0);
    EXPECT_DOUBLE_EQ(seen.xMax, 10000.0);
    // THD: from min / 1.1 to max x 1.1.
    EXPECT_NEAR(seen.yMin, 0.2 / 1.1, 1e-6);
    EXPECT_NEAR(seen.yMax, 1.1, 1e-6);
    EXPECT_EQ(seen.xLog, 1);
    EXPECT_EQ(seen.xTitle, "frequency [Hz]");
    EXPECT_EQ(seen.yTitle, "[%]");
    EXPECT_EQ(seen.caption, "THD [%]");
}

TEST_F(ProductionTestDlgTest, BrowseKeepsTheFolderWhenCancelledAndResetTakesTheDefault) {
    // The responder reads answer at each call, so the script can cancel the first Browse and
    // accept the second. It fills in a path both times, which shows that the ok flag alone
    // decides.
    std::vector<FolderBrowseRequest> asked;
    bool answer = false;
    SetFolderBrowseResponder([&](const FolderBrowseRequest& r) {
        asked.push_back(r);
        FolderBrowseAnswer a;
        a.ok = answer;
        a.path = m_dir.file("other").c_str();
        return a;
    });
    // A copy, since the script changes the folder in the settings while the dialog is open.
    const CString before = m_settings.m_strLimitFolder;
    CString shownAfterCancel, shownAfterOk, shownAfterReset;
    PushDialogScript([&](CDialog& d) {
        Press(d, IDC_PTS_BROWSE);
        shownAfterCancel = Text(d, IDC_PTS_PATH);
        answer = true;
        Press(d, IDC_PTS_BROWSE);
        shownAfterOk = Text(d, IDC_PTS_PATH);
        Press(d, IDC_PTS_RESET);
        shownAfterReset = Text(d, IDC_PTS_PATH);
        Press(d, IDCANCEL);
    });
    m_dlg.DoModal();
    // Two requests for two Browse presses: Reset takes its folder without asking.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_STREQ(asked[0].title, "Folder with limit files (*.lim)");
    EXPECT_STREQ(shownAfterCancel, before);
    EXPECT_STREQ(shownAfterOk, m_dir.file("other").c_str());
    EXPECT_STREQ(shownAfterReset, GetAppFolderTree().GetPath(1013));
    // Cancel does not undo the folder change in memory.
    EXPECT_STREQ(m_settings.m_strLimitFolder, GetAppFolderTree().GetPath(1013));
}

} // namespace
