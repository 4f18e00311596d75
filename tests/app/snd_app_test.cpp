#include "app/snd_app.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/message_box.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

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

TEST_F(SndApp, InstanceSuffixOfAForeignProgramNeverNamesTheInstalledOnes) {
    EXPECT_EQ(CSndApp::InstanceSuffix(), "-test_app");
}

TEST_F(SndApp, LayoutFileValuesAndDefaults) {
    namespace fs = std::filesystem;
    fs::create_directories(m_dir.file("Measurements/Config"));
    std::ofstream(m_dir.file("Measurements/Config/default.cal"))
        << "[GUI]\nMode=1\n[Clipping]\nClip AD user dB=-3.5\n[Mainframe]\nleft=10\n"
           "[Axis ranges.Frequency]\nMin=20\nMax=20000\n[Mixer]\nDevice Name=Line\n";
    CSndApp app;
    EXPECT_EQ(app.m_guiMode, 1);
    EXPECT_EQ(app.m_clipLevelUser_dB, -3.5);
    EXPECT_EQ(app.m_mainFrameRect.left, 10);
    EXPECT_EQ(app.m_mainFrameRect.top, -1);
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

TEST_F(SndAppEngine, StopInputClosesTheEngineAndRestartInputLeavesItClosed) {
    CSndApp app;
    EXPECT_EQ(app.StopInput(), 0);
    EXPECT_FALSE(m_engine.IsRunning());
    EXPECT_EQ(m_engine.IsOpen(), 0);
    EXPECT_EQ(m_engine.m_nRunState.load(), RUN_CLOSED);
    EXPECT_EQ(app.StopInput(), 0); // a closed engine stays closed
    EXPECT_EQ(app.RestartInput(), 0);
    EXPECT_EQ(m_engine.IsOpen(), 0);
}

TEST_F(SndAppEngine, ExitClosesTheEngine) {
    CSndApp app;
    app.ExitInstance();
    EXPECT_EQ(m_engine.IsOpen(), 0);
    EXPECT_EQ(m_engine.m_nRunState.load(), RUN_CLOSED);
}
