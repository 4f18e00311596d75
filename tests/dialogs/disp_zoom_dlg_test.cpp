/*
 * Drives the zoom dialog without a screen and checks which axis limits Run accepts. A test queues
 * one script per expected opening, then calls Run, which plays them in order. With bad limits, OK
 * leads to message boxes and a second opening, so such a case needs a further script. The fields
 * of CDispZoomDlg change once the limits pass the checks.
 */
#include "dialogs/disp_zoom_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/filter_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"

namespace {

// Starts from valid limits with both axes logarithmic, so a test changes only what it is about.
// TearDown fails the test if a queued script was not used, meaning that the dialog opened fewer
// times than expected.
class DispZoomDlgTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        ClearDialogScripts();
        ClearShownDialogs();
        dlg.m_xMin = 10;
        dlg.m_xMax = 21000;
        dlg.m_yMin = -70;
        dlg.m_yMax = 5;
        dlg.m_xLog = 1;
        dlg.m_yLog = 1;
    }
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
    static void Enter(const char* xMin, const char* xMax, const char* yMin, const char* yMax,
                      bool toggleXLog) {
        // Captures by value because the script runs after Enter has returned. Only the pointers
        // are copied, so the texts must outlive Run, as string literals do.
        PushDialogScript([=](CDialog& d) {
            TypeDlgItemText(d, IDC_ZOOM_X_MIN, xMin);
            TypeDlgItemText(d, IDC_ZOOM_X_MAX, xMax);
            TypeDlgItemText(d, IDC_ZOOM_Y_MIN, yMin);
            TypeDlgItemText(d, IDC_ZOOM_Y_MAX, yMax);
            if (toggleXLog)
                ClickDlgButton(d, IDC_ZOOM_X_LOG);
            ClickDlgButton(d, IDOK);
        });
    }
    CDispZoomDlg dlg;
};

} // namespace

TEST_F(DispZoomDlgTest, ConsistentLimitsAreTakenOnOk) {
    Enter("20", "2000", "-40", "10", false);
    EXPECT_EQ(dlg.Run(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_xMin, 20);
    EXPECT_DOUBLE_EQ(dlg.m_xMax, 2000);
    EXPECT_DOUBLE_EQ(dlg.m_yMin, -40);
    EXPECT_DOUBLE_EQ(dlg.m_yMax, 10);
    EXPECT_EQ(ShownDialogs().size(), 1u);
}

TEST_F(DispZoomDlgTest, InconsistentLimitsAreExplainedAndTheDialogOpensAgain) {
    struct Case {
        const char *xMin, *xMax, *yMin, *yMax;
        bool toggleXLog;
        std::vector<std::string> messages;
    };
    // Equal y limits count as wrong too. The last two cases differ only in the log button: -5
    // gives two messages on a logarithmic axis, but one after the click has made the axis linear.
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xMin) + " " + c.yMax);
        CDispZoomDlg zoom;
        zoom.m_xMin = 10;
        zoom.m_xMax = 21000;
        zoom.m_yMin = -70;
        zoom.m_yMax = 5;
        zoom.m_xLog = 1;
        CapturedMessageBoxes boxes;
        Enter(c.xMin, c.xMax, c.yMin, c.yMax, c.toggleXLog);
        // The reopened dialog shows the values as entered.
        PushDialogScript([&](CDialog& d) {
            CString s;
            d.GetDlgItemText(IDC_ZOOM_X_MIN, s);
            EXPECT_DOUBLE_EQ(atof(s), atof(c.xMin));
            ClickDlgButton(d, IDCANCEL);
        });
        EXPECT_EQ(zoom.Run(), IDCANCEL);
        EXPECT_EQ(boxes.texts, c.messages);
        // The record keeps its old values through the rejected OK and the Cancel, including m_xLog
        // in the case that clicked the button.
        EXPECT_DOUBLE_EQ(zoom.m_xMin, 10);
        EXPECT_DOUBLE_EQ(zoom.m_yMax, 5);
        EXPECT_EQ(zoom.m_xLog, 1);
    }
}

TEST_F(DispZoomDlgTest, ZeroIsAcceptedOnALinearAxisAndLogYIsNotChecked) {
    dlg.m_xLog = 0;
    // The y range -1 to 1 includes zero and is still accepted although m_yLog is 1.
    Enter("0", "2000", "-1", "1", false);
    EXPECT_EQ(dlg.Run(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_xMin, 0);
    EXPECT_EQ(dlg.m_yLog, 1);
}

TEST_F(DispZoomDlgTest, CancelKeepsTheRecord) {
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_ZOOM_X_MAX, "500");
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.Run(), IDCANCEL);
    EXPECT_DOUBLE_EQ(dlg.m_xMax, 21000);
}
