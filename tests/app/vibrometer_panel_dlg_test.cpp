// The vibrometer panel: its set-up buttons, the calibration and LIN/LOG view commands, and the
// integration mode and settings that only a new measurement may change.
#include "app/vibrometer_panel_dlg.h"

#include <cmath>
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

namespace {

class VibrationMeasurement : public VibrometerPanel {
protected:
    void SetUp() override {
        VibrometerPanel::SetUp();
        engine->m_nChannels = 1;
        engine->m_nSampleRate = kRate;
        engine->m_bDCBlock = 0;
        engine->m_bVibration = 1;
        engine->m_Expert.analyserInWorkThread = 1;
        engine->m_Expert.analyserMultithreaded = 0;
        engine->m_Expert.analyserDisabled = 0;
        engine->m_ChannelSettings.get(0).active = 1;
        engine->PrepareChannelAnalysers();
    }
    // Two seconds of a 100 Hz sine of the given RMS through the engine's chain and its analysers,
    // started at its positive peak. The running sum of cos(w (k + 1/2) T) has no constant part, so the
    // velocity carries no offset (which the second sum would turn into a ramp) and the displacement
    // only a constant one.
    void Measure(double rms) {
        Analyser()->resetBands();
        constexpr int kBlock = 1200;
        std::vector<float> block(kBlock);
        for (int p = 0; p < 2 * kRate; p += kBlock) {
            for (int i = 0; i < kBlock; ++i)
                block[static_cast<size_t>(i)] = static_cast<float>(
                    rms * std::sqrt(2.0) * std::cos(2 * M_PI * 100.0 * (p + i + 0.5) / kRate));
            engine->ProcessBlock(block.data(), kBlock, kBlock, 1);
            engine->ProcessResults(block.data(), kBlock, kBlock);
        }
    }
    double Band100Hz() const {
        const int band = 7; // 20, 25, 31.5, 40, 50, 63, 80, 100 Hz
        EXPECT_EQ(engine->GetBandCenter(0, band), 100.0f);
        return engine->GetBandValue(0, band, 2);
    }
    static constexpr int kRate = 48000;
};

} // namespace

TEST_F(VibrationMeasurement, AnAccelerationSineReadsItsVelocityAndDisplacementInTheHundredHertzBand) {
    // 10 V per m/s²: an input of 0.1 RMS is 1 m/s² RMS.
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_VIB_SENSITIVITY, "10");
        SelectDlgItem(d, IDC_VIB_SENS_VOLT_UNIT, 1); // V
        SelectDlgItem(d, IDC_VIB_SENS_ACC_UNIT, 0);  // per m/s²
        SelectDlgItem(d, IDC_VIB_VEL_UNIT, 2);       // mm/s
        SelectDlgItem(d, IDC_VIB_DIS_UNIT, 2);       // mm
        ClickDlgButton(d, IDC_VIB_DISPLACEMENT);
        ClickDlgButton(d, IDOK);
    });
    Click(IDC_VP_SETUP);
    ASSERT_EQ(Vibro().m_nIntegrationMode, 2);
    EXPECT_DOUBLE_EQ(Vibro().m_dSensitivityFactor, 10.0);

    // The smallest reading first: the band meter's time weighting still holds some of the one before.
    const double a = 1.0, w = 2 * M_PI * 100.0;
    const double displacement_mm = a / (w * w) * 1000.0; // 0.00253 mm
    const double velocity_mm_s = a / w * 1000.0;         // 1.59 mm/s
    Measure(0.1);
    EXPECT_NEAR(Band100Hz(), displacement_mm, 0.01 * displacement_mm);

    Click(IDC_VP_VELOCITY);
    ASSERT_EQ(Vibro().m_nIntegrationMode, 1);
    Measure(0.1);
    EXPECT_NEAR(Band100Hz(), velocity_mm_s, 0.01 * velocity_mm_s);

    // Acceleration: the calibrated input itself, in m/s².
    Click(IDC_VP_ACCELERATION);
    Measure(0.1);
    EXPECT_NEAR(Band100Hz(), a, 0.01 * a);
}
