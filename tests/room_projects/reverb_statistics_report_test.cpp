// The statistics report of a reverberation series: the folder walk and its counts, the page's lines,
// the CSV tables and the averaged result, the stored results of a series measured without a window,
// a stop request, a link back up the tree, folder names that look like formats, and the charts drawn
// in a live view.
#include "room_projects/reverb_statistics_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <set>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

#include "audio/wavwrite.h"
#include "common/decimal_comma.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/shell_functions.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "plot/plot_engine.h"
#include "room/decay_evaluation.h"
#include "room/reverb_results.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_reverb_settings.h"
#include "room_projects/din3382_report.h"
#include "room_projects/jobs/reverb_statistics_job.h"
#include "room_projects/reverb_band_tables.h"
#include "tests/room/room_signals.h"
#include "tests/support/config_home_test.h"
#include "tests/support/file_contents.h"
#include "tests/view/live_view_fixture.h"
#include "texts/lang_string.h"

namespace fs = std::filesystem;

namespace {

constexpr double kRate = 48000.0;

void WriteWave(const std::string& path, const std::vector<float>& x) {
    Cwavwrite w;
    w.setFormatPCM();
    w.setMono();
    w.m_bits = 32;
    w.setFormatFloat32();
    w.m_inputRate = kRate;
    ASSERT_EQ(w.open(path.c_str()), 1);
    w.write(x.data(), static_cast<int>(x.size()));
    w.close();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

class ReverbStatistics : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetDefaultLanguageCode(LANG_CODE_ENGLISH);
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            return IDOK;
        });
        SetShellOpenHook([this](const CString& target) { opened.push_back(target.GetString()); });
        fs::create_directories(Path("bin"));
        SetLeafrendFolder(Path("bin").c_str());
        job.m_reverbWizard.m_dMinFrequency = 100.0;
        job.m_reverbWizard.m_dMaxFrequency = 5000.0;
        job.m_reverbWizard.m_dTimeWindow = 250.0;
        job.m_reverbWizard.m_din18041.m_show = 0;
        savedComma = g_bDecimalComma;
    }
    void TearDown() override {
        g_bDecimalComma = savedComma;
        SetLeafrendFolder("");
        SetShellOpenHook(nullptr);
        SetMessageBoxResponder(nullptr);
        ConfigHomeTest::TearDown();
    }
    // A position folder with its wave (decay of t60, a click at 0.5 s that a 250 ms window cuts away),
    // its settings (method) and its stored result (T20 stored).
    void Position(const std::string& folder, double t60, unsigned seed, int method = 0, double stored = 0.7,
                  bool click = true) {
        fs::create_directories(folder);
        std::vector<float> x = ExponentialDecay(kRate, 0.8, t60, true, seed);
        if (click)
            x[24000] = 0.9f;
        WriteWave(folder + "/impulse.wav", x);
        CWizardReverb_settings s;
        s.m_nMeasurementMethod = method;
        s.Save((folder + "/settings.cal").c_str(), "");
        CReverb_results r;
        r.T20 = stored;
        r.thirdOctaveBands = 1;
        r.oct3Fcenter[0] = 1000.0f;
        r.oct3T20[0] = static_cast<float>(stored);
        r.Save((folder + "/reverb_CH1.rt60").c_str(), "");
    }
    int Run(const std::string& folder, const std::atomic<int>* stop = nullptr) {
        return CreateReverbStatisticsReport(folder.c_str(), "average", nullptr, &job, stop);
    }

    CReverbStatisticsJob job;
    std::vector<std::string> boxes, opened;
    int savedComma = 0;
};

TEST_F(ReverbStatistics, EvaluatesEveryPositionInsideTheWindowAndWritesTheAveragedReport) {
    const std::string series = Path("series");
    for (int i = 1; i <= 3; ++i)
        Position(series + "/P" + std::to_string(i), 0.5, static_cast<unsigned>(i));
    ASSERT_EQ(Run(series), 3);

    const std::string out = series + "/average/";
    const std::string page = ReadFile(out + "report.htm");
    EXPECT_NE(page.find("time window MAN 0.250s"), std::string::npos);
    EXPECT_NE(page.find("Number of averaged measurement points 3"), std::string::npos);
    CReverb_results average;
    average.Load((out + "reverb_CH1.rt60").c_str(), "");
    // A decay cut at 250 ms (-30 dB) integrates a little steeper than the whole one.
    EXPECT_NEAR(average.T20, 0.48, 0.02);
    // Exactly the first 12000 samples of each wave are evaluated: the average is that of the three
    // positions' own figures over 250 ms. (The backward integral of a decay that ends 5 dB below the
    // T20 range falls faster near its end; for an exact exponential of 0.5 s cut at 250 ms the fit gives
    // 0.477 s, so the shortfall is the window's, not the averaging's.)
    double expected = 0;
    for (int i = 1; i <= 3; ++i) {
        std::vector<float> x = ExponentialDecay(kRate, 0.8, 0.5, true, static_cast<unsigned>(i));
        x.resize(12000);
        BandFilterFloatArray(x.data(), 12000, kRate, 100.0, 5000.0);
        CReverb_results own;
        AnalyzeBandsToRecord(x.data(), 12000, kRate, own, -5.0, -25.0, 40, 0);
        expected += own.T20 / 3.0;
    }
    EXPECT_NEAR(average.T20, expected, 1e-4);
    // The click at 0.5 s lies behind the window: the same waves without it give the same figures.
    const std::string clean = Path("clean");
    for (int i = 1; i <= 3; ++i)
        Position(clean + "/P" + std::to_string(i), 0.5, static_cast<unsigned>(i), 0, 0.7, false);
    ASSERT_EQ(Run(clean), 3);
    CReverb_results cleanAverage;
    cleanAverage.Load((clean + "/average/reverb_CH1.rt60").c_str(), "");
    EXPECT_DOUBLE_EQ(cleanAverage.T20, average.T20);
    EXPECT_DOUBLE_EQ(cleanAverage.oct3T20[5], average.oct3T20[5]);
    char t20[32];
    std::snprintf(t20, sizeof t20, "RT60(T20)=%.2fs", average.T20);
    EXPECT_NE(page.find(t20), std::string::npos);
    // The band tables of the average for both sets, and the link to the PDF report at the end.
    for (int kind : {3, 1}) {
        const std::string table = MakeRT60BandTable(average, kind).GetString();
        ASSERT_FALSE(table.empty());
        EXPECT_NE(page.find(table), std::string::npos) << kind;
    }
    EXPECT_NE(page.find("Report_DIN3382.pdf"), std::string::npos);

    const std::vector<std::string> rows = Lines(ReadFile(out + "statistic.csv"));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].rfind("Messung;RT60 [s];EDT [s];T20 [s];T30 [s];C50 [dB];D80 [%];C80 [dB];D50 [%];Fehler;"
                            "STI;RASTI;",
                            0),
              0u);
    EXPECT_NE(rows[0].find(";1000.0Hz"), std::string::npos);
    EXPECT_EQ(rows[1].rfind("average;", 0), 0u);
    EXPECT_EQ(rows[2].rfind("P", 0), 0u);
    for (const char* file : {"statistic_RT60(T20)_octave_3.csv", "statistic_RT60(EDT)_octave_1.csv",
                             "statistic_RT60(T30)_octave_3.csv", "statistic_C50.csv", "statistic_D80.csv",
                             "report.data"})
        EXPECT_TRUE(fs::exists(out + file)) << file;
    EXPECT_EQ(Lines(ReadFile(out + "statistic_D80.csv"))[0].rfind("Messung D80 [%];", 0), 0u);
    EXPECT_EQ(Lines(ReadFile(out + "statistic_D80.csv")).size(), 4u); // no average row
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], out + "report.htm");
}

TEST_F(ReverbStatistics, WithoutAWindowTheStoredResultsOfMethodZeroAreAveraged) {
    job.m_reverbWizard.m_dTimeWindow = 0.0;
    const std::string series = Path("series");
    Position(series + "/A", 0.5, 1, 0, 0.8);
    Position(series + "/B", 0.5, 2, 0, 1.2);
    ASSERT_EQ(Run(series), 2);
    CReverb_results average;
    average.Load((series + "/average/reverb_CH1.rt60").c_str(), "");
    EXPECT_NEAR(average.T20, 1.0, 1e-6);
    EXPECT_EQ(ReadFile(series + "/average/report.htm").find("time window"), std::string::npos);
}

// 10 ms of silence, then random signs under an envelope whose square falls exactly 60 dB in t60.
std::vector<float> ExactEnergyResponse(double t60, unsigned seed) {
    const int zeros = static_cast<int>(0.01 * kRate), n = static_cast<int>((4.0 * t60 + 0.01) * kRate);
    std::mt19937 gen(seed);
    std::vector<float> h(static_cast<size_t>(n), 0.0f);
    for (int i = zeros; i < n; ++i)
        h[static_cast<size_t>(i)] = static_cast<float>(((gen() & 1u) ? 1.0 : -1.0) *
                                                       std::exp(-6.9078 * (i - zeros) / kRate / t60));
    return h;
}

TEST_F(ReverbStatistics, TheWholeResponseGivesItsDecayTimeAndTheWindowCutsIt) {
    const std::string series = Path("series");
    for (int i = 1; i <= 3; ++i) { // method 1: evaluated from the wave
        const std::string folder = series + "/P" + std::to_string(i);
        fs::create_directories(folder);
        WriteWave(folder + "/impulse.wav", ExactEnergyResponse(0.5, static_cast<unsigned>(i)));
        CWizardReverb_settings s;
        s.m_nMeasurementMethod = 1;
        s.Save((folder + "/settings.cal").c_str(), "");
    }
    job.m_reverbWizard.m_dTimeWindow = 0.0; // the whole response is read
    job.m_reverbWizard.m_dMinFrequency = 0.0; // and not band-limited, which lengthens it a little
    job.m_reverbWizard.m_dMaxFrequency = kRate / 2;
    ASSERT_EQ(Run(series), 3);
    CReverb_results whole;
    whole.Load((series + "/average/reverb_CH1.rt60").c_str(), "");
    EXPECT_NEAR(whole.T20, 0.50, 0.005);
    EXPECT_NEAR(whole.T30, 0.50, 0.005);
    EXPECT_EQ(ReadFile(series + "/average/report.htm").find("time window"), std::string::npos);
    // 250 ms keep 240 ms of the decay, down to -28.8 dB: the backward integral of the cut decay falls
    // faster towards its end, and the T20 fit of an exact exponential cut there gives 0.471 s.
    job.m_reverbWizard.m_dTimeWindow = 250.0;
    ASSERT_EQ(Run(series), 3);
    CReverb_results cut;
    cut.Load((series + "/average/reverb_CH1.rt60").c_str(), "");
    EXPECT_NEAR(cut.T20, 0.471, 0.005);
}

TEST_F(ReverbStatistics, TheJobTellsWhyASeriesGaveNoReport) {
    struct Case {
        const char* tree;
        int result;
        int text; // composed text shown, 0 for none
    } cases[] = {{"none", -1, 20}, {"channels", -2, 21}, {"good", 1, 0}};
    fs::create_directories(Path("none/empty"));
    Position(Path("channels/P1"), 0.5, 1);
    fs::create_directories(Path("channels/P2"));
    std::FILE* f = std::fopen(Path("channels/P2/impulse.wav").c_str(), "w");
    std::fputs("not a wave", f);
    std::fclose(f);
    Position(Path("good/P1"), 0.5, 1);
    for (const Case& c : cases) {
        boxes.clear();
        CReverbStatisticsJob run;
        run.m_reverbWizard = job.m_reverbWizard;
        run.m_folder = Path(c.tree).c_str();
        run.m_reportName = "average";
        run.m_threadProc = &ReverbStatisticsThreadProc;
        run.runAndWait();
        run.waitForWorkerEnd();
        EXPECT_EQ(run.m_result.load(), c.result) << c.tree;
        for (int text : {20, 21, 22}) // (a finished report may also say that the PDF program is missing)
            EXPECT_EQ(std::count(boxes.begin(), boxes.end(), GetLangString(text).GetString()), text == c.text)
                << c.tree << " " << text;
    }
    EXPECT_NE(std::string(GetLangString(20).GetString()).find("no subfolder with saved impulse"),
              std::string::npos);
}

TEST_F(ReverbStatistics, DecimalCommaInNumbersAndSemicolonsBetweenFields) {
    GetLangString(1000664); // the text table sets the option from the locale when it is made
    g_bDecimalComma = 1;
    job.m_reverbWizard.m_dTimeWindow = 0.0;
    const std::string series = Path("series");
    Position(series + "/A", 0.5, 1, 0, 0.8);
    ASSERT_EQ(Run(series), 1);
    const std::vector<std::string> rows = Lines(ReadFile(series + "/average/statistic.csv"));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_NE(rows[1].find(";0,8;"), std::string::npos) << rows[1];
    EXPECT_EQ(rows[1].find('.'), std::string::npos) << rows[1];
}

TEST_F(ReverbStatistics, FolderTreeCounts) {
    const std::string parent = Path("tree");
    Position(parent + "/left/P1", 0.5, 1);
    Position(parent + "/right/P1", 0.5, 2);
    Position(parent + "/right/P2", 0.5, 3);
    fs::create_directories(parent + "/empty");
    EXPECT_EQ(Run(parent), 2);
    EXPECT_TRUE(fs::exists(parent + "/left/average/report.htm"));
    EXPECT_TRUE(fs::exists(parent + "/right/average/report.htm"));
    EXPECT_FALSE(fs::exists(parent + "/average"));

    const std::string old = Path("old");
    Position(old + "/average", 0.5, 1); // an earlier output folder is no measurement
    EXPECT_EQ(Run(old), -1);
}

TEST_F(ReverbStatistics, ALinkBackUpTheTreeEndsTheWalk) {
    const std::string series = Path("loop");
    Position(series + "/P1", 0.5, 1);
    fs::create_directories(series + "/sub");
    fs::create_directory_symlink(series, series + "/sub/up");
    EXPECT_EQ(Run(series), 1);
}

TEST_F(ReverbStatistics, AStopLeavesThePageWithItsSettingsLinesOnly) {
    const std::string series = Path("series");
    for (int i = 1; i <= 3; ++i)
        Position(series + "/P" + std::to_string(i), 0.5, static_cast<unsigned>(i));
    std::atomic<int> stop{1};
    EXPECT_EQ(Run(series, &stop), -100);
    const std::string page = ReadFile(series + "/average/report.htm");
    EXPECT_NE(page.find("time window MAN 0.250s"), std::string::npos);
    EXPECT_NE(page.find("version: "), std::string::npos);
    EXPECT_EQ(page.find("</BODY></HTML>"), std::string::npos);
    EXPECT_EQ(page.find("<HR>"), std::string::npos);
    EXPECT_FALSE(fs::exists(series + "/average/statistic.csv"));
    EXPECT_TRUE(opened.empty());
}

TEST_F(ReverbStatistics, AWaveWithoutChannelsGivesMinusTwo) {
    const std::string series = Path("series");
    Position(series + "/P1", 0.5, 1);
    fs::create_directories(series + "/P2");
    std::FILE* f = std::fopen((series + "/P2/impulse.wav").c_str(), "w");
    std::fputs("not a wave", f);
    std::fclose(f);
    EXPECT_EQ(Run(series), -2);
}

TEST_F(ReverbStatistics, AnOutputFolderThatCannotBeRemovedGivesMinusTenForItsFolderOnly) {
    // Outside the program's own folders nothing may be deleted, so the old output folder stays. The
    // work folder may itself lie below an owned one (a checkout in the temporary folder): the first
    // candidate whose probe survives a deletion is outside them.
    fs::path root;
    for (const fs::path& base : {fs::current_path(), fs::path("/var/tmp"), fs::path("/dev/shm")}) {
        const fs::path probe = base / ("statistics-blocked-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::create_directories(probe, ec);
        if (ec)
            continue;
        if (!ShellDeletePath(probe.string().c_str())) {
            root = probe;
            break;
        }
    }
    if (root.empty())
        GTEST_SKIP() << "no folder outside the program's own folders can be written here";
    Position((root / "A/P1").string(), 0.5, 1);
    fs::create_directories(root / "A/average");
    Position((root / "B/P1").string(), 0.5, 2);
    EXPECT_EQ(Run(root.string()), 1); // B counts, A gave -10
    std::vector<std::string> blocked;
    for (const std::string& box : boxes)
        if (box.find("is blocked by a different program") != std::string::npos)
            blocked.push_back(box);
    ASSERT_EQ(blocked.size(), 1u);
    EXPECT_NE(blocked[0].find((root / "A/average").string()), std::string::npos);
    EXPECT_TRUE(fs::exists(root / "B/average/report.htm"));
    EXPECT_FALSE(fs::exists(root / "A/average/report.htm"));
    boxes.clear();
    EXPECT_EQ(Run((root / "A").string()), -10);
    fs::remove_all(root);
}

TEST_F(ReverbStatistics, FolderNamesAreWrittenAsText) {
    job.m_reverbWizard.m_dTimeWindow = 0.0;
    const std::string series = Path("series");
    Position(series + "/%s%n", 0.5, 1, 0, 0.8);
    ASSERT_EQ(Run(series), 1);
    const std::vector<std::string> rows = Lines(ReadFile(series + "/average/statistic.csv"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].rfind("%s%n;", 0), 0u);
    EXPECT_EQ(Lines(ReadFile(series + "/average/statistic_C50.csv"))[1].rfind("%s%n", 0), 0u);
}

} // namespace

// The charts drawn in a live view: the band values of every chart reach the engine's display buffer
// as one unit, the six pictures and the page's images.
namespace {

void NoSleep(DWORD) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

class ReverbStatisticsView : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        GetAppFolderTree().SetRootPath(dir.path().c_str());
        GetAppFolderTree().CreateFolders();
        savedSleep = g_pfnReverbStatisticsSleep;
        g_pfnReverbStatisticsSleep = &NoSleep;
        savedRCSleep = CSndView::s_pfnRCSleep;
        CSndView::s_pfnRCSleep = &NoSleep;
        SetShellOpenHook([](const CString&) {});
        SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
        fs::create_directories(dir.path() + "/bin");
        SetLeafrendFolder((dir.path() + "/bin").c_str());
        job.m_reverbWizard.m_dMinFrequency = 100.0;
        job.m_reverbWizard.m_dMaxFrequency = 5000.0;
        job.m_reverbWizard.m_dTimeWindow = 250.0;
        job.m_reverbWizard.m_din18041.m_show = 0;
        NewDocument(1);
        view = ViewOf(0);
    }
    void TearDown() override {
        SetLeafrendFolder("");
        SetMessageBoxResponder(nullptr);
        SetShellOpenHook(nullptr);
        g_pfnReverbStatisticsSleep = savedSleep;
        CSndView::s_pfnRCSleep = savedRCSleep;
        live_view::Fixture::TearDown();
    }

    TempDir dir{"statsview-"};
    CReverbStatisticsJob job;
    CSndView* view = nullptr;
    void (*savedSleep)(DWORD) = nullptr;
    void (*savedRCSleep)(DWORD) = nullptr;
};

TEST_F(ReverbStatisticsView, DrawsTheSixChartsFromBandValuesHandedOverAsOneUnit) {
    const std::string series = dir.path() + "/series";
    for (int i = 1; i <= 2; ++i) {
        const std::string folder = series + "/P" + std::to_string(i);
        fs::create_directories(folder);
        WriteWave(folder + "/impulse.wav", ExponentialDecay(kRate, 0.8, 0.5, true, static_cast<unsigned>(i)));
    }
    ASSERT_NE(GetSoundIn(), nullptr);
    GetSoundIn()->m_nReserved91 = 0;
    std::atomic<int> result{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = CreateReverbStatisticsReport(series.c_str(), "average", view, &job, nullptr);
        done = true;
    });
    std::set<std::string> titles; // the plot's y-axis titles, read on the view's thread
    for (int i = 0; i < 200000 && !done; ++i) {
        Advance(10);
        if (view->m_pPlot)
            titles.insert(view->m_pPlot->m_yTitle.GetString());
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    worker.join();
    ASSERT_EQ(result.load(), 2);
    for (const char* title : {"RT60(EDT) [s]", "RT60(T20) [s]", "RT60(T30) [s]"})
        EXPECT_EQ(titles.count(title), 1u) << title;
    const std::string out = series + "/average/";
    const std::string page = ReadFile(out + "report.htm");
    for (const char* name : {"RT60(EDT)", "RT60(T20)", "RT60(T30)"})
        for (int kind : {1, 3}) {
            const std::string picture = std::string(name) + "_octave_" + std::to_string(kind) + ".png";
            EXPECT_TRUE(fs::exists(out + picture)) << picture;
            EXPECT_NE(page.find(picture), std::string::npos) << picture;
        }
    // The last chart was the octave T30: the average's octave centres and values, and no more bands.
    CReverb_results average;
    average.Load((out + "reverb_CH1.rt60").c_str(), "");
    CSoundIn* engine = GetSoundIn();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->m_nReserved91, 1); // the engine's flag of the charts stays set after the run
    ASSERT_EQ(engine->m_nBandCount, average.octaveBands);
    for (int b = 0; b < average.octaveBands; ++b) {
        EXPECT_FLOAT_EQ(static_cast<float>(engine->m_dBandCentre[b]), average.octFcenter[b]);
        EXPECT_NEAR(engine->m_fBandReverbTime[b], average.octT30[b], 0.005);
    }
}

TEST_F(ReverbStatisticsView, TheStatisticsCommandsStartRunsTheJobOnTheChosenSeries) {
    const std::string series = dir.path() + "/chosen";
    fs::create_directories(series + "/P1");
    WriteWave(series + "/P1/impulse.wav", ExponentialDecay(kRate, 0.8, 0.5, true, 3));
    CWizardReverb_settings& wizard = GetRoomReverbSettings();
    CWizardReverb_settings saved; // assigned: a copy made by construction leaves the file names out
    saved = wizard;
    wizard.m_bUseManager = 0;
    wizard.m_dMinFrequency = 100.0;
    wizard.m_dMaxFrequency = 5000.0;
    wizard.m_dTimeWindow = 250.0;
    wizard.m_din18041.m_show = 0;
    SetFolderBrowseResponder([&](const FolderBrowseRequest&) {
        FolderBrowseAnswer a;
        a.ok = true;
        a.path = series.c_str();
        return a;
    });
    std::unique_ptr<CReverbStatisticsJob> slot;
    StartReverbStatistics(view, slot);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->getCaption(), "Erzeugen der Statistik");
    EXPECT_EQ(slot->m_reportName, "average");
    EXPECT_EQ(slot->m_notifyMessage, 0x40Eu);
    for (int i = 0; i < 200000 && slot->isRunning(); ++i) {
        Advance(10);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    SetFolderBrowseResponder(nullptr);
    wizard = saved;
    ASSERT_FALSE(slot->isRunning());
    EXPECT_EQ(slot->m_result.load(), 1);
    EXPECT_NE(ReadFile(series + "/average/report.htm").find("time window MAN 0.250s"), std::string::npos);
}

std::atomic<int> g_chartWaits{0};

void CountingSleep(DWORD) {
    ++g_chartWaits;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(ReverbStatisticsView, ClosingTheViewWhileTheChartsAreDrawnStopsTheJob) {
    const std::string series = dir.path() + "/closing";
    for (int i = 1; i <= 2; ++i) {
        fs::create_directories(series + "/P" + std::to_string(i));
        WriteWave(series + "/P" + std::to_string(i) + "/impulse.wav",
                  ExponentialDecay(kRate, 0.8, 0.5, true, static_cast<unsigned>(i)));
    }
    CWizardReverb_settings& wizard = GetRoomReverbSettings();
    CWizardReverb_settings saved; // assigned: a copy made by construction leaves the file names out
    saved = wizard;
    wizard.m_bUseManager = 0;
    wizard.m_din18041.m_show = 0;
    SetFolderBrowseResponder([&](const FolderBrowseRequest&) {
        FolderBrowseAnswer a;
        a.ok = true;
        a.path = series.c_str();
        return a;
    });
    g_chartWaits = 0;
    g_pfnReverbStatisticsSleep = &CountingSleep;
    StartReverbStatistics(view, view->m_statisticsJobs[0]);
    for (int i = 0; i < 200000 && g_chartWaits.load() == 0; ++i) {
        Advance(10);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ASSERT_GT(g_chartWaits.load(), 0);
    view->GetParentFrame()->DestroyWindow(); // waits for the job, answering what it sends
    Pump();
    SetFolderBrowseResponder(nullptr);
    wizard = saved;
    EXPECT_FALSE(fs::exists(series + "/average/statistic_C50.csv"));
}

} // namespace
