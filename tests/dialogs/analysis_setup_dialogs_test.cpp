// The FFT properties, FFT set-up and expert performance dialogs.
#include <gtest/gtest.h>

#include "dialogs/display_dialog_templates.h"
#include "dialogs/expert_performance_settings_dlg.h"
#include "dialogs/fft_properties_dlg.h"
#include "dialogs/fft_setup_dlg.h"
#include "dialogs/phase_options_dlg.h"
#include "dialogs/settings_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace {

// Both ends of a test clear the script queue, and the tear-down first checks that it was used up.
// A leftover script would otherwise answer a dialog of a later test.
class AnalysisSetupDialogsTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        ClearDialogScripts();
    }
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
};

CString Selected(CWnd& d, int id) {
    // CB_GETLBTEXT copies the entry without being told the size of the buffer, so an entry may
    // have at most 63 characters and its terminator.
    char text[64] = {};
    const LRESULT sel = d.SendDlgItemMessage(id, CB_GETCURSEL);
    // Without a selection the message gives CB_ERR, which is negative. The text then stays empty
    // and no entry is asked for.
    if (sel >= 0)
        d.SendDlgItemMessage(id, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
    return text;
}

CString Text(CWnd& d, int id) {
    CString s;
    d.GetDlgItemText(id, s);
    return s;
}

} // namespace

// The 15 list entries stand for types 3 to 17, so the entry is the type minus 3: type 12 is entry
// 9 and type 17 is entry 14. Type 1 has its own button; the list then rests on its first entry,
// "Hanning", which OK must not take for the type.
TEST_F(AnalysisSetupDialogsTest, WindowTypesAboveTwoShowTheFourthButtonAndTheirNameInTheList) {
    const struct {
        int type;
        int radio;
        const char* listed;
    } cases[] = {{12, IDC_FFTP_WINDOW_OTHER, "Rife-Vincent 6"},
                 {3, IDC_FFTP_WINDOW_OTHER, "Hanning"},
                 {17, IDC_FFTP_WINDOW_OTHER, "Rife-Vincent 11"},
                 {1, IDC_FFTP_WINDOW_HAMMING, "Hanning"}};
    for (const auto& c : cases) {
        CFFTPropertiesDlg dlg;
        dlg.m_nWindowType = c.type;
        dlg.m_nSampleRate = 48000;
        PushDialogScript([&](CDialog& d) {
            EXPECT_EQ(d.IsDlgButtonChecked(c.radio), 1u) << c.type;
            EXPECT_STREQ(Selected(d, IDC_FFTP_WINDOW_LIST), c.listed) << c.type;
            EXPECT_EQ(d.SendDlgItemMessage(IDC_FFTP_WINDOW_LIST, CB_GETCOUNT), 15);
            ClickDlgButton(d, IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        // Opening and pressing OK must give the type back unchanged, whichever of the two controls
        // shows it.
        EXPECT_EQ(dlg.m_nWindowType, c.type);
    }
}

TEST_F(AnalysisSetupDialogsTest, FFTPropertiesReadsRadiosListsAndTexts) {
    GetLangString(1000120);
    CFFTPropertiesDlg dlg;
    dlg.m_nWindowType = 0;
    dlg.m_nSampleRate = 48000;
    dlg.m_strFFTSize = "4096";
    dlg.m_strSequenceSize = "1023";
    dlg.m_nWeighting = 3;
    dlg.m_nMLSChirpMode = 0;
    PushDialogScript([](CDialog& d) {
        CString title;
        d.GetWindowText(title);
        EXPECT_STREQ(title, "settings");
        EXPECT_STREQ(Selected(d, IDC_FFTP_WEIGHTING), "ITU-468");
        EXPECT_EQ(d.SendDlgItemMessage(IDC_FFTP_WEIGHTING, CB_GETCOUNT), 8);
        EXPECT_STREQ(Text(d, IDC_FFTP_FFT_SIZE), "4096");
        // The sizes are the powers of two from 2^7 to 2^24, which makes 18.
        EXPECT_EQ(d.SendDlgItemMessage(IDC_FFTP_FFT_SIZE, CB_GETCOUNT), 18);      // 128 .. 16777216
        // Each length is one less than a power of two, from 2^7 - 1 to 2^23 - 1, which makes 17.
        EXPECT_EQ(d.SendDlgItemMessage(IDC_FFTP_SEQUENCE_SIZE, CB_GETCOUNT), 17); // 127 .. 8388607
        EXPECT_STREQ(Text(d, 1381), "FFT / display size");
        // The fourth button has to be chosen as well, since the list entry gives the type only
        // while that button is checked. Entry 2 then becomes type 2 + 3 = 5.
        ClickDlgButton(d, IDC_FFTP_WINDOW_OTHER);
        SelectDlgItem(d, IDC_FFTP_WINDOW_LIST, 2); // Blackman-Harris, type 5
        SelectDlgItem(d, IDC_FFTP_WEIGHTING, 1);
        ClickDlgButton(d, IDC_FFTP_MODE_CHIRP);
        TypeDlgItemText(d, IDC_FFTP_FFT_SIZE, "8192");
        TypeDlgItemText(d, IDC_FFTP_OFFSET, "-3.5");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nWindowType, 5);
    EXPECT_EQ(dlg.m_nWeighting, 1);
    EXPECT_EQ(dlg.m_nMLSChirpMode, 2);
    EXPECT_STREQ(dlg.m_strFFTSize, "8192");
    EXPECT_DOUBLE_EQ(dlg.m_dCalibrationOffset, -3.5);
}

// 200 is the largest offset shown to pass and 201 is refused; a sample rate of 0 is refused too.
TEST_F(AnalysisSetupDialogsTest, FFTPropertiesRefusesOutOfRangeValuesAndKeepsTheDialogOpen) {
    CapturedMessageBoxes boxes;
    CFFTPropertiesDlg dlg;
    dlg.m_nWindowType = 0;
    dlg.m_nSampleRate = 48000;
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_FFTP_OFFSET, "201");
        ClickDlgButton(d, IDOK);
        EXPECT_TRUE(d.GetSafeHwnd() != nullptr);
        // The offset is put right before the rate is broken, so each refused OK has a single cause
        // and the two message boxes can be told apart by count.
        TypeDlgItemText(d, IDC_FFTP_OFFSET, "200");
        TypeDlgItemText(d, IDC_FFTP_SAMPLE_RATE, "0");
        ClickDlgButton(d, IDOK);
        TypeDlgItemText(d, IDC_FFTP_SAMPLE_RATE, "96000");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(dlg.m_nSampleRate, 96000);
    EXPECT_DOUBLE_EQ(dlg.m_dCalibrationOffset, 200.0);
}

TEST_F(AnalysisSetupDialogsTest, PhaseButtonEditsTheTwoPhaseValuesOnlyOnOK) {
    CFFTPropertiesDlg dlg;
    dlg.m_nWindowType = 0;
    dlg.m_nSampleRate = 48000;
    dlg.m_dPhaseStartFrequency = 100.0;
    PushDialogScript([](CDialog& d) {
        // Queued from inside the running outer script, just before the press that opens the phase
        // dialog, so that it is ready when that dialog starts.
        PushDialogScript([](CDialog& phase) {
            EXPECT_STREQ(Text(phase, IDC_PHASE_START), "100");
            TypeDlgItemText(phase, IDC_PHASE_START, "250");
            ClickDlgButton(phase, IDC_PHASE_UNWRAP);
            ClickDlgButton(phase, IDOK);
        });
        ClickDlgButton(d, IDC_FFTP_PHASE);
        PushDialogScript([](CDialog& phase) {
            // The second visit is cancelled, so 999 is dropped and the 250 from the first visit is
            // what the outer OK leaves in the members.
            TypeDlgItemText(phase, IDC_PHASE_START, "999");
            ClickDlgButton(phase, IDCANCEL);
        });
        ClickDlgButton(d, IDC_FFTP_PHASE);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_dPhaseStartFrequency, 250.0);
    EXPECT_EQ(dlg.m_bPhaseUnwrap, 1);
}

// The record holds the overlap as a fraction and the field shows percent: 0.5 appears as "50.0"
// and a typed 75 is stored as 0.75. The first run presses OK untouched, to prove that the
// conversions there and back lose nothing.
TEST_F(AnalysisSetupDialogsTest, FFTSetupShowsOverlapInPercentAndSelectsTheRecordsEntries) {
    CFFTSetupDlg dlg;
    dlg.m_settings.m_nFFTLength = 4096;
    dlg.m_settings.m_nWindow = 3;
    dlg.m_settings.m_nWeighting = 2;
    dlg.m_settings.m_nSmoothingBandsPerOctave = 12;
    dlg.m_settings.m_nAveraging = 1;
    dlg.m_settings.m_dOverlap = 0.5;
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_FFTS_OVERLAP), "50.0");
        EXPECT_STREQ(Selected(d, IDC_FFTS_SIZE), "4096");
        // 2^4 to 2^24 makes 21 sizes.
        EXPECT_EQ(d.SendDlgItemMessage(IDC_FFTS_SIZE, CB_GETCOUNT), 21); // 16 .. 16777216
        EXPECT_STREQ(Selected(d, IDC_FFTS_WINDOW), "Hanning");
        EXPECT_STREQ(Selected(d, IDC_FFTS_WEIGHTING), "C");
        EXPECT_STREQ(Selected(d, IDC_FFTS_SMOOTHING), "1/12");
        EXPECT_STREQ(Selected(d, IDC_FFTS_AVERAGING), "Peak hold");
        EXPECT_EQ(d.SendDlgItemMessage(IDC_FFTS_AVERAGING, CB_GETCOUNT), 2);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_settings.m_dOverlap, 0.5);
    EXPECT_EQ(dlg.m_settings.m_nFFTLength, 4096);
    EXPECT_EQ(dlg.m_settings.m_nSmoothingBandsPerOctave, 12);
    EXPECT_EQ(dlg.m_settings.m_nAveraging, 1);

    // The second run starts from the record the first one left and takes the first entry of three
    // lists: size 16, averaging 0, and for smoothing -1, which is not a number of bands.
    PushDialogScript([](CDialog& d) {
        SelectDlgItem(d, IDC_FFTS_SIZE, 0);
        SelectDlgItem(d, IDC_FFTS_SMOOTHING, 0);
        SelectDlgItem(d, IDC_FFTS_AVERAGING, 0);
        TypeDlgItemText(d, IDC_FFTS_OVERLAP, "100");
        ClickDlgButton(d, IDOK); // refused: at most 99.9 %
        TypeDlgItemText(d, IDC_FFTS_OVERLAP, "75");
        ClickDlgButton(d, IDOK);
    });
    CapturedMessageBoxes boxes;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(dlg.m_settings.m_nFFTLength, 16);
    EXPECT_EQ(dlg.m_settings.m_nSmoothingBandsPerOctave, -1);
    EXPECT_EQ(dlg.m_settings.m_nAveraging, 0);
    EXPECT_DOUBLE_EQ(dlg.m_settings.m_dOverlap, 0.75);
}

// 5 bands per octave is not in the list, so nothing is selected. OK must then keep the stored 5,
// as there is no entry to read a new value from.
TEST_F(AnalysisSetupDialogsTest, FFTSetupLeavesAnUnlistedSmoothingUnselectedAndUnchanged) {
    CFFTSetupDlg dlg;
    dlg.m_settings.m_nSmoothingBandsPerOctave = 5;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.SendDlgItemMessage(IDC_FFTS_SMOOTHING, CB_GETCURSEL), CB_ERR);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_settings.m_nSmoothingBandsPerOctave, 5);
}

TEST_F(AnalysisSetupDialogsTest, ExpertPerformanceExchangesItsBoxesAndRefusesAZeroBuffer) {
    CapturedMessageBoxes boxes;
    CExpertPerformanceSettingsDlg dlg;
    EXPECT_EQ(dlg.m_bMME, 0);
    EXPECT_DOUBLE_EQ(dlg.m_dBufferMultithread, 0.0);
    // The buffer lengths start at 0, a value the dialog refuses for the multithread field, so
    // usable ones are set before it is shown.
    dlg.m_dBufferMultithread = 50.0;
    dlg.m_dBufferSinglethread = 100.0;
    dlg.m_bMME = 1;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_EXP_MME), 1u);
        ClickDlgButton(d, IDC_EXP_DIRECTX);
        ClickDlgButton(d, IDC_EXP_MULTITHREAD);
        TypeDlgItemText(d, IDC_EXP_BUFFER_MT, "0");
        // Refused because of the zero. The boxes clicked before it keep their state: each is
        // clicked once and still reads 1 after the second OK.
        ClickDlgButton(d, IDOK);
        TypeDlgItemText(d, IDC_EXP_BUFFER_MT, "20");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(dlg.m_bDirectX, 1);
    EXPECT_EQ(dlg.m_bMultithreadAnalyser, 1);
    EXPECT_DOUBLE_EQ(dlg.m_dBufferMultithread, 20.0);
}
