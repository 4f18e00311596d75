/*
 * Runs the report schedule of an auto-saving logger on simulated time and checks which files and
 * folders it leaves. A Station is started with a block interval, a file length and a start time;
 * each nextFile() completes one file and reports it, which may merge finished files into a day,
 * seven days into a week and thirty days into a month. The expected counts, names and times are
 * read from the logger's lists and from the merged files loaded again. The last tests run reports
 * on real threads and check that runs of one logger stay apart, that its destructor waits for
 * them, and that the worker starts the installed entry.
 */
#include "logging/spl_report_thread_param.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/ini_reader.h"
#include "common/path_helpers.h"
#include "logging/logger_report_neighbour.h"
#include "logging/spl_report_entry.h"
#include "logging/spl_statistics.h"
#include "noise_reports/records/level_summary.h"
#include "platform/system/profile.h"
#include "tests/logging/report_station.h"
#include "tests/support/temp_dir.h"

namespace {

using report_station::Station;

double Db(double linear) {
    return 20.0 * std::log10(linear);
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

int CountFiles(const std::string& folder, const std::string& extension) {
    int n = 0;
    // The extension includes its dot. Subfolders are not searched, and a missing folder throws.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        n += e.path().extension() == extension ? 1 : 0;
    return n;
}

// "Data blocks" of a file's header: the blocks wanted when it was made (a loaded logger holds the stored
// ones).
int64_t WantedBlocks(const std::string& path) {
    // The fallback of -1 cannot be mistaken for a stored count.
    return CIniReader(CString(path.c_str())).ReadInt64(" info", "Data blocks", -1);
}

CSPL_Statistics* Load(const std::string& path, CSPL_Statistics& s) {
    // A return of 0 means loaded. Anything else becomes a null pointer, which lets a test stop
    // with ASSERT_NE before it reads an empty logger.
    return s.LoadFromIni_SPL(CString(path.c_str()), "", 0, -1, 1) == 0 ? &s : nullptr;
}

TEST(ReportSchedule, ARunKeepsNoCopyOfTheFileItReported) {
    TempDir dir("qvxrep");
    Station st(dir.path());
    st.start(5.0, 3600.0, CTime(2026, 6, 8, 10, 17, 0));
    const CString name = st.nextFile();
    ASSERT_FALSE(name.IsEmpty());
    // A station reports every file for months: what a run reads must not stay in memory.
    EXPECT_FALSE(IsPrivateProfileHeld(st.autoSave(name).c_str()));
}

TEST(ReportSchedule, TheFirstDayBeginsWithTheFileThatStartsAtMidnight) {
    TempDir dir("qvxrep");
    Station st(dir.path());
    st.start(1.0, 3600.0, CTime(2026, 6, 8, 10, 17, 0));
    std::vector<CString> files;
    // 10:17 .. 00:00 (14 files), then the 24 hours of the first day.
    for (int i = 0; i < 38; ++i) {
        files.push_back(st.nextFile());
        ASSERT_FALSE(files.back().IsEmpty()) << i;
        const CSPL_Statistics_data& d = st.s.m_data;
        EXPECT_EQ(d.m_report_run_count, i + 1);
        EXPECT_EQ(d.m_period_report_folders.GetSize(), i + 1);
        EXPECT_TRUE(Exists(st.webserver(("Report_" + GetFileTitle(files.back())).GetString())));
        if (i < 37) {
            EXPECT_EQ(d.m_day_files.GetSize(), 0) << i;
        }
        // -2 means that no day has begun. File 14 is the first to start at midnight and stays the
        // start index until file 37 completes 24 hours; the next day then begins at 38.
        EXPECT_EQ(d.m_day_start_index, i < 14 ? -2 : (i < 37 ? 14 : 38)) << i;
    }
    const CSPL_Statistics_data& d = st.s.m_data;
    ASSERT_EQ(d.m_day_files.GetSize(), 1);
    // A day's name is built from its first file, not from the start of the measurement, plus its
    // running number.
    EXPECT_STREQ(d.m_day_files[0], GetFileTitle(files[14]) + "_D0.dspl");
    EXPECT_EQ(st.s.m_data.m_day_start_time, CTime(2026, 6, 10, 0, 0, 0));
    ASSERT_EQ(d.m_day_report_folders.GetSize(), 1);
    EXPECT_STREQ(d.m_day_report_folders[0], "Report_" + GetFileTitle(files[14]) + "_D0");
    ASSERT_EQ(d.m_day_report_times.size(), 1u);
    EXPECT_EQ(d.m_day_report_times[0], CTime(2026, 6, 9, 0, 0, 0));
    EXPECT_EQ(CountFiles(GetFolderOfPath(CString(st.autoSave(files[0]).c_str())).GetString(), ".dspl"), 1);

    CSPL_Statistics day;
    ASSERT_NE(Load(st.autoSave(d.m_day_files[0]), day), nullptr);
    // 86400 s in blocks of 5 s are 17280, so five of the 1 s blocks go into one. The header asks
    // for 10 blocks more than are filled.
    EXPECT_EQ(day.m_data.m_nDataBlocksCnt.load(), 17280);
    EXPECT_EQ(WantedBlocks(st.autoSave(d.m_day_files[0])), 17290);
    EXPECT_DOUBLE_EQ(day.m_data.m_dIntervalFast, 5.0);
    EXPECT_EQ(day.m_data.m_startTimeBlock, CTime(2026, 6, 9, 0, 0, 0));
    EXPECT_EQ(day.m_data.m_stopTimeBlock, CTime(2026, 6, 10, 0, 0, 0));
    // The measurement's own start is kept beside the times of the blocks, so the two differ by the
    // 14 files before midnight.
    EXPECT_EQ(day.m_data.m_startTime, CTime(2026, 6, 8, 10, 17, 0));
    CLevelSummary whole;
    day.evaluateRangeToSummary(0, 17279, whole);
    // The energy mean of the 24 hours, each file weighted by its duration.
    double sum = 0.0;
    for (int i = 14; i < 38; ++i) {
        CSPL_Statistics hour;
        ASSERT_NE(Load(st.autoSave(files[static_cast<size_t>(i)]), hour), nullptr);
        EXPECT_EQ(hour.m_data.m_nDataBlocksCnt.load(), 3600);
        CLevelSummary part;
        hour.evaluateRangeToSummary(0, 3599, part);
        // LAEQ is a linear amplitude: it is squared for the energy mean, and the root is taken
        // after dividing by 24. Equal weights are right because each file holds 3600 blocks, as
        // checked above.
        sum += part.LAEQ * part.LAEQ;
    }
    EXPECT_NEAR(Db(whole.LAEQ), Db(std::sqrt(sum / 24.0)), 0.01);
}

TEST(ReportSchedule, ADayOfSevenHourFilesMergesThreeAndTheNextStartsAtTheThirdsStop) {
    TempDir dir("qvxrep");
    Station st(dir.path());
    st.start(5.0, 25200.0, CTime(2026, 6, 8, 0, 0, 0));
    std::vector<CString> files;
    // Three files make 21 h and a fourth would make 28 h, more than a day. The merge therefore
    // comes with the file after the third: file 3 closes files 0 to 2, and file 6 closes files 3
    // to 5 and opens the next day.
    for (int i = 0; i < 7; ++i)
        files.push_back(st.nextFile());
    const CSPL_Statistics_data& d = st.s.m_data;
    ASSERT_EQ(d.m_day_files.GetSize(), 2);
    EXPECT_STREQ(d.m_day_files[0], GetFileTitle(files[0]) + "_D0.dspl");
    EXPECT_STREQ(d.m_day_files[1], GetFileTitle(files[3]) + "_D1.dspl");
    EXPECT_EQ(d.m_day_start_index, 6);
    const struct {
        CTime start, stop;
    } expected[] = {
        {CTime(2026, 6, 8, 0, 0, 0), CTime(2026, 6, 8, 21, 0, 0)},
        {CTime(2026, 6, 8, 21, 0, 0), CTime(2026, 6, 9, 18, 0, 0)},
    };
    for (int i = 0; i < 2; ++i) {
        CSPL_Statistics day;
        ASSERT_NE(Load(st.autoSave(d.m_day_files[i]), day), nullptr);
        EXPECT_EQ(day.m_data.m_startTimeBlock, expected[i].start) << i;
        EXPECT_EQ(day.m_data.m_stopTimeBlock, expected[i].stop) << i;
        // A 7 h file holds 25200 / 5 = 5040 blocks.
        EXPECT_EQ(day.m_data.m_nDataBlocksCnt.load(), 3 * 5040) << i;
        EXPECT_EQ(WantedBlocks(st.autoSave(d.m_day_files[i])), 3 * 5040 + 10) << i;
        // N = S: block by block.
        EXPECT_EQ(day.getBlock(5040)->levels[1].energyBlock,
                  logger_fixture::Steady(report_station::Level(5040 * (3 * i + 1)), 500).energyBlock)
            << i;
    }
    // Both aggregates share the measurement's start time; each keeps its own tables.
    const std::string folder = GetFolderOfPath(CString(st.autoSave(d.m_day_files[0]).c_str())).GetString();
    // With the same start time in their names, the tables of the two days are told apart by the
    // number alone; without it the second day would overwrite the first.
    for (const char* number : {"_D0", "_D1"})
        for (const char* table : {"Spektrum_", "Bericht_", "PegelZeit_"}) {
            const std::string name = std::string(table) + "2026-06-08_00-00-00" + number + ".csv";
            EXPECT_TRUE(std::filesystem::exists(folder + "/" + name)) << name;
            if (table != std::string("Bericht_"))
                continue;
            std::ifstream in(folder + "/" + name);
            std::string first;
            std::getline(in, first);
            EXPECT_EQ(first, "Dateiname;" + name);
        }
}

TEST(ReportSchedule, AStopBeforeTheFirstDayWritesPeriodReportsAndANewStartCountsFromZero) {
    TempDir dir("qvxrep");
    Station st(dir.path());
    st.start(5.0, 25200.0, CTime(2026, 6, 8, 10, 17, 0));
    for (int i = 0; i < 3; ++i)
        st.nextFile();
    EXPECT_EQ(st.s.m_data.m_period_report_folders.GetSize(), 3);
    EXPECT_EQ(st.s.m_data.m_day_files.GetSize(), 0);
    // Stopping with an unfinished day must not leave its state behind: the next start expects the
    // count, the start index and the folder list as new.
    st.s.stop();
    for (int round = 0; round < 2; ++round) {
        st.start(5.0, 25200.0, CTime(2026, 6, 10 + round, 0, 0, 0));
        const CSPL_Statistics_data& d = st.s.m_data;
        EXPECT_EQ(d.m_report_run_count, 0);
        EXPECT_EQ(d.m_day_start_index, -2);
        EXPECT_EQ(d.m_period_report_folders.GetSize(), 0);
        std::vector<CString> files;
        // The fourth file is the one that closes the day of three.
        for (int i = 0; i < 4; ++i)
            files.push_back(st.nextFile());
        ASSERT_EQ(d.m_day_files.GetSize(), 1) << round;
        EXPECT_STREQ(d.m_day_files[0], GetFileTitle(files[0]) + "_D0.dspl");
        st.s.stop();
    }
    // Both runs' day aggregates stay on disk.
    EXPECT_EQ(CountFiles(st.tree.GetPath(FOLDER_SPL_LONGTERM).GetString(), ".dspl"), 2);
}

TEST(ReportSchedule, FilesLongerThanADayMakeNoDayAggregates) {
    TempDir dir("qvxrep");
    Station st(dir.path());
    // Each file covers two days, so no set of files fits into one day.
    st.start(600.0, 2 * 86400.0, CTime(2026, 6, 8, 0, 0, 0));
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(st.nextFile().IsEmpty());
    EXPECT_EQ(st.s.m_data.m_period_report_folders.GetSize(), 3);
    EXPECT_EQ(st.s.m_data.m_day_files.GetSize(), 0);
    EXPECT_EQ(CountFiles(st.tree.GetPath(FOLDER_SPL_LONGTERM).GetString(), ".dspl"), 0);
}

TEST(ReportSchedule, TheWeekComesWithTheSeventhDay) {
    TempDir dir("qvxrep");
    Station st(dir.path());
    st.start(5.0, 3600.0, CTime(2026, 6, 8, 0, 0, 0));
    // The files' names hold the measurement's number: fixed, for the digest below.
    st.s.m_data.m_nIdMagic = 4711;
    std::vector<CString> files;
    // One file more than seven days, to see that the week is made once and not again with the next
    // file.
    for (int i = 0; i < 7 * 24 + 1; ++i) {
        files.push_back(st.nextFile());
        const CSPL_Statistics_data& d = st.s.m_data;
        EXPECT_EQ(d.m_week_files.GetSize(), d.m_day_files.GetSize() >= 7 ? 1 : 0) << i;
    }
    const CSPL_Statistics_data& d = st.s.m_data;
    ASSERT_EQ(d.m_day_files.GetSize(), 7);
    ASSERT_EQ(d.m_week_files.GetSize(), 1);
    // The name grows by one part per level: the first file's title, then the day, then the week.
    EXPECT_STREQ(d.m_week_files[0], GetFileTitle(files[0]) + "_D0_W0.wspl");
    EXPECT_EQ(d.m_week_start_index, 7);
    EXPECT_EQ(d.m_month_files.GetSize(), 0);
    // Period, then day, then week: the order of the run's folders.
    ASSERT_EQ(d.m_week_report_folders.GetSize(), 1);
    EXPECT_STREQ(d.m_week_report_folders[0], "Report_" + GetFileTitle(files[0]) + "_D0_W0");
    CSPL_Statistics week;
    ASSERT_NE(Load(st.autoSave(d.m_week_files[0]), week), nullptr);
    // 604800 s / 30 s = 20160 blocks, again with 10 more in the header.
    EXPECT_EQ(week.m_data.m_nDataBlocksCnt.load(), 20160);
    EXPECT_EQ(WantedBlocks(st.autoSave(d.m_week_files[0])), 20170);
    EXPECT_DOUBLE_EQ(week.m_data.m_dIntervalFast, 30.0);
    EXPECT_EQ(week.m_data.m_startTimeBlock, CTime(2026, 6, 8, 0, 0, 0));
    EXPECT_EQ(week.m_data.m_stopTimeBlock, CTime(2026, 6, 15, 0, 0, 0));
    // The station's blocks hold 100 samples per second, and the merge adds up the samples of the
    // blocks it joins.
    EXPECT_EQ(week.getBlock(0)->samples, 30 * 100);
    // The bytes of the week's and the last day's files and of the week's tables (the folder written as
    // "<dir>"), folded into one FNV-1a digest taken before the merges read their files by windows.
    const std::string folder = GetFolderOfPath(CString(st.autoSave(d.m_week_files[0]).c_str())).GetString();
    uint64_t h = 1469598103934665603ull;
    std::vector<std::string> names;
    for (const CString& file : {d.m_week_files[0], d.m_day_files[6]})
        for (const char* ext : {"", "bin", "binX", "bin1"})
            names.push_back((*ext ? ChangeExtension(file, ext) : file).GetString());
    for (const char* table : {"Spektrum_", "Bericht_", "PegelZeit_"})
        names.push_back(std::string(table) + "2026-06-08_00-00-00_W0.csv");
    for (const std::string& name : names) {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        EXPECT_TRUE(in.is_open()) << name;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The temporary folder is named anew for each run, so a path left in the text would change
        // the digest. The loop ends because the replacement does not contain the folder.
        for (size_t at; (at = text.find(folder)) != std::string::npos;)
            text.replace(at, folder.size(), "<dir>");
        // The name goes into the digest ahead of the content, so the same bytes under another name
        // give another result.
        for (unsigned char c : name + '\n' + text)
            h = (h ^ c) * 1099511628211ull;
    }
    EXPECT_EQ(h, 16630095647420544364ull);
}

TEST(ReportSchedule, TheMonthComesWithTheThirtiethDay) {
    TempDir dir("qvxrep");
    Station st(dir.path());
    // Day-long files: one file per day aggregate.
    st.start(600.0, 86400.0, CTime(2026, 6, 1, 0, 0, 0));
    std::vector<CString> files;
    // Each file completes its own day.
    for (int i = 0; i < 30; ++i) {
        files.push_back(st.nextFile());
        const CSPL_Statistics_data& d = st.s.m_data;
        EXPECT_EQ(d.m_day_files.GetSize(), i + 1) << i;
        // Integer division: weeks appear with days 7, 14, 21 and 28, and the two days left over
        // wait for a fifth week.
        EXPECT_EQ(d.m_week_files.GetSize(), (i + 1) / 7) << i;
        EXPECT_EQ(d.m_month_files.GetSize(), i + 1 >= 30 ? 1 : 0) << i;
    }
    const CSPL_Statistics_data& d = st.s.m_data;
    // The second week begins with day 7, which is file 7 here because each file makes its own day.
    EXPECT_STREQ(d.m_week_files[1], GetFileTitle(files[7]) + "_D7_W1.wspl");
    ASSERT_EQ(d.m_month_files.GetSize(), 1);
    EXPECT_STREQ(d.m_month_files[0], GetFileTitle(files[0]) + "_D0_M0.mspl");
    EXPECT_EQ(d.m_month_start_index, 30);
    CSPL_Statistics month;
    ASSERT_NE(Load(st.autoSave(d.m_month_files[0]), month), nullptr);
    // 30 days are 2592000 s, or 43200 blocks of 60 s, plus the 10 extra.
    EXPECT_EQ(WantedBlocks(st.autoSave(d.m_month_files[0])), 43210);
    EXPECT_DOUBLE_EQ(month.m_data.m_dIntervalFast, 60.0);
    EXPECT_EQ(month.m_data.m_startTimeBlock, CTime(2026, 6, 1, 0, 0, 0));
    EXPECT_EQ(month.m_data.m_stopTimeBlock, CTime(2026, 7, 1, 0, 0, 0));
    ASSERT_EQ(d.m_month_report_times.size(), 1u);
    EXPECT_EQ(d.m_month_report_times[0], CTime(2026, 6, 1, 0, 0, 0));
}

TEST(ReportSchedule, AFileThatCannotBeLoadedIsLeftOutOfTheDay) {
    TempDir dir("qvxrep");
    Station st(dir.path());
    st.start(5.0, 25200.0, CTime(2026, 6, 8, 0, 0, 0));
    std::vector<CString> files;
    for (int i = 0; i < 3; ++i)
        files.push_back(st.nextFile());
    // The file goes missing before the fourth one triggers the merge, so the merge meets a name in
    // its list that it cannot open.
    std::filesystem::remove(st.autoSave(files[1]));
    files.push_back(st.nextFile());
    ASSERT_EQ(st.s.m_data.m_day_files.GetSize(), 1);
    CSPL_Statistics day;
    ASSERT_NE(Load(st.autoSave(st.s.m_data.m_day_files[0]), day), nullptr);
    EXPECT_EQ(day.m_data.m_nDataBlocksCnt.load(), 2 * 5040);
    // No gap is left for the missing file: the third file's blocks follow the first's directly, so
    // the day's block 5040 is block 10080 of the measurement.
    EXPECT_EQ(day.getBlock(5040)->levels[1].energyBlock,
              logger_fixture::Steady(report_station::Level(2 * 5040), 500).energyBlock);
}

// Records the page writes of the report runs; each write takes a while, so that runs that were not kept
// apart would interleave.
struct PageRecorder : CLoggerReportNeighbour {
    bool writeSPLReport(const CString& file, const CString& folder, const CString& page, int64_t, int64_t,
                        const CTime& start, CTime* reportStart) override {
        {
            // The lock covers just the entry in the list and is not held during the wait below.
            // Otherwise the recorder itself would keep the runs apart and hide an overlap.
            std::lock_guard<std::mutex> lock(mutex);
            events.push_back("begin " + std::string(GetFileTitle(file).GetString()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        if (FILE* f = std::fopen(JoinPath(folder, page).GetString(), "wb")) {
            std::fputs(file.GetString(), f);
            std::fclose(f);
        }
        // One second is added so that the test can tell a time given by the writer from the file's
        // own start.
        if (reportStart)
            *reportStart = start + CTimeSpan(static_cast<time_t>(1));
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back("end " + std::string(GetFileTitle(file).GetString()));
        return true;
    }
    std::mutex mutex;
    std::vector<std::string> events;
};

TEST(ReportRuns, TwoRunsOfOneLoggerDoNotInterleave) {
    TempDir dir("qvxrep");
    Station st(dir.path());
    st.start(5.0, 3600.0, CTime(2026, 6, 8, 22, 0, 0));
    st.nextFile();
    st.nextFile();
    PageRecorder pages;
    CLoggerReportNeighbour::Install(&pages);
    const CStringArray& list = st.s.m_data.m_autosaveFileList;
    std::atomic<bool> go{false};
    std::vector<std::thread> runs;
    for (int i = 0; i < 2; ++i) {
        // The parameter is handed over to the thread function; the test does not delete it.
        auto* param = new CSPL_ReportThreadParam(st.s, list[i]);
        runs.emplace_back([param, &go] {
            while (!go.load())
                std::this_thread::yield();
            ThreadFuncSPL_Report(param);
        });
    }
    // Both threads spin until this point, so they enter the report at nearly the same time and an
    // overlap is likely if nothing prevents it.
    go = true;
    for (std::thread& t : runs)
        t.join();
    // The recorder lives on this test's stack and has to be taken out before it goes away.
    CLoggerReportNeighbour::Install(nullptr);
    ASSERT_EQ(pages.events.size(), 4u);
    // "begin " has 6 characters and "end " has 4; what follows is the file's title. A begin must
    // be followed by the end of the same file.
    EXPECT_EQ(pages.events[0].substr(6), pages.events[1].substr(4));
    EXPECT_EQ(pages.events[2].substr(6), pages.events[3].substr(4));
    // The lists grew run by run: folders and times in the same order, the times as the writer gave them.
    const CSPL_Statistics_data& d = st.s.m_data;
    // Two entries come from the nextFile() calls and two from the threads. Which thread goes first
    // is open, so the order is taken from the recorded events.
    ASSERT_EQ(d.m_period_report_folders.GetSize(), 4);
    ASSERT_EQ(d.m_period_report_times.size(), 4u);
    for (int i = 2; i < 4; ++i) {
        EXPECT_STREQ(d.m_period_report_folders[i], ("Report_" + pages.events[(i - 2) * 2].substr(6)).c_str());
        EXPECT_TRUE(Exists(st.webserver(d.m_period_report_folders[i].GetString()) + "/index.html"));
    }
    // The files start an hour apart and the added second cancels out, which leaves 3600 s with
    // either sign.
    EXPECT_TRUE(d.m_period_report_times[2] - d.m_period_report_times[3] == CTimeSpan(3600) ||
                d.m_period_report_times[3] - d.m_period_report_times[2] == CTimeSpan(3600));
}

TEST(ReportRuns, TheLoggerEndWaitsForARunInsideItsSteps) {
    TempDir dir("qvxrep");
    Station st(dir.path());
    auto logger = std::make_unique<CSPL_Statistics>();
    struct Blocking : CLoggerReportNeighbour {
        bool writeSPLReport(const CString&, const CString&, const CString&, int64_t, int64_t, const CTime&,
                            CTime*) override {
            entered = true;
            while (!open.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return true;
        }
        std::atomic<bool> entered{false}, open{false};
    } blocking;
    CLoggerReportNeighbour::Install(&blocking);
    logger->m_data.m_strAutosaveFolder = st.tree.GetPath(FOLDER_SPL_LONGTERM);
    std::thread run(ThreadFuncSPL_Report, new CSPL_ReportThreadParam(*logger, "missing.spl"));
    // The destructor is started only once the run is known to be inside the page write. Earlier,
    // the logger could be gone before the run had begun.
    while (!blocking.entered.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::atomic<bool> destroyed{false};
    std::thread end([&] {
        logger.reset();
        destroyed = true;
    });
    // Gives a destructor that does not wait the time to finish. If it does wait, the flag stays
    // false however slow the machine is.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(destroyed.load());
    // Lets the page write return. The destructor can then finish, and both threads are joined
    // before the writer is taken out.
    blocking.open = true;
    end.join();
    run.join();
    EXPECT_TRUE(destroyed.load());
    CLoggerReportNeighbour::Install(nullptr);
}

TEST(ReportRuns, TheWorkerStartsTheInstalledEntryOnAThreadOfItsOwn) {
    TempDir dir("qvxrep");
    Station st(dir.path());
    st.start(5.0, 3600.0, CTime(2026, 6, 8, 12, 0, 0));
    SetSplReportEntry(&ThreadFuncSPL_Report);
    CSPL_Statistics_data& d = st.s.m_data;
    // Fed and polled without the station's own report call.
    for (int64_t i = 0; i < 720; ++i) {
        const int64_t k = d.m_nDataBlocksCnt.load();
        st.s.getBlock(k)->samples = 500;
        logger_fixture::SetAll(st.s, k, 0.01);
        // The block's content is set before the counters move on, so a counted block is complete.
        ++d.m_nDataBlocksCnt;
        ++d.m_nBlocksSinceLastSave;
    }
    EXPECT_EQ(st.s.pollAutoSave(), 1);
    SetSplReportEntry(nullptr);
    // The report runs on its own thread, so up to 5 s are allowed for the pending runs to reach
    // zero before waitIdle() is called.
    for (int i = 0; i < 500 && st.s.m_reportGate.pending() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    st.s.m_reportGate.waitIdle();
    // The run changes the lists and counters read below, so they are read under the lock that
    // guards its steps.
    std::lock_guard<std::mutex> lock(st.s.m_reportGate.steps());
    ASSERT_EQ(d.m_period_report_folders.GetSize(), 1);
    EXPECT_TRUE(Exists(st.webserver(d.m_period_report_folders[0].GetString())));
    EXPECT_EQ(d.m_report_run_count, 1);
}

} // namespace
