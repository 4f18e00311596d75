// The trigger, histogram, impedance and frequency-band dialogs.
#include <gtest/gtest.h>

#include "dialogs/display_dialog_templates.h"
#include "dialogs/histogram_settings_dlg.h"
#include "dialogs/impedance_dlg.h"
#include "dialogs/select_frequency_band_dlg.h"
#include "dialogs/trigger_settings_dlg.h"
#include "platform/framework/headless_ui.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace {

// Queued scripts are global state, so they are cleared before and after each test to keep one
// test's leftovers out of the next.
class SmallSetupDialogsTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        ClearDialogScripts();
    }
    void TearDown() override {
        // Must come before the clearing, which would hide a script that no dialog consumed.
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
};

// Returns the text of the selected combo box entry, or an empty string when CB_GETCURSEL answers a
// negative index. CB_GETLBTEXT takes no buffer length, so entries must fit in 63 characters plus
// the terminator.
CString Selected(CWnd& d, int id) {
    char text[64] = {};
    const LRESULT sel = d.SendDlgItemMessage(id, CB_GETCURSEL);
    if (sel >= 0)
        d.SendDlgItemMessage(id, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
    return text;
}

} // namespace

TEST_F(SmallSetupDialogsTest, TriggerListsChannelsAndModesAndReadsTheirSelections) {
    CTriggerSettingsDlg dlg;
    // The channel is a zero-based index while the list shows one-based numbers: 63 appears as
    // "64", the last of the 64 entries.
    dlg.m_nChannel = 63;
    dlg.m_nMode = 3;
    EXPECT_EQ(dlg.m_bScopeOnly, 1);
    EXPECT_EQ(dlg.m_nOneShot, -1);
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.SendDlgItemMessage(IDC_TRG_CHANNEL, CB_GETCOUNT), 64);
        EXPECT_STREQ(Selected(d, IDC_TRG_CHANNEL), "64");
        EXPECT_STREQ(Selected(d, IDC_TRG_MODE), "RMS");
        EXPECT_FALSE(d.GetDlgItem(IDC_TRG_RESET)->IsWindowVisible());
        SelectDlgItem(d, IDC_TRG_MODE, 1);
        SelectDlgItem(d, IDC_TRG_CHANNEL, 4);
        // The one-shot member starts at -1, meaning no button chosen; the click on this button
        // makes it 1.
        ClickDlgButton(d, IDC_TRG_CONTINUOUS);
        // A negative delay is accepted and comes back unchanged as -12.5 ms.
        TypeDlgItemText(d, IDC_TRG_DELAY, "-12.5");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nMode, 1);
    EXPECT_EQ(dlg.m_nChannel, 4);
    EXPECT_EQ(dlg.m_nOneShot, 1);
    EXPECT_DOUBLE_EQ(dlg.m_dDelayMs, -12.5);
}

TEST_F(SmallSetupDialogsTest, HistogramShowsTheCaptureTimeInHoursMinutesAndSeconds) {
    CHistogramSettingsDlg dlg;
    // 3725.9 s splits into 1 h (3600), 2 min (120) and 5.9 s, of which the seconds field shows 5.
    dlg.m_dCaptureTime = 3725.9;
    dlg.m_nPoints = 1024;
    PushDialogScript([](CDialog& d) {
        CString h, m, s;
        d.GetDlgItemText(IDC_HIS_HOURS, h);
        d.GetDlgItemText(IDC_HIS_MINUTES, m);
        d.GetDlgItemText(IDC_HIS_SECONDS, s);
        EXPECT_STREQ(h, "1");
        EXPECT_STREQ(m, "2");
        EXPECT_DOUBLE_EQ(atof(s), 5);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // OK rebuilds the time from the three fields, so the fraction not shown is lost: 3600 + 120 +
    // 5 = 3725.
    EXPECT_DOUBLE_EQ(dlg.m_dCaptureTime, 3725);

    CapturedMessageBoxes boxes;
    PushDialogScript([](CDialog& d) {
        // 127 points are refused with a message box and the dialog stays open, which lets the same
        // script go on to enter 128, the smallest count accepted here.
        TypeDlgItemText(d, IDC_HIS_POINTS, "127");
        ClickDlgButton(d, IDOK);
        TypeDlgItemText(d, IDC_HIS_POINTS, "128");
        // Minutes are not limited to 59. The hours and seconds still come from the first run, as
        // the same object is opened again, so the sum is 3600 + 5400 + 5 = 9005 s.
        TypeDlgItemText(d, IDC_HIS_MINUTES, "90");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_DOUBLE_EQ(dlg.m_dCaptureTime, 3600 + 90 * 60 + 5);
}

TEST_F(SmallSetupDialogsTest, FrequencyBandSelectsTheFirstCentreAtOrAboveTheFrequency) {
    CSelectFrequencyBandDlg dlg;
    // 999.9 Hz lies just below a centre, so both lists move up to 1000 Hz rather than down to the
    // previous entry.
    dlg.m_dFrequency = 999.9;
    dlg.m_nKind = 3;
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Selected(d, IDC_BAND_THIRD_LIST), "1000.00");
        EXPECT_STREQ(Selected(d, IDC_BAND_OCTAVE_LIST), "1000.00");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_BAND_THIRD), 1u);
        CString label;
        d.GetDlgItemText(IDC_BAND_THIRD, label);
        EXPECT_STREQ(label, "1/3 octave");
        // With kind 3, third octave, the frequency is taken from this list, whose first entry is
        // 10 Hz.
        SelectDlgItem(d, IDC_BAND_THIRD_LIST, 0);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nKind, 3);
    EXPECT_DOUBLE_EQ(dlg.m_dFrequency, 10.0);
    EXPECT_GT(dlg.m_nThirdOctaveBands, dlg.m_nOctaveBands);

    CSelectFrequencyBandDlg off;
    // The kind is left as constructed, which opens the dialog with the Off button checked.
    off.m_dFrequency = 1000;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_BAND_OFF), 1u);
        ClickDlgButton(d, IDC_BAND_OCTAVE);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(off.DoModal(), IDOK);
    EXPECT_EQ(off.m_nKind, 1);
    // Switching to octaves gives kind 1 and reads the octave list, which had already been set to
    // 1000 Hz from the member.
    EXPECT_DOUBLE_EQ(off.m_dFrequency, 1000);
}

TEST_F(SmallSetupDialogsTest, ImpedanceRefusesAResistorBelowATenthOfAnOhm) {
    CapturedMessageBoxes boxes;
    CImpedanceDlg dlg;
    PushDialogScript([](CDialog& d) {
        // The resistor value set by the constructor is itself below the limit, so this first OK
        // brings up the message box and leaves the dialog open for a valid entry.
        ClickDlgButton(d, IDOK);
        TypeDlgItemText(d, IDC_IMP_RESISTOR, "8");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_FLOAT_EQ(dlg.m_fResistor, 8.0f);
}
