/*
 * Tests the filter designer dialog: its defaults, the entry checks, the response preview and the
 * icon. Scripts run inside DoModal and also reach into the dialog object, so they can compare
 * controls, computed magnitudes and plot state while it is open. The Zoom button opens a second
 * modal sheet from within the first script, and the next script in the queue serves it. Scripts
 * must therefore be queued in the order in which their dialogs open. Most tests close with Cancel,
 * since the preview works without confirming.
 */
#include "dialogs/filter_designer_dlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "dialogs/entry/value_dialog_templates.h"
#include "dialogs/filter_dialog_templates.h"
#include "dialogs/program_icon.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/property_sheet.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "tests/support/dialog_picture.h"
#include "tests/support/icon_pixels.h"
#include "tests/support/temp_dir.h"

namespace {

// Gives an empty string when the file cannot be opened, so callers check for empty before
// comparing.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Amplitude ratio to decibels: 0.7071 gives about -3.01. A magnitude of 0 would give minus
// infinity.
double Db(float magnitude) {
    return 20.0 * std::log10(magnitude);
}

class FilterDesignerDlgTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        ClearDialogScripts();
        ClearShownDialogs();
        // The dialog's own initial rate is the -1.01 checked below, with which no response can be
        // drawn, so a usable rate is set for each test.
        dlg.m_dSampleRate = 48000.0;
    }
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
    // Zooms the x axis to 20 .. 2000 Hz from inside the running dialog.
    static void ZoomTo20To2000() {
        PushDialogScript([](CDialog& z) {
            TypeDlgItemText(*ActiveSheetPage(z), IDC_ZOOM_X_MIN, "20");
            TypeDlgItemText(*ActiveSheetPage(z), IDC_ZOOM_X_MAX, "2000");
            ClickDlgButton(z, IDOK);
        });
    }

    CFilterDesignerDlg dlg;
    TempDir tmp{"filterdlg"};
};

} // namespace

TEST_F(FilterDesignerDlgTest, DefaultsAreAButterworthBandOfOrderTwo) {
    EXPECT_EQ(dlg.m_nType, 1);
    EXPECT_EQ(dlg.m_nOrder, 2);
    EXPECT_DOUBLE_EQ(dlg.m_dLowCut, 100.0);
    EXPECT_DOUBLE_EQ(dlg.m_dHighCut, 1000.0);
    EXPECT_DOUBLE_EQ(dlg.m_dRipple, 0.5);
    EXPECT_EQ(dlg.m_nEnabled, 0);
    EXPECT_EQ(dlg.m_nCopyAsOverlay, 0);
    EXPECT_DOUBLE_EQ(CFilterDesignerDlg().m_dSampleRate, -1.01);
    EXPECT_EQ(dlg.m_nValid, 0x51564F4Bu);
}

TEST_F(FilterDesignerDlgTest, TheDefaultDesignIsABandPassWithMinus3DbAtItsEdges) {
    // Captures by reference, as the script reads the fixture's dialog while DoModal is still
    // running.
    PushDialogScript([&](CDialog& d) {
        ClickDlgButton(d, IDC_FILTER_ZOOM);
        // The step is the upper x limit divided by 2048 points: 2000 / 2048 = 0.9766 Hz.
        EXPECT_DOUBLE_EQ(dlg.m_preview.GetStep(), 2000.0 / 2048.0);
        dlg.ComputePreview();
        // Point i lies at i x step: 1000 Hz is point 1024, 100 Hz lies between 102 and 103.
        EXPECT_NEAR(Db(dlg.m_magnitudes[1024]), -3.01, 0.05);
        // Linear interpolation in decibels: point 102 lies at 99.61 Hz, so 100 Hz is (100 - 99.61)
        // / 0.9766 = 0.4 of the way to point 103.
        const double at100 =
            Db(dlg.m_magnitudes[102]) + (Db(dlg.m_magnitudes[103]) - Db(dlg.m_magnitudes[102])) *
                                            (100.0 - 102 * 2000.0 / 2048) / (2000.0 / 2048);
        EXPECT_NEAR(at100, -3.01, 0.05);
        // The centre is the geometric mean of the edges, sqrt(100 * 1000) = 316.2 Hz, and 324
        // steps reach 316.4 Hz.
        EXPECT_NEAR(Db(dlg.m_magnitudes[324]), 0.0, 0.05); // the centre, 316 Hz
        EXPECT_LT(Db(dlg.m_magnitudes[21]), -25.0);        // 20 Hz
        EXPECT_LT(Db(dlg.m_magnitudes[2047]), -5.0);       // 2 kHz
        ASSERT_TRUE(SaveDialogPicture(d, tmp.file("band.png")));
        ClickDlgButton(d, IDCANCEL);
    });
    // Queued after the main script but before DoModal, so it is ready when the Zoom click opens
    // the sheet.
    ZoomTo20To2000();
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(FilterDesignerDlgTest, RefreshDrawsTheTypeOfTheComboWithoutOk) {
    std::string before, after;
    PushDialogScript([&](CDialog& d) {
        ASSERT_TRUE(SaveDialogPicture(d, tmp.file("butterworth.png")));
        // A copy, because Refresh replaces the contents of m_shown.
        const std::vector<float> butterworth = dlg.m_preview.m_shown;
        SelectDlgItem(d, IDC_FILTER_TYPE, 2); // Elliptic
        ClickDlgButton(d, IDC_FILTER_REFRESH);
        ASSERT_TRUE(SaveDialogPicture(d, tmp.file("elliptic.png")));
        EXPECT_NE(dlg.m_preview.m_shown, butterworth);
        // Refresh draws from the combo box but must leave the member at its old type until OK.
        EXPECT_EQ(dlg.m_nType, 1); // not confirmed yet
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nType, 1);
    before = FileBytes(tmp.file("butterworth.png"));
    after = FileBytes(tmp.file("elliptic.png"));
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());
    EXPECT_NE(before, after);
}

TEST_F(FilterDesignerDlgTest, OkTakesTheTypeAndTheOtherValues) {
    // Types count from 1 and list entries from 0: type 2 shows as entry 1, and entry 2 comes back
    // as type 3.
    dlg.m_nType = 2;
    PushDialogScript([](CDialog& d) {
        auto* type = static_cast<CComboBox*>(d.GetDlgItem(IDC_FILTER_TYPE));
        // A failed ASSERT leaves only the script, so the remaining steps, including the click on
        // OK, would be skipped while the test body goes on.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->GetCount(), 3);
        EXPECT_EQ(type->GetCurSel(), 1);
        SelectDlgItem(d, IDC_FILTER_TYPE, 2);
        TypeDlgItemText(d, IDC_FILTER_ORDER, "8");
        TypeDlgItemText(d, IDC_FILTER_LOW_CUT, "250");
        ClickDlgButton(d, IDC_FILTER_STOP_BAND);
        ClickDlgButton(d, IDC_FILTER_COPY_OVERLAY);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nType, 3);
    EXPECT_EQ(dlg.m_nOrder, 8);
    EXPECT_DOUBLE_EQ(dlg.m_dLowCut, 250.0);
    EXPECT_EQ(dlg.m_nStopBand, 1);
    EXPECT_EQ(dlg.m_nCopyAsOverlay, 1);
}

TEST_F(FilterDesignerDlgTest, AnOrderOfNineIsRefusedAndTheDialogStaysOpen) {
    CapturedMessageBoxes boxes;
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_FILTER_ORDER, "9");
        ClickDlgButton(d, IDOK);
        // A refused OK must leave the modal loop running, so the same script can try the next
        // value.
        EXPECT_TRUE(d.ContinueModal());
        // 9 lies just above the allowed range of 1 to 8 and 0 just below it; both must bring up
        // the same message.
        TypeDlgItemText(d, IDC_FILTER_ORDER, "0");
        ClickDlgButton(d, IDOK);
        EXPECT_TRUE(d.ContinueModal());
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], "Please enter an integer between 1 and 8.");
    EXPECT_EQ(boxes.texts[1], boxes.texts[0]);
}

TEST_F(FilterDesignerDlgTest, ThePreviewSpansTheLogAxisAndLeavesOutTheZeroHertzPoint) {
    PushDialogScript([&](CDialog& d) {
        CPlotEngine& plot = dlg.m_preview.m_plot;
        EXPECT_EQ(plot.m_view.m_xLog, 1);
        EXPECT_DOUBLE_EQ(plot.m_view.m_xMin, 10.0);
        EXPECT_DOUBLE_EQ(plot.m_view.m_xMax, 21000.0);
        EXPECT_DOUBLE_EQ(plot.m_view.m_yMin, -70.0);
        EXPECT_DOUBLE_EQ(plot.m_view.m_yMax, 5.0);
        ::SendMessage(d.GetSafeHwnd(), WM_PAINT, 0, 0);
        EXPECT_EQ(plot.GetPointCount(), 2048);
        EXPECT_DOUBLE_EQ(dlg.m_preview.GetStep(), 21000.0 / 2048.0);
        int first = -1, last = -1;
        plot.GetVisibleRange(&first, &last, false);
        // With a step of 21000 / 2048 = 10.25 Hz, point 1 is the first at or above the 10 Hz
        // limit. Point 0 at 0 Hz has no place on a log axis.
        EXPECT_EQ(first, 1);
        // The band-pass is 0 at 0 Hz: drawn at the floor, never as the logarithm of 0.
        EXPECT_FLOAT_EQ(dlg.m_preview.m_shown[0], CFilterPreview::kFloorMagnitude);
        // -300 dB corresponds to a magnitude of about 1e-15, small enough to look like nothing yet
        // still with a finite logarithm.
        EXPECT_NEAR(plot.ScaleValue(dlg.m_preview.m_shown[0]), -300.0, 0.5);
        EXPECT_EQ(plot.m_colors.GetColor(PLOT_COLOR_CURVE), RGB(255, 0, 0));
        EXPECT_EQ(plot.m_colors.GetColor(0), RGB(180, 180, 180));
        EXPECT_EQ(plot.m_curveStyles[0].m_width, 2);
        EXPECT_STREQ(plot.m_xTitle, "frequency [Hz]");
        ClickDlgButton(d, IDCANCEL);
    });
    dlg.DoModal();
}

TEST_F(FilterDesignerDlgTest, ZoomingToTwoKilohertzMakesTheStepFinerAndHidesMorePoints) {
    PushDialogScript([&](CDialog& d) {
        ClickDlgButton(d, IDC_FILTER_ZOOM);
        ::SendMessage(d.GetSafeHwnd(), WM_PAINT, 0, 0);
        CPlotEngine& plot = dlg.m_preview.m_plot;
        EXPECT_DOUBLE_EQ(plot.m_view.m_xMin, 20.0);
        EXPECT_DOUBLE_EQ(plot.m_view.m_xMax, 2000.0);
        EXPECT_DOUBLE_EQ(dlg.m_preview.GetStep(), 2000.0 / 2048.0);
        int first = -1, last = -1;
        plot.GetVisibleRange(&first, &last, false);
        // 20 Hz divided by the step of 0.9766 Hz is 20.48, so point 21 is the first inside the
        // range.
        EXPECT_EQ(first, 21);
        ClickDlgButton(d, IDCANCEL);
    });
    ZoomTo20To2000();
    dlg.DoModal();
    // The axis-range sheet and its zoom page.
    ASSERT_EQ(ShownDialogs().size(), 3u);
    EXPECT_STREQ(ShownDialogs()[1].caption, "Display properties");
    EXPECT_EQ(ShownDialogs()[2].templateId, IDD_DISPPROP_ZOOM);
}

TEST_F(FilterDesignerDlgTest, CancellingTheZoomStillRefreshesWithTheEditedValues) {
    PushDialogScript([&](CDialog& d) {
        TypeDlgItemText(d, IDC_FILTER_ORDER, "6");
        ClickDlgButton(d, IDC_FILTER_ZOOM);
        // The Zoom button has already moved the typed order into the member, even though the sheet
        // was cancelled. The 500 typed there is dropped and the x limit stays at 21000.
        EXPECT_EQ(dlg.m_nOrder, 6);
        EXPECT_DOUBLE_EQ(dlg.m_preview.m_plot.m_view.m_xMax, 21000.0);
        ::SendMessage(d.GetSafeHwnd(), WM_PAINT, 0, 0);
        const std::vector<float> sixth = dlg.m_preview.m_shown;
        // Going back to order 2 must change the curve, which shows that the one copied before was
        // really computed with order 6.
        dlg.m_nOrder = 2;
        dlg.ComputePreview();
        EXPECT_NE(dlg.m_preview.m_shown, sixth);
        ClickDlgButton(d, IDCANCEL);
    });
    // Serves the zoom sheet that the first script opens.
    PushDialogScript([](CDialog& z) {
        TypeDlgItemText(*ActiveSheetPage(z), IDC_ZOOM_X_MAX, "500");
        ClickDlgButton(z, IDCANCEL);
    });
    dlg.DoModal();
}

TEST_F(FilterDesignerDlgTest, ShowsTheTextsOfTheLanguage) {
    SetDefaultLanguageCode(LANG_CODE_GERMAN);
    PushDialogScript([](CDialog& d) {
        CString s;
        d.GetDlgItemText(IDC_FILTER_LOW_CUT_LABEL, s);
        // The label is put together from two table texts, so the expected value is built the same
        // way and does not depend on the wording.
        EXPECT_EQ(s, GetLangString(1000254) + " " + GetLangString(1000252));
        d.GetDlgItemText(IDC_FILTER_REFRESH, s);
        EXPECT_EQ(s, GetLangStringUpper(1000260));
        d.GetDlgItemText(IDCANCEL, s);
        EXPECT_EQ(s, GetLangString(1000112));
        ClickDlgButton(d, IDCANCEL);
    });
    dlg.DoModal();
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].caption, GetLangStringUpper(1000250) + " " + GetLangStringUpper(1000251));
}

TEST_F(FilterDesignerDlgTest, WithoutASampleRateEveryPointIsDrawnAtTheFloor) {
    CFilterDesignerDlg unset; // the caller did not set the rate: -1.01
    // This dialog is never shown, so the preview is given its y range by hand before anything is
    // computed.
    unset.m_preview.Init(-70.0, 5.0);
    unset.ComputePreview();
    // Each point must be positive and finite, as the plot takes its logarithm.
    for (float v : unset.m_preview.m_shown)
        ASSERT_TRUE(v > 0.0f && std::isfinite(v));
    EXPECT_LT(Db(unset.m_preview.m_shown[100]), -290.0);
}

// Dragged, it shows the program's icon; minimised, it draws the icon centred instead of the preview.
TEST_F(FilterDesignerDlgTest, AnswersTheProgramIconForDraggingAndDrawsItWhileMinimised) {
    HICON icon = LoadProgramIcon();
    PushDialogScript([&](CDialog& d) {
        EXPECT_EQ(d.SendMessage(WM_QUERYDRAGICON, 0, 0), reinterpret_cast<LRESULT>(icon));
        // Painted once at normal size first, so that the icon found later can only come from the
        // minimised state.
        d.SendMessage(WM_PAINT, 0, 0);
        EXPECT_FALSE(WindowShowsIconCentred(d, icon));
        d.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        EXPECT_TRUE(d.IsIconic());
        d.SendMessage(WM_PAINT, 0, 0);
        EXPECT_TRUE(WindowShowsIconCentred(d, icon));
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}
