// The vibrometer panel: its set-up buttons, the calibration and LIN/LOG view commands, and the
// integration mode and settings that only a new measurement may change.
#include "app/vibrometer_panel_dlg.h"

#include <string>
#include <vector>

#include "app/front_panel_templates.h"
#include "audio/device_dialog_templates.h"
#include "tests/app/setup_fixture.h"

namespace {

class VibrometerPanel : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        MakeFrame();
        ASSERT_TRUE(panel.CreatePanel());
        panel.ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        panel.DestroyWindow();
        AppFixture::TearDown();
    }
    void Click(int id) { ASSERT_TRUE(ClickDlgButton(panel, id)) << id; }
    CVibroSettings& Vibro() { return engine->m_VibroProcessor.m_settings; }
    void StoreData() { Analyser()->logger.m_data.m_nDataBlocksCnt = 5; }

    CVibrometerPanelDlg panel;
};

} // namespace

TEST_F(VibrometerPanel, SetupButtonsPostTheirCommandsRescaleAndLeaveThePanelOpen) {
    CString scope;
    panel.GetDlgItemText(IDC_VP_SCOPE, scope);
    EXPECT_EQ(scope, "Scope");
    struct Case {
        int button;
        UINT command;
    } cases[] = {
        {IDC_FP_THIRD_OCTAVE, 33001}, {IDC_FP_OCTAVE, 33093}, {IDC_FP_FFT, 33071}, {IDC_VP_SCOPE, 33118}};
    for (const Case& c : cases) {
        Vibro().m_dSensitivityFactor = 0.0;
        Click(c.button);
        EXPECT_EQ(TakeCommands(frameHwnd), std::vector<UINT>{c.command});
        EXPECT_GT(Vibro().m_dSensitivityFactor, 0.0);
        EXPECT_TRUE(panel.IsWindowVisible());
    }
    // The unsaved-data question comes first here too.
    windows.unsaved = true;
    answer = IDYES;
    Click(IDC_FP_FFT);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(TakeCommands(frameHwnd), std::vector<UINT>{33073});
}

TEST_F(VibrometerPanel, CalibrationAndLinLogGoToTheViewsOfTheActiveDocument) {
    // Without a document the view commands are dropped.
    Click(IDC_VP_CALIBRATE);
    EXPECT_TRUE(TakeCommands(frameHwnd).empty());
    app->OnFileNew();
    ActiveDoc()->createViews(2, TRUE);
    ASSERT_NE(View(1), nullptr);
    const HWND first = View(0)->GetSafeHwnd(), second = View(1)->GetSafeHwnd();
    TakeCommands(first);
    TakeCommands(second);
    Click(IDC_VP_CALIBRATE);
    EXPECT_EQ(TakeCommands(first), std::vector<UINT>{32925});
    const int mode = Vibro().m_nDisplayLogMode;
    Click(IDC_VP_LINLOG);
    EXPECT_EQ(Vibro().m_nDisplayLogMode, mode ? 0 : 1);
    EXPECT_EQ(TakeCommands(first), std::vector<UINT>{33083});
    EXPECT_EQ(TakeCommands(second), std::vector<UINT>{33083});
    Click(IDC_VP_LINLOG);
    EXPECT_EQ(Vibro().m_nDisplayLogMode, mode);
}

TEST_F(VibrometerPanel, IntegrationModeChangesOnlyForANewMeasurement) {
    struct Case {
        int button, mode;
    } cases[] = {{IDC_VP_VELOCITY, 1}, {IDC_VP_DISPLACEMENT, 2}, {IDC_VP_ACCELERATION, 0}};
    for (const Case& c : cases) {
        engine->m_VibroProcessor.m_integrator1.m_fState = 0.5f;
        engine->m_VibroProcessor.m_integrator2.m_fState = 0.25f;
        Click(c.button);
        EXPECT_EQ(Vibro().m_nIntegrationMode, c.mode);
        EXPECT_EQ(engine->m_VibroProcessor.m_integrator1.m_fState, 0.0f);
        EXPECT_EQ(engine->m_VibroProcessor.m_integrator2.m_fState, 0.0f);
        EXPECT_TRUE(boxes.empty());
    }
    Click(IDC_VP_VELOCITY);
    StoreData();
    Click(IDC_VP_DISPLACEMENT);
    EXPECT_EQ(Vibro().m_nIntegrationMode, 1);
    EXPECT_EQ(boxes,
              std::vector<std::string>{"You can change the integration mode for a new measurement, only"});
}

TEST_F(VibrometerPanel, SettingsGoThroughTheVibrometerDialogOnOKOnly) {
    Vibro().m_dSensitivityUser = 100.0;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.GetTemplateID(), IDD_VIBROMETER);
        TypeDlgItemText(d, IDC_VIB_SENSITIVITY, "250");
        ClickDlgButton(d, IDC_VIB_DISPLACEMENT);
        ClickDlgButton(d, IDCANCEL);
    });
    Click(IDC_VP_SETUP);
    EXPECT_DOUBLE_EQ(Vibro().m_dSensitivityUser, 100.0);
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_VIB_SENSITIVITY, "250");
        ClickDlgButton(d, IDC_VIB_DISPLACEMENT);
        ClickDlgButton(d, IDOK);
    });
    Click(IDC_VP_SETUP);
    EXPECT_DOUBLE_EQ(Vibro().m_dSensitivityUser, 250.0);
    EXPECT_EQ(Vibro().m_nIntegrationMode, 2);
    const double factor = Vibro().m_dSensitivityFactor;
    Vibro().updateScale();
    EXPECT_DOUBLE_EQ(Vibro().m_dSensitivityFactor, factor); // rescaled already
    // With stored data no dialog opens.
    StoreData();
    Click(IDC_VP_SETUP);
    EXPECT_EQ(boxes, std::vector<std::string>{"You can change the settings for a new measurement, only"});
}
