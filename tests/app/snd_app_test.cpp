#include "app/snd_app.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "common/ini_writer.h"
#include "dialogs/shell_dialog_templates.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/dialog.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "platform/system/registry.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

class SndApp : public ::testing::Test {
protected:
    TempDir m_dir{"sndapp-"};
    ScopedConfigHome m_config;
    ScopedEnv m_docs{"XDG_DOCUMENTS_DIR", m_dir.path()};
};

} // namespace

TEST_F(SndApp, MessageBoxesCarryTheTitleAndAnExclamationWithoutIcon) {
    CSndApp app;
    app.m_strAppName = "Tessavo.";
    std::vector<MessageBoxRequest> seen;
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        seen.push_back(r);
        return IDOK;
    });
    AfxMessageBox("plain");
    AfxMessageBox("question", MB_YESNO);
    AfxMessageBox("info", MB_OK | MB_ICONINFORMATION);
    SetMessageBoxResponder(old);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].caption, "Tessavo.");
    EXPECT_EQ(seen[0].style & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(seen[1].style & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(seen[2].style & MB_ICONMASK, MB_ICONINFORMATION);
}

TEST_F(SndApp, HelpFileByLocaleAndTopicByCommand) {
    CSndApp app;
    std::vector<CSndApp::HelpRequest> requests;
    CSndApp::HelpHook() = [&](const CSndApp::HelpRequest& r) { requests.push_back(r); };
    {
        ScopedEnv all("LC_ALL", nullptr);
        ScopedEnv messages("LC_MESSAGES", nullptr);
        ScopedEnv lang("LANG", "de_DE.UTF-8");
        app.WinHelp(57601, 0x0001);
    }
    {
        ScopedEnv all("LC_ALL", "C");
        app.WinHelp(57601, 0x0001);
        app.WinHelp(4711, 0x0001);
        app.WinHelp(57601, 0x0003); // other help commands do nothing
    }
    CSndApp::HelpHook() = nullptr;
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].file, "Vexmora_de.chm");
    EXPECT_EQ(requests[0].topic, 2u);
    EXPECT_EQ(requests[1].file, "Vexmora.chm");
    EXPECT_EQ(requests[1].topic, 2u);
    EXPECT_EQ(requests[2].topic, 0u);
    EXPECT_NE(requests[2].command, requests[1].command);
}

TEST_F(SndApp, RestartStartsTheProgramWithoutArguments) {
    CSndApp app;
    CString started;
    CSndApp::RestartHook() = [&](const CString& program) { started = program; };
    app.Restart();
    CSndApp::RestartHook() = nullptr;
    EXPECT_FALSE(started.IsEmpty());
    EXPECT_NE(started.Find("test_app"), -1);
}

TEST_F(SndApp, LanguageOkStoresAndRestartsEvenUnchangedAndCancelDoesNothing) {
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", nullptr);
    ForgetDefaultLanguageCode();
    CSndApp app;
    auto stored = [] {
        HKEY key = nullptr;
        DWORD value = 0xFFFFFFFFu, size = sizeof value, type = 0;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, kLanguageRegistryKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            if (RegQueryValueEx(key, kLanguageRegistryValue, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                &size) != ERROR_SUCCESS)
                value = 0xFFFFFFFFu;
            RegCloseKey(key);
        }
        return static_cast<int>(value);
    };
    std::vector<CString> started;
    CSndApp::RestartHook() = [&](const CString& program) { started.push_back(program); };
    ClearDialogScripts();
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_LANGUAGE_SPANISH);
        ClickDlgButton(d, IDCANCEL);
    });
    app.OnLanguage();
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(stored(), -1);
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_LANGUAGE_ENGLISH), 1u);
        ClickDlgButton(d, IDOK);
    });
    app.OnLanguage();
    CSndApp::RestartHook() = nullptr;
    EXPECT_EQ(PendingDialogScripts(), 0u);
    EXPECT_EQ(stored(), LANG_CODE_ENGLISH);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_NE(started[0].Find("test_app"), -1); // the program's own file, started without arguments
    ForgetDefaultLanguageCode();
}

TEST_F(SndApp, InstanceSuffixOfAForeignProgramNeverNamesTheInstalledOnes) {
    EXPECT_EQ(CSndApp::InstanceSuffix(), "-test_app");
}

TEST_F(SndApp, LayoutFileValuesAndDefaults) {
    namespace fs = std::filesystem;
    fs::create_directories(m_dir.file("Measurements/Config"));
    std::ofstream(m_dir.file("Measurements/Config/default.cal"))
        << "[GUI]\nMode=1\n[Clipping]\nClip AD user dB=-3.5\n[Mainframe]\nleft=10\ntop=abc\n"
           "[Axis ranges.Frequency]\nMin=20\nMax=20000\n[Mixer]\nDevice Name=Line\n";
    CSndApp app;
    EXPECT_EQ(app.m_guiMode, 1);
    EXPECT_EQ(app.m_clipLevelUser_dB, -3.5);
    EXPECT_EQ(app.m_mainFrameRect.left, 10);
    EXPECT_EQ(app.m_mainFrameRect.top, -1); // no number: the default
    EXPECT_EQ(app.m_axisPresets.m_presets[0].m_valid, 1);
    EXPECT_EQ(app.m_mixer.m_deviceName, "Line");
    EXPECT_EQ(app.m_mixer.m_micVolume, -1.0);
    EXPECT_EQ(app.m_layoutViews[0].left, -1);
    EXPECT_EQ(app.GetDtChannelCount(), 1);
    EXPECT_EQ(app.IsNerixMaster(), 0);
    EXPECT_EQ(app.GetFirstDocument(), nullptr);
}

namespace {

// An engine that opens its input without a device (input over the LAN), running.
class SndAppEngine : public SndApp {
protected:
    void SetUp() override {
        SetSoundIn(&m_engine);
        m_engine.m_nCaptureMode = INPUT_COPYDATA;
        m_engine.m_bWavePlayback = 0;
        ASSERT_EQ(m_engine.Open(), 0);
        m_engine.Start();
        ASSERT_TRUE(m_engine.IsRunning());
    }
    void TearDown() override {
        m_engine.Close();
        SetSoundIn(nullptr);
    }
    CSoundIn m_engine;
};

} // namespace

TEST_F(SndAppEngine, StopInputSuspendsDrawingAndClosesRestartInputAsksForAFullRedisplay) {
    CSndApp app;
    m_engine.m_bDisplayUpdate = 1;
    EXPECT_EQ(app.StopInput(), 0);
    EXPECT_EQ(m_engine.m_bDisplayUpdate, 0);
    EXPECT_FALSE(m_engine.IsRunning());
    EXPECT_EQ(m_engine.IsOpen(), 0);
    EXPECT_EQ(m_engine.m_nRunState.load(), RUN_CLOSED);
    EXPECT_EQ(app.StopInput(), 0); // a closed engine stays closed
    m_engine.m_bInvalidateRequest = 0;
    m_engine.m_bSettingsChanged = 0;
    EXPECT_EQ(app.RestartInput(), 0);
    EXPECT_EQ(m_engine.m_bDisplayUpdate, 1);
    EXPECT_EQ(m_engine.m_bInvalidateRequest, 1);
    EXPECT_EQ(m_engine.m_bSettingsChanged, 1);
    EXPECT_EQ(m_engine.IsOpen(), 0); // the views' refresh opens it again, not this call
}

TEST_F(SndAppEngine, RestartClosesTheEngineBeforeTheNewInstanceStarts) {
    CSndApp app;
    int openWhenStarted = -1;
    CSndApp::RestartHook() = [&](const CString&) { openWhenStarted = m_engine.IsOpen(); };
    app.Restart();
    CSndApp::RestartHook() = nullptr;
    EXPECT_EQ(openWhenStarted, 0);
}

TEST_F(SndAppEngine, ExitClosesTheEngine) {
    CSndApp app;
    app.ExitInstance();
    EXPECT_EQ(m_engine.IsOpen(), 0);
    EXPECT_EQ(m_engine.m_nRunState.load(), RUN_CLOSED);
}

TEST_F(SndAppEngine, RangeSelectionMovesTheCalibrationByTheScaleOffsets) {
    CSndApp app;
    CSPL_Range_settings& ranges = app.m_ranges[0];
    m_engine.m_App.m_pRangeSettings = &ranges;
    m_engine.m_fLevelOffset_dB = 10.0f;
    m_engine.m_bLevelOffset = 0;

    app.SetSPL_range(1); // no ranges: nothing
    EXPECT_EQ(m_engine.m_fLevelOffset_dB, 10.0f);
    EXPECT_EQ(m_engine.m_bLevelOffset, 0);

    ranges.setPresetUsbMic(); // scale offsets 0, 19.8, 39.5; one channel in every range
    ASSERT_EQ(ranges.m_nRanges, 3);
    m_engine.m_nChannelMode = CHANNEL_DUAL;
    m_engine.m_bCloseBeforeChange = 1;
    m_engine.m_nBlockCounter[0] = 12345;
    app.SetSPL_range(2);
    EXPECT_EQ(ranges.m_nCurrentRange, 2);
    EXPECT_EQ(m_engine.m_App.m_nSPLRange, 2);
    EXPECT_NEAR(m_engine.m_fLevelOffset_dB, 10.0 - 39.5, 1e-4);
    EXPECT_NEAR(m_engine.m_fLinearGain, std::pow(10.0, (10.0 - 39.5) / 20.0), 1e-6);
    EXPECT_EQ(m_engine.m_bLevelOffset, 1);
    // The channel count of the range needs one channel: the running engine is reopened with it.
    EXPECT_EQ(m_engine.m_nChannelMode, CHANNEL_LEFT);
    EXPECT_EQ(m_engine.m_nBlockCounter[0], 0);
    EXPECT_TRUE(m_engine.IsRunning());

    app.SetSPL_range(1);
    EXPECT_NEAR(m_engine.m_fLevelOffset_dB, 10.0 - 19.8, 1e-4);
    for (int outside : {-1, 3}) {
        app.SetSPL_range(outside);
        EXPECT_EQ(ranges.m_nCurrentRange, 1) << outside;
        EXPECT_NEAR(m_engine.m_fLevelOffset_dB, 10.0 - 19.8, 1e-4) << outside;
    }
    m_engine.m_App.m_pRangeSettings = nullptr;
}

namespace {

std::vector<std::pair<int, int>> g_rangeCalls;
int ThreeRangeChannels() { return 3; }
int SetInputRange(int32_t channel, int32_t range) {
    g_rangeCalls.emplace_back(channel, range);
    return 0;
}

} // namespace

TEST_F(SndAppEngine, AFrontEndSwitchesItsRangeInsideTheInputPlugIn) {
    CSndApp app;
    CSPL_Range_settings& ranges = app.m_ranges[0];
    m_engine.m_App.m_pRangeSettings = &ranges;
    ranges.setPresetUsbMic();
    m_engine.m_InputDevice.deviceType = 12;
    m_engine.m_InputDLL.DLL_input_get_N_input_range_channels = ThreeRangeChannels;
    m_engine.m_InputDLL.DLL_input_set_input_range = SetInputRange;
    m_engine.m_fLevelOffset_dB = 10.0f;
    m_engine.m_bCloseBeforeChange = 1;
    m_engine.m_nBlockCounter[0] = 12345;
    g_rangeCalls.clear();
    app.SetSPL_range(2);
    EXPECT_EQ(g_rangeCalls, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
    EXPECT_EQ(ranges.m_nCurrentRange, 2);
    EXPECT_EQ(m_engine.m_fLevelOffset_dB, 10.0f); // the front-end's own gain, not the calibration
    EXPECT_EQ(m_engine.m_nBlockCounter[0], 0);    // reopened
    EXPECT_TRUE(m_engine.IsRunning());
    EXPECT_EQ(m_engine.m_bRedraw, 1);
    m_engine.m_InputDLL.DLL_input_get_N_input_range_channels = nullptr;
    m_engine.m_InputDLL.DLL_input_set_input_range = nullptr;
    m_engine.m_InputDevice.deviceType = 0;
    m_engine.m_App.m_pRangeSettings = nullptr;
}

TEST_F(SndAppEngine, LowestAndHighestRangeFirstOfEqualOnesWins) {
    CSndApp app;
    CSPL_Range_settings& ranges = app.m_ranges[0];
    app.SelectLowestRange(); // no ranges: nothing
    EXPECT_EQ(ranges.m_nCurrentRange, 0);
    ranges.setPresetUsbMic(); // levels 55-145, 44-121, 34-102
    app.SelectLowestRange();
    EXPECT_EQ(ranges.m_nCurrentRange, 2);
    app.SelectHighestRange();
    EXPECT_EQ(ranges.m_nCurrentRange, 0);
    ranges.getEntry(1)->m_dMinLevel_dB = 34;
    ranges.getEntry(2)->m_dMaxLevel_dB = 145;
    app.SelectLowestRange();
    EXPECT_EQ(ranges.m_nCurrentRange, 1);
    app.SelectHighestRange();
    EXPECT_EQ(ranges.m_nCurrentRange, 0);
}

TEST_F(SndAppEngine, DefaultRangeOutsideTheTableSelectsRangeZero) {
    CSndApp app;
    CSPL_Range_settings& ranges = app.m_ranges[0];
    const CString file = m_dir.file("interface.cal").c_str();
    const struct {
        int stored;
        int selected;
    } cases[] = {{1, 1}, {2, 2}, {3, 0}, {-1, 0}, {99, 0}};
    for (const auto& c : cases) {
        ranges.setPresetUsbMic();
        ranges.selectRange(c.selected == 1 ? 2 : 1); // another range than the one to be selected
        CIniWriter(file).WriteInt("SPL Range settings", "Default range", c.stored);
        app.SelectDefaultRange(file);
        EXPECT_EQ(ranges.m_nDefaultRange, c.stored);
        EXPECT_EQ(ranges.m_nCurrentRange, c.selected) << c.stored;
    }
    // Without ranges nothing is selected.
    ranges.reset();
    ranges.m_nCurrentRange = 5;
    app.SelectDefaultRange(file);
    EXPECT_EQ(ranges.m_nCurrentRange, 5);
}

TEST_F(SndApp, StationSettingsFromTheLayoutFileThenFromTheStationFile) {
    namespace fs = std::filesystem;
    fs::create_directories(m_dir.file("Measurements/Config"));
    std::ofstream(m_dir.file("Measurements/Config/default.cal"))
        << "[TA_Laerm_Server_settings]\nStart Offset=7\nAutolog Intervall=60\n";
    {
        CSndApp app;
        EXPECT_EQ(app.m_taLaermServer.m_startOffset, 7.0);
        EXPECT_EQ(app.m_taLaermServer.m_autologInterval, 60.0);
    }
    std::ofstream(m_dir.file("Measurements/Config/TA_Laerm.cfg")) << "[TA_Laerm_Server_settings]\nStart Offset=9\n";
    CSndApp app;
    EXPECT_EQ(app.m_taLaermServer.m_startOffset, 9.0);
    EXPECT_EQ(app.m_taLaermServer.m_autologInterval, 60.0);
}

TEST(SndAppRandomTable, ValuesLieBetweenZeroAndOneAndSpreadOverIt) {
    CSndApp::FillRandomTable(12345);
    double lowest = 1.0, highest = 0.0;
    for (float v : g_randomTable) {
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, static_cast<double>(v));
        highest = std::max(highest, static_cast<double>(v));
    }
    EXPECT_LT(lowest, 0.01);
    EXPECT_GT(highest, 0.99);
}
