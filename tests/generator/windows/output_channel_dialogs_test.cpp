#include <gtest/gtest.h>

#include "generator/generator_matrix.h"
#include "generator/windows/generator_calibration_link.h"
#include "generator/windows/generator_level_dlg.h"
#include "generator/windows/generator_matrix_dlg.h"
#include "generator/windows/generator_window_ids.h"
#include "tests/generator/windows/generator_windows_test_env.h"

namespace {

// A matrix whose channel meters read the given RMS (full scale 1).
void SetRawLevel(CGeneratorMatrix& m, int channel, double rms) {
    m.m_meters[channel].m_dRms = rms;
}

class FakeCalibration : public CGeneratorCalibrationLink {
public:
    bool RunElectricalCalibration(CWnd*, int channel, int& calibrated, double&, double& factor,
                                  double& reference) override {
        seenChannel = channel;
        if (!ok)
            return false;
        calibrated = 1;
        factor = 4.0;
        reference = 0.775;
        return true;
    }
    bool ok = true;
    int seenChannel = -1;
};

} // namespace

using OutputChannelDialogsTest = GeneratorWindowTest;

TEST_F(OutputChannelDialogsTest, LevelDialogShowsRowsAndLevels) {
    CGeneratorMatrix matrix;
    {
        auto lock = matrix.Lock();
        matrix.m_settings.m_channel[1].m_active = 0;
        matrix.m_settings.m_channel[0].m_calibrated = 1;
        matrix.m_settings.m_channel[0].m_calibrationFactor = 2.0;
    }
    SetRawLevel(matrix, 0, 0.125);
    CGeneratorLevelDlg dlg(&matrix);
    ASSERT_TRUE(dlg.Create(IDD_GENERATOR_LEVEL, nullptr));
    EXPECT_EQ(dlg.GetRowCount(), 24);
    CRect r;
    dlg.GetWindowRect(&r);
    EXPECT_EQ(r.Height(), 25 * 24 + 85);
    EXPECT_EQ(Text(dlg, IDC_ROW_OUTPUT + 23), CString("24"));
    EXPECT_EQ(dlg.GetDlgItem(IDC_ROW_OUTPUT + 24), nullptr);
    EXPECT_FALSE(dlg.GetDlgItem(IDC_ROW_CAL)->IsWindowEnabled()); // no calibration dialog installed
    AdvanceTestMessageClock(300);
    PumpWaitingMessages();
    EXPECT_EQ(Text(dlg, IDC_ROW_RMS_V), CString("250.0mV"));
    EXPECT_EQ(Text(dlg, IDC_ROW_RMS_DB), CString("-12.041dB"));
    EXPECT_EQ(Text(dlg, IDC_ROW_RMS_V + 1), CString("--"));
    EXPECT_EQ(Text(dlg, IDC_ROW_RMS_DB + 2), CString("--")); // on, but silent

    ClickDlgButton(dlg, IDC_ROW_OUTPUT + 1);
    EXPECT_EQ(matrix.GetChannel(1).m_active, 1);
    ClickDlgButton(dlg, IDC_MATRIX_ALL_ON_OFF);
    EXPECT_EQ(matrix.GetChannel(5).m_active, 0);
    EXPECT_EQ(matrix.GetChannel(30).m_active, 1); // not shown, copied as it was
    ClickDlgButton(dlg, IDC_MATRIX_ALL_ON_OFF);
    EXPECT_EQ(matrix.GetChannel(5).m_active, 1);
    ClickDlgButton(dlg, IDOK);
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
}

TEST_F(OutputChannelDialogsTest, SetMakesTheMeasuredLevelTheWantedOne) {
    CGeneratorMatrix matrix;
    {
        auto lock = matrix.Lock();
        matrix.m_settings.m_channel[0].m_calibrated = 1;
        matrix.m_settings.m_channel[0].m_calibratedTargetValue = 0.3;
    }
    SetRawLevel(matrix, 0, 0.25); // 0.25 V at factor 1
    SetRawLevel(matrix, 1, 0.5);
    CGeneratorLevelDlg dlg(&matrix);
    ASSERT_TRUE(dlg.Create(IDD_GENERATOR_LEVEL, nullptr));
    SelectDlgItem(dlg, IDC_LEVEL_UNIT, 2);
    TypeDlgItemText(dlg, IDC_ROW_VALUE, "500");
    ClickDlgButton(dlg, IDC_ROW_SET);
    EXPECT_DOUBLE_EQ(matrix.GetChannel(0).m_calibratedTargetValue, 0.6);
    // Uncalibrated: the scale, here in dB: -12.0412 dB is 0.25, half the measured 0.5.
    SelectDlgItem(dlg, IDC_LEVEL_UNIT, 0);
    TypeDlgItemText(dlg, IDC_ROW_VALUE + 1, "-12.0412");
    ClickDlgButton(dlg, IDC_ROW_SET + 1);
    EXPECT_NEAR(matrix.GetChannel(1).m_scale, 0.5, 1e-4);
    // Below 1e-9 the channel is switched off; an inactive row gets the message.
    SelectDlgItem(dlg, IDC_LEVEL_UNIT, 1);
    TypeDlgItemText(dlg, IDC_ROW_VALUE + 2, "0");
    ClickDlgButton(dlg, IDC_ROW_SET + 2);
    EXPECT_EQ(matrix.GetChannel(2).m_active, 0);
    TypeDlgItemText(dlg, IDC_ROW_VALUE + 2, "1");
    ClickDlgButton(dlg, IDC_ROW_SET + 2);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), GetLangString(1000383).GetString());
    // Reset of a row and of all.
    ClickDlgButton(dlg, IDC_ROW_RESET);
    EXPECT_EQ(matrix.GetChannel(0).m_calibrated, 0);
    EXPECT_EQ(matrix.GetChannel(0).m_calibratedTargetValue, 1.0);
    ClickDlgButton(dlg, IDC_MATRIX_RESET);
    EXPECT_EQ(matrix.GetChannel(1).m_scale, 1.0);
    dlg.DestroyWindow();
}

TEST_F(OutputChannelDialogsTest, CalibrationTakesTheFactorOrRestoresTheFlag) {
    FakeCalibration calibration;
    SetGeneratorCalibrationLink(&calibration);
    CGeneratorMatrix matrix;
    CGeneratorLevelDlg dlg(&matrix);
    ASSERT_TRUE(dlg.Create(IDD_GENERATOR_LEVEL, nullptr));
    ClickDlgButton(dlg, IDC_ROW_CAL + 3);
    EXPECT_EQ(calibration.seenChannel, 3);
    CGenerator_channel_settings c = matrix.GetChannel(3);
    EXPECT_EQ(c.m_calibrated, 1);
    EXPECT_EQ(c.m_calibrationFactor, 4.0);
    EXPECT_EQ(c.m_calibrationReference, 0.775);
    EXPECT_EQ(c.m_calibratedTargetValue, 0.25);
    EXPECT_EQ(dlg.m_settings.m_channel[3].m_calibrationFactor, 4.0);
    calibration.ok = false;
    ClickDlgButton(dlg, IDC_ROW_CAL + 3);
    EXPECT_EQ(matrix.GetChannel(3).m_calibrated, 1);
    dlg.DestroyWindow();
    SetGeneratorCalibrationLink(nullptr);
}

TEST_F(OutputChannelDialogsTest, MatrixDialogEditsRowsAndPresets) {
    CGeneratorMatrixDlg dlg;
    dlg.m_settings.m_channels = 4;
    PushDialogScript([](CDialog& d) {
        auto& m = static_cast<CGeneratorMatrixDlg&>(d);
        EXPECT_EQ(m.GetRowCount(), 4);
        EXPECT_EQ(Text(d, IDC_ROW_GENERATORS), CString("1A 2A 3A 4A 5A "));
        EXPECT_EQ(Text(d, IDC_ROW_INPUT + 3), CString("4"));
        ClickDlgButton(d, IDC_MATRIX_STEREO);
        EXPECT_EQ(Text(d, IDC_ROW_GENERATORS + 3), CString("2B "));
        ClickDlgButton(d, IDC_MATRIX_ONE_TO_ONE);
        EXPECT_EQ(Text(d, IDC_ROW_GENERATORS + 3), CString("4A "));
        ClickDlgButton(d, IDC_MATRIX_TEST_ON_OFF);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_ROW_TEST), 1u);
        ClickDlgButton(d, IDC_MATRIX_TEST_ON_OFF);
        TypeDlgItemText(d, IDC_ROW_GENERATORS, "2a 3 1b");
        TypeDlgItemText(d, IDC_ROW_SCALE_DB, "-6.5");
        TypeDlgItemText(d, IDC_ROW_PRESCALE, "0.5");
        TypeDlgItemText(d, IDC_ROW_INPUT, "100");
        TypeDlgItemText(d, IDC_ROW_NAME, "ignored");
        ClickDlgButton(d, IDC_ROW_OUTPUT + 1);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    const CGenerator_channel_settings& c = dlg.m_settings.m_channel[0];
    EXPECT_EQ(c.GetGeneratorConfig(), CString("2A 3A 1B "));
    EXPECT_EQ(c.m_scaleDB, -6.5);
    EXPECT_EQ(c.m_preScale, 0.5);
    EXPECT_EQ(c.m_outputChannel, 64);
    EXPECT_STREQ(c.m_name.GetString(), "1");
    EXPECT_EQ(dlg.m_settings.m_channel[1].m_active, 0);
    EXPECT_EQ(dlg.m_settings.m_channel[10].m_generatorA[0], 0); // one to one reached every channel

    CGeneratorMatrixDlg reset;
    reset.m_settings.SetStereo();
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_MATRIX_RESET);
        ClickDlgButton(d, IDC_MATRIX_ALL_ON_OFF);
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(reset.DoModal(), IDCANCEL);
    EXPECT_EQ(reset.m_settings.m_channel[1].m_generatorsA, 5);
    EXPECT_EQ(reset.m_settings.m_channel[40].m_active, 0);
}
