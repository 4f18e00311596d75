// The level calibration dialogs on a view of the tests: its readings, its channel records and a real
// generator matrix with two synthesizers (generator 1 and the test generator).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "common/path_helpers.h"
#include "common/text_format.h"
#include "dialogs/calibration_dialog_templates.h"
#include "dialogs/channel_reading_source.h"
#include "dialogs/electrical_calibration_dlg.h"
#include "dialogs/level_calibration_channel_dlg.h"
#include "dialogs/level_calibration_dlg.h"
#include "dialogs/quick_calibration_dlg.h"
#include "dialogs/sound_level_calibration_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "generator/generator_matrix.h"
#include "generator/synth.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "settings/channel_settings_array.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/setup_dialog_test.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

// Feeds the dialogs with readings that are plain numbers set by the test. They do not follow a
// factor or scale that a dialog changes, so a test has to put the present calibration into them
// itself. RMS is kept per channel, while the two peak values are shared by all channels.
class TestView : public CChannelReadingSource {
public:
    // Channels run from 0 to 63; for others the answer is false and the outputs stay untouched.
    bool GetChannelReading(int channel, double* r, double* zp, double* pp) override {
        if (channel < 0 || channel >= 64)
            return false;
        *r = rms[channel];
        *zp = zeroPeak;
        *pp = peakPeak;
        return true;
    }
    Cchannel_settings_array* GetReadingChannels() override { return &channels; }
    CGeneratorMatrix* GetReadingGeneratorMatrix() override { return matrix; }
    void RefreshGeneratorControls() override { ++refreshes; }

    double rms[64] = {};
    double zeroPeak = 0.0, peakPeak = 0.0;
    // The view's own channel records, separate from those in the engine; the input test checks
    // that both change together.
    Cchannel_settings_array channels;
    CGeneratorMatrix* matrix = nullptr;
    int refreshes = 0;
};

// Builds what the dialogs reach for: an engine registered with SetSoundIn, a matrix with two
// generators, and the view that hands out the matrix. The matrix holds plain pointers to the
// synthesizers, which are declared before it and so outlive it.
class LevelCalibration : public SetupDialogTest {
protected:
    void SetUp() override {
        SetupDialogTest::SetUp();
        // Registered globally, so Save, Load and Reset in a dialog work on this engine's channel
        // settings.
        SetSoundIn(&engine);
        generator.Init();
        testGenerator.Init();
        matrix.m_generators[0] = &generator;
        matrix.m_generators[CChannelReading::kTestGenerator] = &testGenerator;
        view.matrix = &matrix;
    }
    void TearDown() override {
        // The engine is a member of the fixture and goes away after the test, so the global
        // pointer is cleared first.
        SetSoundIn(nullptr);
        SetupDialogTest::TearDown();
    }
    double Frequency() {
        CSigGen_settings s;
        generator.GetSettings(s);
        return s.m_frequency;
    }
    // Runs dialog 115 on the view with a script.
    INT_PTR Run(const DialogScript& script) {
        CLevelCalibrationDlg dlg;
        dlg.m_pView = &view;
        // The script must be queued before DoModal, which does not return until the script has
        // closed the dialog.
        PushDialogScript(script);
        return dlg.DoModal();
    }

    CSoundIn engine;
    CSynth generator, testGenerator;
    CGeneratorMatrix matrix;
    TestView view;
};

} // namespace

TEST_F(LevelCalibration, TypedChannelsAreOneBasedAndNeverBelowTheFirst) {
    const struct {
        const char* typed;
        int index;
    } cases[] = {{"0", 0}, {"-3", 0}, {"1", 0}, {"3", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        view.channels.init();
        // The same RMS everywhere makes the 20 dB independent of the channel read, so the check
        // below shows purely which record was written.
        for (double& r : view.rms)
            r = 0.1;
        Run([&](CDialog& d) {
            TypeDlgItemText(d, IDC_LC_INPUT_CHANNEL, c.typed);
            TypeDlgItemText(d, IDC_LC_INPUT_EXTERNAL, "1000"); // 1 V against 0.1 V: 20 dB
            ClickDlgButton(d, IDC_LC_INPUT_SET);
            ClickDlgButton(d, IDC_LC_OK);
        });
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_NEAR(view.channels.get(ch).scaleDb, ch == c.index ? 20.0 : 0.0, 1e-9) << ch;
    }
}

TEST_F(LevelCalibration, OutputSetTakesTheExternalLevelAgainstTheUncalibratedNominalLevel) {
    // Meter 2 belongs to the channel typed as 3. With 0.5 V RMS, an external level of 500 mV gives
    // the factor 0.5 / 0.5 = 1.
    matrix.m_meters[2].m_dRms = 0.5;
    Run([&](CDialog& d) {
        TypeDlgItemText(d, IDC_LC_OUTPUT_CHANNEL, "3");
        TypeDlgItemText(d, IDC_LC_OUTPUT_EXTERNAL, "500");
        SelectDlgItem(d, IDC_LC_OUTPUT_UNIT, 0); // mV
        ClickDlgButton(d, IDC_LC_OUTPUT_SET);
        ClickDlgButton(d, IDC_LC_OK);
    });
    CGenerator_channel_settings ch = matrix.GetChannel(2);
    EXPECT_EQ(ch.m_calibrated, 1);
    EXPECT_DOUBLE_EQ(ch.m_calibrationFactor, 1.0);
    EXPECT_DOUBLE_EQ(ch.m_calibratedTargetValue, 1.0);

    // Set again on the calibrated channel, in V: the factor does not compound, 0 changes nothing, and
    // Reset clears the calibration.
    Run([&](CDialog& d) {
        TypeDlgItemText(d, IDC_LC_OUTPUT_CHANNEL, "3");
        SelectDlgItem(d, IDC_LC_OUTPUT_UNIT, 1);
        TypeDlgItemText(d, IDC_LC_OUTPUT_EXTERNAL, "1");
        ClickDlgButton(d, IDC_LC_OUTPUT_SET);
        // The meter still reads 0.5, so the second press again yields 1 / 0.5 = 2; building on the
        // present factor would give 4. The target value is the reciprocal, 1 / 2.
        ClickDlgButton(d, IDC_LC_OUTPUT_SET);
        EXPECT_DOUBLE_EQ(matrix.GetChannel(2).m_calibrationFactor, 2.0);
        EXPECT_DOUBLE_EQ(matrix.GetChannel(2).m_calibratedTargetValue, 0.5);
        TypeDlgItemText(d, IDC_LC_OUTPUT_EXTERNAL, "0");
        ClickDlgButton(d, IDC_LC_OUTPUT_SET);
        EXPECT_DOUBLE_EQ(matrix.GetChannel(2).m_calibrationFactor, 2.0);
        ClickDlgButton(d, IDC_LC_OUTPUT_RESET);
        ClickDlgButton(d, IDC_LC_OK);
    });
    ch = matrix.GetChannel(2);
    EXPECT_EQ(ch.m_calibrated, 0);
    EXPECT_DOUBLE_EQ(ch.m_calibrationFactor, 1.0);
    EXPECT_DOUBLE_EQ(ch.m_calibratedTargetValue, 1.0);
}

TEST_F(LevelCalibration, InputSetScalesTheChannelAndUnusableValuesChangeNothing) {
    // The reading holds the present scale of 6 dB: the uncalibrated RMS is rms / 10^(6/20).
    const double S = 6.0;
    view.channels.get(0).scaleDb = S;
    // 0.02 V carried at 6 dB reads as about 0.0399 V. Set has to take the 6 dB out again: 200 mV
    // against 0.02 V is a ratio of 10, thus 20 dB, and 20 mV gives 0 dB.
    const double uncalibrated = 0.02;
    view.rms[0] = uncalibrated * std::pow(10.0, S / 20.0);
    const struct {
        double external_mV;
        double scale;
    } cases[] = {
        {uncalibrated * 1000.0, 0.0},
        {10.0 * uncalibrated * 1000.0, 20.0},
        {0.0, -1.0}, // -1: unchanged
        {-5.0, -1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.external_mV);
        view.channels.get(0).scaleDb = S;
        view.channels.get(0).calibrated = 0;
        engine.m_ChannelSettings.get(0).scaleDb = S;
        CString typed;
        typed.Format("%.6f", c.external_mV);
        Run([&](CDialog& d) {
            TypeDlgItemText(d, IDC_LC_INPUT_EXTERNAL, typed);
            ClickDlgButton(d, IDC_LC_INPUT_SET);
            // Set takes effect at once: the dialog is left with Cancel, and the new scale is still
            // expected in both records.
            ClickDlgButton(d, IDCANCEL);
        });
        // No accepted case expects a negative scale, which leaves -1 free to mark a refused value.
        const double expected = c.scale < 0.0 ? S : c.scale;
        EXPECT_NEAR(view.channels.get(0).scaleDb, expected, 1e-6);
        EXPECT_NEAR(engine.m_ChannelSettings.get(0).scaleDb, expected, 1e-6);
        EXPECT_EQ(view.channels.get(0).calibrated, c.scale < 0.0 ? 0 : 1);
    }
    // A silent channel gives no scale either.
    view.rms[0] = 0.0;
    Run([&](CDialog& d) {
        TypeDlgItemText(d, IDC_LC_INPUT_EXTERNAL, "100");
        ClickDlgButton(d, IDC_LC_INPUT_SET);
        ClickDlgButton(d, IDCANCEL);
    });
    // Still 6 dB: the last case of the table was refused, and an RMS of 0 would mean dividing by
    // zero.
    EXPECT_DOUBLE_EQ(view.channels.get(0).scaleDb, S);
    // Reset clears the view's channel and the engine's.
    engine.m_ChannelSettings.get(0).calibrated = 1;
    Run([&](CDialog& d) {
        ClickDlgButton(d, IDC_LC_INPUT_RESET);
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_DOUBLE_EQ(view.channels.get(0).scaleDb, 0.0);
    EXPECT_EQ(engine.m_ChannelSettings.get(0).calibrated, 0);
}

TEST_F(LevelCalibration, EnterSetsTheFrequencyAndStaysOpenMuteSwitchesGeneratorOne) {
    CSigGen_settings s;
    generator.GetSettings(s);
    s.m_frequency = 440.0;
    s.m_mute = 1;
    generator.SetSettings(s);
    generator.ApplySettings();
    const INT_PTR answer = Run([&](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_LC_FREQUENCY), "440.000");
        // m_mute is 1 here, yet the button is unchecked: its state is the inverse of the setting.
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_LC_MUTE), static_cast<UINT>(BST_UNCHECKED));
        TypeDlgItemText(d, IDC_LC_FREQUENCY, "1250");
        // IDOK from Enter applies the typed frequency and keeps the dialog open; closing goes
        // through the separate IDC_LC_OK button, which still makes DoModal return IDOK.
        d.SendMessage(WM_COMMAND, IDOK, 0); // the Enter key
        EXPECT_TRUE(d.IsWindowVisible());
        EXPECT_DOUBLE_EQ(Frequency(), 1250.0);
        ClickDlgButton(d, IDC_LC_MUTE);
        ClickDlgButton(d, IDC_LC_OK);
    });
    EXPECT_EQ(answer, IDOK);
    generator.GetSettings(s);
    EXPECT_EQ(s.m_mute, 0);
    // Two changes were made, frequency and mute, and the view was asked to refresh twice.
    EXPECT_EQ(view.refreshes, 2);
}

TEST_F(LevelCalibration, TheTimerShowsTheNominalOutputAndTheInputLevels) {
    // For output channel 1, 0.25 V on the meter times the factor 2 gives the 0.5 V expected below.
    // The input reading is shown as it comes, with no further scale.
    matrix.m_meters[0].m_dRms = 0.25;
    CGenerator_channel_settings ch = matrix.GetChannel(0);
    ch.m_calibrated = 1;
    ch.m_calibrationFactor = 2.0;
    matrix.SetChannel(0, ch);
    view.rms[1] = 0.0123;
    Run([&](CDialog& d) {
        TypeDlgItemText(d, IDC_LC_INPUT_CHANNEL, "2");
        // Sending the timer message by hand updates both levels without waiting; the input channel
        // has to be typed before it.
        d.SendMessage(WM_TIMER, 1, 0);
        EXPECT_STREQ(Text(d, IDC_LC_OUTPUT_LEVEL), FormatEngineering(0.5, 4, "V"));
        EXPECT_STREQ(Text(d, IDC_LC_INPUT_LEVEL), FormatEngineering(0.0123, 4, "V"));
        ClickDlgButton(d, IDCANCEL);
    });
}

TEST_F(LevelCalibration, SaveAndLoadKeepBothMatricesInTheConfigFolder) {
    TempDir dir;
    ScopedFolderTreeRoot root(dir.path());
    std::filesystem::create_directories(GetAppFolderTree().GetPath(FOLDER_CONFIG).GetString());
    engine.m_ChannelSettings.get(4).scaleDb = 12.5;
    CGenerator_channel_settings ch = matrix.GetChannel(1);
    ch.m_calibrationFactor = 3.0;
    matrix.SetChannel(1, ch);
    Run([&](CDialog& d) {
        ClickDlgButton(d, IDC_LC_SAVE);
        ClickDlgButton(d, IDCANCEL);
    });
    const CString path = CLevelCalibrationDlg::CalibrationFilePath();
    EXPECT_EQ(path, JoinPath(GetAppFolderTree().GetPath(FOLDER_CONFIG), "calibration.ini"));
    CIniReader ini(path);
    // The default -1 cannot be mistaken for a stored count, so a missing key fails the check.
    EXPECT_EQ(ini.ReadInt("Input Channel Matrix", "Channels", -1), 64);
    EXPECT_EQ(ini.ReadInt("Output Channel Matrix", "Channels", -1), 64);

    // Overwrite both values in memory, so that 12.5 and 3 can come back only from the file. The
    // input side lives in the engine's settings, not the view's.
    engine.m_ChannelSettings.get(4).scaleDb = 0.0;
    ch.m_calibrationFactor = 1.0;
    matrix.SetChannel(1, ch);
    Run([&](CDialog& d) {
        ClickDlgButton(d, IDC_LC_LOAD);
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_DOUBLE_EQ(engine.m_ChannelSettings.get(4).scaleDb, 12.5);
    EXPECT_DOUBLE_EQ(matrix.GetChannel(1).m_calibrationFactor, 3.0);
}

TEST_F(LevelCalibration, SoundLevelSetMakesTheViewShowTheReference) {
    // The reading carries the initial factor 2.
    view.rms[3] = 0.2;
    CSoundLevelCalibrationDlg dlg;
    dlg.m_nChannel = 3;
    dlg.m_pView = &view;
    dlg.m_dFactor = 2.0;
    PushDialogScript([&](CDialog& d) {
        // 20 * log10(0.2) is -13.98, shown with one decimal.
        EXPECT_STREQ(Text(d, IDC_CAL_CURRENT_SPL), "-14.0 dB");
        TypeDlgItemText(d, IDC_CAL_REFERENCE, "94");
        ClickDlgButton(d, IDC_CAL_SET);
        // The view still returns 0.2, so the dialog has to rescale by itself: 0.2 / 2 is the raw
        // 0.1, and the new factor of about 501187 lifts it to 50119, which is 94 dB.
        EXPECT_STREQ(Text(d, IDC_CAL_CURRENT_SPL), "94.0 dB");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_NEAR(dlg.m_dFactor, 2.0 * std::pow(10.0, 94.0 / 20.0) / 0.2, 1e-6);
    // A silent channel keeps the factor.
    view.rms[3] = 0.0;
    CSoundLevelCalibrationDlg silent;
    silent.m_nChannel = 3;
    silent.m_pView = &view;
    silent.m_dFactor = 2.0;
    // An RMS of 0 gives no quotient to scale by, so OK has to leave the factor at 2.
    PushDialogScript([&](CDialog& d) { ClickDlgButton(d, IDOK); });
    EXPECT_EQ(silent.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(silent.m_dFactor, 2.0);
}

TEST_F(LevelCalibration, ElectricalSetByVoltageTypeAndResetShowsTheUncalibratedValues) {
    // Readings with the initial factor 4 in them.
    view.rms[0] = 0.4;
    view.zeroPeak = 0.8;
    view.peakPeak = 1.6;
    // The factors come to 20, 10 and 5: the same 2 V is divided by the RMS, the zero-to-peak or
    // the peak-to-peak reading, depending on the radio button.
    const struct {
        int radio;
        double factor;
    } cases[] = {{IDC_CAL_TYPE_RMS, 4.0 * 2.0 / 0.4},
                 {IDC_CAL_TYPE_ZERO_PEAK, 4.0 * 2.0 / 0.8},
                 {IDC_CAL_TYPE_PEAK_PEAK, 4.0 * 2.0 / 1.6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        CElectricalCalibrationDlg dlg;
        dlg.m_Reading.factor = 4.0;
        dlg.m_pView = &view;
        PushDialogScript([&](CDialog& d) {
            CString title;
            d.GetWindowText(title);
            EXPECT_STREQ(title, "channel #1");
            ClickDlgButton(d, c.radio);
            TypeDlgItemText(d, IDC_CAL_REFERENCE, "2");
            ClickDlgButton(d, IDC_CAL_SET);
            ClickDlgButton(d, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_NEAR(dlg.m_Reading.factor, c.factor, 1e-9);
        EXPECT_EQ(dlg.m_Reading.calibrated, 1);
    }
    CElectricalCalibrationDlg dlg;
    dlg.m_Reading.factor = 4.0;
    dlg.m_pView = &view;
    PushDialogScript([&](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_CAL_RMS), "0.400000");
        ClickDlgButton(d, IDC_CAL_RESET);
        // Reset puts the factor at 1, and the display divides the old 4 out of the readings: 0.4 /
        // 4 here and 1.6 / 4 below.
        EXPECT_STREQ(Text(d, IDC_CAL_RMS), "0.100000");
        EXPECT_STREQ(Text(d, IDC_CAL_PEAK_PEAK), "0.400000");
        // A voltage of 0 changes nothing.
        TypeDlgItemText(d, IDC_CAL_REFERENCE, "0");
        ClickDlgButton(d, IDC_CAL_SET);
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Cancel does not bring the factor 4 back; m_Reading keeps what Reset wrote.
    EXPECT_DOUBLE_EQ(dlg.m_Reading.factor, 1.0);
    EXPECT_EQ(dlg.m_Reading.calibrated, 0);
}

TEST_F(LevelCalibration, ElectricalOnAGeneratorChannelSwitchesTheTestGeneratorOn) {
    // The view's RMS values are all 0 in this test, so the 0.3 in the dialog can come only from
    // the test generator.
    testGenerator.m_rmsResult = 0.3;
    CElectricalCalibrationDlg dlg;
    dlg.m_Reading.source = CChannelReading::SOURCE_TEST_GENERATOR;
    dlg.m_pView = &view;
    PushDialogScript([&](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_CAL_RMS), "0.300000");
        ClickDlgButton(d, IDCANCEL);
    });
    dlg.DoModal();
    CSigGen_settings s;
    testGenerator.GetSettings(s);
    EXPECT_EQ(s.m_mute, 1);
}

TEST_F(LevelCalibration, ChannelDialogKeepsTheFactorOfTheChosenMethod) {
    view.rms[1] = 0.1;
    CLevelCalibrationChannelDlg dlg;
    dlg.m_pView = &view;
    dlg.m_nChannel = 1;
    dlg.m_dFactor = 1.0;
    // The inner scripts are pushed while this one runs, right before the click that opens the
    // child dialog. The click returns once the child has closed, so the label can be checked on
    // the next line.
    PushDialogScript([&](CDialog& d) {
        CString title;
        d.GetWindowText(title);
        EXPECT_STREQ(title, "Level calibration channel #2");
        EXPECT_STREQ(Text(d, IDC_CAL_FACTOR_LABEL), "Current calibration factor 0.0dB  1.000000");
        PushDialogScript([&](CDialog& e) {
            TypeDlgItemText(e, IDC_CAL_REFERENCE, "1"); // 1 V against 0.1 V
            // OK alone, with no Set before it, takes the typed reference: 1 * 1 / 0.1 = 10, or 20
            // dB.
            ClickDlgButton(e, IDOK);
        });
        ClickDlgButton(d, IDC_LCC_ELECTRICAL);
        EXPECT_STREQ(Text(d, IDC_CAL_FACTOR_LABEL), "Current calibration factor 20.0dB  10.000000");
        // Cancel in the sound level dialog keeps it.
        PushDialogScript([&](CDialog& e) { ClickDlgButton(e, IDCANCEL); });
        ClickDlgButton(d, IDC_LCC_SOUND_LEVEL);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_NEAR(dlg.m_dFactor, 10.0, 1e-9);
}

TEST_F(LevelCalibration, WithoutATimerEachDialogSaysSoAndDoesNotOpen) {
    std::vector<std::unique_ptr<CDialog>> dialogs;
    dialogs.emplace_back(new CLevelCalibrationDlg);
    dialogs.emplace_back(new CLevelCalibrationChannelDlg);
    dialogs.emplace_back(new CSoundLevelCalibrationDlg);
    dialogs.emplace_back(new CElectricalCalibrationDlg);
    for (auto& dlg : dialogs) {
        std::vector<MessageBoxRequest> boxes;
        MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
            boxes.push_back(r);
            return IDOK;
        });
        SetTimersUnavailable(true);
        // No script is queued, because the dialog is expected to give up before it would run one.
        dlg->DoModal();
        // Timers and responder are put back before the assertions: an ASSERT that fails leaves the
        // test at once, and the responder refers to the local boxes.
        SetTimersUnavailable(false);
        SetMessageBoxResponder(old);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Not enough timers available for this window.");
        EXPECT_EQ(boxes[0].caption, "Rodav Odud ");
    }
}

TEST_F(LevelCalibration, QuickCalibrationDialogTakesItsTextsAndValues) {
    CQuickCalibrationDlg dlg;
    dlg.m_dReferenceLevel = 94.0;
    PushDialogScript([&](CDialog& d) {
        CString title;
        d.GetWindowText(title);
        EXPECT_STREQ(title, GetLangString(1000015));
        EXPECT_STREQ(Text(d, IDC_QC_DISABLE), GetLangString(1000652));
        EXPECT_STREQ(Text(d, IDC_QC_REFERENCE), "94");
        TypeDlgItemText(d, IDC_QC_REFERENCE, "114");
        ClickDlgButton(d, IDC_QC_SAVE);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_dReferenceLevel, 114.0);
    EXPECT_EQ(dlg.m_bSave, 1);
    EXPECT_EQ(dlg.m_bDisable, 0);
}
