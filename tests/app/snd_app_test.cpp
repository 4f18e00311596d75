/*
 * Exercises the application object CSndApp against a CSoundIn engine, headless dialogs and
 * temporary configuration files, and checks what the application does to the engine, the registry,
 * the files and the globally reachable link objects. Files that shape a test are written first,
 * because constructing CSndApp or calling InitInstance reads them. An engine is registered through
 * SetSoundIn before the application is created and withdrawn after it is gone, so the
 * application's clean-up still has an engine to work on. Dialogs are answered by scripts pushed
 * beforehand, message boxes by a responder, and program restarts and help calls arrive in hooks.
 * Much of this state is global, so tests put back what they replaced.
 */
#include "app/snd_app.h"

#include "app/main_frame.h"
#include "app/socket_rx_handler.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/device_detection_context.h"
#include "common/controls/measurement_positions_dlg.h"
#include "common/controls/room_report_neighbour.h"
#include "common/folder_tree.h"
#include "common/ini_writer.h"
#include "common/random_numbers.h"
#include "common/registry_values.h"
#include "dialogs/about_dlg.h"
#include "dialogs/entry/value_dialog_templates.h"
#include "dialogs/shell_dialog_templates.h"
#include "engine/audio_pipe_capture_client.h"
#include "engine/engine_frame_tap.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "logging/logger_report_neighbour.h"
#include "logging/spl_report_entry.h"
#include "logging/spl_report_thread_param.h"
#include "logging/terzanalyzer.h"
#include "logging/terzanalyzer_multithread.h"
#include "platform/audio/loopback_bus.h"
#include "platform/framework/dialog.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/main_window.h"
#include "platform/system/clock.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/registry.h"
#include "plot/app_form.h"
#include "production/production_test_settings.h"
#include "remote/audio_pipe_client.h"
#include "remote/audio_pipe_server.h"
#include "remote/block_pipes_tcp.h"
#include "remote/pipe_commands.h"
#include "room/reverb_results.h"
#include "room/room_pdf_report_neighbour.h"
#include "room/stipa_install.h"
#include "room/wizard_level_settings.h"
#include "room/wizard_reverb_settings.h"
#include "room/wizard_stipa_settings.h"
#include "room_projects/din3382_report.h"
#include "tests/audio/usb_fake_sysfs.h"
#include "tests/logging/logger_fixture.h"
#include "tests/remote/tcp_ports.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/end_main_window.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_loopback_device.h"
#include "texts/lang_string.h"
#include "view/snd_doc.h"
#include "view/view_app_neighbour.h"
#include "view/view_place_neighbour.h"
#include "view/view_tool_dialogs_neighbour.h"

namespace {

// Fixture that gives a test its own configuration home and documents folder. The member order
// matters: m_docs is built from m_dir.path(), so m_dir has to come first, and because members are
// destroyed in reverse order the environment setting goes before the directory does.
class SndApp : public ::testing::Test {
protected:
    TempDir m_dir{"sndapp-"};
    ScopedConfigHome m_config;
    // The application looks for its files below the documents folder, so a file written to
    // Measurements/Config under m_dir is the one a CSndApp created in the test reads.
    ScopedEnv m_docs{"XDG_DOCUMENTS_DIR", m_dir.path()};
};

} // namespace

// Three boxes cover the rule for the icon: no style at all and buttons alone both get the
// exclamation mark, while a style that already names an icon keeps it. The caption comes from
// m_strAppName.
TEST_F(SndApp, MessageBoxesCarryTheTitleAndAnExclamationWithoutIcon) {
    CSndApp app;
    app.m_strAppName = "Tessavo.";
    std::vector<MessageBoxRequest> seen;
    // The responder answers in place of a user and records the request. It captures local
    // variables by reference, so the old responder goes back before the first ASSERT, which could
    // leave the test early.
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

TEST_F(SndApp, ABoxWithAHelpIdSetsTheMainWindowsPromptContextWhileItIsShown) {
    CSndApp app;
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    app.m_pMainWnd = frame;
    // 7 stands for a context that was set before the box, so that both the change and the return
    // to it can be seen.
    frame->m_dwPromptContext = 7;
    std::vector<DWORD> during;
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest&) {
        during.push_back(frame->m_dwPromptContext);
        return IDOK;
    });
    AfxMessageBox("with help", MB_OK, 1000274);
    AfxMessageBox("without help");
    SetMessageBoxResponder(old);
    // The first box has help id 1000274, so the context during it is 196608 + 1000274 = 1196882.
    // The second has none and sees 7, which also shows that the first box had put the old context
    // back by then.
    EXPECT_EQ(during, (std::vector<DWORD>{0x30000 + 1000274, 7}));
    EXPECT_EQ(frame->m_dwPromptContext, 7u); // restored
    // The application's pointer is cleared before the window is destroyed, so it never refers to a
    // window that is gone.
    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();
}

// Covers four kinds of window: the shown frame and a shown dialog, which the box disables and
// enables again, a dialog that was disabled earlier, which has to stay disabled, and a hidden one,
// which is not touched.
TEST_F(SndApp, ABoxDisablesTheShownWindowsOfItsThreadAndEnablesExactlyThoseAgain) {
    CSndApp app;
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    frame->ShowWindow(SW_SHOW);
    app.m_pMainWnd = frame;
    DialogTemplate t;
    t.caption = "Modeless";
    t.cx = 100;
    t.cy = 50;
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    CDialog modeless, disabledBefore, hidden;
    ASSERT_TRUE(modeless.CreateIndirect(t, nullptr));
    ASSERT_TRUE(disabledBefore.CreateIndirect(t, nullptr));
    // The template is shared, so clearing the visible bit here affects only the dialog created
    // next.
    t.style &= ~WS_VISIBLE;
    ASSERT_TRUE(hidden.CreateIndirect(t, nullptr));
    disabledBefore.EnableWindow(FALSE);
    std::vector<BOOL> during;
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest&) {
        // The states are taken inside the responder because that is the only moment at which the
        // box is open. The order is modeless, frame, hidden.
        during = {modeless.IsWindowEnabled(), frame->IsWindowEnabled(), hidden.IsWindowEnabled()};
        return IDOK;
    });
    AfxMessageBox("busy");
    EXPECT_EQ(during, (std::vector<BOOL>{FALSE, FALSE, TRUE}));
    EXPECT_TRUE(modeless.IsWindowEnabled());
    EXPECT_TRUE(frame->IsWindowEnabled());
    EXPECT_FALSE(disabledBefore.IsWindowEnabled()); // it was not the box that disabled it
    // A worker's box leaves the user-interface thread's windows as they are.
    std::thread worker([] { AfxMessageBox("from a worker"); });
    // Joining first makes the vector written by the worker's responder complete and visible to
    // this thread before it is compared.
    worker.join();
    EXPECT_EQ(during, (std::vector<BOOL>{TRUE, TRUE, TRUE}));
    SetMessageBoxResponder(old);
    for (CDialog* d : {&modeless, &disabledBefore, &hidden})
        d->DestroyWindow();
    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();
}

// Four calls lead to three requests. The hook receives the file, topic and command that would be
// used, so the locale's effect on the file and the command's effect on the topic can be checked
// without a help viewer.
TEST_F(SndApp, HelpFileByLocaleAndTopicByCommand) {
    CSndApp app;
    std::vector<CSndApp::HelpRequest> requests;
    CSndApp::HelpHook() = [&](const CSndApp::HelpRequest& r) { requests.push_back(r); };
    {
        // LC_ALL outranks LC_MESSAGES, which outranks LANG, so the first two have to be unset
        // before the German LANG can take effect. In the second block setting LC_ALL alone is
        // enough for the same reason.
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
    // 57601 has a topic of its own, number 2. 4711 has none, so the request carries topic 0 and a
    // different command from the one used for a known topic.
    EXPECT_EQ(requests[2].topic, 0u);
    EXPECT_NE(requests[2].command, requests[1].command);
}

TEST_F(SndApp, StoppingTheInputPausesTheOpenWaterfallWindowAndTheRestartResumesIt) {
    // With the test clock, time moves only when the test advances it, so the window's running time
    // can be compared exactly and without waiting.
    UseTestMessageClock();
    auto* form = new CAppForm();
    ASSERT_TRUE(form->CDialog::Create(IDD_APP_FORM));
    // The window is published before the application exists and withdrawn only after its scope has
    // ended, so it stays valid for the whole life of the application.
    g_pAppForm = form;
    {
        CSndApp app;
        AdvanceTestMessageClock(100);
        form->Render3DEnvironment();
        const float running = form->AppTime();
        EXPECT_GT(running, 0.0f);
        app.StopInput();
        AdvanceTestMessageClock(1000);
        form->Render3DEnvironment();
        EXPECT_EQ(form->AppTime(), running); // its time stands while paused
        app.RestartInput();
        AdvanceTestMessageClock(100);
        form->Render3DEnvironment();
        // 100 ms after the restart the time has grown by 0.1 s. Had the 1000 ms of the pause been
        // counted as well, it would stand at running + 1.1.
        EXPECT_NEAR(form->AppTime(), running + 0.1f, 0.01f);
    }
    g_pAppForm = nullptr;
    form->DestroyWindow();
    delete form;
    UseRealMessageClock();
}

TEST_F(SndApp, RestartStartsTheProgramWithoutArguments) {
    CSndApp app;
    CString started;
    // The hook receives the program path, which is the only thing passed to it. It is reset
    // straight after the call, since it refers to a local variable.
    CSndApp::RestartHook() = [&](const CString& program) { started = program; };
    app.Restart();
    CSndApp::RestartHook() = nullptr;
    EXPECT_FALSE(started.IsEmpty());
    EXPECT_NE(started.Find("test_app"), -1);
}

TEST_F(SndApp, LanguageOkStoresAndRestartsEvenUnchangedAndCancelDoesNothing) {
    // Without these three variables the language does not depend on the machine running the test,
    // and the dialog is expected to open with English checked.
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", nullptr);
    ForgetDefaultLanguageCode();
    CSndApp app;
    auto stored = [] {
        HKEY key = nullptr;
        // The value starts at 0xFFFFFFFF, which the cast below turns into -1. A missing key and a
        // missing value therefore both read as -1, which is no valid code here. A failed query
        // sets it again, in case the call had already written to the buffer.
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
    // Choosing Spanish before cancelling shows that a changed selection is dropped too: nothing is
    // stored and no restart is requested.
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_LANGUAGE_SPANISH);
        ClickDlgButton(d, IDCANCEL);
    });
    app.OnLanguage();
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(stored(), -1);
    // The second script changes nothing and presses OK. That still writes the language code and
    // asks for exactly one restart.
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_LANGUAGE_ENGLISH), 1u);
        ClickDlgButton(d, IDOK);
    });
    app.OnLanguage();
    CSndApp::RestartHook() = nullptr;
    // Zero scripts left means that both dialogs really opened. Without this check the expectations
    // inside a script that never ran would go unnoticed.
    EXPECT_EQ(PendingDialogScripts(), 0u);
    EXPECT_EQ(stored(), LANG_CODE_ENGLISH);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_NE(started[0].Find("test_app"), -1); // the program's own file, started without arguments
    ForgetDefaultLanguageCode();
}

TEST_F(SndApp, InstanceSuffixOfAForeignProgramNeverNamesTheInstalledOnes) {
    // The expected suffix is a dash followed by the name of the test program, the same name that
    // Restart passes on.
    EXPECT_EQ(CSndApp::InstanceSuffix(), "-test_app");
}

TEST_F(SndApp, LayoutFileValuesAndDefaults) {
    namespace fs = std::filesystem;
    fs::create_directories(m_dir.file("Measurements/Config"));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the constructor of CSndApp reads it.
    std::ofstream(m_dir.file("Measurements/Config/default.cal"))
        << "[GUI]\nMode=1\n[Clipping]\nClip AD user dB=-3.5\n[Mainframe]\nleft=10\ntop=abc\n"
           "[Axis ranges.Frequency]\nMin=20\nMax=20000\n[Mixer]\nDevice Name=Line\n";
    CSndApp app;
    EXPECT_EQ(app.m_guiMode, 1);
    // An exact comparison is fine here, because -3.5 has an exact binary representation.
    EXPECT_EQ(app.m_clipLevelUser_dB, -3.5);
    EXPECT_EQ(app.m_mainFrameRect.left, 10);
    EXPECT_EQ(app.m_mainFrameRect.top, -1); // no number: the default
    // The preset counts as valid once its section gives both limits, here 20 and 20000.
    EXPECT_EQ(app.m_axisPresets.m_presets[0].m_valid, 1);
    EXPECT_EQ(app.m_mixer.m_deviceName, "Line");
    // Only the device name is given in the mixer section. A value that is absent keeps its
    // default, -1 for the volume and for the rectangle of the first view.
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
    // The capture mode and the playback flag are set before Open, which works from them. An ASSERT
    // failing here makes the test framework skip the test body but still call TearDown, so
    // TearDown has to cope with an engine that never started.
    void SetUp() override {
        SetSoundIn(&m_engine);
        m_engine.m_nCaptureMode = INPUT_COPYDATA;
        m_engine.m_bWavePlayback = 0;
        ASSERT_EQ(m_engine.Open(), 0);
        m_engine.Start();
        ASSERT_TRUE(m_engine.IsRunning());
    }
    // Closes the engine before the global pointer to it is withdrawn. Some tests have closed it
    // already, so Close has to accept a closed engine.
    void TearDown() override {
        m_engine.Close();
        SetSoundIn(nullptr);
    }
    // Being a member, the engine is created with the fixture object, which the test framework
    // allocates on the heap, and it outlives the application objects that the tests create on
    // their stack.
    CSoundIn m_engine;
};

} // namespace

TEST_F(SndAppEngine, AboutBoxKeepsTheViewsFromRefreshingWhileItIsOpen) {
    CSndApp app;
    m_engine.m_bDisplayUpdate = 1;
    // Starts at a value the flag never has, so a dialog that did not open cannot pass for one that
    // opened with the updates off.
    int whileOpen = -1;
    ClearDialogScripts();
    ClearShownDialogs();
    PushDialogScript([&](CDialog& d) {
        whileOpen = m_engine.m_bDisplayUpdate;
        ClickDlgButton(d, IDOK);
    });
    // Through the command table, as the Help menu sends it.
    EXPECT_TRUE(app.OnCmdMsg(57664, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(PendingDialogScripts(), 0u);
    EXPECT_EQ(whileOpen, 0);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].templateId, IDD_ABOUTBOX);
    EXPECT_EQ(m_engine.m_bDisplayUpdate, 1);
}

TEST_F(SndApp, LanguageCommandIsInTheCommandTable) {
    CSndApp app;
    // Passing a handler record asks which handler would take the command instead of running it.
    // That is why no dialog opens here, although both commands lead to one and no script is
    // waiting.
    AFX_CMDHANDLERINFO info{};
    EXPECT_TRUE(app.OnCmdMsg(32955, CN_COMMAND, nullptr, &info));
    EXPECT_TRUE(app.OnCmdMsg(57664, CN_COMMAND, nullptr, &info));
    EXPECT_FALSE(app.OnCmdMsg(32956, CN_COMMAND, nullptr, &info));
}

TEST_F(SndAppEngine, StopInputSuspendsDrawingAndClosesRestartInputAsksForAFullRedisplay) {
    CSndApp app;
    m_engine.m_bDisplayUpdate = 1;
    EXPECT_EQ(app.StopInput(), 0);
    EXPECT_EQ(m_engine.m_bDisplayUpdate, 0);
    EXPECT_FALSE(m_engine.IsRunning());
    EXPECT_EQ(m_engine.IsOpen(), 0);
    EXPECT_EQ(m_engine.m_nRunState.load(), RUN_CLOSED);
    // A second stop has to succeed as well, so callers need not know whether the engine is open.
    EXPECT_EQ(app.StopInput(), 0); // a closed engine stays closed
    // Both flags are cleared so that their later value of 1 can only come from RestartInput.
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
    // The engine's state is read at the very moment the new instance would be started. Checking it
    // after Restart has returned would not show the order of the two steps.
    CSndApp::RestartHook() = [&](const CString&) { openWhenStarted = m_engine.IsOpen(); };
    app.Restart();
    CSndApp::RestartHook() = nullptr;
    EXPECT_EQ(openWhenStarted, 0);
}

TEST_F(SndAppEngine, ExitClosesTheEngine) {
    CSndApp app;
    // InitInstance has not run here, so ExitInstance also has to work on an application that was
    // only constructed.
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

    // The table is still empty at this point, so a selection must change neither the calibration
    // nor the flag that switches it on.
    app.SetSPL_range(1); // no ranges: nothing
    EXPECT_EQ(m_engine.m_fLevelOffset_dB, 10.0f);
    EXPECT_EQ(m_engine.m_bLevelOffset, 0);

    ranges.setPresetUsbMic(); // scale offsets 0, 19.8, 39.5; one channel in every range
    ASSERT_EQ(ranges.m_nRanges, 3);
    // Two channels are set although the ranges need one, so that the switch has to change the
    // channel mode and therefore reopen the engine.
    m_engine.m_nChannelMode = CHANNEL_DUAL;
    m_engine.m_bCloseBeforeChange = 1;
    // A marker value: reopening the engine sets the counter to 0, so a counter still at 12345
    // would mean that the engine had kept running unchanged.
    m_engine.m_nBlockCounter[0] = 12345;
    app.SetSPL_range(2);
    EXPECT_EQ(ranges.m_nCurrentRange, 2);
    EXPECT_EQ(m_engine.m_App.m_nSPLRange, 2);
    // Going from offset 0 to offset 39.5 moves the calibration from 10 to -29.5 dB. The linear
    // gain follows from it as 10^(-29.5 / 20), about 0.0335.
    EXPECT_NEAR(m_engine.m_fLevelOffset_dB, 10.0 - 39.5, 1e-4);
    EXPECT_NEAR(m_engine.m_fLinearGain, std::pow(10.0, (10.0 - 39.5) / 20.0), 1e-6);
    EXPECT_EQ(m_engine.m_bLevelOffset, 1);
    // The channel count of the range needs one channel: the running engine is reopened with it.
    EXPECT_EQ(m_engine.m_nChannelMode, CHANNEL_LEFT);
    EXPECT_EQ(m_engine.m_nBlockCounter[0], 0);
    EXPECT_TRUE(m_engine.IsRunning());

    app.SetSPL_range(1);
    // From range 2 back to range 1 the calibration becomes -29.5 + (39.5 - 19.8) = -9.8 dB. This
    // is the value a direct step from range 0 would give, so the offsets do not pile up over
    // several switches.
    EXPECT_NEAR(m_engine.m_fLevelOffset_dB, 10.0 - 19.8, 1e-4);
    // With three ranges the valid indices are 0 to 2. These are the neighbours on either side, and
    // both have to leave the range and the calibration as they were.
    for (int outside : {-1, 3}) {
        app.SetSPL_range(outside);
        EXPECT_EQ(ranges.m_nCurrentRange, 1) << outside;
        EXPECT_NEAR(m_engine.m_fLevelOffset_dB, 10.0 - 19.8, 1e-4) << outside;
    }
    // The ranges belong to the application, which is destroyed before the engine. The pointer is
    // taken back so that the engine's close in TearDown does not meet a dangling one.
    m_engine.m_App.m_pRangeSettings = nullptr;
}

namespace {

// The plug-in interface takes plain function pointers, which cannot carry captured variables, so
// the calls are recorded in a global as pairs of channel and range.
std::vector<std::pair<int, int>> g_rangeCalls;
// Reports three channels, so a range switch has to reach channels 0, 1 and 2.
int ThreeRangeChannels() {
    return 3;
}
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
    // The record is global and would otherwise still hold the calls of an earlier run in the same
    // process.
    g_rangeCalls.clear();
    app.SetSPL_range(2);
    // One call for each channel reported by the plug-in, in ascending order, each with the new
    // range 2.
    EXPECT_EQ(g_rangeCalls, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
    EXPECT_EQ(ranges.m_nCurrentRange, 2);
    EXPECT_EQ(m_engine.m_fLevelOffset_dB, 10.0f); // the front-end's own gain, not the calibration
    EXPECT_EQ(m_engine.m_nBlockCounter[0], 0);    // reopened
    EXPECT_TRUE(m_engine.IsRunning());
    EXPECT_EQ(m_engine.m_bRedraw, 1);
    // The functions and the device type are put back before TearDown closes the engine, so the
    // close does not go through the plug-in functions of this test.
    m_engine.m_InputDLL.DLL_input_get_N_input_range_channels = nullptr;
    m_engine.m_InputDLL.DLL_input_set_input_range = nullptr;
    m_engine.m_InputDevice.deviceType = 0;
    m_engine.m_App.m_pRangeSettings = nullptr;
}

// The engine's own close and start pause and resume the open 3-D window while its live display is on.
TEST_F(SndAppEngine, ClosingTheInputPausesTheLiveWaterfallWindowAndStartingItResumesIt) {
    UseTestMessageClock();
    auto* form = new CAppForm();
    ASSERT_TRUE(form->CDialog::Create(IDD_APP_FORM));
    g_pAppForm = form;
    // This flag marks the live display as on. It is set directly because no view exists here that
    // would do it.
    m_engine.m_bWaterfallInUse = 1;
    {
        // The application object is what links the engine to the open window. The test calls
        // neither StopInput nor RestartInput, so the pause and the resumption come from the
        // engine's own Close and Start through that link.
        CSndApp app;
        AdvanceTestMessageClock(100);
        form->Render3DEnvironment();
        const float running = form->AppTime();
        EXPECT_GT(running, 0.0f);
        m_engine.Close();
        AdvanceTestMessageClock(1000);
        form->Render3DEnvironment();
        EXPECT_EQ(form->AppTime(), running); // its time stands while the input is closed
        ASSERT_EQ(m_engine.Open(), 0);
        m_engine.Start();
        AdvanceTestMessageClock(100);
        form->Render3DEnvironment();
        // Only the 100 ms after the start count. With the closed second included the time would be
        // running + 1.1.
        EXPECT_NEAR(form->AppTime(), running + 0.1f, 0.01f);
    }
    EXPECT_EQ(m_engine.m_pWaterfall, nullptr); // handed back with the application
    m_engine.m_bWaterfallInUse = 0;
    g_pAppForm = nullptr;
    form->DestroyWindow();
    delete form;
    UseRealMessageClock();
}

TEST_F(SndAppEngine, LowestAndHighestRangeFirstOfEqualOnesWins) {
    CSndApp app;
    CSPL_Range_settings& ranges = app.m_ranges[0];
    app.SelectLowestRange(); // no ranges: nothing
    EXPECT_EQ(ranges.m_nCurrentRange, 0);
    ranges.setPresetUsbMic(); // levels 55-145, 44-121, 34-102
    // The lowest range is the one with the smallest lower limit, 34 dB at index 2. The highest is
    // the one with the largest upper limit, 145 dB at index 0.
    app.SelectLowestRange();
    EXPECT_EQ(ranges.m_nCurrentRange, 2);
    app.SelectHighestRange();
    EXPECT_EQ(ranges.m_nCurrentRange, 0);
    // Now ranges 1 and 2 both begin at 34 dB and, after the next line, ranges 0 and 2 both end at
    // 145 dB. The lower index has to win each time, so the results are 1 and 0.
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
    // The cases take the table's valid indices 1 and 2, the first index past its end, a negative
    // one and one far outside. The last three fall back to range 0.
    for (const auto& c : cases) {
        ranges.setPresetUsbMic();
        // Starting from a different range makes sure that a call which selects nothing is noticed.
        // For an expected 1 the start is 2, otherwise it is 1.
        ranges.selectRange(c.selected == 1 ? 2 : 1); // another range than the one to be selected
        CIniWriter(file).WriteInt("SPL Range settings", "Default range", c.stored);
        app.SelectDefaultRange(file);
        // The stored number is kept as read, even when it lies outside the table. Only the
        // selection falls back to 0.
        EXPECT_EQ(ranges.m_nDefaultRange, c.stored);
        EXPECT_EQ(ranges.m_nCurrentRange, c.selected) << c.stored;
    }
    // Without ranges nothing is selected.
    ranges.reset();
    // 5 is a marker for a table without entries: had the fallback to range 0 been applied here as
    // well, it would be gone.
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
        // The first application sees only the layout file. It is destroyed before the station file
        // is written, so the second one shows what that file changes.
        CSndApp app;
        EXPECT_EQ(app.m_taLaermServer.m_startOffset, 7.0);
        EXPECT_EQ(app.m_taLaermServer.m_autologInterval, 60.0);
    }
    std::ofstream(m_dir.file("Measurements/Config/TA_Laerm.cfg"))
        << "[TA_Laerm_Server_settings]\nStart Offset=9\n";
    CSndApp app;
    EXPECT_EQ(app.m_taLaermServer.m_startOffset, 9.0);
    // The station file names only the start offset. Its 9 replaces the 7, while the interval it
    // does not mention keeps the 60 from the layout file.
    EXPECT_EQ(app.m_taLaermServer.m_autologInterval, 60.0);
}

TEST(SndAppRandomTable, MeasurementIdsFollowTheStartSeed) {
    // The seed decides the measurement ids, so that every start draws ids of its own.
    CSndApp::FillRandomTable(4711);
    const int first = Random32();
    CSndApp::FillRandomTable(4711);
    EXPECT_EQ(Random32(), first);
    // Two starts 0.3 s apart within one second.
    FILETIME a{};
    a.dwHighDateTime = 0x01DC0000u;
    a.dwLowDateTime = 0x12345678u;
    FILETIME b = a;
    // A FILETIME counts steps of 100 ns, so 3,000,000 steps are 0.3 s. The low half does not
    // overflow with this start value, so no carry into the high half is needed.
    b.dwLowDateTime += 3000000u;
    CSndApp::FillRandomTable(CSndApp::SeedFromClock(a));
    // The first id is drawn before the table is filled again, because the second fill replaces the
    // state it depends on.
    const int idA = Random32();
    CSndApp::FillRandomTable(CSndApp::SeedFromClock(b));
    EXPECT_NE(Random32(), idA);
}

TEST(SndAppRandomTable, ValuesLieBetweenZeroAndOneAndSpreadOverIt) {
    CSndApp::FillRandomTable(12345);
    // The extremes start at the opposite ends, so the first value of the table replaces them
    // unless it lies on the limit itself.
    double lowest = 1.0, highest = 0.0;
    for (float v : g_randomTable) {
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, static_cast<double>(v));
        highest = std::max(highest, static_cast<double>(v));
    }
    // Staying within the limits is not enough, since a table of equal values would do so too.
    // Values below 0.01 and above 0.99 show that the whole interval is used.
    EXPECT_LT(lowest, 0.01);
    EXPECT_GT(highest, 0.99);
}

namespace {

// The band of the analyser whose centre lies nearest to a frequency; -1 without bands.
int NearestBand(CSoundIn& engine, int channel, double frequency) {
    // Doubles as the index and as the sign that nothing has been found yet. The first band is
    // taken whatever its distance, later ones only when strictly nearer, so of two equally near
    // bands the lower index stays.
    int best = -1;
    double distance = 0.0;
    for (int b = 0; b < engine.GetNumberOfBands(channel); ++b) {
        const double d = std::fabs(engine.GetBandCenter(channel, b) - frequency);
        if (best < 0 || d < distance) {
            best = b;
            distance = d;
        }
    }
    return best;
}

} // namespace

TEST_F(SndApp, StartUpInstallsRealChannelAnalysersAndShutDownRemovesThem) {
    // Runs the same signal once through the analysers on their own and once with the multithreaded
    // runner open. The results expected are the same for both.
    for (int multithreaded : {0, 1}) {
        SCOPED_TRACE(multithreaded);
        // The engine is created outside the application's inner scope, so it is still there while
        // the application is destroyed. It also gives each pass a fresh engine.
        auto engine = std::make_unique<CSoundIn>();
        SetSoundIn(engine.get());
        {
            CSndApp app;
            // A free port keeps the pipe server that InitInstance starts from clashing with
            // another program or with a test running at the same time.
            app.m_pipeServerPort = UnusedPort();
            ASSERT_TRUE(app.InitInstance());
            // Declared after the application, so it is destroyed before it, also when an ASSERT
            // leaves the scope early.
            MainWindowEnd ending(app);
            for (int c = 0; c < CSoundIn::kChannels; ++c)
                ASSERT_NE(dynamic_cast<CTerzanalyzer*>(engine->m_pAnalyser[c]), nullptr) << c;
            auto* runner = dynamic_cast<CTerzanalyzerMultithread*>(engine->m_pMultithreadAnalyser);
            ASSERT_NE(runner, nullptr);

            // Two channels at 48 kHz; a 1 kHz sine of amplitude 1 on channel 0, silence on channel 1.
            engine->m_nCaptureMode = INPUT_COPYDATA;
            engine->m_bWavePlayback = 0;
            engine->m_nChannelMode = CHANNEL_DUAL;
            engine->m_nSampleRate = 48000;
            engine->m_Expert.analyserMultithreaded = multithreaded;
            ASSERT_EQ(engine->Open(), 0);
            EXPECT_EQ(runner->isOpen(), multithreaded == 1);
            // Called after Open, since the sample rate and the channels have to be settled before
            // the analysers are set up for them.
            engine->PrepareChannelAnalysers();
            const int frames = 48000;
            // The channels lie one after the other and are not interleaved: the first 48000 values
            // are channel 0, the next 48000 channel 1. The loop fills only the first half, so
            // channel 1 stays silent.
            std::vector<float> block(2 * static_cast<size_t>(frames), 0.0f);
            for (int i = 0; i < frames; ++i)
                block[static_cast<size_t>(i)] =
                    static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * i / 48000.0));
            engine->ProcessChannelAnalysers(block.data(), frames, frames, 2);

            const int band = NearestBand(*engine, 0, 1000.0);
            ASSERT_GE(band, 0);
            EXPECT_NEAR(engine->GetBandCenter(0, band), 1000.0f, 1.0f);
            constexpr int kRmsTotal = 5;
            // A sine of amplitude 1 has an RMS of the square root of 0.5, about 0.707. Dividing by
            // it makes a correct band value come out as 0 dB.
            const double level = 20.0 * std::log10(engine->GetBandValue(0, band, kRmsTotal) / std::sqrt(0.5));
            EXPECT_NEAR(level, 0.0, 0.5);                                   // the sine's RMS in its own band
            // Measured against 0.707, the limit of 0.01 lies about 37 dB down.
            EXPECT_LT(engine->GetBandValue(0, band - 4, kRmsTotal), 0.01f); // 4/3 octaves below: far down
            EXPECT_EQ(engine->GetBandValue(1, band, kRmsTotal), 0.0f);      // the silent channel

            // After this call the analysers and the runner are gone from the engine, so the
            // runner's pointer fetched above is the only way left to ask whether it was closed.
            app.ExitInstance();
            EXPECT_EQ(engine->IsOpen(), 0);
            EXPECT_FALSE(runner->isOpen());
            for (int c = 0; c < CSoundIn::kChannels; ++c)
                EXPECT_EQ(engine->m_pAnalyser[c], nullptr) << c;
            EXPECT_EQ(engine->m_pMultithreadAnalyser, nullptr);
        }
        SetSoundIn(nullptr);
    }
}

namespace {

TEST_F(SndApp, TheMainWindowTakesTheRectangleOfTheLayoutFile) {
    namespace fs = std::filesystem;
    fs::create_directories(m_dir.file("Measurements/Config"));
    std::ofstream(m_dir.file("Measurements/Config/default.cal"))
        << "[Mainframe]\nleft=50\ntop=60\nright=650\nbottom=460\n";
    auto engine = std::make_unique<CSoundIn>();
    SetSoundIn(engine.get());
    {
        CSndApp app;
        app.m_pipeServerEnabled = 0;
        ASSERT_TRUE(app.InitInstance());
        MainWindowEnd ending(app);
        ASSERT_NE(app.m_pMainWnd, nullptr);
        CRect r;
        app.m_pMainWnd->GetWindowRect(&r);
        EXPECT_EQ(r, CRect(50, 60, 650, 460));
        EXPECT_EQ(engine->m_App.m_pMainWnd, app.m_pMainWnd);
        app.ExitInstance();
        // The window is kept in a local variable while the application's and the framework's
        // pointers to it are cleared. Only then is it destroyed, so neither refers to it while it
        // goes away.
        CWnd* main = app.m_pMainWnd;
        app.m_pMainWnd = nullptr;
        AfxSetMainWnd(nullptr);
        main->DestroyWindow();
        EXPECT_EQ(engine->m_App.m_pMainWnd, nullptr); // the engine keeps no window that is gone
    }
    SetSoundIn(nullptr);
}

// Polls a condition that another thread fulfils, up to 500 times with 10 ms between, so for about
// 5 s at most. The condition is evaluated once more for the result, so it must be repeatable and
// free of side effects.
bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i)
        Sleep(10);
    return done();
}

} // namespace

TEST_F(SndApp, StartUpServesTheAudioPipeWhoseExitCommandReleasesTheSlave) {
    auto engine = std::make_unique<CSoundIn>();
    SetSoundIn(engine.get());
    {
        CSndApp app;
        const int port = UnusedPort();
        // The port has to be set before InitInstance, which starts the server on it.
        app.m_pipeServerPort = port;
        ASSERT_TRUE(app.InitInstance());
        MainWindowEnd ending(app);
        // The engine's capture-server link is installed, sharing the ranges in use.
        auto* link = dynamic_cast<CAudioPipeCaptureClient*>(engine->m_pCaptureClient);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->m_client.m_pRangeSettings, &app.m_ranges[0]);

        CAudioPipe_client client;
        client.m_nPort = port;
        client.m_strLocalTempFolder = m_dir.path().c_str();
        client.m_format.setSampleRate(48000);
        client.m_format.m_nChannels = 1;
        client.m_format.m_nBlockFrames = 256;
        ASSERT_EQ(client.open(), 1);
        EXPECT_EQ(app.m_slaveReleased.load(), 0);
        EXPECT_EQ(client.exitServer(), 1);
        // The exit command is carried out on the server's side, so the flag may change only after
        // exitServer has returned. Waiting for it keeps the test independent of the timing.
        EXPECT_TRUE(WaitUntil([&] { return app.m_slaveReleased == 1; }));
        client.close();

        app.ExitInstance();
        EXPECT_EQ(engine->m_pCaptureClient, nullptr);
        CAudioPipe_client late;
        late.m_nPort = port;
        late.m_strLocalTempFolder = m_dir.path().c_str();
        EXPECT_EQ(late.open(), 0); // the server was closed first
        late.close();
    }
    SetSoundIn(nullptr);
}

TEST_F(SndApp, ThePipeServerStreamsTheProgramsOwnInput) {
    auto engine = std::make_unique<CSoundIn>();
    SetSoundIn(engine.get());
    {
        CSndApp app;
        const int port = UnusedPort();
        app.m_pipeServerPort = port;
        ASSERT_TRUE(app.InitInstance());
        MainWindowEnd ending(app);
        engine->m_nCaptureMode = INPUT_COPYDATA;
        engine->m_bWavePlayback = 0;
        engine->m_nChannelMode = CHANNEL_LEFT;
        engine->m_nSampleRate = 48000;
        ASSERT_EQ(engine->Open(), 0);
        ASSERT_EQ(engine->m_nChannels, 1);

        CAudioPipe_client client;
        client.m_nPort = port;
        client.m_strLocalTempFolder = m_dir.path().c_str();
        client.m_format.setSampleRate(48000);
        client.m_format.m_nChannels = 2; // the server answers with the engine's one channel
        client.m_format.m_nBlockFrames = 256;
        ASSERT_EQ(client.open(), 1);
        EXPECT_EQ(g_bAudioPipeServer.load(), 1);
        std::vector<float> got;
        // The samples are copied, so the comparison below does not rely on the client's buffer.
        // Two values per frame are taken because the client's own format has two channels.
        client.m_callback = [&](float* samples, int frames) { got.assign(samples, samples + 2 * frames); };

        // The input: a 1 kHz sine of amplitude 0.5 on its one channel; the client gets its first frames.
        std::vector<float> block(4800);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] =
                static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / 48000.0));
        // Hands the samples to the engine as if they had just been captured. 4800 samples are more
        // than enough for the one block of 256 frames that is requested next.
        engine->ComputeSamplesFloat(block.data(), static_cast<int>(block.size()));
        const int frames = client.requestStreamData();
        ASSERT_EQ(frames, 256);
        // The message is the header followed by 256 frames of one channel at 4 bytes each, so 1024
        // bytes of samples. The client spreads them over its two channels, which gives 512 values.
        client.deliverStreamBlock(PIPE_STREAM_HEADER + frames * 1 * 4);
        ASSERT_EQ(got.size(), 512u);
        for (int f = 0; f < frames; ++f) {
            EXPECT_NEAR(got[2 * static_cast<size_t>(f)], block[static_cast<size_t>(f)], 1e-4f) << f;
            EXPECT_EQ(got[2 * static_cast<size_t>(f) + 1], 0.0f) << f; // no second channel
        }
        client.close();
        app.ExitInstance();
        EXPECT_EQ(GetEngineFrameTap(engine.get()), nullptr); // the source went with the server
        EXPECT_EQ(g_bAudioPipeServer.load(), 0);
    }
    SetSoundIn(nullptr);
}

TEST_F(SndApp, DisabledPipeServerIsNotStarted) {
    auto engine = std::make_unique<CSoundIn>();
    SetSoundIn(engine.get());
    {
        CSndApp app;
        const int port = UnusedPort();
        // The port is set although the server is off. The client's failure to connect therefore
        // comes from the missing server and not from a wrong port.
        app.m_pipeServerPort = port;
        app.m_pipeServerEnabled = 0;
        ASSERT_TRUE(app.InitInstance());
        MainWindowEnd ending(app);
        CAudioPipe_client client;
        client.m_nPort = port;
        client.m_strLocalTempFolder = m_dir.path().c_str();
        EXPECT_EQ(client.open(), 0);
        client.close();
        app.ExitInstance();
    }
    SetSoundIn(nullptr);
}

TEST_F(SndApp, RangeOfACaptureServerInputSetsTheServersMixerThroughTheLink) {
    TestLoopbackDevice loop("App Range Mixer Loop");
    auto bus = QvxLoopbackBus::ForDevice("App Range Mixer Loop");
    CAudioPipe_server server;
    server.m_strExchangeFolder = m_dir.file("exchange").c_str();
    server.m_nSourceMode = 0;
    // Port 0 lets the system choose a free port. The client reads the real number from the
    // server's listening socket further down.
    server.m_nPort = 0;
    // Written in lower case while the device has capitals, so the server has to find it without
    // regard to case.
    server.m_detection.m_deviceName.m_name = "app range mixer loop";
    ASSERT_EQ(server.open(), 1);
    server.start();

    auto engineObject = std::make_unique<CSoundIn>();
    CSoundIn& engine = *engineObject;
    SetSoundIn(&engine);
    {
        CSndApp app;
        CAudioPipeCaptureClient link;
        link.m_client.m_nPort =
            LocalPort(dynamic_cast<CBlockPipes_TCP*>(server.m_pTransport.get())->m_mainSocket);
        link.m_client.m_strLocalTempFolder = m_dir.path().c_str();
        link.Configure(48000, 1, 256, nullptr);
        ASSERT_EQ(link.Open(), 0);
        link.Start();
        // The link is a local object of the inner scope while the engine lives on outside it, so
        // the engine's pointer is cleared again before the scope ends.
        engine.m_pCaptureClient = &link;
        engine.m_nCaptureMode = CAPTURE_SERVER_LAST;
        engine.m_nChannelMode = CHANNEL_LEFT;
        CSPL_Range_settings& ranges = app.m_ranges[0];
        engine.m_App.m_pRangeSettings = &ranges;
        ranges.setPresetUsbMic();
        ASSERT_EQ(ranges.m_nRanges, 3);
        ranges.getEntry(1)->m_dMicVolumePercent = 50.0;
        ranges.getEntry(1)->m_nMicBoostOn = 1;
        // Marker values for the mixer: the range asks for 50 percent and the boost on, so both of
        // them have to change.
        bus->captureVolume = 12345;
        bus->gainSwitch = false;
        app.SetSPL_range(1);
        EXPECT_TRUE(
            WaitUntil([&] { return bus->gainSwitch.load(); })); // the range's AGC value reached the server
        // The volume is read without waiting again. This relies on the server having set it by the
        // time the switch shows its new value.
        EXPECT_NE(bus->captureVolume, 12345);
        link.Close();
        engine.m_pCaptureClient = nullptr;
        engine.m_App.m_pRangeSettings = nullptr;
    }
    SetSoundIn(nullptr);
    // The server is closed last, after the link has closed its end of the connection.
    server.close();
}

namespace {

// Stores the start-up choice and the file that belongs to it where the next InitInstance reads
// them. A failing ASSERT here leaves only this helper, not the test that called it.
void SetStartupFile(int choice, const std::string& file) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Quorvex\\Vexmora\\config", 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegWriteDword(key, "load last saved", static_cast<DWORD>(choice));
    RegWriteString(key, "load file", file.c_str());
    RegCloseKey(key);
}

} // namespace

TEST_F(SndApp, ASettingsFileChosenForStartUpIsLoadedAndMarksTheOpeningFromAFile) {
    auto engine = std::make_unique<CSoundIn>();
    SetSoundIn(engine.get());
    const std::string path = m_dir.file("start.wst");
    {
        CSndApp app;
        app.m_pipeServerEnabled = 0;
        ASSERT_TRUE(app.InitInstance());
        MainWindowEnd ending(app);
        EXPECT_EQ(app.m_openedFromFile, 0); // a new document
        auto* doc = dynamic_cast<CSndDoc*>(app.GetFirstDocument());
        ASSERT_NE(doc, nullptr);
        ASSERT_GE(doc->viewCount, 1);
        ASSERT_NE(doc->viewSettings[0], nullptr);
        // 321 is a marker that is written to the file and has to come back when the second
        // application loads it.
        doc->viewSettings[0]->refreshMs = 321;
        ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
        app.ExitInstance();
    }
    // The choice and the path are stored only after the first application has ended, so that one
    // still started with a new document.
    SetStartupFile(3, path);
    {
        CSndApp app;
        app.m_pipeServerEnabled = 0;
        ASSERT_TRUE(app.InitInstance());
        MainWindowEnd ending(app);
        EXPECT_EQ(app.m_openedFromFile, 1);
        EXPECT_EQ(GetViewAppNeighbour()->m_bDocumentOpened, 1); // what the views' start-up actions read
        auto* doc = dynamic_cast<CSndDoc*>(app.GetFirstDocument());
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(std::string(doc->GetPathName().GetString()), path);
        EXPECT_EQ(doc->loadedViewCount, 1);
        ASSERT_NE(doc->viewSettings[0], nullptr);
        EXPECT_EQ(doc->viewSettings[0]->refreshMs, 321);
        app.ExitInstance();
    }
    EXPECT_EQ(GetViewAppNeighbour(), nullptr); // gone with the application object
    // The choice stays the same but the file does not exist. Start-up has to succeed all the same,
    // with a new document and without the mark for an opened file.
    SetStartupFile(3, m_dir.file("missing.wst"));
    {
        CSndApp app;
        app.m_pipeServerEnabled = 0;
        ASSERT_TRUE(app.InitInstance());
        MainWindowEnd ending(app);
        EXPECT_EQ(app.m_openedFromFile, 0);
        EXPECT_NE(app.GetFirstDocument(), nullptr); // the new document stays
        app.ExitInstance();
    }
    SetSoundIn(nullptr);
}

TEST_F(SndApp, DeviceDetectionSetsUpTheEngineAndWritesTheDeviceFiles) {
    auto owned = std::make_unique<CSoundIn>(); // both objects are too large for the stack
    CSoundIn& engine = *owned;
    SetSoundIn(&engine);
    {
        // The device has to exist before initDevices runs, since the detection looks for it by its
        // name and its USB identification.
        TestLoopbackDevice interface("Qvx 152A Interface", "USB\\VID_152A&PID_8580\\1");
        auto ownedApp = std::make_unique<CSndApp>();
        CSndApp& app = *ownedApp;
        app.initDevices();
        EXPECT_EQ(engine.m_nCaptureMode, 6);
        EXPECT_EQ(engine.m_nBitsPerSample, 32);
        EXPECT_EQ(engine.m_InputDevice.deviceType, 11);
        EXPECT_EQ(engine.m_bLevelOffset, 1);
        EXPECT_EQ(app.m_selectedDeviceName, "Qvx 152A Interface");
        EXPECT_EQ(engine.m_nCaptureDevice, app.m_selectedDeviceIndex);
        const std::string folder = app.m_folders.GetPath(FOLDER_CONFIG).GetString();
        std::ifstream mme(folder + "/interface.MME");
        std::string line;
        std::getline(mme, line);
        // The first line of the file has the form "#index name". The index has to be the one the
        // application selected and also entered in the engine as its capture device.
        EXPECT_EQ(line, "#" + std::to_string(app.m_selectedDeviceIndex) + " Qvx 152A Interface");
        EXPECT_TRUE(std::filesystem::exists(folder + "/interface.list"));
    }
    SetSoundIn(nullptr);
}

TEST_F(SndApp, CalibrationEntryShowsTheRequestAndReturnsTheAcceptedValue) {
    struct Case {
        const char* entry;
        int result;
        double value;
    } const cases[] = {{"1201", IDOK, 1201.0}, {"999", IDCANCEL, 0.0}, {"20001", IDCANCEL, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ClearDialogScripts();
        ClearShownDialogs();
        CapturedMessageBoxes boxes;
        CCalibrationEntryRequest request;
        request.title = "USB Microphone sensitivity";
        request.label = "Capsule sensitivity";
        request.unit = "mV/Pa";
        request.minimum = 1000.0;
        request.maximum = 20000.0;
        // The script checks the texts taken from the request, types the entry and presses OK. For
        // a value outside the range OK brings up a message instead of accepting it, and the call
        // then returns IDCANCEL with the value 0.
        PushDialogScript([&c](CDialog& d) {
            CString s;
            d.GetDlgItemText(IDC_REF_LEVEL_LABEL, s);
            EXPECT_STREQ(s, "Capsule sensitivity");
            d.GetDlgItemText(IDC_REF_LEVEL_UNIT, s);
            EXPECT_STREQ(s, "mV/Pa");
            TypeDlgItemText(d, IDC_REF_LEVEL_VALUE, c.entry);
            ClickDlgButton(d, IDOK);
        });
        EXPECT_EQ(CSndApp::AskCalibrationEntry(request), c.result);
        EXPECT_DOUBLE_EQ(request.value, c.value);
        // Holds in both directions: an accepted value must not cause a message, and a refused one
        // must not go without.
        EXPECT_EQ(boxes.texts.empty(), c.result == IDOK) << "a value outside the range is refused";
        ASSERT_EQ(ShownDialogs().size(), 1u);
        EXPECT_EQ(ShownDialogs()[0].templateId, IDD_CALIBRATION_REF_LEVEL);
        EXPECT_STREQ(ShownDialogs()[0].caption, "USB Microphone sensitivity");
        EXPECT_EQ(PendingDialogScripts(), 0u);
    }
}

TEST_F(SndApp, DeviceDetectionAsksTheUserCalibrationThroughTheValueEntryDialog) {
    auto owned = std::make_unique<CSoundIn>();
    CSoundIn& engine = *owned;
    SetSoundIn(&engine);
    {
        FakeUsbDevices usb;
        usb.add("1-1", "0d8c", "0167"); // an uncalibrated Nerix-4S
        // The vendor and product numbers match those of the fake USB entry above, so the detection
        // sees the sound device and the USB device as one unit.
        TestLoopbackDevice interface("Qvx Nerix4S", "USB\\VID_0D8C&PID_0167\\1");
        ClearDialogScripts();
        ClearShownDialogs();
        CapturedMessageBoxes boxes;
        // The expected label shows that the serial number is asked for. The number typed is then
        // looked up in the calibration database.
        PushDialogScript([](CDialog& d) {
            CString s;
            d.GetDlgItemText(IDC_REF_LEVEL_LABEL, s);
            EXPECT_STREQ(s, "USB Microphone serial number");
            TypeDlgItemText(d, IDC_REF_LEVEL_VALUE, "1201");
            ClickDlgButton(d, IDOK);
        });
        auto ownedApp = std::make_unique<CSndApp>();
        ownedApp->initDevices();
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ASSERT_EQ(ShownDialogs().size(), 1u);
        EXPECT_EQ(ShownDialogs()[0].templateId, IDD_CALIBRATION_REF_LEVEL);
        EXPECT_STREQ(ShownDialogs()[0].caption, "USB Microphone serial number");
        // The program folder holds no calibration database: the entered serial is not found.
        const std::vector<std::string> expected = {"Die Seriennummer wurde in der Datenbank nicht gefunden."};
        EXPECT_EQ(boxes.texts, expected);
        EXPECT_EQ(engine.m_InputDevice.deviceType, 2);
        ClearDialogScripts();
    }
    SetSoundIn(nullptr);
}

TEST_F(SndApp, TheLoggersScheduledReportsRunWhileTheApplicationExists) {
    {
        CSndApp app;
        // The logger finds the report thread through a global entry point, which is set for
        // exactly as long as the application object exists.
        EXPECT_EQ(GetSplReportEntry(), &ThreadFuncSPL_Report);
    }
    EXPECT_EQ(GetSplReportEntry(), nullptr);
}

TEST_F(SndApp, TheNoiseReportsWriteTheLoggersLevelTimeRowsWhileTheApplicationExists) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 3, 3, 0, 0, 48000.0, 1.0, 48000);
    logger_fixture::SetAllBlocks(s, 1.0);
    FILE* f = std::fopen(m_dir.file("rows.csv").c_str(), "w");
    ASSERT_NE(f, nullptr);
    {
        CSndApp app;
        EXPECT_EQ(&CLoggerReportNeighbour::Get(), &app.m_loggerReportLink);
        EXPECT_TRUE(CLoggerReportNeighbour::Get().writePegelZeitRows(f, s));
    }
    // The access function can still be called when the application is gone. It then yields an
    // object that writes nothing and returns false.
    EXPECT_FALSE(CLoggerReportNeighbour::Get().writePegelZeitRows(f, s));
    // Closing the file writes out the buffered rows, so the stream opened next sees them.
    std::fclose(f);
    std::ifstream in(m_dir.file("rows.csv"));
    std::string first;
    std::getline(in, first);
    // Searching backwards from position 0 can match only at the start of the line, so this tests
    // for a prefix.
    EXPECT_EQ(first.rfind("Zeit [s];Datum_Uhrzeit;", 0), 0u) << first;
}

TEST_F(SndApp, InstallsTheRoomManagersReportForTheProjectManager) {
    {
        CSndApp app;
        ASSERT_NE(GetRoomReportNeighbour(), nullptr);
    }
    EXPECT_EQ(GetRoomReportNeighbour(), nullptr);
}

TEST_F(SndApp, TheReportRunsPdfReportIsTheRoomManagersAndTheEnginesRecordsGetTheirSections) {
    auto engine = std::make_unique<CSoundIn>();
    SetSoundIn(engine.get());
    // Both settings are global and take on their section names while the application exists. The
    // copies allow the state from before the test to be restored at the end.
    const CWizardSTIPA_settings savedStipa = GetWizardSTIPASettings();
    const CWizardLevel_settings savedLevel = GetLevelWizardSettings();
    {
        CSndApp app;
        ASSERT_NE(GetViewToolDialogsNeighbour(), nullptr);
        EXPECT_TRUE(GetViewToolDialogsNeighbour()->HasReverbDialogs());
        // The view's level places: the project manager on the program's level record.
        ASSERT_NE(GetViewPlaceNeighbour(), nullptr);
        const CRoomManagerRecord* shownRecord = nullptr;
        // The script notes which record the dialog works on and then cancels, which is why the
        // folder returned is empty. If another kind of dialog opened, the pointer would stay null
        // and the comparison below would fail.
        PushDialogScript([&](CDialog& d) {
            if (auto* positions = dynamic_cast<CMeasurementPositionsDlg*>(&d))
                shownRecord = positions->m_pRoomManager;
            ClickDlgButton(d, IDCANCEL);
        });
        EXPECT_EQ(GetViewPlaceNeighbour()->SelectLevelMeasurementFolder("average"), "");
        EXPECT_EQ(shownRecord, &GetLevelWizardSettings());
        EXPECT_NE(engine->m_pWizards, nullptr);
        EXPECT_STREQ(GetWizardSTIPASettings().m_strIniSection, "Wizard STIPA Measurement Settings");
        EXPECT_STREQ(GetLevelWizardSettings().m_strIniSection, "Wizard Level Measurement Settings");
        CRoomPdfReportNeighbour* pdf = GetRoomPdfReportNeighbour();
        ASSERT_NE(pdf, nullptr);
        // The real report: its data file in the folder, the missing program said once.
        CapturedMessageBoxes boxes;
        SetLeafrendFolder(m_dir.file("no-program").c_str());
        CWizardReverb_settings settings;
        settings.m_dMinFrequency = 100.0;
        settings.m_dMaxFrequency = 5000.0;
        CReverb_results result;
        result.T20 = 0.57;
        // The result 0 goes with the missing program. The data file is written all the same, and
        // the T20 of 0.57 s can be found in it.
        EXPECT_EQ(pdf->CreateReport_DIN3382(m_dir.path().c_str(), settings, result, ""), 0);
        SetLeafrendFolder("");
        std::ifstream in(m_dir.file("report.data"));
        // The extra parentheses around the first argument keep the compiler from reading this line
        // as the declaration of a function.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("RT60(T20)=0.57s"), std::string::npos);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0].rfind("Can't find\n", 0), 0u);
    }
    EXPECT_EQ(GetRoomPdfReportNeighbour(), nullptr);
    EXPECT_EQ(GetViewToolDialogsNeighbour(), nullptr);
    EXPECT_EQ(GetViewPlaceNeighbour(), nullptr);
    EXPECT_EQ(engine->m_pWizards, nullptr);
    GetWizardSTIPASettings() = savedStipa;
    GetLevelWizardSettings() = savedLevel;
    SetSoundIn(nullptr);
}

TEST_F(SndApp, StartUpGivesTheProductionTestItsStoredLimitFolderElseTheProgramsOwn) {
    auto engine = std::make_unique<CSoundIn>();
    SetSoundIn(engine.get());
    {
        CSndApp app;
        app.m_pipeServerEnabled = 0;
        ASSERT_TRUE(app.InitInstance());
        MainWindowEnd ending(app);
        CString expected = app.m_folders.GetPath(FOLDER_PRODUCTION_TEST);
        // The folder list gives paths with a slash at the end, while the setting holds them
        // without it, so "/a/b/" is compared as "/a/b". The length check leaves a bare "/" as it
        // is.
        if (expected.GetLength() > 1 && expected[expected.GetLength() - 1] == '/')
            expected = expected.Left(expected.GetLength() - 1);
        EXPECT_EQ(engine->m_ProductionTest_settings.m_strLimitFolder, expected);
        EXPECT_EQ(engine->m_ProductionTest_settings.IsActive(1), 1);
        app.ExitInstance();
    }
    CProductionTest_settings stored;
    stored.m_strLimitFolder = m_dir.file("limits").c_str();
    stored.SetActive(2, 0);
    // Written between the two applications, so the first has shown the program's own folder as the
    // default and the second finds stored values.
    stored.SaveToRegistry();
    {
        CSndApp app;
        app.m_pipeServerEnabled = 0;
        ASSERT_TRUE(app.InitInstance());
        MainWindowEnd ending(app);
        EXPECT_EQ(engine->m_ProductionTest_settings.m_strLimitFolder, stored.m_strLimitFolder);
        EXPECT_EQ(engine->m_ProductionTest_settings.IsActive(2), 0);
        // Only test 2 was switched off before saving, so test 1 has to come back active. The flags
        // are stored one by one.
        EXPECT_EQ(engine->m_ProductionTest_settings.IsActive(1), 1);
        app.ExitInstance();
    }
    SetSoundIn(nullptr);
}

TEST_F(SndApp, TheViewsCalibrationWorksOnTheApplicationsRanges) {
    CSndApp app;
    CViewAppNeighbour* neighbour = GetViewAppNeighbour();
    ASSERT_EQ(neighbour, &app.m_viewNeighbour);
    EXPECT_EQ(neighbour->GetRangeSettings(), &app.m_ranges[0]);
    // A range outside the (empty) table selects nothing.
    EXPECT_EQ(neighbour->SetSPL_range(3), 0);
    // The chirp runs' ranges are those the range settings in use keep: range 1 for both after a reset,
    // then what the settings hold.
    EXPECT_EQ(neighbour->GetStoredRange(false), 1);
    EXPECT_EQ(neighbour->GetStoredRange(true), 1);
    // Both values differ from the 1 they have after a reset, and from each other, so a mix-up of
    // the two would be noticed.
    app.m_ranges[0].m_nDefaultRangeRT60Chirp = 2;
    app.m_ranges[0].m_nSecondRT60Range = 0;
    EXPECT_EQ(neighbour->GetStoredRange(false), 2);
    EXPECT_EQ(neighbour->GetStoredRange(true), 0);
}

// The range a chirp run selects on the two-channel interface is the configuration file's "Default range
// RT60 Chirp"; a slave's run keeps the second one, which no file holds.
TEST_F(SndApp, TheChirpRunsRangeIsTheOneTheConfigurationFileNames) {
    namespace fs = std::filesystem;
    fs::create_directories(m_dir.file("Measurements/Config"));
    CSPL_Range_settings file;
    file.setPresetUsbMic(); // three ranges
    file.m_nDefaultRangeRT60Chirp = 2;
    file.m_nSecondRT60Range = 0; // not stored
    // The file has to be written before InitInstance, which reads the ranges from it.
    file.writeIni(m_dir.file("Measurements/Config/interface.cal").c_str(), "");
    auto engine = std::make_unique<CSoundIn>();
    SetSoundIn(engine.get());
    {
        CSndApp app;
        app.m_pipeServerEnabled = 0;
        ASSERT_TRUE(app.InitInstance());
        CViewAppNeighbour* neighbour = GetViewAppNeighbour();
        ASSERT_NE(neighbour, nullptr);
        ASSERT_EQ(app.m_ranges[0].m_nRanges, 3);
        EXPECT_EQ(neighbour->GetStoredRange(false), 2);
        // The 0 set above is not part of the file, so the second range is still the 1 it has after
        // a reset.
        EXPECT_EQ(neighbour->GetStoredRange(true), 1);
        // What the run then does with it: the master's run measures in range 2.
        neighbour->SetSPL_range(neighbour->GetStoredRange(false));
        EXPECT_EQ(app.m_ranges[0].m_nCurrentRange, 2);
        app.ExitInstance();
    }
    SetSoundIn(nullptr);
}

// What a LAN peer may do comes from the layout file: the connections one peer may hold (at least one)
// and the folder below which its text commands write.
TEST_F(SndAppEngine, TheLANLimitsComeFromTheLayoutFile) {
    namespace fs = std::filesystem;
    fs::create_directories(m_dir.file("Measurements/Config"));
    // A copy and not a reference, because the folder is global and each application created below
    // overwrites it.
    const CString keptDestination = LANTextDestination();
    for (int asked : {3, 0}) {
        std::ofstream(m_dir.file("Measurements/Config/default.cal"))
            << "[LAN]\nConnections per peer=" << asked << "\nText destination folder=" << m_dir.file("master")
            << "\n";
        CSndApp app;
        // 3 is taken as it is, while 0 is raised to 1, since a peer that may hold no connection
        // could not connect at all.
        const int expected = asked < 1 ? 1 : asked;
        EXPECT_EQ(m_engine.m_SocketRX.m_nMaxConnectionsPerPeer, expected);
        EXPECT_EQ(m_engine.m_SlaveRX[0].m_nMaxConnectionsPerPeer, expected);
        EXPECT_EQ(m_engine.m_SlaveRX[1].m_nMaxConnectionsPerPeer, expected);
        EXPECT_EQ(LANTextDestination(), m_dir.file("master").c_str());
        // A path below the configured folder is allowed. One in the neighbouring Measurements
        // folder is refused, although it lies in the same temporary directory.
        EXPECT_TRUE(LANTextPathAllowed("test", (m_dir.file("master") + "/copy").c_str()));
        EXPECT_FALSE(LANTextPathAllowed("test", m_dir.file("Measurements/copy").c_str()));
    }
    LANTextDestination() = keptDestination;
}

TEST_F(SndApp, StartValuesThatAreNoFiniteNumbersKeepTheEnginesAndAMinimumAboveTheBandIsReset) {
    // The start values are text, as the registry stores them, followed by the numbers the engine
    // should hold after they have been read.
    struct Case {
        const char *fMin, *fMax, *lMax, *lMin, *rate;
        double wantFMin, wantFMax, wantLMax, wantLMin, wantRate;
    };
    // The engine holds 20 Hz .. 20 kHz, -100 .. 10 dB, 48 kHz before each case.
    const Case cases[] = {
        {"nan", "inf", "1e999", "-nan", "1e300", 20.0, 20000.0, 10.0, -100.0, 48000.0},
        // 44.1 kHz: the maximum becomes 44100 / 2 * 0.95 = 20947.5, still below the minimum.
        {"30000", "20", "0", "-50", "44100", 20.0, 20947.5, 0.0, -50.0, 44100.0},
    };
    for (const Case& c : cases) {
        // A fresh engine for each case, because a refused value leaves the old one standing and
        // would otherwise show what the case before had set.
        auto engine = std::make_unique<CSoundIn>();
        SetSoundIn(engine.get());
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Quorvex\\Vexmora\\config", 0, nullptr,
                                 REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegWriteString(key, "default frequency MIN", c.fMin);
        RegWriteString(key, "default frequency MAX", c.fMax);
        RegWriteString(key, "default level dB MAX", c.lMax);
        RegWriteString(key, "default level dB MIN", c.lMin);
        RegWriteString(key, "default sample rate", c.rate);
        RegCloseKey(key);
        {
            CSndApp app;
            // Called directly and not through InitInstance, so only the reading of the start
            // values acts on the engine.
            app.ReadStartupValues();
        }
        EXPECT_EQ(engine->m_dDisplayFreqMin, c.wantFMin) << c.fMin;
        EXPECT_EQ(engine->m_dDisplayFreqMax, c.wantFMax) << c.fMax;
        EXPECT_EQ(engine->m_dDisplayLevelMax_dB, c.wantLMax) << c.lMax;
        EXPECT_EQ(engine->m_dDisplayLevelMin_dB, c.wantLMin) << c.lMin;
        EXPECT_EQ(engine->m_dDefaultSampleRate, c.wantRate) << c.rate;
        SetSoundIn(nullptr);
    }
}
