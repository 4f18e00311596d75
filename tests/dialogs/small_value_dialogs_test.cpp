// The wizard's frequency range, export, recorder, histogram curve, signal type, audio monitor and
// Svantek dialogs.
#include <gtest/gtest.h>

#include "dialogs/audio_monitor_dlg.h"
#include "dialogs/export_measurement_data_dlg.h"
#include "dialogs/histogram_curve_select_dlg.h"
#include "dialogs/konfiguration_dlg.h"
#include "dialogs/recorder_dlg.h"
#include "dialogs/settings_dialog_templates.h"
#include "dialogs/signal_type_dlg.h"
#include "dialogs/svantek_device_control_dlg.h"
#include "platform/framework/headless_ui.h"
#include "platform/graphics/bitmap_resources.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace {

class SmallValueDialogsTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        GetLangString(1000139);
        ClearDialogScripts();
    }
    void TearDown() override {
        // The responder may hold references to locals of a test, so it has to be removed before
        // another test can open a file dialog.
        SetFileDialogResponder(nullptr);
        // Checked ahead of the clearing below, since afterwards the count could no longer show a
        // script left unused.
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
};

// Reads a control's text by value, so it can be used directly inside an expectation.
CString Text(CWnd& d, int id) {
    CString s;
    d.GetDlgItemText(id, s);
    return s;
}

} // namespace

TEST_F(SmallValueDialogsTest, KonfigurationRefusesAFrequencyAbove100kHzInEitherField) {
    // Each field gets a dialog and a box counter of its own, so one message per pass proves that
    // this very field is checked.
    for (int field : {IDC_KONF_FROM, IDC_KONF_TO}) {
        CapturedMessageBoxes boxes;
        CKonfigurationDlg dlg;
        PushDialogScript([field](CDialog& d) {
            TypeDlgItemText(d, field, "100001");
            ClickDlgButton(d, IDOK);
            // The upper limit is inclusive: 100001 is refused with a message, 100000 closes the
            // dialog.
            TypeDlgItemText(d, field, "100000");
            ClickDlgButton(d, IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(boxes.texts.size(), 1u) << field;
        EXPECT_DOUBLE_EQ(field == IDC_KONF_FROM ? dlg.m_dFrom : dlg.m_dTo, 100000.0);
    }
}

TEST_F(SmallValueDialogsTest, RecorderOpensWith16BitsAndTheLowestTriggerLevel) {
    CRecorderDlg dlg;
    dlg.m_dFileLength = 10.0;
    PushDialogScript([](CDialog& d) {
        // Resolution and trigger level are left as constructed; these expectations fix the
        // defaults of 16 bits and -100 dB.
        EXPECT_STREQ(Text(d, IDC_REC_RESOLUTION), "16");
        EXPECT_EQ(d.SendDlgItemMessage(IDC_REC_RESOLUTION, CB_GETCOUNT), 4);
        EXPECT_DOUBLE_EQ(atof(Text(d, IDC_REC_LEVEL)), -100.0);
        EXPECT_FALSE(d.GetDlgItem(IDC_REC_MP3)->IsWindowVisible());
        CString title;
        d.GetWindowText(title);
        EXPECT_STREQ(title, "recorder");
        // Index 2 of the four resolutions is "24", and the member returns that text, not the
        // index.
        SelectDlgItem(d, IDC_REC_RESOLUTION, 2);
        TypeDlgItemText(d, IDC_REC_LEVEL, "-100.5");
        ClickDlgButton(d, IDOK); // below -100 dB: refused
        TypeDlgItemText(d, IDC_REC_LEVEL, "85");
        ClickDlgButton(d, IDOK);
    });
    CapturedMessageBoxes boxes;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // One box for two OK clicks: -100.5 was refused and 85 accepted.
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_STREQ(dlg.m_strResolution, "24");
    EXPECT_DOUBLE_EQ(dlg.m_dTriggerLevel, 85.0);
}

TEST_F(SmallValueDialogsTest, ExportSelectsItsFileThroughASaveDialogForTextFiles) {
    FileDialogRequest seen;
    // Takes the place of the file dialog: it keeps the request for later checks and answers with a
    // path in the test's folder. The lambda refers to the local seen, so it must not be called
    // after this test has ended.
    SetFileDialogResponder([&](const FileDialogRequest& r) {
        seen = r;
        FileDialogAnswer a;
        a.ok = true;
        a.path = Path("out.txt").c_str();
        return a;
    });
    CExportMeasurementDataDlg dlg;
    EXPECT_STREQ(dlg.m_strFileName, "export.txt");
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_EXPORT_SELECT), "select file");
        // Selecting a file replaces the default name export.txt, but the dialog itself stays open
        // for the next clicks.
        ClickDlgButton(d, IDC_EXPORT_SELECT);
        ClickDlgButton(d, IDC_EXPORT_HEADER);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // A false open flag marks the request as a save dialog.
    EXPECT_FALSE(seen.open);
    EXPECT_STREQ(seen.filter, "text files (*.txt) | *.txt||");
    EXPECT_STREQ(dlg.m_strFileName, Path("out.txt").c_str());
    EXPECT_EQ(dlg.m_bIncludeHeader, 1);
}

TEST_F(SmallValueDialogsTest, RadioDialogsStartWithNothingSelected) {
    CHistogramCurveSelectDlg hist;
    EXPECT_EQ(hist.m_nCurve, -1);
    // With -1 no radio button is checked at the start, so the result depends on the click alone.
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_HCS_SCOPE), 0u);
        ClickDlgButton(d, IDC_HCS_DIFFERENTIATE);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(hist.DoModal(), IDOK);
    // The curve answer is the position in the radio group counted from 0, here 3.
    EXPECT_EQ(hist.m_nCurve, 3);

    CSignalTypeDlg sig;
    EXPECT_EQ(sig.m_nSignalType, -1);
    PushDialogScript([](CDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(IDC_SIG_ENERGY)->IsWindowVisible());
        ClickDlgButton(d, IDC_SIG_NOISE);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(sig.DoModal(), IDOK);
    // Signal types count from 0 as well, and the noise button answers 1.
    EXPECT_EQ(sig.m_nSignalType, 1);
}

TEST_F(SmallValueDialogsTest, AudioMonitorHasNoOKAndSvantekShowsItsPicture) {
    CAudioMonitorDlg monitor;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.GetDlgItem(IDOK), nullptr);
        EXPECT_TRUE(ClickDlgButton(d, IDC_AM_START)); // does nothing
        EXPECT_TRUE(d.GetSafeHwnd() != nullptr);
    });
    // The script ends with the dialog still open, and DoModal then returns IDCANCEL; the dialog
    // has no OK button to end it otherwise.
    EXPECT_EQ(monitor.DoModal(), IDCANCEL);

    CSvantekDeviceControlDlg svantek;
    PushDialogScript([](CDialog& d) {
        // BM_GETIMAGE returns the bitmap handle held by the control, and 0 would mean that no
        // picture was set.
        EXPECT_NE(d.SendDlgItemMessage(IDC_SVAN_PICTURE, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
        // The import button does not end the dialog, as the OK after it is still needed and gives
        // the result.
        ClickDlgButton(d, IDC_SVAN_IMPORT);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(svantek.DoModal(), IDOK);
}
