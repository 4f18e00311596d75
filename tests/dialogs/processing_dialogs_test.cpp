// The input processing dialogs: delay, dual-channel processing, band filterbank and the sample-rate
// conversion that trims the engine while it is open.
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/delay_dlg.h"
#include "dialogs/dual_settings_dlg.h"
#include "dialogs/processing_dialog_templates.h"
#include "dialogs/sample_rate_conversion_dlg.h"
#include "dialogs/third_octave_filterbank_dlg.h"
#include "engine/sound_in.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace {

// Surrounds each test with a fresh script queue and a fixed language. A script still waiting at
// the end fails the test, as the dialog it was meant for never opened.
class ProcessingDialogsTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        // The language is fixed because some tests compare with literal texts such as "octave
        // filterbank".
        SetDefaultLanguageCode(0);
        ClearDialogScripts();
    }
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
};

CString ItemText(CWnd& d, int id, int index) {
    // CB_GETLBTEXT is not told the size of the buffer, so an entry must fit into 63 characters and
    // its terminator. The zeros make the result an empty text if nothing is copied.
    char text[64] = {};
    d.SendDlgItemMessage(id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

} // namespace

// The value -1 stands for no choice in the three groups. It selects no button when the dialog
// opens, and must come back unchanged rather than turn into the first operation.
TEST_F(ProcessingDialogsTest, DualSettingsWithDefaultsSelectNoButtonAndReturnMinusOne) {
    CDualSettingsDlg dlg;
    PushDialogScript([](CDialog& d) {
        for (int id : kDualTimeButtons)
            EXPECT_EQ(d.IsDlgButtonChecked(id), 0u) << id;
        for (int id : kDualFreqButtons)
            EXPECT_EQ(d.IsDlgButtonChecked(id), 0u) << id;
        for (int id : kDualPostButtons)
            EXPECT_EQ(d.IsDlgButtonChecked(id), 0u) << id;
        CString title;
        d.GetWindowText(title);
        EXPECT_STREQ(title, GetLangString(1000192));
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nTimeOp, -1);
    EXPECT_EQ(dlg.m_nFreqOp, -1);
    EXPECT_EQ(dlg.m_nPostProcessing, -1);
}

// The position of a button in its table is the value of the operation: the preset 5 checks
// kDualFreqButtons[5], and a click on entry 7 replaces it with 7.
TEST_F(ProcessingDialogsTest, DualSettingsReturnTheChosenOperationsAsTheirValues) {
    CDualSettingsDlg dlg;
    dlg.m_nFreqOp = 5;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(kDualFreqButtons[5]), 1u);
        ClickDlgButton(d, kDualTimeButtons[2]);
        ClickDlgButton(d, kDualFreqButtons[7]);
        ClickDlgButton(d, IDC_DUAL_DIFFERENTIATE);
        TypeDlgItemText(d, IDC_DUAL_FACTOR_R, "2.5");
        ClickDlgButton(d, IDC_DUAL_EXCHANGE);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nTimeOp, 2);
    EXPECT_EQ(dlg.m_nFreqOp, 7);
    EXPECT_EQ(dlg.m_nPostProcessing, 2);
    EXPECT_DOUBLE_EQ(dlg.m_dFactorR, 2.5);
    EXPECT_EQ(dlg.m_bExchangeRL, 1);
}

TEST_F(ProcessingDialogsTest, FilterbankListsTheCentresOfItsKind) {
    // The dialog is given the engine's address, so the engine is created first and lives until the
    // dialogs of the loop are gone.
    auto owned = std::make_unique<CSoundIn>();
    CSoundIn& engine = *owned;
    // The counts follow from the ranges. From 63 Hz to 8000 Hz there are seven doublings and so 8
    // octave bands; from 10 Hz to 80000 Hz there are about 13 octaves, which is 39 steps of a
    // third and so 40 bands.
    const struct {
        int kind;
        int count;
        const char *first, *last, *title;
    } cases[] = {{0, 8, "63.00", "8000.00", "octave filterbank"},
                 {1, 40, "10.00", "80000.00", "1/3 octave filterbank"}};
    for (const auto& c : cases) {
        CThirdOctaveFilterbankDlg dlg(&engine);
        dlg.m_nKind = c.kind;
        dlg.m_nBand = 2;
        PushDialogScript([&c](CDialog& d) {
            ASSERT_EQ(d.SendDlgItemMessage(IDC_FB_BAND, CB_GETCOUNT), c.count);
            EXPECT_STREQ(ItemText(d, IDC_FB_BAND, 0), c.first);
            EXPECT_STREQ(ItemText(d, IDC_FB_BAND, c.count - 1), c.last);
            EXPECT_EQ(d.SendDlgItemMessage(IDC_FB_BAND, CB_GETCURSEL), 2);
            CString title;
            d.GetWindowText(title);
            EXPECT_STREQ(title, c.title);
            SelectDlgItem(d, IDC_FB_BAND, 4);
            ClickDlgButton(d, IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nBand, 4);
        // The test does not set the number of bands; the dialog reports it together with the
        // chosen position.
        EXPECT_EQ(dlg.m_nBandCount, c.count);
    }
}

// A refused OK leaves the dialog open, so one script can go on typing after each refusal. Channel
// 65 and 1000001 samples bring up one message box each, and the third OK with 64 and 480 closes
// the dialog.
TEST_F(ProcessingDialogsTest, DelayRefusesAChannelOutsideOneToSixtyFourAndStaysOpen) {
    CDelayDlg dlg;
    dlg.m_nChannel = 1;
    // Catches the message boxes raised while the modal dialog runs, so it must exist before
    // DoModal.
    CapturedMessageBoxes boxes;
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_DELAY_CHANNEL, "65");
        ClickDlgButton(d, IDOK);
        TypeDlgItemText(d, IDC_DELAY_CHANNEL, "64");
        TypeDlgItemText(d, IDC_DELAY_SAMPLES, "1000001");
        ClickDlgButton(d, IDOK);
        TypeDlgItemText(d, IDC_DELAY_SAMPLES, "480");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(dlg.m_nChannel, 64);
    EXPECT_EQ(dlg.m_nDelay, 480);
}

// The slider at 100 with the 1 ppm step gives a factor of 1.000001, and 48000 times that is
// 48000.048 Hz. The text rounds it to two decimals, 48000.05Hz.
TEST_F(ProcessingDialogsTest, OnePpmStepWithTheSliderAtItsTopConvertsToFortyEightThousandPointZeroFourEight) {
    auto owned = std::make_unique<CSoundIn>();
    CSoundIn& engine = *owned;
    engine.m_nSampleRate = 48000;
    CSampleRateConversionDlg dlg(&engine);
    PushDialogScript([&engine](CDialog& d) {
        ClickDlgButton(d, kSrcStepButtons[5]);
        MoveDlgItemTo(d, IDC_SRC_FREQUENCY, 100);
        // The engine is checked from inside the script because the dialog changes it at once, with
        // each movement, and does not wait for OK.
        EXPECT_NEAR(engine.m_nSampleRate * engine.m_dSRCFactor, 48000.048, 1e-6);
        CString rate;
        d.GetDlgItemText(IDC_SRC_RATE, rate);
        EXPECT_STREQ(rate, "48000.05Hz");
        MoveDlgItemTo(d, IDC_SRC_SHIFT, -7);
        EXPECT_EQ(engine.m_nSRCSampleShift, -7);
        ClickDlgButton(d, IDC_SRC_ENABLED);
        EXPECT_EQ(engine.m_bSRC, 1);
        ClickDlgButton(d, IDCANCEL);
    });
    dlg.DoModal();
}

// The engine starts away from its neutral state and the sliders are moved as well, so that the
// reset has something to undo in the factor, the position and the slider.
TEST_F(ProcessingDialogsTest, ResetSetsTheRatioToExactlyOneWhateverTheSliders) {
    auto owned = std::make_unique<CSoundIn>();
    CSoundIn& engine = *owned;
    engine.m_nSampleRate = 44100;
    engine.m_dSRCFactor = 1.01;
    engine.m_dSRCPendingPos = 0.5;
    // Cleared beforehand, so the 1 expected after the reset must have been set while the dialog
    // was open.
    engine.m_bSRCPending = 0;
    CSampleRateConversionDlg dlg(&engine);
    PushDialogScript([&engine](CDialog& d) {
        MoveDlgItemTo(d, IDC_SRC_FREQUENCY, -63);
        MoveDlgItemTo(d, IDC_SRC_PHASE, 20);
        // The phase slider counts in steps of 1/150, so position 20 gives about 0.133. The 150.0
        // keeps the division from being done in integers, which would give 0.
        EXPECT_DOUBLE_EQ(engine.m_dSRCPendingPos, 20 / 150.0);
        ClickDlgButton(d, IDC_SRC_RESET);
        // Compared without a tolerance on purpose: the reset has to store 1.0 itself, not a
        // product of slider steps that comes close to it.
        EXPECT_EQ(engine.m_dSRCFactor, 1.0);
        EXPECT_EQ(engine.m_dSRCPendingPos, 0.0);
        EXPECT_EQ(engine.m_bSRCPending, 1);
        EXPECT_EQ(d.SendDlgItemMessage(IDC_SRC_FREQUENCY, TBM_GETPOS), 0);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
}
