/*
 * Plays the user on the level monitor dialog through queued scripts and checks the settings it
 * hands back. Fields are filled before DoModal; the script types, clicks and closes, and
 * m_settings is read afterwards. Where a button opens a second dialog, a second script is queued
 * for it, and scripts are taken in the order they were pushed. Several cases rest on one relation:
 * the number of measurements is a duration divided by the averaging time.
 */
#include "dialogs/level_monitor_dlg.h"

#include <vector>

#include "common/text_format.h"
#include "dialogs/date_time_dlg.h"
#include "dialogs/level_dialog_templates.h"
#include "dialogs/recorder_dlg.h"
#include "dialogs/settings_dialog_templates.h"
#include "platform/base/c_locale.h"
#include "platform/framework/main_window.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/setup_dialog_test.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {
class LevelMonitorDlgTest : public SetupDialogTest {
protected:
    void SetUp() override {
        SetupDialogTest::SetUp();
        GetLangString(1000120);
    }
};

// A main window that notes the commands it receives.
class CommandWindow : public CWnd {
public:
    // The low word of wParam is the command id. TRUE ends the handling here, so the base class
    // never sees the command.
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    std::vector<int> commands;
};

// Finds the button of a preset by its duration; the two preset arrays run in parallel. The
// comparison is exact, which whole seconds in a double allow, and -1 means no preset has this
// duration.
int PresetId(double seconds) {
    for (int k = 0; k < kLevelMonitorPresets; ++k)
        if (CLevelMonitorDlg::kPresetSeconds[k] == seconds)
            return kLevelMonitorPresetIds[k];
    return -1;
}
} // namespace

TEST_F(LevelMonitorDlgTest, PresetsGiveTheNumberOfMeasurementsAndTheSameOneAgainAddsItsDuration) {
    struct Case {
        const char* average;
        std::vector<double> presses;
        int samples;
    };
    // A repeated button adds to the sum, another one starts over: 60 then 300 gives 300, while
    // three times 3600 s at 2 s gives 10800 / 2 = 5400. A preset of 30 s at 0.125 s gives 240.
    const Case cases[] = {
        {"1", {60}, 60},
        {"1", {60, 60}, 120},
        {"0.125", {30}, 240},
        {"1", {60, 300}, 300},
        {"2", {3600, 3600, 3600}, 5400},
        {"0", {60}, 7}, // no averaging time: the number stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.average);
        CLevelMonitorDlg dlg;
        dlg.m_settings.averageTime = 1.0;
        dlg.m_settings.numberOfSamples = 7;
        PushDialogScript([&](CDialog& d) {
            TypeDlgItemText(d, IDC_LM_AVERAGE_TIME, c.average);
            for (double p : c.presses)
                ClickDlgButton(d, PresetId(p));
            ClickDlgButton(d, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_settings.numberOfSamples, c.samples);
    }
}

TEST_F(LevelMonitorDlgTest, InitialTextsTimerReadOutsAndHiddenControls) {
    CLevelMonitorDlg dlg;
    dlg.m_settings.averageTime = 1.0;
    dlg.m_settings.numberOfSamples = 90;
    dlg.m_settings.weightType = 2;
    dlg.m_bHide = 1;
    PushDialogScript([&](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_LM_TOTAL), "-");
        EXPECT_STREQ(Text(d, IDCANCEL), GetLangString(1000112));
        EXPECT_FALSE(d.GetDlgItem(IDC_LM_ACTIVE)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(IDC_LM_WEIGHT_C)->IsWindowVisible());
        EXPECT_TRUE(d.GetDlgItem(IDC_LM_RECORDER)->IsWindowVisible());
        // The total stays a dash until a timer message arrives; 90 measurements of 1 s then give
        // 90 s.
        d.SendMessage(WM_TIMER, 1, 0);
        EXPECT_STREQ(Text(d, IDC_LM_TOTAL), FormatDuration(90.0));
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].templateId, 69u);
    EXPECT_STREQ(ShownDialogs()[0].caption, GetLangString(1000120));
}

TEST_F(LevelMonitorDlgTest, OKRefusesALongtermLengthNotAboveOneBlock) {
    struct Case {
        int longterm;
        double length;
        bool closes;
    };
    // One block is 60 measurements of 1 s. A longterm length of exactly 60 s is still refused, 61
    // s passes, and with longterm off even a length of 0 is accepted.
    const Case cases[] = {{0, 0.0, true}, {1, 30.0, false}, {1, 60.0, false}, {1, 61.0, true}};
    for (const Case& c : cases) {
        CLevelMonitorDlg dlg;
        dlg.m_settings.averageTime = 1.0;
        dlg.m_settings.numberOfSamples = 60;
        dlg.m_settings.longtermEnable = c.longterm;
        dlg.m_settings.longtermLengthSeconds = c.length;
        bool closed = false;
        CapturedMessageBoxes boxes;
        PushDialogScript([&](CDialog& d) {
            ClickDlgButton(d, IDOK);
            // ContinueModal turns false as soon as OK has ended the dialog, while the script still
            // runs. If OK was refused, Cancel has to end it or DoModal would not return.
            closed = !d.ContinueModal();
            if (!closed)
                ClickDlgButton(d, IDCANCEL);
        });
        dlg.DoModal();
        EXPECT_EQ(closed, c.closes) << c.length;
        EXPECT_EQ(boxes.saw(GetLangString(1000843).GetString()), !c.closes);
    }
}

TEST_F(LevelMonitorDlgTest, SetDurationTakesTheDateTimeSecondsAndRefusesOver16Million) {
    struct Case {
        double seconds;
        int samples;
        bool refused;
    };
    // 3600 / 0.5 is 7200. 9000000 / 0.5 is 18 million, above the limit, so the old 5 stays.
    const Case cases[] = {{3600.0, 7200, false}, {9000000.0, 5, true}};
    for (const Case& c : cases) {
        CLevelMonitorDlg dlg;
        dlg.m_settings.averageTime = 0.5;
        dlg.m_settings.numberOfSamples = 5;
        CapturedMessageBoxes boxes;
        PushDialogScript([&](CDialog& d) {
            ClickDlgButton(d, IDC_LM_SET_DURATION);
            ClickDlgButton(d, IDOK);
        });
        PushDialogScript([&](CDialog& d) {
            auto& dt = dynamic_cast<CDateTimeDlg&>(d);
            dt.m_Value.fromSeconds(c.seconds);
            // The value is pushed into the controls, because OK reads the members back from them
            // and would overwrite it with the old texts.
            d.UpdateData(FALSE);
            ClickDlgButton(d, IDOK);
        });
        dlg.DoModal();
        EXPECT_EQ(dlg.m_settings.numberOfSamples, c.samples);
        EXPECT_EQ(boxes.saw(GetLangString(1000844).GetString()), c.refused);
    }
}

TEST_F(LevelMonitorDlgTest, SaveWritesTheFileAndRunsTheRangeCommandLoadReadsItBack) {
    TempDir dir;
    CommandWindow main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr));
    // The command goes to the application's main window, so one has to be set; it is unset again
    // before the window is destroyed.
    AfxSetMainWnd(&main);
    CLevelMonitorDlg dlg;
    dlg.m_settings.m_strPath = dir.file("levelmon.cfg").c_str();
    dlg.m_settings.averageTime = 1.0;
    dlg.m_settings.numberOfSamples = 10;
    PushDialogScript([&](CDialog& d) {
        TypeDlgItemText(d, IDC_LM_SAMPLES, "123");
        ClickDlgButton(d, IDC_LM_SAVE);
        // Change the number after saving, so that 123 can come back only from the file.
        TypeDlgItemText(d, IDC_LM_SAMPLES, "9");
        ClickDlgButton(d, IDC_LM_LOAD);
        EXPECT_STREQ(Text(d, IDC_LM_SAMPLES), "123");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    AfxSetMainWnd(nullptr);
    main.DestroyWindow();
    EXPECT_EQ(dlg.m_settings.numberOfSamples, 123);
    // Save, Load and OK together lead to exactly one command.
    EXPECT_EQ(main.commands, std::vector<int>{33152});
}

TEST_F(LevelMonitorDlgTest, SetRecorderShowsTheRecordingSettingsAndTakesThemBackOnOK) {
    for (const bool ok : {true, false}) {
        CLevelMonitorDlg dlg;
        dlg.m_settings.waveRecorderBits = 24;
        dlg.m_settings.waveDecimate4 = 1;
        dlg.m_settings.waveLengthMinutes = 15.0;
        dlg.m_settings.triggerEnable = 0;
        dlg.m_settings.triggerLevel_dB = 70.0;
        dlg.m_settings.triggerMode = 2;
        PushDialogScript([&](CDialog& d) {
            ClickDlgButton(d, IDC_LM_SET_RECORDER);
            // The outer dialog ends with OK in both rounds, so the recorder's own answer alone
            // decides what is taken over.
            ClickDlgButton(d, IDOK);
        });
        PushDialogScript([&](CDialog& d) {
            CString bits, length;
            d.GetDlgItemText(IDC_REC_RESOLUTION, bits);
            d.GetDlgItemText(IDC_REC_LENGTH, length);
            EXPECT_STREQ(bits, "24");
            EXPECT_DOUBLE_EQ(AtofC(length), 15.0);
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_REC_DECIMATE), 1u);
            auto& rec = dynamic_cast<CRecorderDlg&>(d);
            rec.m_strResolution = "32";
            rec.m_bDecimate4 = 0;
            rec.m_dFileLength = 60.0;
            rec.m_bTrigger = 1;
            rec.m_dTriggerLevel = 85.5;
            d.UpdateData(FALSE);
            ClickDlgButton(d, ok ? IDOK : IDCANCEL);
        });
        dlg.DoModal();
        const CLevelMonitor_settings& s = dlg.m_settings;
        EXPECT_EQ(s.waveRecorderBits, ok ? 32 : 24);
        EXPECT_EQ(s.waveDecimate4, ok ? 0 : 1);
        EXPECT_DOUBLE_EQ(s.waveLengthMinutes, ok ? 60.0 : 15.0);
        EXPECT_EQ(s.triggerEnable, ok ? 1 : 0);
        EXPECT_DOUBLE_EQ(s.triggerLevel_dB, ok ? 85.5 : 70.0);
        // The recorder script never touches the trigger mode, so 2 has to survive the copying back
        // too.
        EXPECT_EQ(s.triggerMode, 2);
    }
}
