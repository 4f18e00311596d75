// The view's "via Impulse" and "via Noise" room reports through the installed handlers: the start-up
// (automatic mode, the questions and dialogs, the settings files), the impulse run end to end with the
// real impulse-response evaluation on a room of known decay, a silent room with its retries, and a view
// closed during a run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/wavread.h"
#include "audio/wavwrite.h"
#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "common/shell_functions.h"
#include "logging/terzanalyzer.h"
#include "platform/framework/headless_ui.h"
#include "remote/remote_command.h"
#include "room/reverb_evaluation_dialog_templates.h"
#include "room/reverb_results.h"
#include "room/room_size_report_dlg.h"
#include "room/sti_result.h"
#include "room/windows/assistant_run.h"
#include "room/windows/impulse_response_plugin.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_reverb_settings.h"
#include "room_projects/din3382_report.h"
#include "room_projects/runs/room_report_commands.h"
#include "tests/room/room_signals.h"
#include "tests/support/temp_dir.h"
#include "tests/view/live_view_fixture.h"
#include "texts/lang_string.h"
#include "view/view_room_report_neighbour.h"

namespace {

constexpr double kFs = 48000.0;

std::string ReadAll(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

void ShortSleep(DWORD) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
}

// The plug-in with the captured measurement replaced by a room response of known decay (a float wave
// of it loaded as the view's take-over would); the evaluation is the plug-in's own.
class RoomPlugIn : public CImpulseResponsePlugIn {
public:
    using CImpulseResponsePlugIn::CImpulseResponsePlugIn;
    void TakeCurrentImpulseResponse(CSndView& view, int decayMethod) override {
        ++takes;
        Cwavwrite w;
        w.setMono();
        w.setFormatFloat32();
        w.m_inputRate = kFs;
        if (w.open(file.c_str()) != 1)
            return;
        w.write(response.data(), static_cast<int>(response.size()));
        w.close();
        (void)decayMethod;
        view.LoadImpulseResponseWave(file.c_str(), 1, 0);
    }
    std::vector<float> response;
    std::string file;
    std::atomic<int> takes{0};
};

class RemoteApp : public live_view::TestApp {
public:
    int GetAutomaticRun() const override { return automatic; }
    void SetAutomaticRun(int on) override { automatic = on; }
    std::atomic<int> automatic{1};
};

struct TitledWnd : CWnd {
    explicit TitledWnd(const char* title) {
        CreateEx(0, nullptr, title, WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr);
    }
    ~TitledWnd() override { DestroyWindow(); }
};

class RoomReports : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        GetAppFolderTree().SetRootPath(root.path().c_str());
        GetAppFolderTree().CreateFolders();
        GetRoomReverbSettings() = CWizardReverb_settings();
        SetLeafrendFolder(std::filesystem::path(QVX_LEAFREND).parent_path().c_str());
        SetViewImpulseNeighbour(&plugIn);
        SetViewAppNeighbour(&remote);
        SetViewRoomReportNeighbour(&commands);
        plugIn.file = root.path() + "/room.wav";
        plugIn.response = ExponentialDecay(kFs, 1.5, 0.5, true, 3);
        savedSleep = CAssistantRun::s_pfnSleep;
        CAssistantRun::s_pfnSleep = &ShortSleep;
        savedRCSleep = CSndView::s_pfnRCSleep;
        CSndView::s_pfnRCSleep = &ShortSleep;
        SetShellOpenHook([this](const CString& target) {
            std::lock_guard<std::mutex> lock(boxMutex);
            opened.push_back(target.GetString());
        });
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            std::lock_guard<std::mutex> lock(boxMutex);
            boxes.push_back(r.text.GetString());
            captions.push_back(r.caption.GetString());
            if ((r.style & 0xF) != MB_YESNO)
                return DefaultMessageBoxAnswer(r.style);
            if (holdQuestion) { // the box stays open until the test has closed the view
                boxMutex.unlock();
                while (!viewClosed)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                boxMutex.lock();
                return IDYES;
            }
            if (answers.empty())
                return IDNO;
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
        NewDocument(1);
        engine.m_nSampleRate = 48000;
        view = ViewOf(0);
        view->m_pSettings->sampleRate = kFs;
        device = std::thread([this] { Device(); });
    }
    void TearDown() override {
        deviceOn = false;
        device.join();
        SetShellOpenHook(nullptr);
        SetViewRoomReportNeighbour(nullptr);
        SetViewImpulseNeighbour(nullptr);
        SetLeafrendFolder("");
        CAssistantRun::s_pfnSleep = savedSleep;
        CSndView::s_pfnRCSleep = savedRCSleep;
        live_view::Fixture::TearDown();
        GetRoomReverbSettings() = CWizardReverb_settings();
    }
    // The impulse: once the run has armed the engine's trigger (level mode 3, not only for the scope),
    // the capture completes; the trigger's set-up is noted as the run armed it.
    void Device() {
        while (deviceOn) {
            if (noiseLevel != 0.0)
                engine.m_dBlockMeanSquare[0] = noiseLevel;
            // The room's quiet noise in the engine's current block, while the background is logged (the
            // run only waits then, so the engine keeps its buffers).
            if (roomNoise && roomNoise.load()->logger.isRunning()) {
                EnterCriticalSection(&engine.m_csFFTSize);
                const int n = std::min(engine.fft_size, engine.m_nFFTAllocated);
                for (int i = 0; engine.m_pFFTBuffer[0] && i < n; i++)
                    engine.m_pFFTBuffer[0][i] =
                        0.001f * static_cast<float>(std::sin(0.37 * i) * std::cos(0.011 * i));
                LeaveCriticalSection(&engine.m_csFFTSize);
            }
            if (engine.m_nTriggerMode == 3 && engine.m_bTriggerScopeOnly == 0 &&
                engine.m_nTriggerState.load() == 0) {
                armedOffset = engine.m_nTriggerOffset;
                armedLevel = engine.m_dTriggerLevel;
                std::lock_guard<std::mutex> lock(boxMutex);
                if (levels.empty() || levels.back() != engine.m_dTriggerLevel)
                    levels.push_back(engine.m_dTriggerLevel);
                armedBelow = engine.m_nTriggerBelow;
                if (impulse)
                    engine.m_nTriggerState = 4;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    bool WaitForEnd() {
        std::shared_ptr<std::atomic<int>> state = view->m_pAssistantState;
        for (int i = 0; i < 120000 && state->load() != 2; ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Pump();
        return state->load() == 2 && !view->IsAssistantRunning();
    }
    bool Run(UINT command) {
        view->SendMessage(WM_COMMAND, command);
        return WaitForEnd();
    }
    std::string Folder() const { return root.path() + "/autoreport_Test"; }
    std::string Report(const std::string& file) const { return ReadAll(Folder() + "/" + file); }
    bool Exists(const std::string& file) const { return std::filesystem::exists(Folder() + "/" + file); }
    int BoxesWith(const std::string& part) {
        std::lock_guard<std::mutex> lock(boxMutex);
        int n = 0;
        for (const std::string& b : boxes)
            n += Has(b, part);
        return n;
    }
    size_t BoxCount() {
        std::lock_guard<std::mutex> lock(boxMutex);
        return boxes.size();
    }
    static double NumberAfter(const std::string& text, const std::string& key) {
        const size_t at = text.find(key);
        return at == std::string::npos ? -1e9 : std::atof(text.c_str() + at + key.size());
    }

    TempDir root{"room-reports-"};
    RoomPlugIn plugIn{&GetRoomReverbSettings()};
    RemoteApp remote;
    CRoomReportCommands commands;
    TitledWnd generator{"Tonvale"};
    CSndView* view = nullptr;
    std::mutex boxMutex;
    std::vector<std::string> boxes, captions, opened;
    std::vector<int> answers;
    std::vector<double> levels; // the trigger levels armed, in order
    std::atomic<bool> holdQuestion{false}, viewClosed{false};
    std::atomic<bool> impulse{true};
    std::atomic<CTerzanalyzer*> roomNoise{nullptr};
    std::atomic<double> noiseLevel{0.0}; // the mean square of channel 0's blocks, when set
    std::atomic<bool> deviceOn{true};
    std::atomic<int> armedOffset{-1}, armedBelow{-1};
    std::atomic<double> armedLevel{0.0};
    std::thread device;
    void (*savedSleep)(DWORD) = nullptr;
    void (*savedRCSleep)(DWORD) = nullptr;
};

} // namespace

TEST_F(RoomReports, AutomaticImpulseRunWritesTheEvaluatedRoomIntoTheAutoReportFolder) {
    ASSERT_TRUE(Run(32990));
    EXPECT_EQ(BoxCount(), 0u) << (boxes.empty()
                                      ? ""
                                      : boxes[0]); // automatic: no hint, no dialog, no operator text
    EXPECT_EQ(armedOffset.load(), 1920);
    EXPECT_EQ(armedBelow.load(), 0);
    EXPECT_NEAR(armedLevel.load(), 0.1, 1e-12);
    for (const char* file : {"Room_Report.log", "Room_Reportdetails.htm", "Room_Report.htm", "settings.cal",
                             "Impulse.png", "impulse.wav", "Schroeder.png", "FreqResponse.png", "reverb.png",
                             "reverb_CH1.rt60", "STI.data", "report.data", "report.zip"})
        EXPECT_TRUE(Exists(file)) << file;
    for (const char* file : {"noise.wav", "silence.png"})
        EXPECT_FALSE(Exists(file)) << file;

    CReverb_results r;
    r.Load((Folder() + "/reverb_CH1.rt60").c_str(), "");
    EXPECT_NEAR(r.T20, 0.5, 0.5 * 0.03);
    EXPECT_NEAR(r.T30, 0.5, 0.5 * 0.03);
    CSTIResult sti;
    sti.Load((Folder() + "/STI.data").c_str(), "");
    EXPECT_NEAR(sti.STI, 0.74, 0.02);

    const std::string summary = Report("Room_Report.htm");
    const std::string key = "Room low-cut frequency (V=1000.0m³)=";
    ASSERT_TRUE(Has(summary, key)) << summary;
    EXPECT_NEAR(NumberAfter(summary, key), 2000.0 * std::sqrt(r.EDT / 1000.0), 0.1);
    EXPECT_NEAR(NumberAfter(summary, key), 44.7, 44.7 * 0.02);
    EXPECT_NEAR(NumberAfter(summary, "C80="), 9.1, 0.5);
    EXPECT_NEAR(NumberAfter(summary, "D50="), 74.9, 1.0);
    EXPECT_TRUE(Has(summary, "Room_Reportdetails.htm"));
    EXPECT_TRUE(Has(summary, "STI"));

    const std::string log = Report("Room_Report.log");
    // The title without a line end, the settings lines after it.
    EXPECT_TRUE(Has(log, GetLangString(1000047).GetString() + std::string("Sample Rate 48000.00Hz\n")))
        << log;
    EXPECT_TRUE(Has(log, "duration: 1.4s (65536 points)\n")) << log;
    EXPECT_TRUE(Has(Report("Room_Reportdetails.htm"), "impulse.wav"));

    // The archive holds every other file of the folder, not itself (the PDF program is not waited for:
    // its PDF may come after the archive).
    const std::string list = root.path() + "/zip.txt";
    ASSERT_EQ(std::system(("unzip -Z1 '" + Folder() + "/report.zip' > '" + list + "'").c_str()), 0);
    const std::string zipped = ReadAll(list);
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".pdf") {
            EXPECT_EQ(Has(zipped, name), name != "report.zip") << name;
        }
    }
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], Folder() + "/Room_Report.htm");

    // Run again into the same folder: every file is written anew.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        files.push_back(entry.path().filename().string());
        std::ofstream(entry.path()) << "stale";
    }
    ASSERT_TRUE(Run(32990));
    for (const std::string& file : files)
        if (file.size() < 4 || file.substr(file.size() - 4) != ".pdf") {
            EXPECT_NE(Report(file), "stale") << file;
        }
    ASSERT_EQ(std::system(("unzip -tq '" + Folder() + "/report.zip' > /dev/null").c_str()), 0);
}

TEST_F(RoomReports, WithoutARoomVolumeTheSummaryHasNoLowCutBlock) {
    GetRoomReverbSettings().m_dRoomVolume = 0.0;
    ASSERT_TRUE(Run(32990));
    const std::string summary = Report("Room_Report.htm");
    EXPECT_TRUE(Has(summary, "RT60(EDT)="));
    EXPECT_FALSE(Has(summary, "V="));
}

TEST_F(RoomReports, ASilentRoomAsksAgainWithTenDecibelsLessUntilNoAndLeavesTheFailureNote) {
    impulse = false;
    answers = {IDYES, IDYES, IDNO};
    ASSERT_TRUE(Run(32990));
    EXPECT_EQ(BoxesWith("Es konnte kein Signal erkannt werden."), 3); // the one box of the automatic mode
    EXPECT_EQ(BoxCount(), 3u);
    // Armed at 0.1, then 10 dB lower after each answer.
    {
        std::lock_guard<std::mutex> lock(boxMutex);
        ASSERT_GE(levels.size(), 3u);
        for (size_t i = 0; i < 3; i++)
            EXPECT_NEAR(levels[i], 0.1 * std::pow(10.0, -0.5 * static_cast<double>(i)), 1e-9) << i;
    }
    const std::string summary = Report("Room_Report.htm");
    EXPECT_TRUE(Has(summary, GetLangString(1000076).GetString()));
    EXPECT_TRUE(Has(summary, "Room_Reportdetails.htm"));
    EXPECT_FALSE(Exists("reverb_CH1.rt60"));
    EXPECT_FALSE(Exists("report.data"));
    EXPECT_TRUE(Exists("report.zip"));
    EXPECT_EQ(plugIn.takes.load(), 0);
}

TEST_F(RoomReports, ASecondAutomaticCommandDuringARunIsIgnoredSilently) {
    impulse = false;
    answers = {IDNO};
    view->SendMessage(WM_COMMAND, 32990);
    HANDLE running = view->m_hAssistantThread.load();
    ASSERT_NE(running, nullptr);
    view->SendMessage(WM_COMMAND, 32990);
    EXPECT_EQ(view->m_hAssistantThread.load(), running);
    EXPECT_EQ(BoxesWith("Assistant"), 0);
    ASSERT_TRUE(WaitForEnd());
}

TEST_F(RoomReports, AutomaticStartWritesTheFlagsAndTheWholeSectionBeforeTheRun) {
    GetRoomReverbSettings().m_dRoomVolume = 321.0;
    ASSERT_TRUE(Run(32990));
    CIniReader folderIni((Folder() + "/settings.cal").c_str());
    EXPECT_EQ(folderIni.ReadDouble("Wizard Reverb", "Room volume m3", 0.0), 321.0);
    EXPECT_EQ(folderIni.ReadInt("Wizard Reverb", "Block size", 0), 65536);
    EXPECT_EQ(folderIni.ReadString("Wizard Reverb", "Measurement name", ""), "autoreport_Test");
    CIniReader defaults(GetAppFolderTree().GetPath(FILE_DEFAULT_CAL));
    EXPECT_EQ(defaults.ReadString("Wizard Reverb", "Measurement name", ""), "autoreport_Test");
    EXPECT_EQ(defaults.ReadInt("Wizard Reverb", "Skip validation", -1), 1);
    EXPECT_EQ(defaults.ReadDouble("Wizard Reverb", "Room volume m3", -5.0), -5.0); // the flags only
}

TEST_F(RoomReports, WithTheMenuNeighbourAbsentBothItemsAreDisabledAndDoNothing) {
    SetViewRoomReportNeighbour(nullptr);
    struct Probe : CCmdUI {
        void Enable(BOOL on) override { enabled = on ? 1 : 0; }
        int enabled = -1;
    };
    for (UINT id : {32990u, 32991u}) {
        Probe probe;
        probe.m_nID = id;
        view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        EXPECT_EQ(probe.enabled, 0) << id;
        view->SendMessage(WM_COMMAND, id);
        EXPECT_FALSE(view->IsAssistantRunning()) << id;
    }
    EXPECT_FALSE(Exists("settings.cal"));
    SetViewRoomReportNeighbour(&commands);
    Probe probe;
    probe.m_nID = 32990;
    view->OnCmdMsg(32990, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    EXPECT_EQ(probe.enabled, 1);
}

TEST_F(RoomReports, TheNoiseCommandWithoutAGeneratorSaysSoAndStartsNothing) {
    generator.DestroyWindow();
    engine.m_strProgramFolder = (root.path() + "/no-programs").c_str();
    view->SendMessage(WM_COMMAND, 32991);
    EXPECT_FALSE(view->IsAssistantRunning());
    std::lock_guard<std::mutex> lock(boxMutex);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Failed Finding Signal Generator Application");
    EXPECT_EQ(captions.back(), "Error");
    EXPECT_FALSE(std::filesystem::exists(Folder()));
}

TEST_F(RoomReports, ClosingTheViewAtTheTriggerWaitLeavesNoZipAndNoOpenedPage) {
    impulse = false;
    CAssistantRun::s_pfnSleep = [](DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    std::shared_ptr<std::atomic<int>> state = view->m_pAssistantState;
    view->SendMessage(WM_COMMAND, 32990);
    ASSERT_TRUE(view->IsAssistantRunning());
    for (int i = 0; i < 20000 && armedOffset.load() < 0; ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(armedOffset.load(), 1920);
    view->GetParentFrame()->DestroyWindow();
    for (int i = 0; i < 5000 && state->load() != 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Pump();
    EXPECT_EQ(state->load(), 2);
    EXPECT_FALSE(Exists("report.zip"));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(Exists("Room_Report.log"));
}

// Interactive starts: the measurement folder by name (no room manager), then the room size and the
// reverberation properties dialogs.
class RoomReportStart : public RoomReports {
protected:
    void SetUp() override {
        RoomReports::SetUp();
        remote.automatic = 0;
        CWizardReverb_settings& s = GetRoomReverbSettings();
        s.m_bUseManager = 0;
        s.m_strMeasurementName = "Saal";
        PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); }); // the measurement's name
    }
    std::string Measurement() const {
        return std::string(GetAppFolderTree().GetPath(FOLDER_REVERBERATION).GetString()) + "/Saal";
    }
};

TEST_F(RoomReportStart, ALargeRoomSwitchesTheValidationOffOnceAndTheRunTellsTheOperatorItWaits) {
    GetRoomReverbSettings().m_bSkipLevelling = 0;
    GetRoomReverbSettings().m_bMeasureBackgroundNoise = FALSE;
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_RVE_SIZE_FIRST + 3);
        ClickDlgButton(d, IDOK);
    });
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); }); // reverberation properties
    ASSERT_TRUE(Run(32990));
    const CWizardReverb_settings& s = GetRoomReverbSettings();
    EXPECT_EQ(BoxesWith("Bei langen Mess-Sequenzen wird die automatische Signal-Überprüfung abgeschaltet."),
              1);
    EXPECT_EQ(s.m_bSkipLevelling, 1);
    EXPECT_EQ(s.m_nRoomSizeId, 3);
    EXPECT_EQ(s.m_nMeasurementMethod, 0);
    EXPECT_EQ(std::string(view->m_strReportFolder.GetString()), Measurement());
    CWizardReverb_settings stored;
    stored.Load((Measurement() + "/settings.cal").c_str(), "");
    EXPECT_EQ(stored.m_nBlockSize, 262144);
    EXPECT_EQ(BoxesWith(GetLangString(1000802).GetString()), 1); // no background step
    EXPECT_EQ(BoxesWith("Welcome to the easy measurement wizard."), 1);
    EXPECT_TRUE(std::filesystem::exists(Measurement() + "/reverb_CH1.rt60"));
}

TEST_F(RoomReportStart, CancelledPropertiesStartNothingAndKeepTheRoomSize) {
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_RVE_SIZE_FIRST + 2);
        ClickDlgButton(d, IDOK);
    });
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    view->SendMessage(WM_COMMAND, 32990);
    EXPECT_FALSE(view->IsAssistantRunning());
    EXPECT_EQ(GetRoomReverbSettings().m_nRoomSizeId, 2);
    EXPECT_EQ(GetRoomReverbSettings().m_nBlockSize, 131072);
    EXPECT_FALSE(std::filesystem::exists(Measurement() + "/settings.cal"));
}

TEST_F(RoomReportStart, YesToTheRunningQuestionEndsTheRunWithItsFullEnd) {
    impulse = false;
    GetRoomReverbSettings().m_bSkipParameters = 1;
    CAssistantRun::s_pfnSleep = [](DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    view->SendMessage(WM_COMMAND, 32990);
    ASSERT_TRUE(view->IsAssistantRunning());
    for (int i = 0; i < 20000 && armedOffset.load() < 0; ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    answers = {IDYES};
    view->SendMessage(WM_COMMAND, 32990);
    EXPECT_EQ(BoxesWith("Assistant is already running. Do you want to abort it?"), 1);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(std::filesystem::exists(Measurement() + "/report.zip"));
    std::lock_guard<std::mutex> lock(boxMutex);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], Measurement() + "/Room_Report.htm");
}

TEST_F(RoomReports, AutomaticNoiseRunWritesTheDecayOfTheRoomWithTheCommonBlocksOnly) {
    noiseLevel = 0.01; // -20 dB, far above a background the run cannot measure (no level analyser)
    ASSERT_TRUE(Run(32991));
    EXPECT_EQ(armedBelow.load(), 1); // the decay: the averaged level falls below the threshold
    EXPECT_EQ(armedOffset.load(), 24000);
    EXPECT_NEAR(armedLevel.load(), std::pow(10.0, (-20.0 - 20.0) / 20.0), 1e-3);
    for (const char* file :
         {"Room_Report.log", "Room_Reportdetails.htm", "Room_Report.htm", "settings.cal", "NoiseDecay.png",
          "NoiseDecay.wav", "Schroeder.png", "reverb.png", "reverb_CH1.rt60", "report.data", "report.zip"})
        EXPECT_TRUE(Exists(file)) << file;
    for (const char* file : {"FreqResponse.png", "STI.data", "Impulse.png"})
        EXPECT_FALSE(Exists(file)) << file;
    CReverb_results r;
    r.Load((Folder() + "/reverb_CH1.rt60").c_str(), "");
    EXPECT_NEAR(r.T20, 0.5, 0.5 * 0.05);
    EXPECT_EQ(plugIn.takes.load(), 1);
    const std::string summary = Report("Room_Report.htm");
    EXPECT_TRUE(Has(summary, "RT60(EDT)="));
    for (const char* block : {"V=", "D50=", "C80=", "STI/RASTI"})
        EXPECT_FALSE(Has(summary, block)) << block;
    const std::string log = Report("Room_Report.log");
    for (const char* line :
         {"Block sequence length 65536 points\n", "dynamic threshold 40.0dB\n", "Signal level -8.0dB\n"})
        EXPECT_TRUE(Has(log, line)) << line << log;
    // The background step always runs: its section on the detailed page.
    EXPECT_TRUE(Has(Report("Room_Reportdetails.htm"), GetLangString(1000126).GetString()));
    EXPECT_TRUE(Exists("silence.png"));
    EXPECT_EQ(BoxesWith("Es konnte"), 0);
}

TEST_F(RoomReports, WithTheValidationOnTheImpulseRunMeasuresTheBackgroundFirst) {
    GetRoomReverbSettings().m_bSkipLevelling = 0;
    CTerzanalyzer level;
    level.sampleRate = kFs;
    level.notifyStop = 0;
    level.init(0);
    engine.m_pAnalyser[0] = &level;
    roomNoise = &level;
    const bool ended = Run(32990);
    roomNoise = nullptr;
    engine.m_pAnalyser[0] = nullptr;
    ASSERT_TRUE(ended);
    const std::string details = Report("Room_Reportdetails.htm");
    const size_t section = details.find(GetLangString(1000126).GetString());
    ASSERT_NE(section, std::string::npos);
    EXPECT_LT(section, details.find("Impulse.png"));
    // The logger's sections follow the level line.
    EXPECT_GT(details.find("RTA_LEQtime_Z.png"), details.find("dB LAEQ ("));
    EXPECT_NE(details.find("RTA_LEQtime_Z.png"), std::string::npos);
    EXPECT_TRUE(Has(Report("Room_Report.log"), "dB LAEQ (8.2s)\n"));
    EXPECT_TRUE(Exists("silence.png"));
    Cwavread noise;
    noise.open((Folder() + "/noise.wav").c_str());
    ASSERT_TRUE(noise.isOpen());
    EXPECT_EQ(noise.m_info.m_frames, 65536);
    std::vector<float> x(65536);
    ASSERT_EQ(noise.readFirstChannel(x.data(), 65536), 65536);
    float peak = 0.0f;
    for (float v : x)
        peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.9999, 1e-3);
}

TEST_F(RoomReports, TheRemoteImpulseCommandSwitchesToAutomaticModeForGoodAndStartsTheRun) {
    remote.automatic = 0;
    impulse = false;
    answers = {IDNO};
    CRemoteCommand c;
    c.m_nCommand = 100007;
    view->RC_sendCMD(&c);
    EXPECT_EQ(remote.automatic, 1);
    ASSERT_TRUE(view->IsAssistantRunning());
    ASSERT_TRUE(WaitForEnd());
    // Only the retry question: no hint, no folder choice, no operator text.
    EXPECT_EQ(BoxCount(), 1u);
    EXPECT_EQ(BoxesWith("Es konnte kein Signal erkannt werden."), 1);
    EXPECT_TRUE(Exists("report.zip"));
    EXPECT_EQ(remote.automatic, 1);
}

TEST_F(RoomReports, ClosingTheViewWhileTheRetryQuestionIsOpenEndsTheRunWithoutTouchingTheView) {
    impulse = false;
    holdQuestion = true;
    std::shared_ptr<std::atomic<int>> state = view->m_pAssistantState;
    view->SendMessage(WM_COMMAND, 32990);
    ASSERT_TRUE(view->IsAssistantRunning());
    for (int i = 0; i < 60000 && BoxesWith("Es konnte kein Signal") == 0; ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(BoxesWith("Es konnte kein Signal"), 1);
    view->GetParentFrame()->DestroyWindow(); // the view's wait for the run ends before the box does
    viewClosed = true;
    for (int i = 0; i < 5000 && state->load() != 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Pump();
    EXPECT_EQ(state->load(), 2);
    EXPECT_FALSE(Exists("report.zip"));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(BoxesWith("Es konnte kein Signal"), 1); // the Yes tried nothing more
}
