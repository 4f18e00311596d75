/*
 * Tests the dialog for one numeric level with headless UI scripts. A script is queued before
 * DoModal and plays the user inside the running dialog: it reads the controls, types an entry and
 * presses a button. The test then reads the result from the dialog's public members. The queue is
 * global to the process, so the fixture empties it before each test and checks afterwards that it
 * has been used up.
 */
#include "dialogs/entry/calibration_ref_level_dlg.h"

#include <gtest/gtest.h>

#include "dialogs/entry/value_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace {

CString Text(CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s;
}

class CalibrationRefLevelDlgTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        ClearDialogScripts();
        ClearShownDialogs();
    }
    void TearDown() override {
        // A script still waiting here means that an expected dialog did not open.
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
    // Runs the dialog with the entry typed and OK pressed, then a second OK (for a refused entry) or none.
    INT_PTR Enter(CCalibrationRefLevelDlg& dlg, const char* entry) {
        // The script presses OK once. If the entry is refused, the dialog is still open when the
        // script ends, and the tests expect DoModal to return IDCANCEL.
        PushDialogScript([entry](CDialog& d) {
            TypeDlgItemText(d, IDC_REF_LEVEL_VALUE, entry);
            ClickDlgButton(d, IDOK);
        });
        return dlg.DoModal();
    }
};

} // namespace

TEST_F(CalibrationRefLevelDlgTest, ShowsCaptionLabelUnitAndKeepsTheHiddenCheckBox) {
    SetDefaultLanguageCode(LANG_CODE_GERMAN);
    CCalibrationRefLevelDlg dlg;
    dlg.m_strCaption = "Tracking level";
    dlg.m_strLabel = "Level";
    dlg.m_strUnit = "mV";
    dlg.m_dValue = 500;
    // The check box is not visible, yet its value has to pass through the dialog and come back as
    // 1 after OK.
    dlg.m_nCheck = 1;
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_REF_LEVEL_LABEL), "Level");
        EXPECT_STREQ(Text(d, IDC_REF_LEVEL_UNIT), "mV");
        EXPECT_STREQ(Text(d, IDC_REF_LEVEL_VALUE), "500");
        EXPECT_STREQ(Text(d, IDCANCEL), GetLangString(1000112));
        CWnd* check = d.GetDlgItem(IDC_REF_LEVEL_CHECK);
        ASSERT_NE(check, nullptr);
        EXPECT_FALSE(check->IsWindowVisible());
        TypeDlgItemText(d, IDC_REF_LEVEL_VALUE, "250.5");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_dValue, 250.5);
    EXPECT_EQ(dlg.m_nCheck, 1);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].templateId, 632u);
    EXPECT_STREQ(ShownDialogs()[0].caption, "Tracking level");
}

TEST_F(CalibrationRefLevelDlgTest, TheRangeRefusesValuesOutsideItWithTheFrameworksMessage) {
    struct Case {
        double minimum, maximum;
        const char* entry;
        bool accepted;
    } const cases[] = {
        {-1e9, 1e9, "-1e9", true},   {-1e9, 1e9, "1000000000", true}, {-1e9, 1e9, "-999.25", true},
        {-1e9, 1e9, "1.5e9", false}, {0.001, 10, "0", false},         {0.001, 10, "11", false},
        {0.001, 10, "0.001", true},  {0.001, 10, "10", true},         {0.001, 10, "abc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        CapturedMessageBoxes boxes;
        CCalibrationRefLevelDlg dlg;
        dlg.m_dMinimum = c.minimum;
        dlg.m_dMaximum = c.maximum;
        dlg.m_dValue = 1;
        EXPECT_EQ(Enter(dlg, c.entry), c.accepted ? IDOK : IDCANCEL);
        // A message must appear exactly when the entry is refused: "10" passes for 0.001 to 10
        // because the limits belong to the range, while "11" and the non-number "abc" each need a
        // box.
        EXPECT_EQ(boxes.texts.empty(), c.accepted);
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(dlg.m_dValue, atof(c.entry));
        }
    }
    CapturedMessageBoxes boxes;
    CCalibrationRefLevelDlg dlg;
    dlg.m_dMinimum = 0.001;
    dlg.m_dMaximum = 10;
    Enter(dlg, "11");
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Please enter a number between 0.001 and 10.");
}
