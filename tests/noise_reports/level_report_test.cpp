// The report threads run against a live view and the engine's first channel analyser with a logger
// filled in memory; the view's remote-control waits give up at once (no sleeping), so the screenshots
// stay missing while every written file and page line is there.
#include "noise_reports/level_report.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/decimal_comma.h"
#include "common/folder_tree.h"
#include "common/shell_functions.h"
#include "logging/spl_longterm_commands.h"
#include "logging/terzanalyzer.h"
#include "noise_reports/records/level_result.h"
#include "noise_reports/view_report_link.h"
#include "platform/audio/loopback_bus.h"
#include "platform/framework/win_thread.h"
#include "platform/graphics/image_file.h"
#include "platform/system/sync.h"
#include "tests/logging/logger_fixture.h"
#include "tests/noise_reports/page_screenshot.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_loopback_device.h"
#include "tests/view/live_view_fixture.h"
#include "view/view_report_neighbour.h"

namespace live_view {
IMPLEMENT_DYNCREATE(Frame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CountingView, CSndView)
BEGIN_MESSAGE_MAP(CountingView, CSndView)
ON_MESSAGE(0x408, OnLoadDefaultIni)
END_MESSAGE_MAP()
BEGIN_MESSAGE_MAP(NotingWnd, CWnd)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()
int CountingView::s_loadDefaultIni = 0;
} // namespace live_view

namespace {

namespace fs = std::filesystem;

double Amplitude(double db) {
    return std::pow(10.0, db / 20.0);
}

class ReportThreads : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        m_oldSleep = CSndView::s_pfnRCSleep;
        CSndView::s_pfnRCSleep = [](DWORD) {};
        m_comma = g_bDecimalComma;
        g_bDecimalComma = 0;
        GetLangString(1000120);
        fs::create_directories(dir.file("report"));
        engine.m_pAnalyser[0] = &terz;
    }
    void TearDown() override {
        engine.m_pAnalyser[0] = nullptr;
        g_bDecimalComma = m_comma;
        CSndView::s_pfnRCSleep = m_oldSleep;
        live_view::Fixture::TearDown();
    }
    // blocks of 1 s, three widebands and 31 third-octave bands, all at db.
    void fill(int64_t blocks, double db, int inputMode = 0) {
        terz.sampleRate = 48000.0;
        terz.configureWidebands(0); // Z, A and C meters, which the level record reads
        CSPL_Statistics& s = terz.logger;
        logger_fixture::Build(s, blocks, 3, 31, 3, 1000.0, 1.0, 1000);
        s.m_data.m_nInputMode = inputMode;
        logger_fixture::SetAllBlocks(s, Amplitude(db));
    }
    // Runs the thread as the command does and answers the view's messages until it has cleared the
    // view's thread member.
    void run(CSndView* v, AFX_THREADPROC proc, const char* page) {
        v->m_reportFolder = dir.file("report").c_str();
        v->m_reportFileName = page;
        v->m_reportWizard.m_bUseManager = 0;
        CWinThread* t = AfxBeginThread(proc, v, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        ASSERT_NE(t, nullptr);
        t->m_bAutoDelete = FALSE;
        v->m_reportThread = t;
        t->ResumeThread();
        while (WaitForSingleObject(t->m_hThread, 1) != WAIT_OBJECT_0)
            Pump();
        delete t;
        Pump();
        EXPECT_EQ(v->m_reportThread.load(), nullptr);
    }
    bool exists(const std::string& f) const { return fs::exists(dir.file("report/" + f)); }
    std::string read(const std::string& f) const { return ReadFile(dir.file("report/" + f)); }

    TempDir dir{"level_report"};
    ScopedFolderTreeRoot root{dir.path()};
    CTerzanalyzer terz;
    void (*m_oldSleep)(DWORD) = nullptr;
    int m_comma = 0;
};

TEST_F(ReportThreads, TheLevelReportWritesItsFolder) {
    fill(20, 60.0);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    ASSERT_NE(v, nullptr);
    run(v, &LevelReportThreadProc, "SPLviewer.htm");
    for (const char* f :
         {"SPLviewer.htm", "TableSPLviewer.htm", "SPL_clock_fast_wideband.png", "loudness_vs_time.csv",
          "statistic_LEQ_octave_3.csv", "level_CH1.rta", "measurements.spl"})
        EXPECT_TRUE(exists(f)) << f;
    const std::string page = read("SPLviewer.htm");
    for (const char* part :
         {"<TITLE>SPL DatenLogger</TITLE>", "<IMG SRC=\"SPL_fast_wideband.png\" ALIGN=center>",
          "SPL_Taktmax_wideband.png", "Loudness_sone.png", "SPL_LEQ_wideband.png", "spectrum3_LEQ.png",
          "<a href=\"TableSPLviewer.htm\">", "LAFteq", "Perzentile A F"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
    int lines = 0;
    for (char c : read("loudness_vs_time.csv"))
        lines += c == '\n';
    EXPECT_EQ(lines, 20);
    const std::string table = read("TableSPLviewer.htm");
    EXPECT_NE(table.find("<TITLE>Tabelle</TITLE>"), std::string::npos);
    EXPECT_NE(table.find("LAFT5s[dB]"), std::string::npos);
    CLevelResult saved;
    saved.load(dir.file("report/level_CH1.rta").c_str(), "");
    EXPECT_NEAR(20.0 * std::log10(saved.LAEQ), 60.0, 0.1);
    // The display switches are back.
    EXPECT_EQ(engine.m_nDisplayOption.load(), 0);
    ASSERT_NE(v->m_pPlot, nullptr);
    EXPECT_EQ(v->m_pPlot->m_readout.m_logoOn, 1);
}

TEST_F(ReportThreads, ElevenSecondsDropTheClockMaximum) {
    fill(11, 60.0);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    run(v, &LevelReportThreadProc, "SPLviewer.htm");
    const std::string page = read("SPLviewer.htm");
    EXPECT_EQ(page.find("SPL_Taktmax_wideband.png"), std::string::npos);
    EXPECT_EQ(page.find("LAFteq"), std::string::npos);
    EXPECT_EQ(read("TableSPLviewer.htm").find("LAFT5s[dB]"), std::string::npos);
}

TEST_F(ReportThreads, AVibrometerMeasurementGetsTheVibrometerReport) {
    fill(12, 60.0, 1);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    run(v, &LevelReportThreadProc, "SPLviewer.htm");
    EXPECT_TRUE(exists("SPLviewer.ini"));
    EXPECT_TRUE(exists("statistic_RMS_octave_3.csv"));
    const std::string page = read("SPLviewer.htm");
    EXPECT_NE(page.find("<TITLE>Vibrometer DatenLogger</TITLE>"), std::string::npos);
    EXPECT_NE(page.find("RMS_fast_wideband_lin.png"), std::string::npos);
    EXPECT_NE(read("TableSPLviewer.htm").find("e+"), std::string::npos);
}

TEST_F(ReportThreads, TheSoundPowerPageNamesTheSurface) {
    fill(12, 60.0);
    engine.m_EnvelopingSurface.m_microphones = 6;
    engine.m_EnvelopingSurface.m_surfaceArea = 25.0;
    NewDocument(1);
    CSndView* v = ViewOf(0);
    run(v, &SoundPowerReportThreadProc, "Schallleistung.htm");
    const std::string page = read("Schallleistung.htm");
    EXPECT_NE(page.find("Anzahl der Mikrofone: 6"), std::string::npos);
    EXPECT_NE(page.find("che: 25.0qm"), std::string::npos);
    EXPECT_NE(page.find("LEQ:  60.0dB"), std::string::npos);
}

// A DIN 15905 measurement whose logger has not yet named a folder (no save, no load, no finished
// rating interval) writes its protocol into the block logging's folder, which holds the interval list,
// and the report command opens that page.
TEST_F(ReportThreads, TheDin15905ProtocolGoesToTheBlockFolder) {
    fill(12, 60.0);
    CSPL_Statistics& s = terz.logger;
    s.m_data.m_nDIN15905on = 1;
    s.m_reportFolder.Empty();
    s.m_data.m_DIN15905_block_info.m_folder = dir.file("din").c_str();
    fs::create_directories(dir.file("din"));
    CViewReportLink link;
    SetViewReportNeighbour(&link);
    std::vector<std::string> opened;
    SetShellOpenHook([&opened](const CString& target) { opened.push_back(target.GetString()); });
    NewDocument(1);
    ViewOf(0)->OnLevelReport();
    SetShellOpenHook({});
    SetViewReportNeighbour(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], dir.file("din/DIN15905.htm"));
    EXPECT_NE(ReadFile(dir.file("din/DIN15905.htm")).find("Messergebnisse"), std::string::npos);
    EXPECT_EQ(ViewOf(0)->m_reportThread.load(), nullptr);
}

// Without any folder the protocol is not written into the working folder.
TEST_F(ReportThreads, WithoutAnyFolderNoDin15905ProtocolIsWritten) {
    fill(12, 60.0);
    CSPL_Statistics& s = terz.logger;
    s.m_data.m_nDIN15905on = 1;
    s.m_reportFolder.Empty();
    s.m_data.m_DIN15905_block_info.m_folder.Empty();
    const fs::path here = fs::current_path();
    fs::current_path(dir.path());
    CViewReportLink link;
    const CString page = link.exportDIN15905();
    fs::current_path(here);
    EXPECT_TRUE(page.IsEmpty());
    EXPECT_FALSE(fs::exists(dir.file("DIN15905.htm")));
    EXPECT_FALSE(fs::exists(dir.file("DIN15905.htm.tmp")));
}

// A logger folder named by a save stays the folder of the protocol.
TEST_F(ReportThreads, TheLoggersOwnFolderIsKept) {
    fill(12, 60.0);
    CSPL_Statistics& s = terz.logger;
    s.m_data.m_nDIN15905on = 1;
    s.m_reportFolder = dir.file("report").c_str();
    s.m_data.m_DIN15905_block_info.m_folder = dir.file("din").c_str();
    CViewReportLink link;
    EXPECT_EQ(std::string(link.exportDIN15905().GetString()), dir.file("report/DIN15905.htm"));
    EXPECT_TRUE(exists("DIN15905.htm"));
}

// The report's pictures are the view's own screenshots (and one chart); in a browser the page shows each
// of them, and its table page opens too.
TEST_F(ReportThreads, ThePicturesExistAndThePageShowsThemInABrowser) {
    fs::create_directories(GetAppFolderTree().GetPath(FOLDER_REMOTE_CMD).GetString());
    fill(20, 60.0);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    ASSERT_NE(v, nullptr);
    run(v, &LevelReportThreadProc, "SPLviewer.htm");
    const char* const pictures[] = {"SPL_fast_wideband.png",    "SPL_clock_fast_wideband.png",
                                    "SPL_Taktmax_wideband.png", "Loudness_sone.png",
                                    "SPL_LEQ_wideband.png",     "spectrum3_LEQ.png"};
    int height = 0;
    for (const char* name : pictures) {
        CImageFile picture;
        ASSERT_TRUE(picture.Load(dir.file(std::string("report/") + name).c_str())) << name;
        height += picture.GetHeight();
        // A drawn plot, not an empty picture (which would be found on any blank part of the page).
        int differing = 0;
        const COLORREF corner = picture.GetPixelColor(0, 0);
        for (int y = 0; y < picture.GetHeight(); y += 7)
            for (int x = 0; x < picture.GetWidth(); x += 7)
                differing += picture.GetPixelColor(x, y) != corner;
        EXPECT_GT(differing, 100) << name;
    }
    if (!HeadlessBrowserInstalled())
        GTEST_SKIP() << "no headless browser";
    TempDir browser{"level_report_browser"};
    const std::string shot = browser.file("page.png");
    ASSERT_EQ(ScreenshotPage(dir.file("report/SPLviewer.htm"), shot, browser.path(), 1800, height + 6000),
              0u);
    CImageFile page;
    ASSERT_TRUE(page.Load(shot.c_str()));
    for (const char* name : pictures) {
        CImageFile picture;
        ASSERT_TRUE(picture.Load(dir.file(std::string("report/") + name).c_str()));
        EXPECT_TRUE(findPicture(page, picture)) << name;
    }
    const std::string tableShot = browser.file("table.png");
    ASSERT_EQ(ScreenshotPage(dir.file("report/TableSPLviewer.htm"), tableShot, browser.path(), 1200, 800),
              0u);
    CImageFile table;
    EXPECT_TRUE(table.Load(tableShot.c_str()));
}

// Overloads the view notes through the installed logger commands while the measurement runs reach the
// report's note with their highest level and number.
TEST_F(ReportThreads, OverloadsNotedDuringTheMeasurementAreNamedOnThePage) {
    fill(12, 60.0);
    CSPL_LongtermCommands commands;
    commands.NoteOverload(-0.15f);
    commands.NoteOverload(2.5f);
    commands.NoteOverload(1.0f);
    NewDocument(1);
    run(ViewOf(0), &LevelReportThreadProc, "SPLviewer.htm");
    EXPECT_NE(read("SPLviewer.htm").find("bersteuerungen aufgetreten.(2.500000dB;3)"), std::string::npos);
}

// The value in the row of a two-column page table ("<TD> name </TD>\n<TD> value </TD>").
std::string TableValue(const std::string& page, const std::string& name) {
    const std::string cell = "<TD> " + name + " </TD>\n<TD> ";
    const size_t at = page.find(cell);
    if (at == std::string::npos)
        return "";
    const size_t from = at + cell.size();
    return page.substr(from, page.find(' ', from) - from);
}

// A logger measurement of a 1 kHz sine played through a loopback device and captured by the engine, in
// blocks of 1 s with third-octave bands, and its report.
TEST_F(ReportThreads, ALoopbackMeasurementOfASineGivesItsReport) {
    const char* const name = "Level Report Loop";
    TestLoopbackDevice loop(name);
    ASSERT_GE(loop.index, 0);
    std::shared_ptr<QvxLoopbackBus> bus = QvxLoopbackBus::ForDevice(name);
    engine.m_nCaptureMode = CAPTURE_DIRECTSOUND;
    engine.m_nCaptureDevice = loop.index;
    engine.m_nBitsPerSample = 32;
    engine.m_nChannelMode = CHANNEL_LEFT;
    engine.m_nSampleRate = 48000;
    terz.sampleRate = 48000.0;
    terz.bandsEnabled = 1;
    terz.bandsPerOctave = 3;
    terz.init(0);
    CSPL_LongtermCommands commands;
    commands.PrepareLogger(0, 1.0, 100, 0.0, 48000.0);
    // The tone, played in real time from a thread of its own.
    std::atomic<bool> playing{true};
    std::thread player([&] {
        std::vector<float> chunk(960);
        long frame = 0;
        auto next = std::chrono::steady_clock::now();
        while (playing) {
            for (float& x : chunk)
                x = static_cast<float>(0.1 * std::sqrt(2.0) *
                                       std::sin(2 * M_PI * 1000.0 * frame++ / 48000.0));
            bus->play(chunk.data(), static_cast<long>(chunk.size()), 1);
            next += std::chrono::milliseconds(20);
            std::this_thread::sleep_until(next);
        }
    });
    ASSERT_EQ(engine.Open(), 0);
    engine.Start();
    ASSERT_EQ(terz.open(), 1);
    terz.start();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (terz.logger.m_data.m_nDataBlocksCnt.load() < 20 && std::chrono::steady_clock::now() < limit) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Stopped between two blocks, as the view's long-term stop does: the work thread runs the analyser
    // under the FFT size lock.
    EnterCriticalSection(&engine.m_csFFTSize);
    terz.stop();
    LeaveCriticalSection(&engine.m_csFFTSize);
    // Closed for real: its work thread must not run on into the new document's defaults.
    engine.Close();
    playing = false;
    player.join();
    const int64_t blocks = terz.logger.m_data.m_nDataBlocksCnt.load();
    ASSERT_GE(blocks, 20);

    NewDocument(1);
    fs::create_directories(GetAppFolderTree().GetPath(FOLDER_REMOTE_CMD).GetString());
    run(ViewOf(0), &LevelReportThreadProc, "SPLviewer.htm");
    for (const char* f :
         {"SPLviewer.htm", "TableSPLviewer.htm", "SPL_fast_wideband.png", "SPL_clock_fast_wideband.png",
          "SPL_Taktmax_wideband.png", "Loudness_sone.png", "SPL_LEQ_wideband.png", "spectrum3_LEQ.png",
          "loudness_vs_time.csv", "statistic_LEQ_octave_3.csv", "level_CH1.rta", "measurements.spl"})
        EXPECT_TRUE(exists(f)) << f;
    int lines = 0;
    for (char c : read("loudness_vs_time.csv"))
        lines += c == '\n';
    EXPECT_EQ(lines, blocks);
    // A and C weighting are both 0 dB at 1 kHz.
    const std::string page = read("SPLviewer.htm");
    EXPECT_EQ(TableValue(page, "LCeq-LAeq"), "0.0");
    CLevelResult saved;
    saved.load(dir.file("report/level_CH1.rta").c_str(), "");
    char laeq[32];
    std::snprintf(laeq, sizeof laeq, "%.1f", 20.0 * std::log10(saved.LAEQ));
    EXPECT_EQ(TableValue(page, "LAeq"), laeq);
    // The band file's highest level is the 1000 Hz band.
    std::string loudest;
    double best = -1e300;
    std::istringstream csv(read("statistic_LEQ_octave_3.csv"));
    for (std::string line; std::getline(csv, line);) {
        const size_t comma = line.find("\",\"");
        ASSERT_NE(comma, std::string::npos) << line;
        const double level = std::atof(line.c_str() + comma + 3);
        if (level > best) {
            best = level;
            loudest = line.substr(1, comma - 1);
        }
    }
    EXPECT_EQ(loudest, "1000.0Hz");
    // Both pages in a browser; the main page shows every picture.
    if (!HeadlessBrowserInstalled())
        GTEST_SKIP() << "no headless browser";
    TempDir browser{"level_report_loop_browser"};
    const std::string shot = browser.file("page.png"), tableShot = browser.file("table.png");
    ASSERT_EQ(ScreenshotPage(dir.file("report/SPLviewer.htm"), shot, browser.path(), 1800, 12000), 0u);
    ASSERT_EQ(ScreenshotPage(dir.file("report/TableSPLviewer.htm"), tableShot, browser.path(), 1200, 800),
              0u);
    CImageFile shown, table;
    ASSERT_TRUE(shown.Load(shot.c_str()));
    EXPECT_TRUE(table.Load(tableShot.c_str()));
    for (const char* picture :
         {"SPL_fast_wideband.png", "SPL_clock_fast_wideband.png", "SPL_Taktmax_wideband.png",
          "Loudness_sone.png", "SPL_LEQ_wideband.png", "spectrum3_LEQ.png"}) {
        CImageFile image;
        ASSERT_TRUE(image.Load(dir.file(std::string("report/") + picture).c_str())) << picture;
        EXPECT_TRUE(findPicture(shown, image)) << picture;
    }
}

} // namespace
