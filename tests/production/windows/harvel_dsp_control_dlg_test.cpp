// The station window: starting an order (folder, test file, counters, CSV log, registry), the counts
// of the results the sequencer posts, the options, the output lines and the trigger display.
#include "production/windows/harvel_dsp_control_dlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/registry_values.h"
#include "engine/sound_in.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/messages.h"
#include "production/windows/harvel_templates.h"
#include "tests/support/build_paths.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/temp_dir.h"

namespace {

// Plays the operator and the sound input at once: the tests type and click in the station window,
// feed sample blocks to the engine and then compare files, registry values, counters and window
// texts. The fixture makes the window the owner of the engine's evaluators, whose results come
// back as posted messages, so the counts and logs follow only when the queue is pumped. Open comes
// first, then the fields and the start button, then the measurement. Where the trigger or status
// text is checked, the timer message is sent by hand instead of being waited for.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class HarvelWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        e.m_nSampleRate = 48000;
        e.m_nChannels = 2;
    }
    void TearDown() override {
        // A test may have closed the window itself, so it is destroyed here only while it still
        // has a handle.
        if (dlg && dlg->GetSafeHwnd())
            dlg->DestroyWindow();
        dlg.reset();
    }
    // The window as the main frame makes it: owner of every evaluator.
    void Open() {
        dlg = std::make_unique<CHarvelDSPControlDlg>();
        // Set before the window is created, so that its path field shows the temporary folder from
        // the start.
        dlg->m_strRootPath = root.path().c_str();
        for (int i = 0; i < CSoundIn::kChannels; ++i)
            e.m_HarvelDSPevaluation[i].m_settings.m_pOwner = dlg.get();
        // A failed ASSERT in a helper leaves only the helper, not the test that called it; the
        // same holds for Type and Click.
        ASSERT_TRUE(dlg->CreateStation());
    }
    void Type(int id, const char* text) { ASSERT_TRUE(TypeDlgItemText(*dlg, id, text)) << id; }
    void Click(int id) { ASSERT_TRUE(ClickDlgButton(*dlg, id)) << id; }
    CString Text(int id) {
        CString t;
        dlg->GetDlgItemText(id, t);
        return t;
    }
    // Delivers the posted messages of this thread until none is left, including those posted while
    // others are handled.
    void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    // The order started with the level method (a percentile threshold of 0).
    void StartOrder(const char* order) {
        Type(IDC_HV_ORDER, order);
        Type(IDC_HV_PERC_THRESHOLD, "0");
        Click(IDC_HV_START);
    }
    // The two measurements of channel 1 (a 1 kHz tone of 0.1 or silence) up to the result's pulse.
    void MeasureOneDevice(bool tone) {
        // The block holds 480 samples of channel 1 followed by 480 of channel 2. The loop below
        // fills only the first half, so station 2 hears silence.
        std::vector<float> block(2 * 480);
        // At 48 kHz a block is 10 ms, so 600 blocks give the sequencer at most 6 s of sound to
        // reach its result.
        for (int n = 0; n < 600; ++n) {
            for (int j = 0; j < 480; ++j)
                block[j] =
                    tone ? static_cast<float>(0.1 * std::sin(2.0 * M_PI * 1000.0 * (m_sample + j) / 48000.0))
                         : 0.0f;
            // Counts on over blocks and over calls, so the tone goes on without a jump in phase
            // that would add energy at other frequencies.
            m_sample += 480;
            e.ProcessHarvelStations(block.data(), 480, 480);
            // Pumped after every block, so the window handles a message before the sequencer goes
            // on, much as it would in a running program.
            Pump();
            // State 5 is the pulse of the result; going on would start the next device and change
            // the counts.
            if (e.m_HarvelDSPevaluation[0].m_nState == 5)
                break;
        }
        Pump();
    }
    std::string Folder(const char* order) const { return root.path() + "/" + order; }

    // The members are built in this order and destroyed in reverse: the configuration home is in
    // place before the engine and the window exist and outlasts both, and the window goes before
    // the engine. The reference e must stay below m_engine, which it is bound to.
    ScopedConfigHome home;
    TempDir root{"harvel-"};
    CapturedMessageBoxes boxes;
    std::unique_ptr<CSoundIn> m_engine = std::make_unique<CSoundIn>();
    CSoundIn& e = *m_engine;
    std::unique_ptr<CHarvelDSPControlDlg> dlg;
    long long m_sample = 0;
};

TEST_F(HarvelWindowTest, StartingAnOrderAndCountingADefect) {
    Open();
    EXPECT_STREQ(Text(IDC_HV_ROOT_PATH), root.path().c_str());
    dlg->SendMessage(WM_TIMER, CHarvelDSPControlDlg::kTimer, 0);
    // The input is opened by the start of an order, so until then the display reports a closed
    // device.
    EXPECT_STREQ(Text(IDC_HV_TRIGGER), "Device Closed");
    StartOrder("A123");
    ASSERT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    // The start writes this small file to find out whether the order's folder can be written to.
    EXPECT_EQ(ReadText(Folder("A123") + "/test.tmp"), "OK");
    EXPECT_EQ(dlg->m_bEnabled.load(), 1);
    EXPECT_EQ(dlg->m_nMethod.load(), CHarvelDSPsettings::METHOD_LEVEL);
    EXPECT_TRUE(dlg->StartInput().isOpen());

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, CHarvelDSPControlDlg::kRegistryKey, 0, KEY_READ, &key),
              ERROR_SUCCESS);
    CString path, order;
    // With an empty default a missing value would show up as a failed comparison below.
    RegReadCString(key, "root path", &path, "");
    RegReadCString(key, "letzter Auftrag", &order, "");
    RegCloseKey(key);
    EXPECT_STREQ(path, root.path().c_str());
    EXPECT_STREQ(order, "A123");

    MeasureOneDevice(true);
    const std::string ini = ReadText(Folder("A123") + "/config.ini");
    EXPECT_NE(ini.find("Gesamtanzahl DUT=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Station 1 defekt=1"), std::string::npos) << ini;
    // The row begins with the device count and the threshold. A sine of amplitude 0.1 has an RMS
    // value of 0.0707, which is -23.0 dB, and lies above the -40.0 dB of the level method, so the
    // device counts as defective.
    EXPECT_EQ(ReadText(Folder("A123") + "/A123.csv"), "1; -40.0; 0.0; -23.0; 0.0; 1; 0; 0; 0\n");
    EXPECT_STREQ(Text(IDC_HV_COUNTS), "1/1");
    EXPECT_STREQ(Text(IDC_HV_TIMEOUTS), "0");
    // Station 2 was silent: its OK is posted but counted nowhere.
    EXPECT_EQ(dlg->m_Counters.m_nSt2OK, 0);

    // A second start of the same order continues its counts.
    Click(IDC_HV_STOPP);
    EXPECT_FALSE(dlg->StartInput().isOpen());
    StartOrder("A123");
    MeasureOneDevice(true);
    EXPECT_STREQ(Text(IDC_HV_COUNTS), "2/2");
    const std::string ini2 = ReadText(Folder("A123") + "/config.ini");
    EXPECT_NE(ini2.find("Station 1 defekt=2"), std::string::npos) << ini2;

    Click(IDC_HV_RESET);
    EXPECT_STREQ(Text(IDC_HV_COUNTS), "0/0");
    const std::string csv = ReadText(Folder("A123") + "/A123.csv");
    // The search starts at the second to last character, so it skips the line break that ends the
    // file and finds the one before the last row. The nine characters compared are the count, now
    // 0, and the threshold.
    EXPECT_EQ(csv.substr(csv.rfind('\n', csv.size() - 2) + 1, 9), "0; -40.0;");
    EXPECT_NE(ReadText(Folder("A123") + "/config.ini").find("Gesamtanzahl DUT=0"), std::string::npos);
}

TEST_F(HarvelWindowTest, WithoutCsvNothingIsWrittenButTheCountsGoOn) {
    Open();
    Click(IDC_HV_OHNE_CSV);
    StartOrder("B7");
    MeasureOneDevice(true);
    EXPECT_STREQ(Text(IDC_HV_COUNTS), "1/1");
    // The test file is part of checking the folder, not of the log, so it is written without CSV
    // as well.
    EXPECT_TRUE(std::filesystem::exists(Folder("B7") + "/test.tmp"));
    EXPECT_FALSE(std::filesystem::exists(Folder("B7") + "/config.ini"));
    EXPECT_FALSE(std::filesystem::exists(Folder("B7") + "/B7.csv"));
}

TEST_F(HarvelWindowTest, ThePercentileMethodLogsItsThresholdAndResult) {
    Open();
    Type(IDC_HV_ORDER, "P1");
    Click(IDC_HV_START); // the default threshold 0.2 selects the percentile method
    EXPECT_EQ(dlg->m_nMethod.load(), CHarvelDSPsettings::METHOD_PERCENTILE);
    MeasureOneDevice(false); // silence: result 0, DEFECT
    // The percentile threshold 0.2 stands in the column where the level method logs its -40.0. The
    // count and the defect column are 1 although the channel was silent.
    EXPECT_EQ(ReadText(Folder("P1") + "/P1.csv"), "1; 0.2; 0.0; 0.0; 0.0; 1; 0; 0; 0\n");
}

TEST_F(HarvelWindowTest, OrderNumbersThatAreNoPlainFolderNameAreRefused) {
    Open();
    Type(IDC_HV_ORDER, "");
    Click(IDC_HV_START);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Es ist keine Fertigungsauftragsnummer eingegeben"});
    // Two of these names would lead out of the root folder and two would address a folder below
    // another; "." would be the root itself. The backslash is refused like the slash.
    for (const char* order : {"../harvel-escape", "a/b", "a\\b", ".", ".."}) {
        // The captured texts pile up, so they are cleared to leave exactly the message of this
        // name.
        boxes.texts.clear();
        Type(IDC_HV_ORDER, order);
        Click(IDC_HV_START);
        ASSERT_EQ(boxes.texts.size(), 1u) << order;
        EXPECT_EQ(boxes.texts[0],
                  "In das Verzeichnis '" + Folder(order) + "' kann nicht geschrieben werden\n");
        EXPECT_EQ(dlg->m_bEnabled.load(), 0) << order;
    }
    // This is where the first name would have made its folder, next to the root.
    EXPECT_FALSE(std::filesystem::exists(root.path() + "/../harvel-escape"));
}

TEST_F(HarvelWindowTest, APercentileThresholdOutsideItsRangeKeepsTheStationOff) {
    Open();
    Type(IDC_HV_ORDER, "R1");
    // One value above and one below the permitted range from 0 to 1.
    for (const char* threshold : {"1.5", "-0.1"}) {
        boxes.texts.clear();
        Type(IDC_HV_PERC_THRESHOLD, threshold);
        Click(IDC_HV_START);
        EXPECT_EQ(boxes.texts, std::vector<std::string>{"Please enter a number between 0 and 1."})
            << threshold;
        // Switching on by itself must not get past the check that stopped the order either.
        Click(IDC_HV_AN);
        EXPECT_EQ(dlg->m_bEnabled.load(), 0) << threshold;
        // The refused number is not taken over; the default 0.2 stays in force.
        EXPECT_DOUBLE_EQ(dlg->m_dPercThreshold1.load(), 0.2) << threshold;
    }
    // The fields are checked before the folder is made, so a refused start leaves nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(Folder("R1")));
}

TEST_F(HarvelWindowTest, AnUnwritableRootIsReported) {
    Open();
    const std::string file = root.path() + "/plain file";
    std::ofstream(file) << "x";
    dlg->m_strRootPath = file.c_str(); // no folder can be made below a file
    Type(IDC_HV_ORDER, "A1");
    Click(IDC_HV_START);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"In das Verzeichnis '" + file +
                                                    "/A1' kann nicht geschrieben werden\n"});
    EXPECT_EQ(dlg->m_bEnabled.load(), 0);
}

// The I/O program's stand-in as "Dravik.exe" in a folder of its own.
struct DravikProgram {
    // The recorder writes its log beside the path it was started with, so a copy in its own folder
    // keeps the calls of one test apart. The member dir is ready here although it is declared
    // last, because members are built before the constructor's body runs.
    DravikProgram() { std::filesystem::copy_file(kDravikRecorderProgram, path()); }
    std::string path() const { return dir.path() + "/Dravik.exe"; }
    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        // If the program was not started there is no log; the stream then fails at once and the
        // list stays empty.
        std::ifstream in(path() + ".args");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    TempDir dir{"dravik-"};
};

TEST_F(HarvelWindowTest, SwitchingOnNeedsTheProgramUnlessWithoutCard) {
    Open();
    Click(IDC_HV_OHNE_NI); // cleared
    Click(IDC_HV_AN);
    const std::string expected =
        "'" + std::string(dlg->m_Dravik[CHarvelDSPcontrol::LINE_TEMPLATE].m_strProgramPath) +
        "' kann nicht gefunden werden.";
    EXPECT_EQ(boxes.texts, std::vector<std::string>{expected});
    // The expected text is built from the window's own path, so this checks on its own that the
    // path names the program.
    EXPECT_NE(expected.find("/Dravik.exe'"), std::string::npos);
    EXPECT_EQ(dlg->m_bEnabled.load(), 0);
    boxes.texts.clear();
    Click(IDC_HV_APPLY);
    EXPECT_EQ(boxes.texts.size(), 1u);
    // Applying is refused for the same reason as switching on, so no changed settings are
    // announced to the sequencer.
    EXPECT_EQ(dlg->m_bSettingsChanged.load(), 0);

    Click(IDC_HV_OHNE_NI); // set again
    boxes.texts.clear();
    Click(IDC_HV_AN);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(dlg->m_bEnabled.load(), 1);
}

TEST_F(HarvelWindowTest, TheDisplayRefreshWritesTheLinesThroughTheProgram) {
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, CDravikInterface::kRegistryKey, 0, nullptr, 0, KEY_WRITE,
                                 nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // Stored before the window is opened, so that it is there when the lines read their
        // settings.
        RegWriteDword(key, "Device ID", 0);
        RegCloseKey(key);
    }
    DravikProgram program;
    Open();
    // The path is set on the template alone and before the start, yet the calls of the other lines
    // arrive at this copy.
    dlg->m_Dravik[CHarvelDSPcontrol::LINE_TEMPLATE].m_strProgramPath = program.path().c_str();
    Click(IDC_HV_OHNE_NI);        // cleared
    Click(IDC_HV_AUSGANG_DIREKT); // cleared
    StartOrder("L1");
    ASSERT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    // Switching off on the start wrote the measurement line 0; device ID 0 reached the line as 1.
    EXPECT_EQ(program.calls(), std::vector<std::string>{"1|2|0|0"});
    EXPECT_EQ(dlg->m_Dravik[CHarvelDSPcontrol::LINE_MESSUNG].m_nDeviceID, 1);

    std::vector<float> block(2 * 480, 0.0f);
    e.ProcessHarvelStations(block.data(), 480, 480); // Reset, Idle, Wait start: lines (1, 0)
    Pump();
    const std::vector<std::string> calls = program.calls();
    // An ASSERT, since the next lines read the second and third entry; more calls may have
    // followed.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[1], "1|2|0|1");
    EXPECT_EQ(calls[2], "1|2|4|0");
    dlg->SendMessage(WM_TIMER, CHarvelDSPControlDlg::kTimer, 0);
    EXPECT_STREQ(Text(IDC_HV_STATUS), "Status: Wait start");
}

TEST_F(HarvelWindowTest, NoOutputAndDirectOutputStartNoProgram) {
    DravikProgram program;
    Open();
    dlg->m_Dravik[CHarvelDSPcontrol::LINE_TEMPLATE].m_strProgramPath = program.path().c_str();
    Click(IDC_HV_OHNE_NI); // cleared; "Ausgang direkt" stays set
    StartOrder("D1");
    // Sent directly, so the display refresh runs at once and needs no measurement or pumping.
    dlg->SendMessage(WM_COMMAND, CHarvelDSPevaluation::CMD_DISPLAY, 0);
    EXPECT_GT(dlg->m_Dravik[CHarvelDSPcontrol::LINE_MESSUNG].m_output.m_nWrites, 0);
    EXPECT_GT(dlg->m_Dravik[CHarvelDSPcontrol::LINE_RESULTAT].m_output.m_nWrites, 0);
    Click(IDC_HV_KEIN_AUSGANG);
    Click(IDC_HV_STOPP); // "AUS" takes no fields: this write still goes out
    // Taken after the stop, whose own write still goes out. From here on the number must stand
    // still.
    const int writes = dlg->m_Dravik[CHarvelDSPcontrol::LINE_MESSUNG].m_output.m_nWrites;
    StartOrder("D1");
    dlg->SendMessage(WM_COMMAND, CHarvelDSPevaluation::CMD_DISPLAY, 0);
    EXPECT_EQ(dlg->m_Dravik[CHarvelDSPcontrol::LINE_MESSUNG].m_output.m_nWrites, writes);
    // Covers both halves of the test: neither the direct output nor the switched-off one started
    // the program.
    EXPECT_TRUE(program.calls().empty());
}

TEST_F(HarvelWindowTest, TriggerTextsStateNamesAndClosing) {
    Open();
    StartOrder("T1");
    // The input belongs to the window object, which the fixture keeps after the window is closed,
    // so the reference can still be used at the end.
    CNIdeviceControlInput& input = dlg->StartInput();
    struct Row {
        int trigger;
        const char* text;
    };
    for (const Row& r :
         {Row{0, "Trigger aus"}, Row{2, "suche Puls"}, Row{7, "Puls erkannt 0 ms"}, Row{5, "timeout"}}) {
        // The trigger state is set by hand; the next timer message turns it into the text.
        input.m_nTriggerState = r.trigger;
        dlg->SendMessage(WM_TIMER, CHarvelDSPControlDlg::kTimer, 0);
        EXPECT_STREQ(Text(IDC_HV_TRIGGER), r.text) << r.trigger;
    }
    for (int s : {0, 1, 3, 4, 5, 10, 20, 21, 22, 23, 24})
        EXPECT_STRNE(CHarvelDSPControlDlg::GetStateName(s), "undefined") << s;
    // The number 2 is a gap in the sequencer's states and must not get a name.
    EXPECT_STREQ(CHarvelDSPControlDlg::GetStateName(2), "undefined");
    EXPECT_STREQ(CHarvelDSPControlDlg::GetStateName(22), "Measurm. 1 Ready");

    // The forced results act from the timer on, without applying.
    Click(IDC_HV_IMMER_SCHLECHT);
    dlg->SendMessage(WM_TIMER, CHarvelDSPControlDlg::kTimer, 0);
    EXPECT_EQ(dlg->m_bImmerSchlecht.load(), 1);

    dlg->SendMessage(WM_CLOSE, 0, 0);
    // Closing ends the window but not the object, so its flags can still be read here.
    EXPECT_FALSE(dlg->IsValid());
    EXPECT_EQ(dlg->m_bEnabled.load(), 0);
    EXPECT_FALSE(input.isOpen());
    // The sequencer rests.
    std::vector<float> block(2 * 480, 0.0f);
    // With the station off, a block of samples must leave the state as it is.
    const int state = e.m_HarvelDSPevaluation[0].m_nState;
    e.ProcessHarvelStations(block.data(), 480, 480);
    EXPECT_EQ(e.m_HarvelDSPevaluation[0].m_nState, state);
}

TEST_F(HarvelWindowTest, PfadChoosesTheRootAndStoresIt) {
    Open();
    TempDir other;
    FolderBrowseRequest seen;
    // The responder takes the place of the folder browser. It refers to variables of this test, so
    // the old one is put back right after the click.
    FolderBrowseResponder old = SetFolderBrowseResponder([&](const FolderBrowseRequest& r) {
        seen = r;
        return FolderBrowseAnswer{true, other.path().c_str()};
    });
    Click(IDC_HV_PFAD);
    SetFolderBrowseResponder(old);
    EXPECT_STREQ(seen.title, "Pfad");
    // The browser opens at the root path in use.
    EXPECT_STREQ(seen.selection, root.path().c_str());
    EXPECT_STREQ(dlg->m_strRootPath, other.path().c_str());
    EXPECT_STREQ(Text(IDC_HV_ROOT_PATH), other.path().c_str());
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, CHarvelDSPControlDlg::kRegistryKey, 0, KEY_READ, &key),
              ERROR_SUCCESS);
    CString path;
    RegReadCString(key, "root path", &path, "");
    RegCloseKey(key);
    EXPECT_STREQ(path, other.path().c_str());

    // A cancelled browser changes nothing.
    old = SetFolderBrowseResponder([](const FolderBrowseRequest&) { return FolderBrowseAnswer{}; });
    Click(IDC_HV_PFAD);
    SetFolderBrowseResponder(old);
    EXPECT_STREQ(dlg->m_strRootPath, other.path().c_str());
}

TEST_F(HarvelWindowTest, DebugSettingsTakeTheWaveFileAndSwitches) {
    Open();
    const std::string wave = root.file("input.wav");
    std::ofstream(wave) << "not a wave file"; // the browse traces what the reader says of it
    FileDialogRequest asked;
    FileDialogResponder old = SetFileDialogResponder([&](const FileDialogRequest& r) {
        asked = r;
        return FileDialogAnswer{true, wave.c_str(), 1};
    });
    // Queued before the click, because the click opens the dialog and returns only when the script
    // has closed it.
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_HVD_BROWSE);
        ClickDlgButton(d, IDC_HVD_ENABLE);
        ClickDlgButton(d, IDC_HVD_LOGGER);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    Click(IDC_HV_DEBUG);
    SetFileDialogResponder(old);
    EXPECT_STREQ(asked.filter, "Wave Files (*.wav)|*.wav||");
    EXPECT_STREQ(dlg->m_strDebugFile, wave.c_str());
    EXPECT_EQ(dlg->m_bDebugInput.load(), 1);
    EXPECT_EQ(dlg->m_bWaveLogger.load(), 1);

    // Cancel keeps the values.
    PushDialogScript([](CDialog& d) {
        // The switch is on by now, so this click turns it off in the dialog; the cancel must
        // discard that.
        ClickDlgButton(d, IDC_HVD_ENABLE);
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    Click(IDC_HV_DEBUG);
    EXPECT_EQ(dlg->m_bDebugInput.load(), 1);
    // Both scripts were used up, which shows that the dialog really opened twice.
    EXPECT_EQ(PendingDialogScripts(), 0u);
}

} // namespace
