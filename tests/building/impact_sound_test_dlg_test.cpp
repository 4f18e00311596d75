#include "building/impact_sound_test_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "building/material_dlg.h"
#include "building/material_sample_rating.h"
#include "common/folder_tree.h"
#include "engine/engine_channel_analyser.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/main_window.h"
#include "platform/system/messages.h"
#include "tests/building/level_place_fixture.h"
#include "tests/support/file_contents.h"
#include "view/param_view.h"

namespace fs = std::filesystem;

namespace {

const double kThirdOctaves[] = {50,  63,  80,   100,  125,  160,  200,  250,  315,  400, 500,
                                630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000};

// The first channel's analyser: third-octave bands 50 Hz ... 5 kHz with equivalent levels in dB.
class BandAnalyser : public CEngineChannelAnalyser {
public:
    BandAnalyser() {
        for (double f : kThirdOctaves)
            levels[f] = 60.0;
    }
    int getNumberOfBands() override { return static_cast<int>(std::size(kThirdOctaves)); }
    int isLoggerRunning() override { return 0; }
    double getLoggerBandCenter(int band) override { return kThirdOctaves[band]; }
    int hasBandMeter(int band) override { return missing != kThirdOctaves[band]; }
    float getBandMeterValue(int band, int quantity) override {
        return quantity == 5 ? static_cast<float>(std::pow(10.0, levels[kThirdOctaves[band]] / 20)) : 0.0f;
    }
    void init(int) override {}
    void process(float*, int) override {}
    void resetBands() override {}
    void setRecordingFile(const CString& path, double split) override {
        recording = path;
        splitSeconds = split;
    }
    CString getRecordingFile() override { return recording; }
    double getElapsedSeconds() override { return elapsed; }

    std::map<double, double> levels;
    double missing = 0.0;
    CString recording;
    double splitSeconds = 0.0;
    double elapsed = 0.0;
};

// The main window: keeps the commands it is sent.
class RecordingMain : public CWnd {
public:
    std::vector<UINT> commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

class ImpactSoundTest : public LevelPlaceTest {
protected:
    void SetUp() override {
        LevelPlaceTest::SetUp();
        m_oldEngine = GetSoundIn();
        m_engine = std::make_unique<CSoundIn>();
        SetSoundIn(m_engine.get());
        // A level measurement of 160 intervals of 1/8 s: 20 s.
        m_engine->m_LevelMonitor.samples = 160;
        m_engine->m_LevelMonitor.averageTime = 0.125;
        ASSERT_TRUE(m_main.CreateEx(0, nullptr, "main", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
        AfxSetMainWnd(&m_main);
        UseTestMessageClock();
        GetAppFolderTree().CreateFolders(); // as at the program's start
        T = std::string(GetAppFolderTree().GetPath(FOLDER_IMPACT_SOUND));
    }
    void TearDown() override {
        if (m_dlg && m_dlg->GetSafeHwnd())
            m_dlg->DestroyWindow();
        m_dlg.reset();
        UseRealMessageClock();
        AfxSetMainWnd(nullptr);
        m_main.DestroyWindow();
        m_engine->m_pAnalyser[0] = nullptr;
        SetSoundIn(m_oldEngine);
        m_engine.reset();
        LevelPlaceTest::TearDown();
    }
    CImpactSoundTestDlg& Open() {
        m_dlg = std::make_unique<CImpactSoundTestDlg>();
        EXPECT_TRUE(m_dlg->Create(IDD_IMPACT_SOUND_TEST, nullptr));
        return *m_dlg;
    }
    void InstallAnalyser() { m_engine->m_pAnalyser[0] = &m_analyser; }
    void Click(int id) { ClickDlgButton(*m_dlg, id); }
    void Tick() { m_dlg->SendMessage(WM_TIMER, CImpactSoundTestDlg::kTimerLive, 0); }
    std::string Item(int id) const {
        CString s;
        m_dlg->GetDlgItemText(id, s);
        return std::string(s);
    }
    std::string DeltaLwShown() const { return std::string(m_dlg->m_DeltaLwView->m_text); }
    std::string TimeShown() const { return std::string(m_dlg->m_TimeView->m_text); }
    // A sample file with the default record under a name.
    void WriteSample(int n, const char* name) {
        CMaterialSample s;
        s.m_Name = name;
        s.m_Manufacturer = "Bodenwerk";
        s.m_ReferenceDeltaLw = 18;
        s.Save(CImpactSoundTestDlg::GetSampleFilePath(n), "");
    }
    CMaterialSample Stored(int n) const {
        CMaterialSample s;
        s.Load(CImpactSoundTestDlg::GetSampleFilePath(n), "");
        return s;
    }

    CSoundIn* m_oldEngine = nullptr;
    std::unique_ptr<CSoundIn> m_engine;
    BandAnalyser m_analyser;
    RecordingMain m_main;
    std::unique_ptr<CImpactSoundTestDlg> m_dlg;
    std::string T;
};

} // namespace

TEST_F(ImpactSoundTest, OpeningWithoutSamplesShowsEmptyButtonsAndOpensTheMeasurementAfterFiveSeconds) {
    CImpactSoundTestDlg& dlg = Open();
    EXPECT_TRUE(fs::exists(T + "/QVX.cfg"));
    for (int n = 0; n < 6; n++)
        EXPECT_TRUE(fs::is_directory(T + "/" + std::to_string(n))) << n;
    for (int id : {IDC_IST_SAMPLE_A, IDC_IST_SAMPLE_B, IDC_IST_SAMPLE_C, IDC_IST_SAMPLE_D, IDC_IST_SAMPLE_E,
                   IDC_IST_SAMPLE_F})
        EXPECT_EQ(Item(id), "Leer") << id;
    ASSERT_NE(dlg.m_DeltaLwView, nullptr);
    ASSERT_NE(dlg.m_TimeView, nullptr);
    EXPECT_EQ(DeltaLwShown(), "18dB");
    EXPECT_EQ(TimeShown(), "12s");
    EXPECT_EQ(dlg.m_SampleIndex, -1);
    EXPECT_EQ(Item(IDC_IST_TEMPERATURE), "22");

    // The display fills its group box but for 10 pixels on each side.
    CRect group, display;
    dlg.GetDlgItem(IDC_IST_DELTA_LW_GROUP)->GetWindowRect(&group);
    dlg.m_DeltaLwView->GetWindowRect(&display);
    EXPECT_EQ(display.left, group.left + 10);
    EXPECT_EQ(display.bottom, group.bottom - 10);

    // Without an analyser the levels stay and the time is the whole measuring time.
    Tick();
    EXPECT_EQ(Item(IDC_IST_STATUS), "Keine Referenzdatei geladen.");
    EXPECT_EQ(DeltaLwShown(), "--");
    EXPECT_EQ(TimeShown(), "20s");
    EXPECT_TRUE(m_main.commands.empty());

    AdvanceTestMessageClock(4999);
    PumpWaitingMessages();
    EXPECT_TRUE(m_main.commands.empty());
    AdvanceTestMessageClock(1);
    PumpWaitingMessages();
    EXPECT_EQ(m_main.commands, (std::vector<UINT>{33100, 33095}));
    AdvanceTestMessageClock(20000);
    PumpWaitingMessages();
    EXPECT_EQ(m_main.commands.size(), 2u); // once only
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ImpactSoundTest, WithoutTimersTheWindowSaysSo) {
    SetTimersUnavailable(true);
    m_dlg = std::make_unique<CImpactSoundTestDlg>();
    m_dlg->Create(IDD_IMPACT_SOUND_TEST, nullptr);
    SetTimersUnavailable(false);
    EXPECT_EQ(boxes, std::vector<std::string>{"Not enough timers available for this window."});
}

TEST_F(ImpactSoundTest, CommandsThatNeedASampleSayWhatIsMissing) {
    Open();
    Click(IDC_IST_START);
    Click(IDC_IST_LOAD_MEASUREMENTS);
    Click(IDC_IST_SAVE_SAMPLE_AS);
    Click(IDC_IST_SAVE_MEASUREMENT); // nothing without a sample
    Click(IDC_IST_REPORT);
    answers = {IDYES};
    Click(IDC_IST_CALIBRATE);
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "Laden Sie zunächst eine Materialprobe", "Laden Sie zunächst eine Materialprobe",
                         "Es ist keine Probe geladen.",
                         "Sind Sie sicher, dass Sie die Kalibrierung überschreiben wollen?"}));
    EXPECT_TRUE(m_main.commands.empty());
    EXPECT_EQ(Item(IDC_IST_STATUS), "Keine Referenzdatei geladen.");
    EXPECT_TRUE(fs::is_empty(T + "/0"));
}

TEST_F(ImpactSoundTest, AnUnknownSampleIsOfferedAndCreatedButNotLoaded) {
    Open();
    TypeDlgItemText(*m_dlg, IDC_IST_MATERIAL_ID, "3");
    answers = {IDOK, IDYES};
    Click(IDC_IST_LOAD_SAMPLE);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Probennummer 3 kann nicht geladen werden",
                                               "Möchten Sie eine neue Probe erstellen?"}));
    EXPECT_TRUE(fs::exists(T + "/Material_3.cfg"));
    EXPECT_TRUE(fs::is_directory(T + "/3"));
    EXPECT_EQ(m_dlg->m_SampleIndex, -1);

    boxes.clear();
    Click(IDC_IST_LOAD_SAMPLE);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(m_dlg->m_SampleIndex, 3);

    // No to the question creates nothing.
    TypeDlgItemText(*m_dlg, IDC_IST_MATERIAL_ID, "7");
    answers = {IDOK, IDNO};
    Click(IDC_IST_LOAD_SAMPLE);
    EXPECT_FALSE(fs::exists(T + "/Material_7.cfg"));
    EXPECT_EQ(m_dlg->m_SampleIndex, -1);
}

TEST_F(ImpactSoundTest, CalibratingAndMeasuringTheSameSampleGivesItsReferenceImprovement) {
    WriteSample(0, "Kork");
    InstallAnalyser();
    m_analyser.levels[160] = 62.5;
    m_analyser.elapsed = 5.0;
    Open();
    EXPECT_EQ(Item(IDC_IST_SAMPLE_A), "Kork");
    EXPECT_EQ(Item(IDC_IST_SAMPLE_B), "Leer");
    EXPECT_EQ(m_dlg->m_SampleIndex, 0); // the buttons' last reload loads sample 0
    Tick();
    EXPECT_NEAR(m_dlg->m_Sample.m_Bands[2].m_RMS, 62.5, 1e-4);
    EXPECT_NEAR(m_dlg->m_Sample.m_Bands[15].m_RMS, 60.0, 1e-4);
    EXPECT_EQ(TimeShown(), "15s");
    EXPECT_EQ(Item(IDC_IST_STATUS), "Probe:#0 Bodenwerk Kork 18dB");

    answers = {IDNO};
    Click(IDC_IST_CALIBRATE);
    EXPECT_EQ(Stored(0).m_Bands[2].m_RMSRef, 69.2);

    TypeDlgItemText(*m_dlg, IDC_IST_TEMPERATURE, "23.5");
    TypeDlgItemText(*m_dlg, IDC_IST_HUMIDITY, "44");
    answers = {IDYES};
    Click(IDC_IST_CALIBRATE);
    const CMaterialSample stored = Stored(0);
    EXPECT_NEAR(stored.m_Bands[2].m_RMSRef, 62.5, 1e-4);
    EXPECT_EQ(stored.m_TemperatureRef, 23.5);
    EXPECT_EQ(stored.m_Humidity, 44.0);
    EXPECT_EQ(stored.m_Date.GetTime(), stored.m_DateRef.GetTime());

    // A band the analyser has no meter for keeps the level it held.
    m_analyser.missing = 1000;
    m_analyser.levels[1000] = 80;
    Tick();
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(m_dlg->m_Sample.GetDeltaL(i), m_dlg->m_Sample.m_Bands[i].m_DeltaLRef, 1e-4) << i;
    EXPECT_EQ(m_dlg->m_Sample.m_DeltaLw, 18.0);
    EXPECT_EQ(DeltaLwShown(), "18dB");

    // 3 dB louder in every band: 15 dB.
    for (auto& level : m_analyser.levels)
        level.second += 3;
    m_analyser.missing = 0;
    m_analyser.levels[1000] = 63;
    Tick();
    EXPECT_EQ(DeltaLwShown(), "15dB");
}

TEST_F(ImpactSoundTest, StartRecordsIntoTheTemporaryFileAndSavingMovesItBesideTheRecord) {
    WriteSample(0, "Kork");
    InstallAnalyser();
    Open();
    // Saved before any start: the record has no stamp and no recording is moved.
    Click(IDC_IST_SAVE_MEASUREMENT);
    EXPECT_TRUE(fs::exists(T + "/0/.trt"));

    Click(IDC_IST_START);
    EXPECT_EQ(m_main.commands, std::vector<UINT>{33075});
    const std::string stamp = std::string(m_dlg->m_MeasurementName);
    EXPECT_EQ(std::count(stamp.begin(), stamp.end(), '_'), 5) << stamp;
    EXPECT_EQ(std::string(m_dlg->m_WavePath), T + "/0/" + stamp + ".wav");
    const std::string temp = std::string(GetAppFolderTree().GetPath(FOLDER_TEMP)) + "/Trittschall_temp.wav";
    EXPECT_EQ(std::string(m_analyser.recording), temp);
    EXPECT_EQ(m_analyser.splitSeconds, 1800.0);

    fs::create_directories(fs::path(temp).parent_path());
    WriteFile(temp, "first");
    Click(IDC_IST_SAVE_MEASUREMENT);
    EXPECT_TRUE(fs::exists(T + "/0/" + stamp + ".trt"));
    EXPECT_EQ(ReadFile(T + "/0/" + stamp + ".wav"), "first");
    EXPECT_FALSE(fs::exists(temp));

    // The recording is moved once: a later one stays where it is. The page rates the sample measured
    // as it was calibrated.
    const CMaterialSample defaults;
    for (int i = 0; i < 16; i++)
        m_analyser.levels[defaults.m_Bands[i].m_Frequency] = defaults.m_Bands[i].m_RMSRef;
    Tick();
    WriteFile(temp, "second");
    Click(IDC_IST_REPORT);
    EXPECT_EQ(ReadFile(T + "/0/" + stamp + ".wav"), "first");
    EXPECT_TRUE(fs::exists(temp));
    const std::string page = ReadFile(T + "/0/" + stamp + ".htm");
    EXPECT_NE(page.find("<h1>Delta LW: 18dB</h1>"), std::string::npos);
    EXPECT_TRUE(fs::exists(T + "/0/" + stamp + "_NormSchallpegeldiffernz.png"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ImpactSoundTest, EditedBandsAreCheckedAgainstTheEnteredValueWhichIsStored) {
    WriteSample(0, "Kork");
    Open();
    PushDialogScript([](CDialog& d) {
        CMaterialDlg& m = static_cast<CMaterialDlg&>(d);
        EXPECT_EQ(m.m_DeltaLw, 18u);
        EXPECT_EQ(m.m_DeltaL[15], 47.3);
        TypeDlgItemText(d, IDC_MATERIAL_NAME, "Kork fein");
        TypeDlgItemText(d, IDC_MATERIAL_DELTA_LW, "17");
        ClickDlgButton(d, IDOK);
    });
    Click(IDC_IST_EDIT_SAMPLE);
    EXPECT_EQ(boxes,
              std::vector<std::string>{
                  "Der berechnete Wert für Delta Lw beträgt 18dB und weicht von dem manuellen Eintrag ab."});
    EXPECT_EQ(Stored(0).m_ReferenceDeltaLw, 17.0);
    EXPECT_EQ(Stored(0).m_Name, "Kork fein");
    EXPECT_EQ(Item(IDC_IST_SAMPLE_A), "Kork fein");

    // Matching bands give no message; Cancel stores nothing.
    boxes.clear();
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_MATERIAL_DELTA_LW, "18");
        ClickDlgButton(d, IDOK);
    });
    Click(IDC_IST_EDIT_SAMPLE);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Stored(0).m_ReferenceDeltaLw, 18.0);
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_MATERIAL_DELTA_LW, "3");
        ClickDlgButton(d, IDCANCEL);
    });
    Click(IDC_IST_EDIT_SAMPLE);
    EXPECT_EQ(Stored(0).m_ReferenceDeltaLw, 18.0);
}

TEST_F(ImpactSoundTest, SavingAsAnExistingNumberAsksAndNoOverwrites) {
    WriteSample(0, "Kork");
    WriteSample(1, "Filz");
    Open();
    TypeDlgItemText(*m_dlg, IDC_IST_MATERIAL_ID, "1");
    answers = {IDYES};
    Click(IDC_IST_SAVE_SAMPLE_AS);
    EXPECT_EQ(boxes, std::vector<std::string>{"Probe #1 existiert bereits.\nMöchten Sie abbrechen?"});
    EXPECT_EQ(Stored(1).m_Name, "Filz");

    TypeDlgItemText(*m_dlg, IDC_IST_MATERIAL_ID, "1");
    answers = {IDNO};
    Click(IDC_IST_SAVE_SAMPLE_AS);
    EXPECT_EQ(Stored(1).m_Name, "Kork");
    EXPECT_EQ(Item(IDC_IST_SAMPLE_B), "Kork");
    EXPECT_EQ(m_dlg->m_SampleIndex, 0);
    EXPECT_EQ(m_dlg->m_MaterialID, 0u);

    // A new number is written without a question.
    boxes.clear();
    TypeDlgItemText(*m_dlg, IDC_IST_MATERIAL_ID, "12");
    Click(IDC_IST_SAVE_SAMPLE_AS);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Stored(12).m_Name, "Kork");
    EXPECT_TRUE(fs::is_directory(T + "/12"));
}

TEST_F(ImpactSoundTest, LoadedMeasurementsAreAveragedRatedAndReported) {
    WriteSample(0, "Kork");
    m_place.m_nMicrophonePositions = 3;
    m_place.m_nLoudspeakerPositions = 1;
    m_place.SaveSection();
    MarkPosition(0);
    // The default sample's calibration levels, 3 dB louder at the two loaded positions.
    std::vector<double> louder;
    const CMaterialSample defaults;
    for (int i = 0; i < 16; i++)
        louder.push_back(defaults.m_Bands[i].m_RMSRef + 3);
    WriteLevel(1, louder);
    WriteLevel(2, louder);
    Open();
    m_dlg->m_MeasurementSet.m_pLevelWizard = &m_place;
    ConfirmPositions();
    Click(IDC_IST_LOAD_MEASUREMENTS);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(m_dlg->m_ShowLoaded, 1);
    EXPECT_EQ(m_dlg->m_MeasurementSet.m_Records.GetSize(), 2);
    EXPECT_NEAR(m_dlg->m_Sample.m_Bands[0].m_RMS, 66.4, 1e-3);
    EXPECT_EQ(m_dlg->m_Sample.m_DeltaLw, 15.0);
    EXPECT_EQ(DeltaLwShown(), "15dB");
    Tick();
    EXPECT_EQ(TimeShown(), "geladen");
    EXPECT_EQ(DeltaLwShown(), "15dB");
    const std::string page = ReadFile(T + "/0/.htm");
    EXPECT_NE(page.find("gemittelt"), std::string::npos);
    EXPECT_TRUE(fs::exists(T + "/0/_TXlevel.png"));

    // Cancelled: live again.
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    Click(IDC_IST_LOAD_MEASUREMENTS);
    EXPECT_EQ(m_dlg->m_ShowLoaded, 0);
}
