/*
 * Tests the axis range dialog, which shows a zoom page in a sheet and checks the limits after OK.
 * Queued scripts act as the user, one for each time the sheet opens, so a refused set of limits
 * needs a second script for the sheet that follows. Run returns the closing button, and the zoom
 * record must change on an accepted OK but stay as it was on Cancel. The fixture starts each test
 * from the same preset and an empty script queue.
 */
#include "dialogs/entry/disp_zoom_dlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dialogs/entry/value_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/property_sheet.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"

namespace {

CPropertyPage& Page(CDialog& sheet) {
    CPropertyPage* page = ActiveSheetPage(sheet);
    // EXPECT only records the failure and carries on, so a sheet without an active page would
    // still reach the dereference below.
    EXPECT_NE(page, nullptr);
    return *page;
}

class DispZoomDlgTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        ClearDialogScripts();
        ClearShownDialogs();
        Preset(dlg);
    }
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
    // Both axes start logarithmic. Tests that need a linear x axis must clear m_bXLog or toggle
    // its check box. It is static so that it can also fill dialogs other than the fixture's own.
    static void Preset(CDispZoomDlg& d) {
        d.m_Zoom.m_dXMin = 10;
        d.m_Zoom.m_dXMax = 21000;
        d.m_Zoom.m_dYMin = -70;
        d.m_Zoom.m_dYMax = 5;
        d.m_Zoom.m_bXLog = 1;
        d.m_Zoom.m_bYLog = 1;
    }
    static void Enter(const char* xMin, const char* xMax, const char* yMin, const char* yMax,
                      bool toggleXLog) {
        // The lambda copies the pointers, not the texts, so the strings must live until Run has
        // played the script. The callers pass literals.
        PushDialogScript([=](CDialog& d) {
            CPropertyPage& p = Page(d);
            TypeDlgItemText(p, IDC_ZOOM_X_MIN, xMin);
            TypeDlgItemText(p, IDC_ZOOM_X_MAX, xMax);
            TypeDlgItemText(p, IDC_ZOOM_Y_MIN, yMin);
            TypeDlgItemText(p, IDC_ZOOM_Y_MAX, yMax);
            // A click inverts the box: with the preset's log x axis it makes the axis linear.
            if (toggleXLog)
                ClickDlgButton(p, IDC_ZOOM_X_LOG);
            ClickDlgButton(d, IDOK);
        });
    }
    CDispZoomDlg dlg;
};

} // namespace

TEST_F(DispZoomDlgTest, ConsistentLimitsAreTakenOnOkFromAOnePageDisplaySheet) {
    dlg.m_Zoom.m_strXLabel = "frequency";
    PushDialogScript([](CDialog& d) {
        CString s;
        EXPECT_EQ(static_cast<CPropertySheet&>(d).GetPageCount(), 1);
        Page(d).GetDlgItemText(IDC_ZOOM_X_LABEL, s);
        EXPECT_STREQ(s, "frequency");
        Page(d).GetDlgItemText(IDC_ZOOM_X_MAX, s);
        EXPECT_DOUBLE_EQ(atof(s), 21000);
        TypeDlgItemText(Page(d), IDC_ZOOM_X_MIN, "20");
        TypeDlgItemText(Page(d), IDC_ZOOM_X_MAX, "2000");
        TypeDlgItemText(Page(d), IDC_ZOOM_Y_MIN, "-40");
        TypeDlgItemText(Page(d), IDC_ZOOM_Y_MAX, "10");
        // The preset has y log on, so this one click turns it off and m_bYLog comes back as 0.
        ClickDlgButton(Page(d), IDC_ZOOM_Y_LOG);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.Run(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_Zoom.m_dXMin, 20);
    EXPECT_DOUBLE_EQ(dlg.m_Zoom.m_dXMax, 2000);
    EXPECT_DOUBLE_EQ(dlg.m_Zoom.m_dYMin, -40);
    EXPECT_DOUBLE_EQ(dlg.m_Zoom.m_dYMax, 10);
    EXPECT_EQ(dlg.m_Zoom.m_bXLog, 1);
    EXPECT_EQ(dlg.m_Zoom.m_bYLog, 0);
    EXPECT_STREQ(dlg.m_Zoom.m_strXLabel, "frequency");
    // The sheet with its caption, then its page.
    ASSERT_EQ(ShownDialogs().size(), 2u);
    EXPECT_STREQ(ShownDialogs()[0].caption, "Display properties");
    EXPECT_EQ(ShownDialogs()[1].templateId, IDD_DISPPROP_ZOOM);
}

TEST_F(DispZoomDlgTest, InconsistentLimitsAreExplainedAndTheSheetOpensAgain) {
    struct Case {
        const char *xMin, *xMax, *yMin, *yMax;
        bool toggleXLog;
        std::vector<std::string> messages;
    };
    // Equal limits are refused as well as reversed ones, and the y message comes before the x
    // message. With x min at -5, the log axis gives two messages; toggled to linear, the same
    // value gives only the first, as a negative x min is refused on either scale.
    const Case cases[] = {
        {"20", "2000", "5", "5", false, {"y max must be larger than y min"}},
        {"3000", "2000", "-40", "10", false, {"x max must be larger than x min"}},
        {"0", "2000", "-40", "10", false, {"x min must be larger than 0"}},
        {"-5",
         "2000",
         "-40",
         "10",
         false,
         {"x min must not be negative", "negative x axis range can't be logarithmic"}},
        {"-5", "2000", "-40", "10", true, {"x min must not be negative"}},
        {"5", "5", "1", "0", false, {"y max must be larger than y min", "x max must be larger than x min"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xMin) + " " + c.yMax);
        // Each case needs a fresh dialog with the preset limits, so that the checks after Run can
        // tell the old record from the refused entries.
        CDispZoomDlg zoom;
        Preset(zoom);
        CapturedMessageBoxes boxes;
        Enter(c.xMin, c.xMax, c.yMin, c.yMax, c.toggleXLog);
        // The reopened sheet shows the values as entered.
        PushDialogScript([&](CDialog& d) {
            CString s;
            Page(d).GetDlgItemText(IDC_ZOOM_X_MIN, s);
            EXPECT_DOUBLE_EQ(atof(s), atof(c.xMin));
            Page(d).GetDlgItemText(IDC_ZOOM_Y_MAX, s);
            EXPECT_DOUBLE_EQ(atof(s), atof(c.yMax));
            ClickDlgButton(d, IDCANCEL);
        });
        EXPECT_EQ(zoom.Run(), IDCANCEL);
        EXPECT_EQ(boxes.texts, c.messages);
        // The refused entries were shown again but must not reach the record: after Cancel it
        // still holds the preset 10, 5 and log x.
        EXPECT_DOUBLE_EQ(zoom.m_Zoom.m_dXMin, 10);
        EXPECT_DOUBLE_EQ(zoom.m_Zoom.m_dYMax, 5);
        EXPECT_EQ(zoom.m_Zoom.m_bXLog, 1);
    }
}

TEST_F(DispZoomDlgTest, ZeroIsAcceptedOnALinearAxisAndLogYIsNotChecked) {
    // With x linear, an x min of 0 passes, though the log axis refuses it. The y range -1 to 1
    // crosses zero with y log still on and is accepted too.
    dlg.m_Zoom.m_bXLog = 0;
    Enter("0", "2000", "-1", "1", false);
    EXPECT_EQ(dlg.Run(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_Zoom.m_dXMin, 0);
    EXPECT_EQ(dlg.m_Zoom.m_bYLog, 1);
}

TEST_F(DispZoomDlgTest, CancelKeepsTheRecord) {
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(Page(d), IDC_ZOOM_X_MAX, "500");
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.Run(), IDCANCEL);
    EXPECT_DOUBLE_EQ(dlg.m_Zoom.m_dXMax, 21000);
}

TEST_F(DispZoomDlgTest, OkCopiesBackOnlyTheFlagsAndLimits) {
    dlg.m_Zoom.m_strXLabel = "time";
    dlg.m_Zoom.m_strYLabel = "level";
    dlg.m_Zoom.m_bXLogAllowed = 1;
    dlg.m_Zoom.m_bYLogAllowed = 0;
    // Needed for the x min of 0 typed below, which a log x axis would refuse.
    dlg.m_Zoom.m_bXLog = 0;
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(Page(d), IDC_ZOOM_X_MIN, "0");
        TypeDlgItemText(Page(d), IDC_ZOOM_Y_MIN, "-50");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.Run(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_Zoom.m_dXMin, 0);
    EXPECT_DOUBLE_EQ(dlg.m_Zoom.m_dYMin, -50); // with y log on: no check applies to it
    EXPECT_EQ(dlg.m_Zoom.m_bYLog, 1);
    EXPECT_STREQ(dlg.m_Zoom.m_strXLabel, "time");
    EXPECT_STREQ(dlg.m_Zoom.m_strYLabel, "level");
    EXPECT_EQ(dlg.m_Zoom.m_bXLogAllowed, 1);
    EXPECT_EQ(dlg.m_Zoom.m_bYLogAllowed, 0);
    // The test does not set the two shown flags, so the value 1 is what the record started with
    // and must survive OK.
    EXPECT_EQ(dlg.m_Zoom.m_bXRangeShown, 1);
    EXPECT_EQ(dlg.m_Zoom.m_bYRangeShown, 1);
}

TEST_F(DispZoomDlgTest, OkWithNothingChangedStillGivesOne) {
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); });
    EXPECT_EQ(dlg.Run(), 1);
    EXPECT_DOUBLE_EQ(dlg.m_Zoom.m_dXMin, 10);
    EXPECT_DOUBLE_EQ(dlg.m_Zoom.m_dXMax, 21000);
    EXPECT_EQ(dlg.m_Zoom.m_bXLog, 1);
}
