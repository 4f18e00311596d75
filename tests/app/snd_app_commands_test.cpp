/*
 * Drives the application object's commands from outside and checks what they leave behind: text in
 * the configuration files, registry values, engine fields, menu states and restart counts. The
 * fixture points the documents folder at a temporary directory, and commands go in either as
 * direct handler calls or as numeric ids through OnCmdMsg, which also exercises the routing.
 * Dialog scripts and file dialog responders are installed before the command that needs them.
 * Tests that need documents, views or a main window run InitInstance inside an inner scope, while
 * the others work on a bare CSndApp. An engine is registered with SetSoundIn before the
 * application is built and unregistered after the checks.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/snd_app.h"
#include "common/ini_writer.h"
#include "common/registry_values.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/frame_wnd.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/menu.h"
#include "platform/system/password_hash.h"
#include "platform/system/registry.h"
#include "production/production_test_settings.h"
#include "settings/view_settings.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/end_main_window.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "view/measured_param_view.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"
#include "view/view_windows_neighbour.h"

namespace fs = std::filesystem;

namespace {

// Member order matters here: m_docs takes its value from m_dir.path(), so m_dir has to be declared
// first. Destruction runs the other way round, which ends the environment override before the
// directory object goes.
class SndAppCommands : public ::testing::Test {
protected:
    // Dialog scripts, shown dialogs and the restart hook live outside the fixture object, so
    // leftovers of an earlier test would otherwise reach this one.
    void SetUp() override {
        ClearDialogScripts();
        ClearShownDialogs();
        // The hook counts restarts instead of performing them, which lets a test go on using the
        // same application object after a command that restarts. It captures this, so it must not
        // outlive the fixture.
        CSndApp::RestartHook() = [this](const CString&) { ++m_restarts; };
    }
    // Drops the hook before the fixture it points to is destroyed, and removes scripts that no
    // dialog consumed.
    void TearDown() override {
        CSndApp::RestartHook() = nullptr;
        ClearDialogScripts();
    }
    // A file that cannot be opened reads as an empty string and raises no error. A check that some
    // text is absent therefore says something about the file's content only next to a check that
    // other text is present.
    std::string Read(const std::string& path) const {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The file is found below m_dir because XDG_DOCUMENTS_DIR is set to that directory for the
    // length of the test.
    std::string UserCal() const { return m_dir.file("Measurements/Config/default.cal"); }

    TempDir m_dir{"appcmds-"};
    ScopedConfigHome m_config;
    ScopedEnv m_docs{"XDG_DOCUMENTS_DIR", m_dir.path()};
    // Counts over the whole test and is not reset between commands, so a second restart is
    // expected as 2.
    int m_restarts = 0;
};

// Stands in for a menu item during an update request and records what the handler sets. The start
// values show what was left untouched: check stays -1 if SetCheck was not called, and enabled
// stays TRUE if Enable was not called.
struct Probe : CCmdUI {
    void SetCheck(int n) override { check = n; }
    void Enable(BOOL on) override { enabled = on; }
    int check = -1;
    BOOL enabled = TRUE;
};

// Asks the application for the state of one command, the way a menu does before it is drawn. The
// expectation inside fails for an id without an update handler, so a default Probe is not silently
// taken for a real answer. It has to be EXPECT, since ASSERT cannot be used in a function that
// returns a value.
Probe Update(CSndApp& app, UINT id) {
    Probe p;
    p.m_nID = id;
    EXPECT_TRUE(app.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr)) << id;
    return p;
}

// Queues the input for the next password dialog; call it before the command that opens the dialog.
// The lambda copies the pointer and not the characters, so the text behind code must stay alive
// until the script has run.
void EnterCode(const char* code, int button) {
    PushDialogScript([=](CDialog& d) {
        TypeDlgItemText(d, 127, code);
        ClickDlgButton(d, button);
    });
}

// The commands that stay disabled until the service code is accepted. Most of them appear again in
// the menu table near the end, for example 33104 as "Audio Mixer" and 33198 as "LAN server slave".
const UINT kServiceItems[] = {33104, 33219, 33242, 33166, 33167, 33198};

} // namespace

// The service-menus flag lives for the whole run, so its whole story is one test.
TEST_F(SndAppCommands, ServiceMenusUnlockOnlyWithTheCodeWhoseHashTheInstallationHolds) {
    CSndApp app;
    // Nothing has written this file yet, so the first two attempts run against an installation
    // that holds no hash.
    app.m_serviceCodeFile = m_dir.file("program-default.cal").c_str();
    CapturedMessageBoxes boxes;
    for (UINT id : kServiceItems)
        EXPECT_FALSE(Update(app, id).enabled) << id;
    EXPECT_FALSE(app.m_viewNeighbour.GetServiceMenuFlag()); // what the views see

    // Without a configured hash nothing unlocks, whatever was typed.
    EnterCode("", IDOK);
    app.OnServiceOptions();
    EnterCode("anything", IDOK);
    app.OnServiceOptions();
    // ASSERT is used for the size because the lines after it index the vector.
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], "Password is not correct");
    EXPECT_EQ(boxes.texts[1], "Password is not correct");

    const std::string code = "Kx7-service";
    // The writer is a temporary and is gone at the end of the statement, before the file is read
    // back. Only the hash is handed to it, which the next check confirms by looking for the plain
    // code.
    CIniWriter(app.m_serviceCodeFile)
        .WriteString(kServiceCodeSection, kServiceCodeValue, HashPassword(code.c_str()));
    EXPECT_EQ(Read(app.m_serviceCodeFile.GetString()).find(code), std::string::npos);
    boxes.texts.clear();
    EnterCode(code.c_str(), IDCANCEL); // cancelled: the field was typed but nothing was entered
    app.OnServiceOptions();
    // Differs from the real code only in the case of its first letter, so the comparison must be
    // case-sensitive.
    EnterCode("kx7-service", IDOK);
    app.OnServiceOptions();
    for (UINT id : kServiceItems)
        EXPECT_FALSE(Update(app, id).enabled) << id;
    EnterCode(code.c_str(), IDOK);
    app.OnServiceOptions();
    // Three dialogs give three messages: the cancelled one and the one with the wrong case are
    // both answered with "Password is not correct", and only the last one unlocks. Cancelling is
    // thus reported in the same way as a wrong code.
    ASSERT_EQ(boxes.texts.size(), 3u);
    EXPECT_EQ(boxes.texts[0], "Password is not correct");
    EXPECT_EQ(boxes.texts[1], "Password is not correct");
    EXPECT_EQ(boxes.texts[2], "Service Menus enabled");
    // The global flag and the neighbour object through which the views ask must agree.
    EXPECT_EQ(GetServiceMenuFlag(), 1);
    EXPECT_TRUE(app.m_viewNeighbour.GetServiceMenuFlag());
    for (UINT id : kServiceItems)
        EXPECT_TRUE(Update(app, id).enabled) << id;
    // A later wrong code does not lock them again.
    EnterCode("wrong", IDOK);
    app.OnServiceOptions();
    for (UINT id : kServiceItems)
        EXPECT_TRUE(Update(app, id).enabled) << id;
    // The code stands in no file of the user's configuration or the installation's file.
    for (const std::string& folder : {m_dir.path(), m_config.path()})
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            // The iterator also yields directories, which have no text to search. The walk
            // includes the file with the hash, since it lies in m_dir.
            if (entry.is_regular_file()) {
                EXPECT_EQ(Read(entry.path().string()).find(code), std::string::npos) << entry.path();
            }
        }
}

// Choosing the other model changes the kind and leaves the on state alone; choosing the current
// model flips the on state. The kind therefore runs 2, 2, 1, 1 while on runs 0, 1, 1, 0.
TEST_F(SndAppCommands, ReverbSimulatorSelectsAModelFirstAndTogglesItOnTheSecondChoice) {
    auto enginePtr = std::make_unique<CSoundIn>();
    CSoundIn& engine = *enginePtr;
    SetSoundIn(&engine);
    CSndApp app;
    // One menu choice and the state expected after it. The steps build on each other, so their
    // order cannot be changed. An item is checked only when its model is selected and the effect
    // is on: after the first step the kind is 2, yet both checks are 0.
    struct Step {
        UINT command;
        int kind, on, check6s, check1s4;
    } steps[] = {
        {33196, 2, 0, 0, 0}, // RT60=1.4s: selected
        {33196, 2, 1, 0, 1}, // again: on
        {33195, 1, 1, 1, 0}, // RT60=6s: the 6 s model, still on
        {33195, 1, 0, 0, 0}, // again: off
    };
    EXPECT_EQ(engine.m_Reverb[0].m_nKind, 0);
    EXPECT_EQ(engine.m_Reverb[0].m_bOn, 0);
    for (const Step& s : steps) {
        // Cleared before each step, so that the 1 expected below comes from this command and not
        // from an earlier one.
        engine.m_bSettingsChanged = 0;
        EXPECT_TRUE(app.OnCmdMsg(s.command, CN_COMMAND, nullptr, nullptr));
        // The command has to set every entry of the array, not just the first one.
        for (const CReverbEffect& fx : engine.m_Reverb) {
            EXPECT_EQ(fx.m_nKind, s.kind);
            EXPECT_EQ(fx.m_bOn, s.on);
        }
        EXPECT_EQ(engine.m_bSettingsChanged, 1);
        EXPECT_EQ(Update(app, 33195).check, s.check6s);
        EXPECT_EQ(Update(app, 33196).check, s.check1s4);
    }
    SetSoundIn(nullptr);
}

// InitInstance is not called, so there is no document whose views could add their window sections.
TEST_F(SndAppCommands, SaveLayoutWithoutADocumentWritesColourModeColoursAndMainframeOnly) {
    auto enginePtr = std::make_unique<CSoundIn>();
    CSoundIn& engine = *enginePtr;
    SetSoundIn(&engine);
    CSndApp app;
    // The value is looked for in the file as "Color mode background=3".
    app.m_colorMode = 3;
    app.OnSaveLayout();
    const std::string text = Read(UserCal());
    EXPECT_NE(text.find("[Display Settings]"), std::string::npos);
    EXPECT_NE(text.find("Color mode background=3"), std::string::npos);
    EXPECT_NE(text.find("[Mainframe]"), std::string::npos);
    EXPECT_NE(text.find("ScreenDX="), std::string::npos);
    EXPECT_NE(text.find("ScreenDY="), std::string::npos);
    // "[Measurement View" has no closing bracket on purpose, so it matches the section of any view
    // number.
    for (const char* absent : {"[Presets Main]", "[TA Laerm]", "[Measurement View"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    // The colours go to a second file, whose name is that of the main one with "_color" appended.
    EXPECT_NE(Read(UserCal() + "_color").find("Color Matrix"), std::string::npos);
    SetSoundIn(nullptr);
}

TEST_F(SndAppCommands, ResetLayoutRemovesTheWindowAndAxisRangeSectionsAndKeepsTheRest) {
    fs::create_directories(m_dir.file("Measurements/Config"));
    // The stream is a temporary, so the file is flushed and closed before the application is
    // built. The two measurement sections, 1 and 10, make sure that numbers of more than one digit
    // are removed as well.
    std::ofstream(UserCal())
        << "[GUI]\nMode=1\n[Mainframe]\nleft=1\n[Presets Main]\nleft=2\n[TA Laerm]\nleft=3\n"
           "[Measurement View 1]\nleft=4\n[Measurement View 10]\nleft=5\n"
           "[Axis ranges.Frequency]\nMin=20\nMax=20000\n";
    CSndApp app;
    // Adds the sections the presets really write to the hand-written one, so the reset has to find
    // the program's own format too.
    app.m_axisPresets.save(UserCal().c_str(), "");
    app.OnResetLayout();
    const std::string text = Read(UserCal());
    for (const char* gone :
         {"[Mainframe]", "[Presets Main]", "[TA Laerm]", "[Measurement View", "Axis ranges"})
        EXPECT_EQ(text.find(gone), std::string::npos) << gone;
    EXPECT_NE(text.find("[GUI]"), std::string::npos);
    EXPECT_EQ(app.m_guiMode, 1); // the values in memory stay
}

TEST_F(SndAppCommands, FactoryResetEmptiesTheRootPathClearsConfigAndDeletesOnlyTheConfigFolder) {
    CSndApp app;
    HKEY key = nullptr;
    // The value sits one level below config, so the reset must remove a key that still has a
    // subkey with content.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Quorvex\\Vexmora\\config\\Preset1", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegWriteString(key, "name", "Mine");
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kFolderTreeRegistryKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegWriteString(key, "root path", "/somewhere/else");
    RegCloseKey(key);
    // The nested folder with a file in it requires a recursive delete. The two files written after
    // it, one beside Config and one above Measurements, mark the limits the delete must not cross.
    fs::create_directories(m_dir.file("Measurements/Config/sub"));
    std::ofstream(m_dir.file("Measurements/Config/sub/a.txt")) << "x";
    std::ofstream(m_dir.file("Measurements/keep.wav")) << "y";
    std::ofstream(m_dir.file("outside.txt")) << "z";

    app.OnFactoryReset();

    // Opening has to fail, which shows that the config key itself is gone and not merely its
    // values.
    EXPECT_NE(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Quorvex\\Vexmora\\config", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kFolderTreeRegistryKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    // The start text and the fallback differ from each other and from the expected result. If
    // "unread" remained, the read did not touch the variable; "missing" would mean that the value
    // was deleted instead of emptied.
    CString root = "unread";
    EXPECT_EQ(RegReadCString(key, "root path", &root, "missing"), 0);
    RegCloseKey(key);
    EXPECT_EQ(root, "");
    EXPECT_FALSE(fs::exists(m_dir.file("Measurements/Config")));
    EXPECT_TRUE(fs::exists(m_dir.file("Measurements/keep.wav")));
    EXPECT_TRUE(fs::exists(m_dir.file("outside.txt")));
    EXPECT_EQ(m_restarts, 1);
}

// The menu check is the inverse of the stored value: the first call writes Mode=1 and clears the
// check, the second writes Mode=0. The hook only counts, so both calls run on the same object.
TEST_F(SndAppCommands, ExpertModeTwiceWritesOneThenZeroWithARestartEachTime) {
    CSndApp app;
    EXPECT_EQ(Update(app, 33105).check, 1); // the full interface is on
    app.OnExpertMode();
    EXPECT_NE(Read(UserCal()).find("Mode=1"), std::string::npos);
    EXPECT_EQ(m_restarts, 1);
    EXPECT_EQ(Update(app, 33105).check, 0);
    app.OnExpertMode();
    EXPECT_NE(Read(UserCal()).find("Mode=0"), std::string::npos);
    EXPECT_EQ(m_restarts, 2);
}

TEST_F(SndAppCommands, StopWaveAnalyzerOnlyWhileAWaveFileIsTheInputThenLocalInput) {
    auto enginePtr = std::make_unique<CSoundIn>();
    CSoundIn& engine = *enginePtr;
    SetSoundIn(&engine);
    CSndApp app;
    // The same command is queried in both capture modes, so its enabled state must be worked out
    // from the engine on each request.
    engine.m_nCaptureMode = CAPTURE_WAVE_IN;
    EXPECT_FALSE(Update(app, 32872).enabled);
    engine.m_nCaptureMode = CAPTURE_WAVE_FILE;
    EXPECT_TRUE(Update(app, 32872).enabled);
    // Both flags start at 0, so the values of 1 further down can only be set by the stop command
    // or what it calls.
    engine.m_bSettingsChanged = 0;
    engine.m_bDisplayUpdate = 0;
    CapturedMessageBoxes boxes; // a machine without a sound card says so
    app.OnStopWaveAnalyzer();
    EXPECT_EQ(engine.m_nCaptureMode, CAPTURE_WAVE_IN);
    EXPECT_EQ(engine.m_bSettingsChanged, 1);
    EXPECT_EQ(engine.m_bDisplayUpdate, 1);
    // The command has put the engine back on the sound card input, so it is closed before it is
    // unregistered and destroyed.
    engine.Close();
    SetSoundIn(nullptr);
}

// The two commands write to different files: the clip level to default.cal, the default range to
// interface.cal in the same folder.
TEST_F(SndAppCommands, SaveClipLevelAndDefaultRangeWriteTheirFiles) {
    CSndApp app;
    app.m_clipLevelUser_dB = -2.5;
    app.OnSaveClipLevel();
    EXPECT_NE(Read(UserCal()).find("Clip AD user dB=-2.5"), std::string::npos);
    // Saving makes the current range the default, so this 2 must turn up both in m_nDefaultRange
    // and in the file.
    app.m_ranges[0].m_nCurrentRange = 2;
    app.OnSaveDefaultRange();
    EXPECT_EQ(app.m_ranges[0].m_nDefaultRange, 2);
    const std::string text = Read(m_dir.file("Measurements/Config/interface.cal"));
    EXPECT_NE(text.find("[SPL Range settings]"), std::string::npos);
    EXPECT_NE(text.find("Default range=2"), std::string::npos);
}

TEST_F(SndAppCommands, NewWindowKeepsTheCalibrationAndRecentFilesBeyondTheListDoNothing) {
    auto enginePtr = std::make_unique<CSoundIn>();
    CSoundIn& engine = *enginePtr;
    SetSoundIn(&engine);
    CSndApp app;
    // Four calibration values are set by hand, and the new-window command must leave all of them
    // as they are.
    engine.m_fLinearGain = 2.0f;
    engine.m_fLevelOffset_dB = 6.0f;
    engine.m_bLevelOffset = 1;
    engine.m_bDCBlock = 0;
    app.OnNewKeepCalibration();
    EXPECT_EQ(engine.m_fLinearGain, 2.0f);
    EXPECT_EQ(engine.m_fLevelOffset_dB, 6.0f);
    EXPECT_EQ(engine.m_bLevelOffset, 1);
    EXPECT_EQ(engine.m_bDCBlock, 0);
    app.ClearRecentFileList();
    // With the list emptied, both ids point past its end. The command still counts as handled, but
    // no document may be opened.
    EXPECT_TRUE(app.OnCmdMsg(57616, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(app.OnCmdMsg(57631, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(app.GetFirstDocument(), nullptr);
    SetSoundIn(nullptr);
}

TEST_F(SndAppCommands, SaveLayoutWritesTheMeasurementsWindowOfEveryViewThatHasOne) {
    auto engine = std::make_unique<CSoundIn>();
    SetSoundIn(engine.get());
    {
        // The inner scope destroys the application before the engine is unregistered, so shutdown
        // code still finds the engine.
        CSndApp app;
        // Has to be cleared before InitInstance, so that the start already sees the setting.
        app.m_pipeServerEnabled = 0;
        ASSERT_TRUE(app.InitInstance());
        // Holds on to the application, so it is declared after it and is destroyed first.
        MainWindowEnd ending(app);
        auto* doc = dynamic_cast<CSndDoc*>(app.GetFirstDocument());
        ASSERT_NE(doc, nullptr);
        if (doc->viewCount < 2)
            doc->createViews(2, TRUE);
        std::vector<CSndView*> views;
        // GetNextView moves pos forward and leaves it null after the last view. The cast skips
        // views of other types.
        POSITION pos = doc->GetFirstViewPosition();
        while (pos)
            if (auto* v = dynamic_cast<CSndView*>(doc->GetNextView(pos)))
                views.push_back(v);
        ASSERT_GE(views.size(), 2u);
        ASSERT_NE(views[0]->m_pOwned[VIEW_WND_MEASUREMENTS1], nullptr);
        // The second view without its Measurements window.
        CWnd* second = views[1]->m_pOwned[VIEW_WND_MEASUREMENTS1];
        // Only the pointer is taken away; the window itself goes on existing. The save must cope
        // with a null entry and still write the other view.
        views[1]->m_pOwned[VIEW_WND_MEASUREMENTS1] = nullptr;
        app.OnSaveLayout();
        // Put back before shutdown, so the view owns its window again when it is torn down.
        views[1]->m_pOwned[VIEW_WND_MEASUREMENTS1] = second;
        const std::string text = Read(UserCal());
        // Section numbers start at 1, so views[0] is written as "[Measurement View 1]" and
        // views[1] would be number 2.
        EXPECT_NE(text.find("[Measurement View 1]"), std::string::npos);
        EXPECT_EQ(text.find("[Measurement View 2]"), std::string::npos);
        EXPECT_NE(text.find("[Mainframe]"), std::string::npos);
        app.ExitInstance();
    }
    SetSoundIn(nullptr);
}

// The FFT axes of the first view feed two presets: the x limits 20 and 20000 go to preset 0, the y
// limits -90 and 10 to preset 1.
TEST_F(SndAppCommands, SaveAxisRangesTakesTheLevelAndFrequencyLimitsOfTheFirstViews) {
    auto engine = std::make_unique<CSoundIn>();
    SetSoundIn(engine.get());
    {
        CSndApp app;
        app.m_pipeServerEnabled = 0;
        ASSERT_TRUE(app.InitInstance());
        MainWindowEnd ending(app);
        // Without a document view set up for it the presets are saved as they are.
        app.m_axisPresets.m_presets[1].m_valid = 0;
        auto* doc = dynamic_cast<CSndDoc*>(app.GetFirstDocument());
        ASSERT_NE(doc, nullptr);
        POSITION pos = doc->GetFirstViewPosition();
        auto* view = pos ? dynamic_cast<CSndView*>(doc->GetNextView(pos)) : nullptr;
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->m_pSettings, nullptr);
        CAxisProp& fft = view->m_pSettings->axes[MODE_FFT];
        fft.xMin = 20.0;
        fft.xMax = 20000.0;
        fft.yMin = -90.0;
        fft.yMax = 10.0;
        app.OnSaveAxisRanges();
        const std::string text = Read(UserCal());
        EXPECT_NE(text.find("[Axis ranges.SPL DB]"), std::string::npos);
        EXPECT_EQ(app.m_axisPresets.m_presets[1].m_min, -90.0);
        EXPECT_EQ(app.m_axisPresets.m_presets[1].m_max, 10.0);
        EXPECT_EQ(app.m_axisPresets.m_presets[0].m_min, 20.0);
        EXPECT_EQ(app.m_axisPresets.m_presets[0].m_max, 20000.0);
        EXPECT_EQ(app.m_axisPresets.m_presets[1].m_valid, 0); // the valid flags keep their values
        // A fresh object is filled from the file, so the 20000 it returns has been through the
        // disk and is not the value still in memory.
        CAxisRangePresets stored;
        stored.load(UserCal().c_str(), "");
        EXPECT_DOUBLE_EQ(stored.m_presets[0].m_max, 20000.0);
        app.ExitInstance();
    }
    SetSoundIn(nullptr);
}

// Building the application is enough for the views to find their neighbour; no window or document
// is needed.
TEST_F(SndAppCommands, ViewsRestartTheProgramThroughTheApplication) {
    CSndApp app;
    CViewAppNeighbour* neighbour = GetViewAppNeighbour();
    ASSERT_NE(neighbour, nullptr);
    neighbour->RestartProgram();
    EXPECT_EQ(m_restarts, 1);
}

// The production test's settings: OK saves the dialog's flags to the registry store, Cancel saves nothing.
TEST_F(SndAppCommands, ProductionTestSettingsAreSavedOnlyOnOK) {
    auto owned = std::make_unique<CSoundIn>(); // too large for the stack
    CSoundIn& engine = *owned;
    SetSoundIn(&engine);
    CSndApp app;
    engine.m_ProductionTest_settings.m_strLimitFolder = m_dir.file("limits").c_str();
    // The script switches everything off and then cancels, so the change exists in the dialog and
    // must be dropped there.
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, 618); // All Off
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_TRUE(app.OnCmdMsg(32989, CN_COMMAND, nullptr, nullptr));
    CProductionTest_settings stored;
    stored.LoadFromRegistry();
    // Flag 1 is still set in the stored settings and in the engine, so the cancelled "All Off"
    // reached neither of them.
    EXPECT_EQ(stored.IsActive(1), 1);
    EXPECT_EQ(engine.m_ProductionTest_settings.IsActive(1), 1);

    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, 618);
        ClickDlgButton(d, IDOK);
    });
    app.OnCmdMsg(32989, CN_COMMAND, nullptr, nullptr);
    stored.LoadFromRegistry();
    EXPECT_EQ(stored.IsActive(1), 0);
    EXPECT_EQ(stored.IsActive(13), 0);
    // The limit folder was set on the engine only, so finding it here shows that OK stores the
    // engine's other settings along with the flags.
    EXPECT_STREQ(stored.m_strLimitFolder, m_dir.file("limits").c_str());
    SetSoundIn(nullptr);
}

TEST_F(SndAppCommands, ParameterWindowsOfEveryViewGoToTheConfigFileAndComeBack) {
    auto engine = std::make_unique<CSoundIn>();
    SetSoundIn(engine.get());
    {
        CSndApp app;
        app.m_pipeServerEnabled = 0;
        ASSERT_TRUE(app.InitInstance());
        MainWindowEnd ending(app);
        auto* doc = dynamic_cast<CSndDoc*>(app.GetFirstDocument());
        ASSERT_NE(doc, nullptr);
        if (doc->viewCount < 2)
            doc->createViews(2, TRUE);
        std::vector<CSndView*> views;
        for (POSITION pos = doc->GetFirstViewPosition(); pos;)
            if (auto* v = dynamic_cast<CSndView*>(doc->GetNextView(pos)))
                views.push_back(v);
        ASSERT_GE(views.size(), 2u);
        // Both views start from zero windows, so the counts and section numbers below are exact.
        views[0]->m_ParamViews.RemoveAll();
        views[1]->m_ParamViews.RemoveAll();
        views[0]->m_ParamViews.Add();
        views[0]->m_ParamViews.Add();
        // The channel marks one particular window, so the load can be checked for content and
        // order, not just for the count.
        views[0]->m_ParamViews.GetWindow(1)->m_channel = 3;
        views[1]->m_ParamViews.Add();
        EXPECT_TRUE(app.OnCmdMsg(33159, CN_COMMAND, nullptr, nullptr));
        const std::string file = m_dir.file("Measurements/Config/paramView.cfg");
        const std::string text = Read(file);
        // View and window numbers start at 0 in this file. Two windows in the first view and one
        // in the second give #0/#0, #0/#1 and #1/#0, and no #1/#1.
        EXPECT_NE(text.find("[View #0.ParamView #1]"), std::string::npos) << text;
        EXPECT_NE(text.find("[View #1.ParamView #0]"), std::string::npos);
        EXPECT_EQ(text.find("[View #1.ParamView #1]"), std::string::npos);

        // Brings the views out of step with the file: the first now has no windows and the second
        // has 1 + 4 = 5. Loading must lead back to 2 and 1, so it has to replace the windows and
        // not add to them.
        views[0]->m_ParamViews.RemoveAll();
        for (int i = 0; i < 4; ++i)
            views[1]->m_ParamViews.Add();
        EXPECT_TRUE(app.OnCmdMsg(33160, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(views[0]->m_ParamViews.GetCount(), 2);
        ASSERT_NE(views[0]->m_ParamViews.GetWindow(1), nullptr);
        EXPECT_EQ(views[0]->m_ParamViews.GetWindow(1)->m_channel, 3);
        EXPECT_EQ(views[1]->m_ParamViews.GetCount(), 1); // only the windows of the file
        views[0]->m_ParamViews.RemoveAll();
        views[1]->m_ParamViews.RemoveAll();
        app.ExitInstance();
    }
    SetSoundIn(nullptr);
}

TEST_F(SndAppCommands, FileOpenAsksForASettingsFileAndOpensIt) {
    auto engine = std::make_unique<CSoundIn>();
    SetSoundIn(engine.get());
    {
        CSndApp app;
        app.m_pipeServerEnabled = 0;
        ASSERT_TRUE(app.InitInstance());
        MainWindowEnd ending(app);
        auto* first = dynamic_cast<CSndDoc*>(app.GetFirstDocument());
        ASSERT_NE(first, nullptr);
        const std::string path = m_dir.file("chosen.wst");
        // Saves a real settings file first, so that the open command gets something it can load.
        ASSERT_TRUE(first->OnSaveDocument(path.c_str()));
        std::vector<FileDialogRequest> asked;
        // The responder refers to asked and path by reference, so it is removed again while both
        // still exist.
        SetFileDialogResponder([&](const FileDialogRequest& r) {
            asked.push_back(r);
            FileDialogAnswer a;
            a.ok = true;
            a.path = path.c_str();
            return a;
        });
        EXPECT_TRUE(app.OnCmdMsg(57601, CN_COMMAND, nullptr, nullptr));
        SetFileDialogResponder(nullptr);
        // Exactly one question was asked, and the checks below show that it was for opening and
        // offered *.wst as its first filter.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(asked[0].open);
        ASSERT_FALSE(asked[0].filters.empty());
        EXPECT_EQ(asked[0].filters[0].second, "*.wst");
        EXPECT_EQ(app.m_openedFromFile, 1);
        EXPECT_EQ(app.GetRecentFiles().front(), path.c_str());

        // Cancel opens nothing.
        app.m_openedFromFile = 0;
        SetFileDialogResponder([](const FileDialogRequest&) { return FileDialogAnswer{}; });
        EXPECT_TRUE(app.OnCmdMsg(57601, CN_COMMAND, nullptr, nullptr));
        SetFileDialogResponder(nullptr);
        EXPECT_EQ(app.m_openedFromFile, 0);
        app.ExitInstance();
    }
    SetSoundIn(nullptr);
}

namespace {

// The texts of the popups above the command's item and the item's own text; empty when it is missing.
std::vector<std::string> MenuPath(CMenu* menu, UINT id) {
    // Searches depth first and returns the first match in menu order; a null menu gives an empty
    // result. Each level puts its own popup text in front of what the level below found: for 33152
    // the item returns "Save default range", and then "Mic calibration", "Expert settings" and
    // "Options" are prepended on the way up.
    for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
        CString text;
        menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        if (CMenu* popup = menu->GetSubMenu(i)) {
            std::vector<std::string> below = MenuPath(popup, id);
            if (!below.empty()) {
                below.insert(below.begin(), text.GetString());
                return below;
            }
        } else if (menu->GetMenuItemID(i) == id) {
            // An item without text still gives a vector with one element, so it is not confused
            // with a missing item.
            return {text.GetString()};
        }
    }
    return {};
}

} // namespace

TEST_F(SndAppCommands, TheMainMenuCarriesTheApplicationsSettingsCommands) {
    auto engine = std::make_unique<CSoundIn>();
    SetSoundIn(engine.get());
    {
        CSndApp app;
        app.m_pipeServerEnabled = 0;
        ASSERT_TRUE(app.InitInstance());
        MainWindowEnd ending(app);
        auto* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        CMenu* menu = frame->GetMenu();
        ASSERT_NE(menu, nullptr);
        using Path = std::vector<std::string>;
        // Paths are compared character by character, including the & that marks a shortcut letter
        // and the trailing space in "Load/Save Reference ".
        const struct {
            UINT id;
            Path path;
        } items[] = {
            {32768, {"Options", "Settings"}},
            {32780, {"Options", "Impedance Settings"}},
            {32834, {"Options", "Trigger Settings"}},
            {33104, {"Options", "Audio Mixer"}},
            {33161, {"Options", "Directories"}},
            {33218, {"Options", "Device control", "Svantek 979"}},
            {33219, {"Options", "Expert settings", "Expert performance settings"}},
            {33152, {"Options", "Expert settings", "Mic calibration", "Save default range"}},
            {33231, {"Options", "Expert settings", "Mic calibration", "Write EEPROM"}},
            {33198, {"Options", "Expert settings", "Modules", "Network measurement", "LAN server slave"}},
            {32800, {"&File", "Analyze wave file"}},
            {32803, {"&File", "Mic. calibration"}},
            {32770, {"&File", "Load/Save Reference "}},
            {33147, {"&View", "Save Configuration", "save X/Y ranges"}},
            {33159, {"&View", "Save Configuration", "save parameter viewer"}},
            {33160, {"&View", "Konfiguration laden", "Messfenster laden"}},
            {32811, {"&View", "Measurements curve 1"}},
            {32830, {"&View", "Measurements curve 2"}},
            {32875, {"&View", "Add ParamView"}},
            {32957, {"&View", "Align ParamViews"}},
            {32958, {"Plug-Ins", "LEQ"}},
            {33167, {"Plug-Ins", "Network Measurement", "Transmitter"}},
            {33166, {"Plug-Ins", "Network Measurement", "Receiver"}},
        };
        // EXPECT lets the loop run on, so one run lists all misplaced items by id.
        for (const auto& item : items)
            EXPECT_EQ(MenuPath(menu, item.id), item.path) << item.id;
        app.ExitInstance();
    }
    SetSoundIn(nullptr);
}

// The read-out items of the View menu reach the active view through the main frame.
TEST_F(SndAppCommands, TheViewMenusReadoutItemsShowTheMeasurementsWindowsAndAddParameterWindows) {
    auto engine = std::make_unique<CSoundIn>();
    SetSoundIn(engine.get());
    {
        CSndApp app;
        app.m_pipeServerEnabled = 0;
        ASSERT_TRUE(app.InitInstance());
        MainWindowEnd ending(app);
        auto* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        auto* doc = dynamic_cast<CSndDoc*>(app.GetFirstDocument());
        ASSERT_NE(doc, nullptr);
        POSITION pos = doc->GetFirstViewPosition();
        auto* view = pos ? dynamic_cast<CSndView*>(doc->GetNextView(pos)) : nullptr;
        ASSERT_NE(view, nullptr);
        // Both windows are hidden first, so their being visible later must be the work of the menu
        // commands.
        for (int which : {VIEW_WND_MEASUREMENTS1, VIEW_WND_MEASUREMENTS2}) {
            CWnd* w = view->m_pOwned[which];
            ASSERT_NE(w, nullptr);
            w->ShowWindow(SW_HIDE);
        }
        CMenu* menu = frame->GetMenu();
        // Sending the message does not go through the menu, so the item's presence there is
        // checked separately.
        for (UINT id : {32811u, 32830u}) {
            ASSERT_FALSE(MenuPath(menu, id).empty()) << id;
            frame->SendMessage(WM_COMMAND, id, 0);
        }
        EXPECT_TRUE(view->m_pOwned[VIEW_WND_MEASUREMENTS1]->IsWindowVisible());
        EXPECT_TRUE(view->m_pOwned[VIEW_WND_MEASUREMENTS2]->IsWindowVisible());
        // The view may already have parameter windows after the start, so only the difference of
        // one is checked.
        const int before = view->m_ParamViews.GetCount();
        frame->SendMessage(WM_COMMAND, 32875, 0);
        EXPECT_EQ(view->m_ParamViews.GetCount(), before + 1);
        app.ExitInstance();
    }
    SetSoundIn(nullptr);
}
