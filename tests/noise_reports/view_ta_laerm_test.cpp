/*
 * Tests the noise level window from the numbers in its meters to the texts, files, mails and web
 * pages made from them. The fixture fills an analyser with constant levels and hooks it to channel
 * 0. Tests then send the timer messages themselves: 1 refreshes the shown values, 2 counts a level
 * into the histogram and 3 writes the log files. Page and log tests need timer 1 first, because
 * the output uses the values of the last refresh. Tests of reload and alert times use a message
 * clock moved by hand, while mailer, thread and script results are awaited in real time.
 */
#include "noise_reports/view_ta_laerm.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <thread>

#include "common/clipboard_text.h"
#include "common/folder_tree.h"
#include "logging/terzanalyzer.h"
#include "noise_reports/station_dialog_templates.h"
#include "platform/framework/client_dc.h"
#include "platform/graphics/image_file.h"
#include "platform/system/messages.h"
#include "tests/noise_reports/page_screenshot.h"
#include "tests/support/build_paths.h"
#include "tests/support/config_home_test.h"
#include "tests/support/ftp_test_server.h"
#include "tests/support/scoped_folder_tree_root.h"

namespace {

// Turns a level into an amplitude, hence 20 and not 10: 94 dB gives about 50119, and 20 log10 of
// that is 94 again.
double Linear(double dB) {
    return std::pow(10.0, dB / 20.0);
}

// Binary, so that uploaded and local files compare byte for byte. A file that cannot be opened
// gives an empty string.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Holds one analyser and the window under test. The analyser is declared first and so outlives the
// window, which keeps a pointer to it.
class ViewTALaerm : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        // The files under test go into these folders, which do not exist yet in the new temporary
        // tree.
        for (int id : {FOLDER_CONFIG, FOLDER_TEMP, FOLDER_WEBSERVER})
            std::filesystem::create_directories(GetAppFolderTree().GetPath(id).GetString());
        // Slots 2 and 3 carry the sound levels set by SetLevels; slot 1 gets its value in the
        // vibration test.
        for (int slot : {1, 2, 3}) {
            m_analyser.meterSlots[slot] = std::make_unique<CSPL_Meter>();
            m_analyser.meterSlots[slot]->sampleRate = 48000.0;
        }
        SetLevels(94.0);
        m_analyser.bandCount = 3;
        const double centres[] = {100.0, 125.0, 160.0};
        for (int i = 0; i < 3; ++i) {
            m_analyser.bandCentre[i] = centres[i];
            // The 125 Hz band keeps a null meter, to show that the window copes with one. It
            // counts as 1e-99, and 20 log10(1e-99) = -1980 dB is what the band file shows.
            if (i == 1)
                continue; // a band without meter
            m_analyser.bandMeters[i] = std::make_unique<CSPL_Meter>();
            // Fast and LEQ differ by 10 dB, so the 60.0 and 62.0 in the band file show that it
            // holds the fast values.
            m_analyser.bandMeters[i]->fast = Linear(60.0 + i);
            m_analyser.bandMeters[i]->rmsTotal = Linear(50.0 + i);
            m_analyser.bandMeters[i]->publish();
        }
        m_analyser.logger.m_data.m_dSampleRate = 48000.0;
        m_analyser.logger.m_data.m_nChannelsTotal = 1;
        // The other channels get no analyser; tests switch to 5 or 7 to reach that case.
        m_window.m_pAnalyser[0] = &m_analyser;
    }
    void TearDown() override {
        // The window goes first, while the analyser still stands. Destroying it also ends the
        // station thread, which could otherwise go on reading the analyser.
        if (m_window.GetSafeHwnd())
            m_window.DestroyWindow();
        // Tests leave the logger running or stopped, so it is set back before the fixture's
        // members are destroyed.
        m_analyser.logger.m_state = CSPL_Statistics::kStateNew;
        UseRealMessageClock();
        ConfigHomeTest::TearDown();
    }
    // A constant level: fast, LEQ, fast maximum and the energy of the running measurement.
    void SetLevels(double dB) {
        // Both slots get the same level, which is why LCeq-LAeq is 0.0 dB in the tests.
        for (int slot : {2, 3}) {
            CSPL_Meter& m = *m_analyser.meterSlots[slot];
            m.fast = m.rmsTotal = m.fastMax = m.maxTotal = Linear(dB);
            // The negative extreme mirrors the positive one, so the signal is symmetric and its
            // peak has the same level on either side.
            m.minTotal = -Linear(dB);
            // One decibel higher than the rest, so LAFteq shows 95.0 and LAFteq-LAeq 1.0 when the
            // level is 94.
            m.taktRms = Linear(dB + 1.0);
            // One second at 48000 samples: the sum divided by the count is Linear(dB) squared, a
            // mean square that gives back the same level.
            m.fileEnergy.sumOfSquares = Linear(dB) * Linear(dB) * 48000.0;
            m.fileEnergy.count = 48000;
            m.publish();
        }
    }
    void Create(const TA_Laerm_Server_settings& s = TA_Laerm_Server_settings()) {
        // The settings have to be in place before the window is created, because creation may
        // already start the station thread from them.
        m_window.SetSettings(s);
        // The band file stands beside the values file: autolog.txt gets autolog.txt_RTA.
        m_window.m_bandFileName = s.m_autologFileName + "_RTA";
        ASSERT_TRUE(m_window.Create(IDD_SIGNAL_STATISTICS_TA, nullptr));
    }
    // SendMessage returns after the handler has run, so its results can be checked on the next
    // line.
    void Timer(UINT id) { m_window.SendMessage(WM_TIMER, id, 0); }
    CString Text(int id) {
        CString s;
        m_window.GetDlgItemText(id, s);
        return s;
    }
    static CString Cfg() { return GetAppFolderTree().GetPath(FILE_TA_LAERM_CFG); }

    TempDir m_root;
    ScopedFolderTreeRoot m_tree{m_root.path()};
    CTerzanalyzer m_analyser;
    CViewTA_Laerm m_window;
};

} // namespace

// The histogram has 2048 bins over -200 to 200 dB, each 400 / 2048 = 0.1953 dB wide.
TEST_F(ViewTALaerm, HistogramCountsTheRangeAndGivesLA95) {
    const struct {
        double level;
        bool counted;
    } table[] = {{94.0, true},   {-200.0, true},    {199.99, true},     {200.0, false},
                 {250.0, false}, {-200.001, false}, {-INFINITY, false}, {NAN, false}};
    // The lower end of the range belongs to it and the upper end does not. NaN and minus infinity
    // must not be turned into a bin index.
    for (const auto& c : table) {
        m_window.resetStatistics();
        m_window.addToHistogram(c.level);
        EXPECT_EQ(m_window.m_histogramTotal, c.counted ? 1 : 0) << c.level;
    }
    m_window.resetStatistics();
    for (int i = 0; i < 100; ++i)
        m_window.addToHistogram(94.0);
    // (94 + 200) * 2048 / 400 = 1505.28, so the level falls into bin 1505. The result is the start
    // of the bin below, 1504, which is -200 + 293.75 = 93.75.
    EXPECT_EQ(m_window.m_histogram[1505], 100);
    EXPECT_DOUBLE_EQ(m_window.histogramLA95(), -200.0 + 1504 * 400.0 / 2048); // 93.75
    // All counts in bin 0: the sum passes 95 % only below bin 0.
    m_window.resetStatistics();
    for (int i = 0; i < 10; ++i)
        m_window.addToHistogram(-199.9);
    // -199.9 lies in bin 0 and there is no bin below it to report, so the result is the fixed
    // value -500.
    EXPECT_DOUBLE_EQ(m_window.histogramLA95(), -500.0);
    // The top bins alone: near the top of the range.
    m_window.resetStatistics();
    for (int i = 0; i < 10; ++i)
        m_window.addToHistogram(199.9);
    // 199.9 falls into bin 2047, the last one. The bin below starts at about 199.61.
    EXPECT_GT(m_window.histogramLA95(), 199.0);
}

TEST_F(ViewTALaerm, RefreshShowsTheLevelsTheChannelAndLA95WhileLogging) {
    Create();
    m_analyser.logger.m_state = CSPL_Statistics::kStateRunning;
    // While the logger runs, LA95 comes from the histogram, so levels have to be counted before
    // the refresh. The resulting 93.75 is shown as 93.8.
    for (int i = 0; i < 40; ++i)
        Timer(2);
    Timer(1);
    EXPECT_EQ(Text(IDC_TA_LAEQ), "94.0dB");
    EXPECT_EQ(Text(IDC_TA_LCEQ), "94.0dB");
    EXPECT_EQ(Text(IDC_TA_LAFTEQ), "95.0dB");
    EXPECT_EQ(Text(IDC_TA_LAFMAX), "94.0dB");
    EXPECT_EQ(Text(IDC_TA_LCPEAK), "94.0dB");
    EXPECT_EQ(Text(IDC_TA_LA95), "93.8dB");
    EXPECT_EQ(Text(IDC_TA_LCEQ_GROUP), "LCeq-LAeq: 0.0dB");
    CString title;
    m_window.GetWindowText(title);
    // Channels are counted from 0 inside and from 1 in the title.
    EXPECT_EQ(title.Right(5), " CH#1");
    EXPECT_EQ(m_window.GetValues().la95, -200.0 + 1504 * 400.0 / 2048);
    // An empty histogram leaves LA95 as it was.
    m_window.resetStatistics();
    Timer(1);
    EXPECT_EQ(Text(IDC_TA_LA95), "93.8dB");
    // Not logging: the meter's percentile, and a reset meter (-1e99) keeps the value.
    m_analyser.logger.m_state = CSPL_Statistics::kStateStopped;
    // This entry supplies LA95 when the logger does not run. The value is an amplitude and not a
    // level, as the 80 dB set through Linear below shows.
    m_analyser.meterSlots[3]->percentiles[6] = -1e99;
    Timer(1);
    EXPECT_EQ(Text(IDC_TA_LA95), "93.8dB");
    m_analyser.meterSlots[3]->percentiles[6] = Linear(80.0);
    Timer(1);
    EXPECT_EQ(Text(IDC_TA_LA95), "80.0dB");
    // A channel without an analyser changes nothing.
    m_window.m_nChannel = 5;
    // The new level of 60 dB would appear if the refresh still read analyser 0; the texts have to
    // stay at 94.
    SetLevels(60.0);
    Timer(1);
    Timer(2);
    EXPECT_EQ(Text(IDC_TA_LAEQ), "94.0dB");
}

TEST_F(ViewTALaerm, AutologWritesTheBandAndValuesFilesWithACountingDataId) {
    TA_Laerm_Server_settings s;
    s.m_autologFileName = (m_root.path() + "/autolog.txt").c_str();
    Create(s);
    // The refresh fills the values that timer 3 writes. The two log ticks that follow get the ids
    // 0 and 1.
    Timer(1);
    Timer(3);
    Timer(3);
    const std::string values = Read(m_root.path() + "/autolog.txt");
    // One block and not two: each tick replaces the file, so what is left is the second block with
    // id 1. LA95 has had no value so far and shows as dashes.
    EXPECT_EQ(values, "LAeq \t94.0dB\nLCeq \t94.0dB\nLCeq-LAeq \t0.0dB\nLAFteq \t95.0dB\nLCpeak \t94.0dB\n"
                      "LAFmax \t94.0dB\nLAFteq-LAeq \t1.0dB\nLA95 \t-- dB\nData ID \t1\n");
    // The id for the next block. It goes up after a successful write, which the failing path below
    // relies on.
    EXPECT_EQ(m_window.m_dataId, 2);
    // A band without meter counts 1e-99.
    EXPECT_EQ(Read(m_root.path() + "/autolog.txt_RTA"),
              "100.0Hz\t60.0dB\n125.0Hz\t-1980.0dB\n160.0Hz\t62.0dB\n");
    // A values file that cannot be opened is skipped and the id stays.
    s.m_autologFileName = (m_root.path() + "/no/such/folder/autolog.txt").c_str();
    m_window.SetSettings(s);
    Timer(3);
    EXPECT_EQ(m_window.m_dataId, 2);
}

TEST_F(ViewTALaerm, TheCopyButtonPutsTheEightLinesOnTheClipboard) {
    Create();
    Timer(1);
    // Sends the command a click would send, and the clipboard is filled when the call returns.
    m_window.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TA_COPY, BN_CLICKED), 0);
    const CString text = GetClipboardText();
    EXPECT_EQ(text.Left(14), "LAeq \t94.0dB\r\n");
    // The last of the eight lines also ends with a line break. The clipboard text uses CR LF, the
    // log file a plain LF.
    EXPECT_EQ(text.Right(13), "LA95 \t-- dB\r\n");
    EXPECT_NE(text.Find("\r\nLAFteq-LAeq \t1.0dB\r\n"), -1);
    // The counting id belongs to the log file and is left out of the copy.
    EXPECT_EQ(text.Find("Data ID"), -1);
}

TEST_F(ViewTALaerm, AWebIntervalInTheSettingsFileStartsTheStationThreadAtTheNextReload) {
    // Has to come before Create, so that the window's timers run on the test clock from the start.
    UseTestMessageClock();
    TA_Laerm_Server_settings off;
    off.m_webserverInterval = 0.0;
    off.save(Cfg(), "");
    Create(off);
    EXPECT_EQ(m_window.m_threadStarted, 0);
    TA_Laerm_Server_settings on = off;
    on.m_webserverInterval = 60.0;
    // Changes the file behind the open window, which still works with the settings it was given.
    on.save(Cfg(), "");
    // The file is read again every 30 s. At 29 s nothing may have happened; one more second brings
    // the reload and with it the thread.
    AdvanceTestMessageClock(29000);
    PumpWaitingMessages();
    EXPECT_EQ(m_window.m_threadStarted, 0);
    AdvanceTestMessageClock(1000);
    PumpWaitingMessages();
    EXPECT_EQ(m_window.m_threadStarted, 1);
    EXPECT_EQ(m_window.m_thread.isRunning(), 1);
    EXPECT_NE(m_window.m_timer4, -1);
    m_window.DestroyWindow();
    // The thread uses the window's members, so it must have left the running state once the window
    // is destroyed.
    EXPECT_NE(m_window.m_thread.m_state.load(), CQVXthread::STATE_RUNNING);
}

// The first row centres a rectangle that fits: (1920 - 300) / 2 = 810 and (1080 - 200) / 2 = 440.
// In the second, 1200 x 800 is cut to the width of 800, which makes the height 533 and leaves 33
// above. In the third, 800 x 1200 is cut to the height of 600, which makes the width 400 and
// leaves 200 at the left.
TEST_F(ViewTALaerm, SizeFactorsKeepTheAspectAndFitTheScreen) {
    const struct {
        CRect initial;
        double factor;
        int sw, sh;
        CRect expected;
    } table[] = {
        {CRect(0, 0, 300, 200), 1.0, 1920, 1080, CRect(810, 440, 1110, 640)},
        {CRect(0, 0, 300, 200), 4.0, 800, 600, CRect(0, 33, 800, 567)},  // wider than the screen
        {CRect(0, 0, 200, 300), 4.0, 800, 600, CRect(200, 0, 600, 600)}, // taller than the screen
    };
    for (const auto& c : table) {
        const CRect r = CViewTA_Laerm::FitDlgRect(c.initial, c.factor, c.sw, c.sh);
        EXPECT_EQ(r, c.expected) << c.factor << " " << c.sw;
        EXPECT_LE(r.Width(), c.sw);
        EXPECT_LE(r.Height(), c.sh);
        // Whole pixels cannot keep the ratio exactly: 800 / 534 is 1.498 instead of 1.5, well
        // within the tolerance.
        EXPECT_NEAR(static_cast<double>(r.Width()) / r.Height(),
                    static_cast<double>(c.initial.Width()) / c.initial.Height(), 0.01);
    }
    Create();
    // The real screen size is not known here, so the test asks only that the enlarged window lies
    // within it.
    m_window.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TA_SIZE4, BN_CLICKED), 0);
    CRect r;
    m_window.GetWindowRect(&r);
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(r.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(m_window.IsWindowVisible());
}

TEST_F(ViewTALaerm, TheAlertMailWaitsForTheFirstReloadAndForARunningLogger) {
    UseTestMessageClock();
    TempDir out;
    const std::string script = out.file("mailer.sh");
    // The mail is collected under another name and renamed at the end, so mail.txt is complete as
    // soon as it exists.
    std::ofstream(script) << "#!/bin/sh\ncat > '" << out.file("mail.part") << "'\nmv '"
                          << out.file("mail.part") << "' '" << out.file("mail.txt") << "'\n";
    chmod(script.c_str(), 0755);
    ScopedEnv mailer("QVX_MAILER", script);
    TA_Laerm_Server_settings s;
    s.m_alertInterval = 1.0;
    s.m_alertEmail = "ops@example.org";
    s.m_stationComment = "Station";
    s.save(Cfg(), "");
    Create(s);
    m_analyser.logger.m_state = CSPL_Statistics::kStateRunning;
    // Moves in steps of one second and pumps after each, so the one-second alert timer gets its
    // turn every time. This ends at 29 s, just before the first reload.
    for (int i = 0; i < 29; ++i) {
        AdvanceTestMessageClock(1000);
        PumpWaitingMessages();
    }
    EXPECT_EQ(m_window.m_alertState, -1);
    // The next three steps pass the reload at 30 s with the logger stopped. From then on the
    // logger's state is what holds the mail back.
    m_analyser.logger.m_state = CSPL_Statistics::kStateStopped; // the logger stands
    for (int i = 0; i < 3; ++i) {
        AdvanceTestMessageClock(1000);
        PumpWaitingMessages();
    }
    // The mailer is a separate process, so a mail sent by mistake needs real time to show up; the
    // test clock does not help here.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(std::filesystem::exists(out.file("mail.txt")));
    m_analyser.logger.m_state = CSPL_Statistics::kStateRunning;
    for (int i = 0; i < 2; ++i) {
        AdvanceTestMessageClock(1000);
        PumpWaitingMessages();
    }
    // Waits up to 250 * 20 ms, about five seconds, for the mailer to finish.
    for (int i = 0; i < 250 && !std::filesystem::exists(out.file("mail.txt")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(Read(out.file("mail.txt")).find("To: ops@example.org"), std::string::npos);
}

namespace {

// The page and the three pictures it shows, which every upload has to bring to the server.
const char* const kPublished[] = {"index.html", "RTA_fast.png", "RTA_LEQ.png", "screenshot.png"};

// Adds finished reports and FTP settings to the base fixture. Each test passes m_settings, changed
// where needed, to Create itself.
class StationPages : public ViewTALaerm {
protected:
    void SetUp() override {
        ViewTALaerm::SetUp();
        m_web = GetAppFolderTree().GetPath(FOLDER_WEBSERVER).GetString();
        CSPL_Statistics_data& d = m_analyser.logger.m_data;
        // Folder names and times belong together by index and are added oldest first, so the page
        // has to turn the order round to list the newest first.
        for (int i = 1; i <= 3; ++i) {
            CString name;
            name.Format("Report_%d", i);
            d.m_period_report_folders.Add(name);
            d.m_period_report_times.push_back(CTime(2026, 12, i, 10, 0, 0));
        }
        d.m_day_report_folders.Add("Report_Day1");
        d.m_day_report_times.push_back(CTime(2026, 12, 1, 0, 0, 0));
        // The logger has no week reports, yet a list from an earlier run is in the folder. It has
        // to be uploaded as it stands.
        std::ofstream(m_web + "/reports_Week.html") << "<HTML>an earlier week list</HTML>";
        m_settings.m_ftpUrl = "127.0.0.1";
        m_settings.m_ftpUser = "station";
        m_settings.m_ftpPassword = "ftp-pw";
        m_settings.m_ftpPath = "web";
        m_settings.m_commentInfo = "Messstation Nord";
    }
    void ExpectUploaded(const std::string& ftpRoot) {
        for (const char* name : kPublished) {
            // The local file has to exist first, since Read would give two empty strings for two
            // missing files and call them equal.
            ASSERT_TRUE(std::filesystem::exists(m_web + "/" + name)) << name;
            EXPECT_EQ(Read(ftpRoot + "/web/" + name), Read(m_web + "/" + name)) << name;
        }
        for (const char* name : {"reports.html", "reports_Day.html", "reports_Week.html"})
            EXPECT_EQ(Read(ftpRoot + "/web/" + name), Read(m_web + "/" + name)) << name;
        // There are neither month reports nor an earlier month list, so nothing of that name may
        // arrive.
        EXPECT_FALSE(std::filesystem::exists(ftpRoot + "/web/reports_Month.html"));
    }
    std::string m_web;
    TA_Laerm_Server_settings m_settings;
};

} // namespace

TEST_F(StationPages, ThePageAndItsPicturesAreUploadedIntoTheFtpFolderAlsoWhenItExists) {
    TempDir ftpRoot, log;
    FtpTestServer server(ftpRoot.path(), "station", "ftp-pw", log.file("events"));
    ASSERT_TRUE(server.running());
    Create(m_settings);
    // The test server picks its own port, so the window's port is changed before the first upload.
    m_window.m_ftpPort = static_cast<unsigned short>(server.port());
    // Fills the level values; the 94.0 looked for in the page comes from this refresh.
    Timer(1);
    m_window.writeStationWebPage();
    ExpectUploaded(ftpRoot.path());
    const std::string index = Read(m_web + "/index.html");
    EXPECT_NE(index.find("<h1>Messstation Nord</h1>"), std::string::npos);
    EXPECT_NE(index.find("<IMG SRC=\"screenshot.png\""), std::string::npos);
    EXPECT_NE(index.find("<IMG SRC=\"RTA_fast.png\""), std::string::npos);
    EXPECT_NE(index.find("<IMG SRC=\"RTA_LEQ.png\""), std::string::npos);
    EXPECT_NE(index.find("LAeq"), std::string::npos);
    EXPECT_NE(index.find("94.0"), std::string::npos);
    EXPECT_NE(index.find("<a href=\"reports.html\">abgeschlossene Bl"), std::string::npos);
    EXPECT_NE(index.find("<a href=\"reports_Day.html\">Tages-Berichte</a>"), std::string::npos);
    EXPECT_EQ(index.find("Monats-Berichte"), std::string::npos);
    // Newest first.
    const std::string list = Read(m_web + "/reports.html");
    // A smaller position means further up in the list. npos is the largest value, so once r1 is
    // known to be found, r3 < r2 < r1 also proves that the other two were found.
    const size_t r3 = list.find("Report_3/index.html"), r2 = list.find("Report_2/index.html"),
                 r1 = list.find("Report_1/index.html");
    ASSERT_NE(r1, std::string::npos);
    EXPECT_LT(r3, r2);
    EXPECT_LT(r2, r1);
    CImageFile chart;
    EXPECT_TRUE(chart.Load((m_web + "/RTA_fast.png").c_str()));

    // Again, into the folder that now exists.
    const int stored = server.count("stor web/index.html");
    m_window.writeStationWebPage();
    // Exactly one more transfer of the page, so the second run neither failed on the existing
    // folder nor sent the page twice.
    EXPECT_EQ(server.count("stor web/index.html"), stored + 1);
    ExpectUploaded(ftpRoot.path());
}

TEST_F(StationPages, AStoppedServerFailsSilentlyAndTheNextRequestSucceeds) {
    Create(m_settings);
    Timer(1);
    // A port that refuses connections makes the upload fail at once, with no wait for a timeout.
    m_window.m_ftpPort = static_cast<unsigned short>(RefusingLoopbackPort());
    m_window.writeStationWebPage(); // nothing to connect to: the page is still written
    EXPECT_TRUE(std::filesystem::exists(m_web + "/index.html"));
    TempDir ftpRoot, log;
    FtpTestServer server(ftpRoot.path(), "station", "ftp-pw", log.file("events"));
    ASSERT_TRUE(server.running());
    // The same window goes on with a working port, so the failed attempt must leave no state
    // behind that blocks the next one.
    m_window.m_ftpPort = static_cast<unsigned short>(server.port());
    m_window.writeStationWebPage();
    ExpectUploaded(ftpRoot.path());
}

TEST_F(StationPages, TheStationThreadServesPageRequests) {
    m_settings.m_ftpUrl.Empty(); // no upload: the pages are still written
    m_settings.m_webserverInterval = 3600.0;
    Create(m_settings);
    // An interval above zero in the settings starts the thread during creation, without waiting
    // for a reload.
    ASSERT_EQ(m_window.m_threadStarted, 1);
    Timer(1);
    // The thread takes the requests and brings the count down to zero. The loop below gives it up
    // to 500 * 20 ms, about ten seconds.
    m_window.m_pageRequests = 3;
    for (int i = 0; i < 500 && m_window.m_pageRequests.load() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(m_window.m_pageRequests.load(), 0);
    EXPECT_TRUE(std::filesystem::exists(m_web + "/index.html"));
    EXPECT_TRUE(std::filesystem::exists(m_web + "/screenshot.png"));
    // A channel without analyser writes no page.
    std::filesystem::remove(m_web + "/index.html");
    // The page was removed just before, so its absence afterwards shows that the call wrote
    // nothing.
    m_window.m_nChannel = 7;
    m_window.writeStationWebPage();
    EXPECT_FALSE(std::filesystem::exists(m_web + "/index.html"));
}

TEST_F(StationPages, TheInformationPageIsMailedWithItsScreenshotEmbedded) {
    TempDir out;
    const std::string script = out.file("mailer.sh");
    std::ofstream(script) << "#!/bin/sh\ncat > '" << out.file("mail.part") << "'\nmv '"
                          << out.file("mail.part") << "' '" << out.file("mail.txt") << "'\n";
    chmod(script.c_str(), 0755);
    ScopedEnv mailer("QVX_MAILER", script);
    m_settings.m_alertEmail = "ops@example.org";
    m_settings.m_stationComment = "Station Nord";
    // Address and station name are put into the file only, and the window is created with default
    // settings. They can reach the mail only if the command reads the file again.
    m_settings.save(Cfg(), "");
    Create(TA_Laerm_Server_settings());
    Timer(1);
    m_window.SendMessage(WM_COMMAND, CViewTA_Laerm::kStationInfoCommand, 0); // reloads TA_Laerm.cfg first
    for (int i = 0; i < 250 && !std::filesystem::exists(out.file("mail.txt")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string cmd = "/usr/bin/python3 " + std::string(kSourceDir) + "/tests/support/mail_parts.py '" +
                            out.file("mail.txt") + "' '" + out.path() + "'";
    std::string parts;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p))
            parts += buf;
        pclose(p);
    }
    // The subject is the station name. The picture's id, screenshot.png, is what the cid:
    // reference in the page refers to.
    EXPECT_EQ(parts, "to\tops@example.org\nsubject\tStation Nord\npart\ttext/html\t\t\n"
                     "part\timage/png\t<screenshot.png>\tscreenshot.png\n");
    const std::string temp = GetAppFolderTree().GetPath(FOLDER_TEMP).GetString();
    const std::string html = Read(out.file("part_0"));
    // The mailed page and picture are the files in the temporary folder, byte for byte; the helper
    // has written the decoded parts to part_0 and part_1.
    EXPECT_EQ(html, Read(temp + "/index.html"));
    EXPECT_NE(html.find("<IMG SRC=\"cid:screenshot.png\" ALT=\"Bildschirmfoto\">"), std::string::npos);
    EXPECT_NE(html.find("IP Addresse (LAN) "), std::string::npos);
    EXPECT_NE(html.find("<a href=\"web\">web</a>"), std::string::npos); // no web address: the FTP path
    EXPECT_EQ(Read(out.file("part_1")), Read(temp + "/screenshot.png"));
}

TEST_F(StationPages, TheUploadedPageShowsTheScreenshotAndBothChartsInABrowser) {
    if (!HeadlessBrowserInstalled())
        GTEST_SKIP() << "no headless browser";
    // Two coloured windows make the screen picture recognisable on its sampled rows (540 and 1000).
    CWnd red, blue;
    // The red window covers rows 500 to 599 and the blue one rows 950 to 1049, so each crosses one
    // of the two sampled rows.
    ASSERT_TRUE(red.CreateEx(0, nullptr, "red", WS_OVERLAPPED, 100, 500, 700, 100, nullptr, nullptr));
    ASSERT_TRUE(blue.CreateEx(0, nullptr, "blue", WS_OVERLAPPED, 300, 950, 900, 100, nullptr, nullptr));
    for (auto [w, colour] : {std::pair<CWnd*, COLORREF>{&red, RGB(220, 30, 30)}, {&blue, RGB(30, 30, 220)}}) {
        // Shown first and then filled: the colour goes straight to the client area and there is no
        // paint handler that would bring it back.
        w->ShowWindow(SW_SHOW);
        CClientDC dc(w);
        CRect r;
        w->GetClientRect(&r);
        dc.FillSolidRect(&r, colour);
    }
    TempDir ftpRoot, log, browser;
    FtpTestServer server(ftpRoot.path(), "station", "ftp-pw", log.file("events"));
    ASSERT_TRUE(server.running());
    Create(m_settings);
    m_window.m_ftpPort = static_cast<unsigned short>(server.port());
    Timer(1);
    m_window.writeStationWebPage();
    // The two windows have to stay up until the page is written, because the screen picture is
    // taken during that call.
    red.DestroyWindow();
    blue.DestroyWindow();
    const std::string html = ftpRoot.path() + "/web/index.html";
    ASSERT_TRUE(std::filesystem::exists(html));
    const std::string shot = browser.file("page.png");
    // The view is 2000 x 3600 so that one shot can take in the screen picture and both charts,
    // which are then looked for in it.
    ASSERT_EQ(ScreenshotPage(html, shot, browser.path(), 2000, 3600), 0u);
    CImageFile page;
    ASSERT_TRUE(page.Load(shot.c_str()));
    for (const char* name : {"screenshot.png", "RTA_fast.png", "RTA_LEQ.png"}) {
        CImageFile picture;
        ASSERT_TRUE(picture.Load((ftpRoot.path() + "/web/" + name).c_str())) << name;
        EXPECT_TRUE(findPicture(page, picture)) << name;
    }
    const std::string index = Read(html);
    // C3 A4 is the letter ä in UTF-8, so this also checks the encoding of the page.
    EXPECT_NE(index.find("<h2>TA L\xC3\xA4rm Parameter</h2>"), std::string::npos);
    EXPECT_NE(index.find("LAFteq-LAeq"), std::string::npos);
}

TEST_F(StationPages, TheUserUploadScriptRunsInTheWebServerFolder) {
    m_settings.m_ftpUrl.Empty();
    Create(m_settings);
    Timer(1);
    m_window.writeStationWebPage(); // no script: skipped
    // The file is run by a shell despite its name. With a relative target, ran.txt lands in the
    // folder the script was started in, which is the point of the test.
    std::ofstream(m_web + "/upload.bat") << "pwd > ran.txt\n";
    m_window.writeStationWebPage();
    for (int i = 0; i < 250 && !std::filesystem::exists(m_web + "/ran.txt"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // canonical resolves symbolic links in the temporary path, so that it can be compared with the
    // folder pwd prints. pwd adds the line break.
    EXPECT_EQ(std::filesystem::canonical(m_web).string() + "\n", Read(m_web + "/ran.txt"));
}

TEST_F(ViewTALaerm, VibrationInputShowsTheRmsInItsUnitAndClearsTheLevels) {
    Create();
    // A refresh with sound input comes first, so the fields hold levels that the switch to
    // vibration has to clear.
    Timer(1);
    m_analyser.logger.m_data.m_nInputMode = 1;
    // The vibration value comes from slot 1 and is shown as it is, with three decimals and a unit
    // instead of a conversion to dB.
    m_analyser.meterSlots[1]->rmsTotal = 0.25;
    m_analyser.meterSlots[1]->publish();
    Timer(1);
    const CVibroSettings& vibro = m_analyser.logger.m_data.m_vibroSettings;
    EXPECT_EQ(Text(IDC_TA_LABEL_LAEQ), "RMS");
    EXPECT_EQ(Text(IDC_TA_LAEQ), "0.250" + vibro.getUnitText(-1, -1));
    EXPECT_EQ(Text(IDC_TA_LCEQ_GROUP), vibro.getModeText(-1));
    for (int id : {IDC_TA_LCEQ, IDC_TA_LA95, IDC_TA_LAFMAX, IDC_TA_LAFTEQ_GROUP})
        EXPECT_EQ(Text(id), "") << id;
    EXPECT_EQ(m_window.GetValues().laeq, 20.0 * std::log10(Linear(94.0))); // the stored dB values stay
}

TEST_F(ViewTALaerm, ResizingLaysTheControlsOutAgainAtTheSmallerOfTheTwoRatios) {
    Create();
    // The layout is computed from this resolution; without a positive value the resize does
    // nothing, as the end of the test shows.
    ASSERT_GT(m_window.m_DPI, 0.0);
    CRect client;
    m_window.GetClientRect(&client);
    // Gives the control's place in client coordinates, so the position of the window on the screen
    // does not matter.
    auto control = [this] {
        CRect r;
        m_window.GetDlgItem(IDC_TA_LA95)->GetWindowRect(&r);
        m_window.ScreenToClient(&r);
        return r;
    };
    // Sends the size message alone and leaves the window as it is. The client size read at the
    // start therefore stays the base of every ratio.
    auto resize = [this](int cx, int cy) {
        m_window.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(cx, cy));
    };
    const CRect initial = control();
    ASSERT_GT(initial.Width(), 0);
    struct Case {
        double rx, ry, scale;
    } table[] = {
        {2.0, 3.0, 2.0}, // the smaller ratio decides
        {3.0, 2.0, 2.0},
        {1.5, 1.5, 1.5},
        {1.0, 1.0, 1.0}, // back to the first layout
    };
    // Each case is measured against the first layout, not the one before it. Scaling that built up
    // from case to case would fail from the second row on.
    for (const Case& c : table) {
        resize(static_cast<int>(client.Width() * c.rx), static_cast<int>(client.Height() * c.ry));
        const CRect r = control();
        // Two pixels of tolerance, as the scaled positions are rounded to whole pixels.
        EXPECT_NEAR(r.left, initial.left * c.scale, 2.0) << c.rx << " " << c.ry;
        EXPECT_NEAR(r.Width(), initial.Width() * c.scale, 2.0) << c.rx << " " << c.ry;
        // Vertical dialog units follow the scaled font's height, which rounds.
        EXPECT_NEAR(r.top, initial.top * c.scale, initial.top * c.scale * 0.08) << c.rx << " " << c.ry;
    }
    // After the ratio 1.0 the control has to be back exactly, with no rounding left over from the
    // larger layouts.
    EXPECT_EQ(control(), initial);
    // Without a resolution the controls stay where they are.
    m_window.m_DPI = -1.0;
    // Twice the size would move the control if the layout ran, so an unchanged place shows that it
    // was skipped.
    resize(client.Width() * 2, client.Height() * 2);
    EXPECT_EQ(control(), initial);
}
