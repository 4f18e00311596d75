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
#include <functional>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/device_asio_input.h"
#include "audio/wavread.h"
#include "audio/wavwrite.h"
#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "common/shell_functions.h"
#include "engine/engine_generator_matrix_link.h"
#include "generator/generator_matrix.h"
#include "generator/synth.h"
#include "logging/spl_longterm_commands.h"
#include "logging/spl_meter.h"
#include "logging/terzanalyzer.h"
#include "platform/framework/headless_ui.h"
#include "remote/remote_command.h"
#include "room/reverb_evaluation_dialog_templates.h"
#include "room/reverb_results.h"
#include "room/room_size_report_dlg.h"
#include "room/sti_result.h"
#include "room/windows/assistant_run.h"
#include "room/windows/chirp_measurement.h"
#include "room/windows/impulse_response_plugin.h"
#include "room/windows/reverb_report.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_reverb_settings.h"
#include "room_projects/din18041_reverb_chart.h"
#include "room_projects/din3382_report.h"
#include "room_projects/runs/room_report_commands.h"
#include "tests/room/room_signals.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_room_device.h"
#include "tests/view/live_view_fixture.h"
#include "texts/lang_string.h"
#include "view/assistant_progress.h"
#include "view/measured_param_view.h"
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

// The run's pauses in real time only while the engine captures what its trigger was armed for, and for
// half a second after (the work thread takes the block); short otherwise.
std::atomic<CSoundIn*> g_capturing{nullptr};
std::atomic<int> g_afterCaptureMs{0};
void SleepWhileCapturing(DWORD ms) {
    CSoundIn* e = g_capturing.load();
    const bool armed = e && e->m_nTriggerMode == 3 && e->m_bTriggerScopeOnly == 0;
    if (armed && e->m_nTriggerState.load() != 4) {
        g_afterCaptureMs = 0;
    } else if (g_afterCaptureMs.load() < 500) {
        g_afterCaptureMs += static_cast<int>(ms);
    } else {
        ShortSleep(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The plug-in with the captured measurement replaced by a room response of known decay (a float wave
// of it loaded as the view's take-over would); the evaluation is the plug-in's own.
class RoomPlugIn : public CImpulseResponsePlugIn {
public:
    using CImpulseResponsePlugIn::CImpulseResponsePlugIn;
    void TakeCurrentImpulseResponse(CSndView& view, int decayMethod) override {
        ++takes;
        if (onTake)
            onTake();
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
    std::function<void()> onTake; // on the run's thread, as the run takes the measurement
};

// What the progress window shows of a run at one moment.
struct ProgressSeen {
    std::string title;
    int lower, upper, step;
    bool operator==(const ProgressSeen& o) const {
        return title == o.title && lower == o.lower && upper == o.upper && step == o.step;
    }
};

std::ostream& operator<<(std::ostream& out, const ProgressSeen& p) {
    return out << p.title << " " << p.lower << ".." << p.upper << " step " << p.step;
}

ProgressSeen SeenOf(const CAssistantProgress& p) {
    ProgressSeen seen{p.getCaption().GetString(), 0, 0, p.GetStep()};
    p.GetRange(seen.lower, seen.upper);
    return seen;
}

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
        SetLeafrendFolder(std::filesystem::path(kLeafrendProgram).parent_path().c_str());
        SetViewImpulseNeighbour(&plugIn);
        SetViewAppNeighbour(&remote);
        SetViewRoomReportNeighbour(&commands);
        plugIn.file = root.path() + "/room.wav";
        plugIn.response = ExponentialDecay(kFs, 1.5, 0.5, true, 3);
        savedSleep = CAssistantRun::s_pfnSleep;
        savedReportWait = CAssistantRun::s_nProgramWaitMs;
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
            if (CAssistantProgress* p = watched.load())
                questionSeen.push_back(SeenOf(*p));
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
        watched = nullptr;
        SetShellOpenHook(nullptr);
        SetViewRoomReportNeighbour(nullptr);
        SetViewImpulseNeighbour(nullptr);
        SetLeafrendFolder("");
        CAssistantRun::s_nProgramWaitMs = savedReportWait;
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
                engine.m_dBlockMeanSquare[0] = noiseLevel.load();
            // The room's quiet noise in the engine's current block, while the background is logged (the
            // run only waits then, so the engine keeps its buffers).
            // The room's background at an RMS of its own, heard by the A-weighted meter while the
            // background is logged.
            if (backgroundRms > 0.0 && roomNoise && roomNoise.load()->logger.isRunning()) {
                CSPL_Meter* a = roomNoise.load()->meterSlots[CTerzanalyzer::MeterSlotOfKind(1)].get();
                std::vector<float> block(480);
                for (size_t i = 0; i < block.size(); i++)
                    block[i] =
                        static_cast<float>(backgroundRms * std::sqrt(2.0) *
                                           std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / kFs));
                if (a)
                    a->process(block.data(), static_cast<int>(block.size()));
            }
            if (roomNoise && roomNoise.load()->logger.isRunning()) {
                if (CAssistantProgress* p = watched.load()) {
                    std::lock_guard<std::mutex> lock(boxMutex);
                    loggingSeen.push_back(SeenOf(*p));
                }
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
                // The engine's generator sounds while its mute flag is 1.
                armedSounding = engine.m_pSynth[0] ? engine.m_pSynth[0]->m_settings.m_mute : -1;
                if (stalls) // triggered, and the capture never completes
                    engine.m_nTriggerState = 1;
                else if (impulse)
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
    // The test's level analyser out of the engine, whose capture the end of a run started again: the
    // capture thread ends first.
    void DetachAnalyser() {
        engine.Close();
        roomNoise = nullptr;
        engine.m_pAnalyser[0] = nullptr;
    }
    std::string Folder() const { return root.path() + "/autoreport_Test"; }
    // The names in the folder's archive, one a line.
    std::string Zipped() const {
        const std::string list = root.path() + "/zip.txt";
        if (std::system(("unzip -Z1 '" + Folder() + "/report.zip' > '" + list + "'").c_str()) != 0)
            return "";
        return ReadAll(list);
    }
    // A PDF program of the test's own in place of Leafrend: the shell script's body, run with the report
    // data file as its argument in the measurement folder.
    void FakePdfProgram(const std::string& body) {
        const std::string bin = root.path() + "/bin";
        std::filesystem::create_directories(bin);
        std::ofstream(bin + "/leafrend") << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(bin + "/leafrend", std::filesystem::perms::owner_all);
        SetLeafrendFolder(bin.c_str());
    }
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
    // The view's progress of the runs, made before the first run so the test can watch it.
    CAssistantProgress* WatchProgress() {
        if (!view->m_pAssistantProgress)
            view->m_pAssistantProgress = std::make_shared<CAssistantProgress>();
        watched = view->m_pAssistantProgress.get();
        return watched;
    }
    CSndView* view = nullptr;
    std::mutex boxMutex;
    std::vector<std::string> boxes, captions, opened;
    std::vector<int> answers;
    std::vector<double> levels; // the trigger levels armed, in order
    // The run's progress, once the test watches it: while the background is logged, at each question.
    std::atomic<CAssistantProgress*> watched{nullptr};
    std::vector<ProgressSeen> loggingSeen, questionSeen;
    std::atomic<bool> holdQuestion{false}, viewClosed{false};
    std::atomic<bool> impulse{true};
    std::atomic<bool> stalls{false};
    std::atomic<CTerzanalyzer*> roomNoise{nullptr};
    std::atomic<double> noiseLevel{0.0}; // the mean square of channel 0's blocks, when set
    std::atomic<double> backgroundRms{0.0};
    std::atomic<bool> deviceOn{true};
    std::atomic<int> armedOffset{-1}, armedBelow{-1}, armedSounding{-1};
    std::atomic<double> armedLevel{0.0};
    std::thread device;
    void (*savedSleep)(DWORD) = nullptr;
    int savedReportWait = 0;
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

    // The archive holds every other file of the folder, the PDF too (the run waits for its program),
    // not itself.
    EXPECT_TRUE(Exists("Report_DIN3382.pdf"));
    const std::string zipped = Zipped();
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(Has(zipped, name), name != "report.zip") << name;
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

TEST_F(RoomReports, TheArchiveWaitsForASlowPdfProgram) {
    FakePdfProgram("sleep 1; echo pdf > Report_DIN3382.pdf");
    ASSERT_TRUE(Run(32990));
    EXPECT_TRUE(Has(Zipped(), "Report_DIN3382.pdf"));
}

TEST_F(RoomReports, APdfProgramThatHangsHoldsTheRunOnlyForItsLimit) {
    CAssistantRun::s_nProgramWaitMs = 300;
    FakePdfProgram("exec sleep 4");
    ASSERT_TRUE(Run(32990));
    const std::string zipped = Zipped();
    EXPECT_TRUE(Has(zipped, "report.data")) << zipped;
    EXPECT_FALSE(Has(zipped, ".pdf"));
    EXPECT_EQ(opened.size(), 1u);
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
    WatchProgress();
    ASSERT_TRUE(Run(32990));
    // The run moves the bar itself over 0 .. 100 while it waits for the trigger.
    {
        std::lock_guard<std::mutex> lock(boxMutex);
        ASSERT_EQ(questionSeen.size(), 3u);
        for (const ProgressSeen& p : questionSeen)
            EXPECT_EQ((ProgressSeen{"", p.lower, p.upper, p.step}), (ProgressSeen{"", 0, 100, 0})) << p;
    }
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

TEST_F(RoomReports, ACaptureThatTriggersAndNeverCompletesAsksAndEndsInTheFailureNote) {
    stalls = true;
    answers = {IDYES, IDNO};
    ASSERT_TRUE(Run(32990));
    EXPECT_EQ(BoxesWith("Es konnte kein Signal erkannt werden."), 2);
    const std::string summary = Report("Room_Report.htm");
    EXPECT_TRUE(Has(summary, GetLangString(1000076).GetString()));
    EXPECT_FALSE(Exists("report.data"));
    EXPECT_EQ(plugIn.takes.load(), 0);
}

TEST_F(RoomReports, TheScopeOfTheTriggerWaitShowsOneAndAHalfSecondsWhateverUnitTheViewHadChosen) {
    // A block whose half lasts less than 0.5 s: the view's scope counts its x axis in milliseconds.
    GetRoomReverbSettings().m_nBlockSize = 32768;
    impulse = false;
    answers = {IDNO};
    double xMin = -1.0, xMax = -1.0, scale = -1.0, plotFactor = -1.0;
    SetMessageBoxResponder([&](const MessageBoxRequest&) {
        xMin = view->CurrentAxis().xMin;
        xMax = view->CurrentAxis().xMax;
        scale = view->CurrentAxis().scale;
        plotFactor = view->m_pPlot->m_view.m_xFactor;
        return IDNO;
    });
    ASSERT_TRUE(Run(32990));
    EXPECT_EQ(xMin, 0.0);
    EXPECT_EQ(xMax, 1.5) << scale << " " << plotFactor;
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

// The band chart's wait of up to 5 s for new data, after "reverb.png": the view closes while the run
// waits there. The wait ends at its next poll, and nothing more of the run waits on the view.
std::atomic<std::atomic<int>*> g_closingState{nullptr};
std::atomic<int> g_chartPolls{0}, g_pollsAfterClose{0};
std::string g_chartPicture;
void ChartWaitSleep(DWORD ms) {
    std::atomic<int>* state = g_closingState.load();
    if (state && state->load() == -1)
        ++g_pollsAfterClose;
    if (!std::filesystem::exists(g_chartPicture)) {
        ShortSleep(ms);
        return;
    }
    ++g_chartPolls;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class RoomReportsClosing : public RoomReports {
protected:
    // Starts the run, waits until it polls in the chart's wait and closes the view.
    void CloseDuringTheWaitForNewData(UINT command) {
        static const CReverbReportBlocks chart = {nullptr, nullptr, &DrawRT60PlotDIN18041Paused, nullptr,
                                                  nullptr};
        struct Installed {
            Installed() { SetReverbReportBlocks(&chart); }
            ~Installed() { SetReverbReportBlocks(nullptr); }
        } installed;
        std::shared_ptr<std::atomic<int>> state = view->m_pAssistantState;
        g_closingState = state.get();
        g_chartPolls = g_pollsAfterClose = 0;
        g_chartPicture = Folder() + "/reverb.png";
        CSndView::s_pfnRCSleep = &ChartWaitSleep;
        view->SendMessage(WM_COMMAND, command);
        ASSERT_TRUE(view->IsAssistantRunning());
        for (int i = 0; i < 60000 && g_chartPolls.load() == 0; ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GT(g_chartPolls.load(), 0);
        view->GetParentFrame()->DestroyWindow();
        for (int i = 0; i < 5000 && state->load() != 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Pump();
        CSndView::s_pfnRCSleep = &ShortSleep;
        g_closingState = nullptr;
        EXPECT_EQ(state->load(), 2);
        EXPECT_LE(g_pollsAfterClose.load(), 1); // the poll under way, if any; the 5 s are not waited out
        EXPECT_FALSE(Exists("report.zip"));
        EXPECT_TRUE(opened.empty());
        EXPECT_FALSE(Exists("Room_Report.htm")); // the summary after the chart was not reached
    }
};

TEST_F(RoomReportsClosing, ClosingTheViewDuringTheImpulseRunsWaitForNewDataEndsTheWaitAndTheRun) {
    CloseDuringTheWaitForNewData(32990);
}

TEST_F(RoomReportsClosing, ClosingTheViewDuringTheNoiseRunsWaitForNewDataEndsTheWaitAndTheRun) {
    noiseLevel = 0.01; // -20 dB: the level wait ends at once
    CloseDuringTheWaitForNewData(32991);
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

TEST_F(RoomReportStart, TheNoiseRunAsksForANewFolderAndWaitsForTheLevelBeforeItTellsTheOperatorToSwitchOff) {
    CTerzanalyzer level;
    level.sampleRate = kFs;
    level.notifyStop = 0;
    level.init(0);
    engine.m_pAnalyser[0] = &level;
    roomNoise = &level;
    backgroundRms = 0.001; // -60 dB
    noiseLevel = 0.001;    // the noise first at -30 dB: 30 dB above the background only
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); }); // room size
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); }); // reverberation properties
    struct Zone {
        double from, to;
        COLORREF color;
    };
    std::vector<Zone> zones;
    bool shown = false;
    double levelAsked = 0.0;
    SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        std::lock_guard<std::mutex> lock(boxMutex);
        boxes.push_back(r.text.GetString());
        const std::string text = r.text.GetString();
        if (Has(text, "Background noise level is")) {
            // The level wait begins after this box: the noise reaches -19.9 dB only later.
            std::thread([this] {
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
                noiseLevel = std::pow(10.0, -1.99);
            }).detach();
        }
        if (Has(text, "Das Signal wurde erkannt")) {
            CMeasuredParamView* w = view->m_ParamViews.GetWindow(0);
            if (w) {
                shown = w->IsWindowVisible() != 0;
                levelAsked = w->m_kind;
                for (int k = 0; k < 4; k++)
                    zones.push_back({w->m_barThrMin[k], w->m_barThrMax[k], w->m_color[k]});
            }
        }
        return DefaultMessageBoxAnswer(r.style);
    });
    const bool ended = Run(32991);
    DetachAnalyser();
    ASSERT_TRUE(ended);
    std::this_thread::sleep_for(std::chrono::milliseconds(70)); // the level thread has ended

    // The hint, the ambient-noise instruction (OK only), the background level with the dynamic asked
    // for, then the detected level: the one the wait ended at, not the 30 dB too little before.
    std::vector<std::string> seen;
    {
        std::lock_guard<std::mutex> lock(boxMutex);
        seen = boxes;
    }
    ASSERT_GE(seen.size(), 4u);
    EXPECT_TRUE(Has(seen[0], "Welcome to the easy measurement wizard.")) << seen[0];
    EXPECT_EQ(seen[1], GetLangString(5).GetString());
    const std::string background = "Background noise level is (";
    ASSERT_TRUE(Has(seen[2], background)) << seen[2];
    const double Lb = NumberAfter(seen[2], background);
    EXPECT_NEAR(Lb, -60.0, 0.2);
    EXPECT_TRUE(Has(seen[2], "at least 40.0dB above")) << seen[2];
    EXPECT_TRUE(Has(seen[3], "Das Signal wurde erkannt (-19.9dB).")) << seen[3];
    EXPECT_EQ(seen.size(), 4u) << seen.back();

    // The level display: level parameter 8, red up to Lb + 40 dB, green to 2.9 dB below full scale,
    // red above.
    EXPECT_TRUE(shown);
    EXPECT_EQ(levelAsked, 8);
    ASSERT_EQ(zones.size(), 4u);
    EXPECT_EQ(zones[0].from, -200.0);
    EXPECT_NEAR(zones[0].to, -20.0, 0.2);
    EXPECT_EQ(zones[0].color, 0x0000FFu);
    EXPECT_NEAR(zones[1].from, -20.0, 0.2);
    EXPECT_EQ(zones[1].to, -2.9);
    EXPECT_EQ(zones[1].color, 0x00FF00u);
    EXPECT_EQ(zones[2].from, -2.9);
    EXPECT_EQ(zones[2].to, 1000.0);
    EXPECT_EQ(zones[2].color, 0x0000FFu);
    EXPECT_GT(zones[3].from, zones[3].to); // no fourth zone

    const CWizardReverb_settings& s = GetRoomReverbSettings();
    EXPECT_EQ(s.m_nMeasurementMethod, 1);
    EXPECT_EQ(std::string(view->m_strReportFolder.GetString()), Measurement());
    EXPECT_TRUE(std::filesystem::exists(Measurement() + "/reverb_CH1.rt60"));
    EXPECT_TRUE(std::filesystem::exists(Measurement() + "/report.zip"));
    // The level display is hidden at the end.
    CMeasuredParamView* w = view->m_ParamViews.GetWindow(0);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->IsWindowVisible());
}

// An operator's own noise source in a room of T = 0.5 s, the program's generator silent: the operator
// switches the source on when told the background level and off a while after the program has armed
// its trigger. The trigger waits while the source still sounds and fires on the decay.
TEST_F(RoomReportStart, WithAnExternalSourceTheTriggerWaitsUntilTheOperatorSwitchesItOff) {
    impulse = false; // the scripted trigger stays out of it
    std::atomic<bool> sounding{false};
    QvxTestAudioRoom room;
    room.response = UnitEnergy(ExactEnergyDecay(kFs, 0.5));
    room.channelGains = {1.0, 1.0};
    room.noiseFloorDb = -75.0;
    room.sourceDb = -20.0;
    room.sourceOn = [&] { return sounding.load(); };
    TestRoomDevice device("Room with a source", room);
    ASSERT_GE(device.index, 0);
    SetASIOInputTestDevice("Room with a source", 2, 2);
    engine.m_nCaptureMode = CAPTURE_ASIO_DLL;
    ASSERT_EQ(engine.LoadASIOInput(), 1);
    CImpulseResponsePlugIn evaluation(&GetRoomReverbSettings());
    SetViewImpulseNeighbour(&evaluation);
    CTerzanalyzer level;
    level.sampleRate = kFs;
    level.notifyStop = 0;
    level.init(0);
    engine.m_pAnalyser[0] = &level;
    CAssistantRun::s_pfnSleep = [](DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); }); // room size
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); }); // reverberation properties

    // The operator: the source on after the background box; after the detection box, once the decay's
    // trigger is armed, the source keeps sounding for two seconds more (the run mutes its generator
    // half a second after arming), then it is switched off.
    std::atomic<int> stateWhileSounding{-1};
    std::atomic<double> armedWhileSounding{0.0};
    std::thread operatorThread;
    SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        const std::string text = r.text.GetString();
        {
            std::lock_guard<std::mutex> lock(boxMutex);
            boxes.push_back(text);
        }
        if (Has(text, "Background noise level is"))
            sounding = true;
        if (Has(text, "Das Signal wurde erkannt") && !operatorThread.joinable())
            operatorThread = std::thread([&] {
                for (int i = 0; i < 20000; ++i) {
                    if (engine.m_nTriggerMode == 3 && engine.m_nTriggerBelow == 1 &&
                        engine.m_bTriggerScopeOnly == 0)
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2000));
                armedWhileSounding = engine.m_dTriggerLevel;
                stateWhileSounding = engine.m_nTriggerState.load();
                sounding = false;
            });
        return DefaultMessageBoxAnswer(r.style);
    });
    const bool ended = Run(32991);
    if (operatorThread.joinable())
        operatorThread.join();
    DetachAnalyser();
    SetASIOInputTestDevice("");
    ASSERT_TRUE(ended);

    std::vector<std::string> seen;
    {
        std::lock_guard<std::mutex> lock(boxMutex);
        seen = boxes;
    }
    double L = 0.0;
    for (const std::string& b : seen)
        if (Has(b, "Das Signal wurde erkannt ("))
            L = NumberAfter(b, "Das Signal wurde erkannt (");
    EXPECT_NEAR(L, -20.0, 1.5);
    EXPECT_EQ(stateWhileSounding.load(), 0); // armed, and still waiting while the source sounded
    EXPECT_NEAR(armedWhileSounding.load(), std::pow(10.0, (L - 20.0) / 20.0),
                0.01 * armedWhileSounding.load() + 1e-4);
    EXPECT_EQ(BoxesWith("Es konnte"), 0);
    CReverb_results r;
    r.Load((Measurement() + "/reverb_CH1.rt60").c_str(), "");
    EXPECT_NEAR(r.T20, 0.5, 0.5 * 0.05) << ReadAll(Measurement() + "/reverb_CH1.rt60");

    // The decay's wave starts half a second ahead of the trigger point, while the source still sounded,
    // and ends in the room's noise floor.
    Cwavread wave;
    wave.open((Measurement() + "/NoiseDecay.wav").c_str());
    ASSERT_TRUE(wave.isOpen());
    std::vector<float> x(65536);
    ASSERT_EQ(wave.readFirstChannel(x.data(), 65536), 65536);
    auto levelOf = [&](int from, int count) {
        double e = 0.0;
        for (int i = from; i < from + count; ++i)
            e += static_cast<double>(x[static_cast<size_t>(i)]) * x[static_cast<size_t>(i)];
        return 10.0 * std::log10(e / count + 1e-30);
    };
    const int quarter = static_cast<int>(0.25 * kFs);
    EXPECT_GT(levelOf(0, quarter) - levelOf(65536 - quarter, quarter), 40.0);
}

TEST_F(RoomReports, AutomaticNoiseRunWritesTheDecayOfTheRoomWithTheCommonBlocksOnly) {
    noiseLevel = 0.01; // -20 dB, far above a background the run cannot measure (no level analyser)
    ASSERT_TRUE(Run(32991));
    EXPECT_EQ(armedBelow.load(), 1); // the decay: the averaged level falls below the threshold
    EXPECT_EQ(armedOffset.load(), 24000);
    // Armed last as the generator is muted: a capture that completed while the noise still sounded
    // (the restarted input's first blocks fired it) is not the one evaluated.
    EXPECT_EQ(armedSounding.load(), 0);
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

// The whole noise run on a room of T = 0.5 s that the program's own generator sounds: the engine captures
// through the duplex input from a test device standing in the room, its level analyser measures the
// background, and the view's own evaluation takes the captured decay (the block that starts half a
// second before the trigger point, not the room's noise floor that the input wrote on after it).
TEST_F(RoomReports, TheNoiseRunMeasuresARoomSoundedByTheProgramsOwnGenerator) {
    impulse = false; // the scripted trigger stays out of it
    QvxTestAudioRoom room;
    room.response = UnitEnergy(ExactEnergyDecay(kFs, 0.5));
    room.channelGains = {1.0, 1.0};
    room.noiseFloorDb = -75.0;
    TestRoomDevice device("Room of half a second", room);
    ASSERT_GE(device.index, 0);
    SetASIOInputTestDevice("Room of half a second", 2, 2);
    CGeneratorMatrix matrix;
    CEngineGeneratorMatrixLink link(matrix);
    engine.InstallGeneratorMatrix(&link);
    engine.m_nCaptureMode = CAPTURE_ASIO_DLL;
    ASSERT_EQ(engine.LoadASIOInput(), 1);
    CImpulseResponsePlugIn evaluation(&GetRoomReverbSettings());
    SetViewImpulseNeighbour(&evaluation);
    CTerzanalyzer level;
    level.sampleRate = kFs;
    level.notifyStop = 0;
    level.init(0);
    engine.m_pAnalyser[0] = &level;
    CAssistantRun::s_pfnSleep = [](DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    const bool ended = Run(32991);
    DetachAnalyser();
    SetASIOInputTestDevice("");
    engine.InstallGeneratorMatrix(nullptr);
    ASSERT_TRUE(ended);
    EXPECT_EQ(armedBelow.load(), 1);
    const std::string log = Report("Room_Report.log");
    const double Lb = NumberAfter(log, GetLangString(1000065).GetString() + std::string(" ") +
                                           GetLangString(1000026).GetString() + " ");
    EXPECT_NEAR(Lb, -75.0, 3.0) << log;
    for (const char* file :
         {"NoiseDecay.png", "NoiseDecay.wav", "Schroeder.png", "reverb.png", "reverb_CH1.rt60"})
        EXPECT_TRUE(Exists(file)) << file;
    CReverb_results r;
    r.Load((Folder() + "/reverb_CH1.rt60").c_str(), "");
    EXPECT_NEAR(r.T20, 0.5, 0.5 * 0.05) << Report("reverb_CH1.rt60");
    EXPECT_EQ(BoxesWith("Es konnte"), 0);
}

// The whole impulse run on a room of T = 0.5 s that answers the armed trigger with response (A): the
// engine captures the pop through the wave input, the view's own evaluation takes the captured block.
TEST_F(RoomReports, TheImpulseRunMeasuresARoomThatPopsWhenTheTriggerIsArmed) {
    impulse = false; // the scripted trigger stays out of it
    QvxTestAudioRoom room;
    room.response = ExponentialDecay(kFs, 1.5, 0.5, true, 3);
    room.noiseFloorDb = -90.0;
    room.popWhen = [this] {
        return engine.IsRunning() && engine.IsTriggerActive() && engine.m_nTriggerMode == 3 &&
               engine.m_nTriggerState.load() == 0;
    };
    TestRoomDevice device("Room that pops", room);
    ASSERT_GE(device.index, 0);
    engine.m_nCaptureMode = CAPTURE_WAVE_IN;
    engine.m_nCaptureDevice = device.index;
    CImpulseResponsePlugIn evaluation(&GetRoomReverbSettings());
    SetViewImpulseNeighbour(&evaluation);
    g_capturing = &engine;
    g_afterCaptureMs = 1000; // short pauses until the trigger is armed
    CAssistantRun::s_pfnSleep = &SleepWhileCapturing;
    const bool ended = Run(32990);
    g_capturing = nullptr;
    engine.Close();
    ASSERT_TRUE(ended);
    EXPECT_EQ(BoxCount(), 0u) << (boxes.empty() ? "" : boxes[0]); // it fired at the first try
    CReverb_results r;
    r.Load((Folder() + "/reverb_CH1.rt60").c_str(), "");
    EXPECT_NEAR(r.T20, 0.5, 0.5 * 0.03) << Report("reverb_CH1.rt60");
    EXPECT_NEAR(r.T30, 0.5, 0.5 * 0.03);
    CSTIResult sti;
    sti.Load((Folder() + "/STI.data").c_str(), "");
    EXPECT_NEAR(sti.STI, 0.74, 0.02);
    const std::string summary = Report("Room_Report.htm");
    EXPECT_NEAR(NumberAfter(summary, "Room low-cut frequency (V=1000.0m³)="), 44.7, 44.7 * 0.02);
    EXPECT_NEAR(NumberAfter(summary, "C80="), 9.1, 0.5);
    EXPECT_NEAR(NumberAfter(summary, "D50="), 74.9, 1.0);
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
    DetachAnalyser();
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

TEST_F(RoomReports,
       TheBarStepsByItselfThroughTheBackgroundAndTheAnalysisAndThePlotReadoutsStayOutOfThePictures) {
    GetRoomReverbSettings().m_bSkipLevelling = 0;
    GetRoomReverbSettings().m_dTimeWindow = 80.0;
    CTerzanalyzer level;
    level.sampleRate = kFs;
    level.notifyStop = 0;
    level.init(0);
    engine.m_pAnalyser[0] = &level;
    roomNoise = &level;
    CPlotReadoutSettings& readout = view->m_pPlot->m_readout;
    readout.m_logoOn = readout.m_cursorOn = readout.m_noteOn = 1;
    CAssistantProgress* progress = WatchProgress();
    progress->SetRange(0, 7); // an earlier run's bar
    progress->SetStep(3);
    ProgressSeen analysis{};
    int readoutsAtAnalysis[3] = {-1, -1, -1};
    double timeWindowAtAnalysis = -1.0;
    plugIn.onTake = [&] {
        analysis = SeenOf(*progress);
        readoutsAtAnalysis[0] = readout.m_logoOn;
        readoutsAtAnalysis[1] = readout.m_cursorOn;
        readoutsAtAnalysis[2] = readout.m_noteOn;
        timeWindowAtAnalysis = GetRoomReverbSettings().m_dTimeWindow;
    };
    const bool ended = Run(32990);
    DetachAnalyser();
    ASSERT_TRUE(ended);
    {
        // 10 x Tb: Tb = 4 x 1.5 x 65536 / 48000 s = 8.192 s. (The logging starts just before the title
        // is set, so the first look may still see the run's earlier bar; the title holds until the
        // logging stops.)
        std::lock_guard<std::mutex> lock(boxMutex);
        ASSERT_FALSE(loggingSeen.empty());
        EXPECT_EQ(loggingSeen.back(), (ProgressSeen{"Noise measurement", 0, 81, 1}));
    }
    EXPECT_EQ(analysis, (ProgressSeen{"Data Analysis", 0, 1000, 1}));
    // The end: the full bar, no step.
    EXPECT_EQ(SeenOf(*progress), (ProgressSeen{progress->getCaption().GetString(), 0, 100, 0}));
    EXPECT_EQ(progress->GetPosition(), 100);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(readoutsAtAnalysis[i], 0) << i;
    EXPECT_EQ(readout.m_logoOn, 1);
    EXPECT_EQ(readout.m_cursorOn, 1);
    EXPECT_EQ(readout.m_noteOn, 1);
    // The evaluation's time window is automatic for the run and stays so.
    EXPECT_EQ(timeWindowAtAnalysis, 0.0);
    EXPECT_EQ(GetRoomReverbSettings().m_dTimeWindow, 0.0);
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

// The chirp runs' noise and signal levels through the level logging: the LEQ of channel 1's A-weighted
// wideband meter, here of a 1 kHz tone of RMS 0.01 (-40 dB, where the A weighting is 0 dB).
TEST_F(RoomReports, TheChirpRunsLevelIsTheLeqOfTheLoggingsAWeightedMeter) {
    CTerzanalyzer level;
    level.sampleRate = kFs;
    level.notifyStop = 0;
    level.init(0);
    engine.m_pAnalyser[0] = &level;
    CSPL_LongtermCommands logging;
    SetViewLoggerNeighbour(&logging);
    CSPL_Meter* a = level.meterSlots[CTerzanalyzer::MeterSlotOfKind(1)].get();
    ASSERT_NE(a, nullptr);
    std::vector<float> tone(48000);
    for (size_t i = 0; i < tone.size(); i++)
        tone[i] = static_cast<float>(0.01 * std::sqrt(2.0) * std::sin(2.0 * M_PI * 1000.0 * i / kFs));
    a->process(tone.data(), static_cast<int>(tone.size()));
    const double L = CChirpMeasurement().NoiseLevelLAeq(*view);
    SetViewLoggerNeighbour(&logger);
    DetachAnalyser();
    EXPECT_NEAR(L, -40.0, 0.2);
}
