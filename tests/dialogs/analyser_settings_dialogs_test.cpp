// The demodulator, wow-and-flutter, intermodulation, vectorscope, waterfall and voice-range dialogs.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/analyser_dialog_templates.h"
#include "dialogs/demodulator_dlg.h"
#include "dialogs/intermodulation_dlg.h"
#include "dialogs/program_icon.h"
#include "dialogs/stimmfeld_settings_dlg.h"
#include "dialogs/vectorscope_settings_dlg.h"
#include "dialogs/waterfall_settings_dlg.h"
#include "dialogs/wow_flutter_dlg.h"
#include "platform/framework/combo_box.h"
#include "platform/system/message_box.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/setup_dialog_test.h"

namespace {

// Holds the shared accept-or-refuse probe. The tests that need more than one field drive the
// dialog with scripts of their own.
class AnalyserSettingsDialogsTest : public SetupDialogTest {
protected:
    // Types the text into the field, presses OK and tells whether the dialog accepted it.
    static bool Accepts(CDialog& dlg, int id, const char* text) {
        bool accepted = false;
        // The script can capture the local flag by reference because it runs inside DoModal below,
        // while this frame is still alive.
        PushDialogScript([&](CDialog& d) {
            TypeDlgItemText(d, id, text);
            ClickDlgButton(d, IDOK);
            // An accepted OK ends the modal loop, so ContinueModal turns false. After a refusal
            // the loop is still wanted, and Cancel is pressed to leave the dialog.
            accepted = !d.ContinueModal();
            if (!accepted)
                ClickDlgButton(d, IDCANCEL);
        });
        // Has to exist before DoModal, since the refusal message appears while the dialog runs.
        CapturedMessageBoxes boxes;
        dlg.DoModal();
        // Ties the two signs together: a refusal must show a message, and an accepted value must
        // show none.
        EXPECT_EQ(boxes.texts.empty(), accepted);
        return accepted;
    }
};

// The dialogs get a pointer to this table and a separate count, so the count of 3 set in the tests
// must match its length.
const double kBandwidths[] = {5.0, 12.5, 100.0};

} // namespace

TEST_F(AnalyserSettingsDialogsTest, DemodulatorListsTheBandwidthsAndStoresTheChoices) {
    CDemodulatorDlg dlg;
    dlg.m_nBandwidthCount = 3;
    dlg.m_pBandwidths = kBandwidths;
    dlg.m_nBandwidthIndex = 1;
    dlg.m_strFilterOrder = "4";
    // -1 stands for no choice yet, which is why neither AM nor FM is checked when the dialog
    // opens. Pressing FM turns it into 1.
    EXPECT_EQ(dlg.m_nModulation, -1);
    PushDialogScript([](CDialog& d) {
        auto* list = static_cast<CComboBox*>(d.GetDlgItem(IDC_DEMOD_BANDWIDTH));
        // A fatal assertion leaves just this script, not the test around it. It keeps the list
        // from being used through a null pointer.
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 3);
        CString s;
        list->GetLBText(1, s);
        // Bandwidths are listed with two decimals, so 12.5 reads "12.50".
        EXPECT_STREQ(s, "12.50");
        EXPECT_EQ(list->GetCurSel(), 1);
        auto* order = static_cast<CComboBox*>(d.GetDlgItem(IDC_DEMOD_ORDER));
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->GetCount(), 8);
        EXPECT_STREQ(Text(d, IDC_DEMOD_ORDER), "4");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_DEMOD_AM), 0u);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_DEMOD_FM), 0u);
        SelectDlgItem(d, IDC_DEMOD_BANDWIDTH, 2);
        ClickDlgButton(d, IDC_DEMOD_FM);
        ClickDlgButton(d, IDC_DEMOD_ACTIVE);
        TypeDlgItemText(d, IDC_DEMOD_CENTRE, "10700");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nBandwidthIndex, 2);
    EXPECT_EQ(dlg.m_nModulation, 1);
    EXPECT_EQ(dlg.m_nActive, 1);
    EXPECT_DOUBLE_EQ(dlg.m_dCentreFrequency, 10700.0);
}

// Each row builds a fresh dialog, types one text and compares the verdict, so a value typed for
// one row cannot affect the next.
TEST_F(AnalyserSettingsDialogsTest, RangesAreEnforcedByTheDataExchange) {
    struct Case {
        std::function<CDialog*()> make;
        int id;
        const char* text;
        bool accepted;
    };
    // Owns the dialogs until the test ends. Accepts takes a reference and the makers return a bare
    // pointer, so something must keep them alive in between.
    std::vector<std::unique_ptr<CDialog>> keep;
    auto demod = [&] {
        keep.emplace_back(new CDemodulatorDlg);
        return keep.back().get();
    };
    auto wow = [&] {
        keep.emplace_back(new CWowFlutterDlg);
        return keep.back().get();
    };
    auto imd = [&] {
        auto* d = new CIntermodulationDlg;
        // Valid frequencies are needed in both fields, because OK checks the whole dialog and a
        // row changes just one of them. They are set through the derived type, before the pointer
        // is stored as a plain CDialog.
        d->m_dFrequency1 = 60.0;
        d->m_dFrequency2 = 7000.0;
        keep.emplace_back(d);
        return keep.back().get();
    };
    auto stf = [&] {
        auto* d = new CStimmfeldSettingsDlg;
        // Valid starting values for the same reason: the row that types 99999 as the upper filter
        // can pass only if duration and sensitivity pass too.
        d->m_dToneDuration = 2.0;
        d->m_dSensitivity = 0.5;
        keep.emplace_back(d);
        return keep.back().get();
    };
    auto wf = [&] {
        keep.emplace_back(new CWaterfallSettingsDlg);
        return keep.back().get();
    };
    // Several rows sit on both sides of a limit: a centre of 1000000 passes and 1000001 fails. The
    // waterfall stop takes -1, its mark for the full span, but not -1.5, while the start refuses
    // -1. The upper filter and the interruption show values that are let through, even 99999 and
    // -5.
    const Case cases[] = {
        {demod, IDC_DEMOD_CENTRE, "1000000", true},
        {demod, IDC_DEMOD_CENTRE, "1000001", false},
        {demod, IDC_DEMOD_CENTRE, "-1", false},
        {wow, IDC_WOW_MEAN_TIME, "1000", true},
        {wow, IDC_WOW_PEAK_TIME, "1001", false},
        {wow, IDC_WOW_RMS_TIME, "-0.5", false},
        {imd, IDC_IMD_F1, "0.1", true},
        {imd, IDC_IMD_F1, "0.05", false},
        {imd, IDC_IMD_F2, "2e9", false},
        {stf, IDC_STF_DURATION, "4", true},
        {stf, IDC_STF_DURATION, "0.5", false},
        {stf, IDC_STF_SENSITIVITY, "1.5", false},
        {stf, IDC_STF_UPPER_FILTER, "99999", true},
        {stf, IDC_STF_INTERRUPTION, "-5", true},
        {wf, IDC_WF_STOP, "-1", true},
        {wf, IDC_WF_STOP, "-1.5", false},
        {wf, IDC_WF_START, "100", true},
        {wf, IDC_WF_START, "-1", false},
    };
    for (const Case& c : cases) {
        // Accepts has a check of its own, so the trace adds the field and the text to failures
        // from there as well.
        SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
        EXPECT_EQ(Accepts(*c.make(), c.id, c.text), c.accepted);
    }
}

// The range test gets this dialog accepted after setting the frequencies to 60 and 7000. Here they
// are left at their starting values, and OK is refused, so callers must fill them in before
// showing the dialog.
TEST_F(AnalyserSettingsDialogsTest, IntermodulationWithItsDefaultsIsRefused) {
    CIntermodulationDlg dlg;
    EXPECT_FALSE(Accepts(dlg, IDC_IMD_AUTO, ""));
}

TEST_F(AnalyserSettingsDialogsTest, WowFlutterCarriesTheFeatureNameAndItsSettings) {
    CWowFlutterDlg dlg;
    dlg.m_nBandwidthCount = 3;
    dlg.m_pBandwidths = kBandwidths;
    dlg.m_nBandwidthIndex = 0;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.GetIcon(TRUE), LoadProgramIcon()); // the big window icon only
        EXPECT_EQ(d.GetIcon(FALSE), nullptr);
        auto* order = static_cast<CComboBox*>(d.GetDlgItem(IDC_DEMOD_ORDER));
        ASSERT_NE(order, nullptr);
        // Unlike in the demodulator dialog, where this list has 8 entries, it is empty here. The
        // order is still exchanged as text, so a typed "3" is stored.
        EXPECT_EQ(order->GetCount(), 0);
        TypeDlgItemText(d, IDC_DEMOD_ORDER, "3");
        ClickDlgButton(d, IDC_WOW_WEIGHTING);
        TypeDlgItemText(d, IDC_WOW_RMS_TIME, "2.5");
        ClickDlgButton(d, IDC_WOW_ABSOLUTE);
        SelectDlgItem(d, IDC_DEMOD_BANDWIDTH, 1);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.m_strFilterOrder, "3");
    EXPECT_EQ(dlg.m_nWeighting, 1);
    EXPECT_DOUBLE_EQ(dlg.m_dRmsTime, 2.5);
    EXPECT_EQ(dlg.m_nPlotAbsolute, 1);
    EXPECT_EQ(dlg.m_nBandwidthIndex, 1);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_STREQ(ShownDialogs()[0].caption, GetLangString(1000440));
}

// The untouched object already describes a complete set-up: +45 degrees, lines and a decay of
// 0.85. The script then moves to the free angle, stored as rotation 3, and to dots, stored as
// style 0.
TEST_F(AnalyserSettingsDialogsTest, VectorscopeDefaultsSelectPlus45DegreesAndLines) {
    CVectorscopeSettingsDlg dlg;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_VSCOPE_ROT_PLUS45), 1u);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_VSCOPE_ROT_OFF), 0u);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_VSCOPE_LINES), 1u);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_VSCOPE_DOTS), 0u);
        EXPECT_DOUBLE_EQ(atof(Text(d, IDC_VSCOPE_DECAY)), 0.85);
        ClickDlgButton(d, IDC_VSCOPE_ROT_FREE);
        TypeDlgItemText(d, IDC_VSCOPE_ANGLE, "30");
        ClickDlgButton(d, IDC_VSCOPE_DOTS);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nRotation, 3);
    EXPECT_EQ(dlg.m_nStyle, 0);
    EXPECT_DOUBLE_EQ(dlg.m_dFreeAngle, 30.0);
}

TEST_F(AnalyserSettingsDialogsTest, WaterfallWithANegativeStopShowsFullSpanAndKeepsMinusOne) {
    CWaterfallSettingsDlg dlg;
    // A stop of -1 is what makes the full-span box come up checked; the flag itself is not set
    // here.
    dlg.m_dStop = -1.0;
    dlg.m_dStart = 2.0;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_WF_FULL_SPAN), 1u);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_WF_Y_LOG), 1u);
        // Clearing the box leaves the stop field at -1, and OK accepts it. The flag ends as 0
        // while the stop is still -1, the value that checked the box on opening.
        ClickDlgButton(d, IDC_WF_FULL_SPAN);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_WF_FULL_SPAN), 0u);
        EXPECT_DOUBLE_EQ(atof(Text(d, IDC_WF_STOP)), -1.0);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nFullSpan, 0);
    EXPECT_DOUBLE_EQ(dlg.m_dStop, -1.0);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_STREQ(ShownDialogs()[0].caption, "Properties");
}

// The opposite direction: a stop of 5 opens with the box clear, and checking it makes OK store -1
// in place of the 5.
TEST_F(AnalyserSettingsDialogsTest, WaterfallFullSpanStoresMinusOneWhateverTheStop) {
    CWaterfallSettingsDlg dlg;
    dlg.m_dStop = 5.0;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_WF_FULL_SPAN), 0u);
        EXPECT_STREQ(Text(d, IDC_WF_FULL_SPAN), "full span");
        EXPECT_STREQ(Text(d, IDC_WF_INVERT), "invert direction");
        ClickDlgButton(d, IDC_WF_FULL_SPAN);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_dStop, -1.0);
    EXPECT_EQ(dlg.m_nFullSpan, 1);
}
