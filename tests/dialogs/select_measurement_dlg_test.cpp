/*
 * Runs the measurement type dialog by script and checks its English texts, the preselected radio
 * button and the answer it gives back. The choice travels through m_nMeasurementType in both
 * directions: set before DoModal it selects a button, and after OK it holds the button clicked.
 * The fixture comes from SetupDialogTest, and the list of shown dialogs identifies the template
 * used.
 */
#include "dialogs/select_measurement_dlg.h"

#include "dialogs/analyser_dialog_templates.h"
#include "platform/system/message_box.h"
#include "tests/support/setup_dialog_test.h"

namespace {
class SelectMeasurementDlgTest : public SetupDialogTest {};
} // namespace

TEST_F(SelectMeasurementDlgTest, ReadsInEnglishWhateverTheTemplateHoldsAndReturnsTheChoice) {
    CSelectMeasurementDlg dlg;
    EXPECT_EQ(dlg.m_nMeasurementType, -1);
    // The constructor leaves -1; setting 0 makes the reverberation button the checked one when the
    // dialog opens.
    dlg.m_nMeasurementType = 0;
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_SELMEAS_REVERB), "reverberation / room acoustics");
        EXPECT_STREQ(Text(d, IDC_SELMEAS_LEVEL), "SPL level measurements");
        EXPECT_STREQ(Text(d, IDC_SELMEAS_PROMPT), "Which kind of measurements do you want to average?");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_SELMEAS_REVERB), 1u);
        ClickDlgButton(d, IDC_SELMEAS_LEVEL);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The second button, level measurements, answers 1.
    EXPECT_EQ(dlg.m_nMeasurementType, 1);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].templateId, 1495u);
    EXPECT_STREQ(ShownDialogs()[0].caption, "Select measurement type");
}

TEST_F(SelectMeasurementDlgTest, CancelAnswersCancel) {
    CSelectMeasurementDlg dlg;
    dlg.m_nMeasurementType = 0;
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_SELMEAS_LEVEL);
        ClickDlgButton(d, IDCANCEL);
    });
    // Only the return value is checked here; the click before Cancel makes sure that a changed
    // choice does not turn the answer into OK.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}
