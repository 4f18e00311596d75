/*
 * Checks three display settings dialogs: the spectrogram picture, the phase options and the bars
 * per octave. Each test sets members, pushes a script, lets DoModal run it and reads the members
 * back. Input outside a range brings up a message box and leaves the dialog open, so a script may
 * correct the entry and press OK again. A script that ends without closing its dialog makes
 * DoModal return IDCANCEL.
 */
#include "dialogs/spectrogram_settings_dlg.h"

#include <gtest/gtest.h>

#include "dialogs/display_dialog_templates.h"
#include "dialogs/phase_options_dlg.h"
#include "dialogs/select_bands_dlg.h"
#include "platform/framework/headless_ui.h"
#include "tests/support/captured_message_boxes.h"

namespace {
// Scripts sit in a queue shared by the tests; a script still pending at the end means that an
// expected dialog did not open.
class SpectrogramSettingsDlgTest : public ::testing::Test {
protected:
    void SetUp() override { ClearDialogScripts(); }
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
    }
};
// Gives the selected index of a combo box, or -1 (CB_ERR) when nothing is selected.
int Sel(CWnd& d, int id) {
    return static_cast<int>(d.SendDlgItemMessage(id, CB_GETCURSEL));
}
} // namespace

TEST_F(SpectrogramSettingsDlgTest, AFactorNotInTheListShowsOffAndIsStoredAsOne) {
    CAnalysisPicture_settings defaults;
    EXPECT_EQ(defaults.m_nWidth, 800);
    EXPECT_EQ(defaults.m_nHeight, 600);
    EXPECT_EQ(defaults.m_nOversampling, 1);
    CSpectrogramSettingsDlg dlg;
    // A default settings object has 800 by 600, but the dialog's own copy starts at 0, so callers
    // must fill in the sizes before opening it.
    EXPECT_EQ(dlg.m_Settings.m_nWidth, 0) << "the dialog clears the picture fields";
    dlg.m_Settings.m_nWidth = 1024;
    dlg.m_Settings.m_nHeight = 768;
    // 3 is not an offered factor: the list falls back to index 0, off, and OK then overwrites the
    // 3 with 1.
    dlg.m_Settings.m_nOversampling = 3;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.SendDlgItemMessage(IDC_SPG_FACTOR, CB_GETCOUNT), 6);
        EXPECT_EQ(Sel(d, IDC_SPG_FACTOR), 0);
        EXPECT_FALSE(d.GetDlgItem(IDC_SPG_INTERPOLATE)->IsWindowVisible());
        ClickDlgButton(d, IDC_SPG_GREYSCALE);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_Settings.m_nOversampling, 1);
    EXPECT_EQ(dlg.m_Settings.m_bGreyscale, 1);

    CSpectrogramSettingsDlg sixteen;
    // Without valid sizes OK would be refused, since the zeros left by the constructor are below
    // the minimum of 100.
    sixteen.m_Settings.m_nWidth = sixteen.m_Settings.m_nHeight = 100;
    sixteen.m_Settings.m_nOversampling = 16;
    PushDialogScript([](CDialog& d) {
        // The list position differs from the factor: 16 sits at index 4, and index 5 gives 32.
        EXPECT_EQ(Sel(d, IDC_SPG_FACTOR), 4);
        SelectDlgItem(d, IDC_SPG_FACTOR, 5);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(sixteen.DoModal(), IDOK);
    EXPECT_EQ(sixteen.m_Settings.m_nOversampling, 32);
}

TEST_F(SpectrogramSettingsDlgTest, SizesAndTheUnwrapStartOutsideTheirRangesAreRefused) {
    struct Case {
        const char* width;
        bool accepted;
    } const cases[] = {{"99", false}, {"100", true}, {"16384", true}, {"16385", false}};
    // The four widths lie on and just outside both limits, so 100 and 16384 are accepted while 99
    // and 16385 are not. The height stays at 800 so that only the width can cause a refusal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        CapturedMessageBoxes boxes;
        CSpectrogramSettingsDlg dlg;
        dlg.m_Settings.m_nWidth = dlg.m_Settings.m_nHeight = 800;
        PushDialogScript([&c](CDialog& d) {
            TypeDlgItemText(d, IDC_SPG_WIDTH, c.width);
            ClickDlgButton(d, IDOK);
        });
        // After a refusal the script has nothing more to do, so the dialog left open answers
        // IDCANCEL.
        EXPECT_EQ(dlg.DoModal(), c.accepted ? IDOK : IDCANCEL);
        if (!c.accepted) {
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_EQ(boxes.texts[0], "Please enter an integer between 100 and 16384.");
        }
    }
    CapturedMessageBoxes boxes;
    CPhaseOptionsDlg phase;
    EXPECT_DOUBLE_EQ(phase.m_dUnwrapStartHz, 0.0);
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); });
    EXPECT_EQ(phase.DoModal(), IDCANCEL) << "the default start of 0 Hz is below the minimum";
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Please enter a number between 0.1 and 100000.");
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_PHASE_UNWRAP);
        TypeDlgItemText(d, IDC_PHASE_START, "0.1");
        ClickDlgButton(d, IDOK);
    });
    // The same object is opened a second time; 0.1 Hz is the inclusive lower limit and passes.
    EXPECT_EQ(phase.DoModal(), IDOK);
    EXPECT_EQ(phase.m_bUnwrap, 1);

    CSelectBandsDlg bands;
    PushDialogScript([](CDialog& d) {
        CString caption;
        d.GetWindowText(caption);
        EXPECT_STREQ(caption, "bars per octave");
        // 33 must be refused here: if it were taken, the dialog would close with 33 and the result
        // would not be 12.
        TypeDlgItemText(d, IDC_BANDS_PER_OCTAVE, "33");
        ClickDlgButton(d, IDOK);
        TypeDlgItemText(d, IDC_BANDS_PER_OCTAVE, "12");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(bands.DoModal(), IDOK);
    EXPECT_EQ(bands.m_nBarsPerOctave, 12);
}
