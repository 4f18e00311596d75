// The frequency, level and 2-D sweep, data-logger, polar sweep and directivity plot dialogs.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/datalogger_dlg.h"
#include "dialogs/directivity_plot_settings_dlg.h"
#include "dialogs/frequency_sweep_settings_dlg.h"
#include "dialogs/level_sweep_settings_dlg.h"
#include "dialogs/polar_sweep_settings_dlg.h"
#include "dialogs/sweep_2d_settings_dlg.h"
#include "dialogs/sweep_dialog_templates.h"
#include "platform/framework/combo_box.h"
#include "platform/system/message_box.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/setup_dialog_test.h"

namespace {

class SweepSettingsDialogsTest : public SetupDialogTest {};

// Valid values for every ranged field, so that one case changes one field.
CDialog* FrequencySweep() {
    auto* d = new CFrequencySweepSettingsDlg;
    d->m_nSteps = 10;
    d->m_nDuration = 100;
    d->m_dLevelDb = -10.0;
    return d;
}
CDialog* LevelSweep() {
    auto* d = new CLevelSweepSettingsDlg;
    d->m_nSteps = 10;
    d->m_nDuration = 100;
    d->m_dFrequency = 1000.0;
    return d;
}
CDialog* Sweep2D() {
    return new CSweep2DSettingsDlg;
}
CDialog* Datalogger() {
    auto* d = new CDataloggerDlg;
    d->m_fDurationMinutes = 10.0f;
    d->m_fMeasuresPerMinute = 1.0f;
    return d;
}

} // namespace

TEST_F(SweepSettingsDialogsTest, RangesAreEnforcedWhenConfirmed) {
    struct Case {
        CDialog* (*make)();
        int id;
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {FrequencySweep, IDC_SWEEP_STEPS, "0", false},
        {FrequencySweep, IDC_SWEEP_STEPS, "1000", true},
        {FrequencySweep, IDC_SWEEP_DURATION, "5", false},
        {FrequencySweep, IDC_SWEEP_DURATION, "10", true},
        {FrequencySweep, IDC_SWEEP_DURATION, "20001", false},
        {FrequencySweep, IDC_SWEEP_LEVEL_DB, "-151", false},
        {FrequencySweep, IDC_SWEEP_LEVEL_DB, "-150", true},
        {FrequencySweep, IDC_SWEEP_LEVEL_DB, "0.5", false},
        {LevelSweep, IDC_SWEEP_STEPS, "1001", false},
        {LevelSweep, IDC_SWEEP_STEPS, "1", true},
        {LevelSweep, IDC_LSWEEP_FREQUENCY, "1000001", false},
        {Sweep2D, IDC_SWEEP2D_START_LEVEL, "-300", true},
        {Sweep2D, IDC_SWEEP2D_START_LEVEL, "-301", false},
        {Sweep2D, IDC_SWEEP2D_STOP_LEVEL, "301", false},
        {Sweep2D, IDC_SWEEP2D_DURATION, "10001", false},
        {Sweep2D, IDC_SWEEP2D_FREQ_STEPS, "101", false},
        {Datalogger, IDC_DLOG_DURATION, "0.001", false},
        {Datalogger, IDC_DLOG_DURATION, "0.01", true},
        {Datalogger, IDC_DLOG_RATE, "501", false},
        {Datalogger, IDC_DLOG_RATE, "0.001", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
        std::unique_ptr<CDialog> dlg(c.make());
        bool accepted = false;
        PushDialogScript([&](CDialog& d) {
            TypeDlgItemText(d, c.id, c.text);
            ClickDlgButton(d, IDOK);
            accepted = !d.ContinueModal();
            if (!accepted)
                ClickDlgButton(d, IDCANCEL);
        });
        CapturedMessageBoxes boxes;
        EXPECT_EQ(dlg->DoModal(), c.accepted ? IDOK : IDCANCEL);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(boxes.texts.size(), c.accepted ? 0u : 1u);
    }
}

TEST_F(SweepSettingsDialogsTest, FrequencySweepShowsItsTextsAndTakesTheLevelUnit) {
    std::unique_ptr<CFrequencySweepSettingsDlg> dlg(
        static_cast<CFrequencySweepSettingsDlg*>(FrequencySweep()));
    EXPECT_EQ(dlg->m_nLevelUnit, -1);
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_SWEEP_START_LABEL), "start frequency");
        EXPECT_STREQ(Text(d, IDC_SWEEP_DURATION_LABEL), "duration per step");
        EXPECT_STREQ(Text(d, IDC_SWEEP_LEVEL_LABEL), "dig. level");
        EXPECT_STREQ(Text(d, IDC_SWEEP_LOG_STEPS), "logarithmic");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_SWEEP_UNIT_DB), 0u);
        ClickDlgButton(d, IDC_SWEEP_UNIT_V);
        TypeDlgItemText(d, IDC_SWEEP_LEVEL_V, "0.775");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg->DoModal(), IDOK);
    EXPECT_EQ(dlg->m_nLevelUnit, 1);
    EXPECT_DOUBLE_EQ(dlg->m_dLevelV, 0.775);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_STREQ(ShownDialogs()[0].caption, "frequency sweep");
}

TEST_F(SweepSettingsDialogsTest, LevelSweepTakesTheRangeUnit) {
    std::unique_ptr<CLevelSweepSettingsDlg> dlg(static_cast<CLevelSweepSettingsDlg*>(LevelSweep()));
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_LSWEEP_START_LABEL), "start level");
        ClickDlgButton(d, IDC_LSWEEP_UNIT_W);
        TypeDlgItemText(d, IDC_LSWEEP_STOP_W, "50");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg->DoModal(), IDOK);
    EXPECT_EQ(dlg->m_nRangeUnit, 2);
    EXPECT_DOUBLE_EQ(dlg->m_dStopPower, 50.0);
}

TEST_F(SweepSettingsDialogsTest, PolarSweepSelectsAndStoresTheDevice) {
    CPolarSweepSettingsDlg dlg;
    dlg.m_nDevice = 1;
    PushDialogScript([](CDialog& d) {
        auto* device = static_cast<CComboBox*>(d.GetDlgItem(IDC_POLAR_DEVICE));
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetCurSel(), 1);
        EXPECT_STREQ(Text(d, IDC_POLAR_DEVICE), "Outline");
        SelectDlgItem(d, IDC_POLAR_DEVICE, 0);
        TypeDlgItemText(d, IDC_POLAR_STEP, "-7.5"); // no ranges
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nDevice, 0);
    EXPECT_DOUBLE_EQ(dlg.m_dStepSize, -7.5);
}

TEST_F(SweepSettingsDialogsTest, DirectivityPlotTakesFrequencyAndSwitch) {
    CDirectivityPlotSettingsDlg dlg;
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_DIRPLOT_FREQUENCY, "2000");
        ClickDlgButton(d, IDC_DIRPLOT_ENABLE);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_dFrequency, 2000.0);
    EXPECT_EQ(dlg.m_nEnablePolar, 1);
}
