/*
 * Checks the dialog that asks for a measuring surface and a choice between three and six
 * microphones. SetFromStored loads the saved values before DoModal, and after OK the results are
 * read through m_dSurface and GetMicrophones. A stored count of 6 is shown as six, while the other
 * counts tried here fall back to three.
 */
#include "dialogs/sound_power_surface_dlg.h"

#include <cstdlib>

#include "platform/system/message_box.h"

#include "tests/support/setup_dialog_test.h"

namespace {
class SoundPowerSurfaceDlgTest : public SetupDialogTest {};

TEST_F(SoundPowerSurfaceDlgTest, AStoredCountOtherThanSixPreselectsThreeAndOkStoresThree) {
    // 3 is the plain case; 4 and 0 match neither button, so they show three microphones, and OK
    // then stores 3 in their place.
    for (int stored : {3, 4, 0}) {
        CSoundPowerSurfaceDlg dlg;
        dlg.SetFromStored(10.0, stored);
        PushDialogScript([](CDialog& d) {
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_SOUND_POWER_MIC3), 1u);
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_SOUND_POWER_MIC6), 0u);
            EXPECT_NEAR(std::atof(Text(d, IDC_SOUND_POWER_SURFACE)), 10.0, 1e-9);
            ClickDlgButton(d, IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetMicrophones(), 3) << stored;
    }
    // One entry for each of the three passes above.
    ASSERT_EQ(ShownDialogs().size(), 3u);
    EXPECT_EQ(ShownDialogs()[0].templateId, 1475u);
}

TEST_F(SoundPowerSurfaceDlgTest, SixStoredPreselectsSixAndTheEntriesAreReadBack) {
    CSoundPowerSurfaceDlg dlg;
    dlg.SetFromStored(10.0, 6);
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_SOUND_POWER_MIC6), 1u);
        d.SetDlgItemText(IDC_SOUND_POWER_SURFACE, "25");
        // Both buttons are clicked in turn to show that the last click decides, so the result is 6
        // again.
        ClickDlgButton(d, IDC_SOUND_POWER_MIC3);
        ClickDlgButton(d, IDC_SOUND_POWER_MIC6);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_dSurface, 25.0);
    EXPECT_EQ(dlg.GetMicrophones(), 6);
}

} // namespace
