// The soak of the long-term logger's files: a simulated week (604,800 blocks of 1 s from 00:00:00) for
// 8 channels with widebands Z, A and C and no bands, auto-save files of 3600 s (168 per channel), the
// worker's progressive writes and period ends and the trigger's polls, all on a simulated clock at CPU
// speed. Each logger is fed through its sample clock and takeFromMeter from meters that get a short
// synthetic chunk per block. Each period file is loaded and checked (3600 blocks, the values fed). Every
// period file starts a report run (empty FTP settings, no report pages): per channel 168 period runs,
// 7 day aggregates of 17,280 blocks of 5 s and one week aggregate of 20,160 blocks of 30 s. The bench
// waits for each run's schedule steps; period files are deleted once merged into their day, day
// aggregates once merged into the week. Syncs are counted, not performed, and the files are kept in
// memory (/dev/shm) where the machine has it.
//
// The last day runs twice: the soak's loggers, with six days of files behind them, and beside them, block
// by block in turns, 8 loggers that start that day in a folder of their own. Both are timed by the
// processor time of the logging thread spent on them (feeding, the worker's writes and period ends, the
// trigger's polls; not this benchmark's checks of the files) and of their report runs' threads (periods
// and day aggregate): a first day timed in the same seconds as the last, so that the machine's load,
// which moves whole days by up to a third, falls on both alike, while any cost that grows with the
// files behind a logger, its folder or its lists shows as the difference.
//
// Counters: wall seconds and real-time factor of the soak (without the loggers beside it; target: at
// least 1000, the week within 10 minutes), processor time of the whole process and the factor by it;
// per day the factor by the processor time above, the logging thread's and the report runs' seconds,
// the day aggregates' seconds, the factor by the process's processor time and by wall time, resident
// memory and the heap in use at its end (what is allocated, apart from what the allocator keeps of
// freed memory; day 7 includes the loggers beside it); the same for the first day beside the last; the
// week aggregates' processor time, counted apart from every day; descriptors and threads at the start
// and the end (target: equal, the report threads ended), bytes written per block, syncs per block per
// channel, files checked (target: 1344) and files that failed the check (target: 0), day and week
// aggregates made (targets: 56 and 8). The run fails when a period file does not hold the blocks fed
// (counts, first and last values, times, its list of earlier files), an aggregate is missing or short,
// descriptors or threads are left, the run is slower than 1000x real time (wall), the last day's factor
// is below 0.9 of that of the first day beside it, or the week aggregates cost more processor time per
// block merged than the day aggregates made in the same runs (a week merges 7 files of 17,280 blocks
// into 20,160, a day 24 files of 3,600 into 17,280).
// QVX_SOAK_DAYS (whole days) or QVX_SOAK_HOURS (whole hours, for profiling) shortens the run.
//
// FlushCycle: one new 1-s block on each of 8 channels and the worker's flush with every sync performed,
// on the real disk of the temporary folder; milliseconds per cycle (target: below 250).
//
// PollWithEarlierFiles: one poll of a growing period file with 0 … 720 earlier files in its header's
// list, files in memory as in the soak; microseconds per poll.
//
// ReadHeaderWithEarlierFiles: one read of a period header with 0 … 720 earlier files in its list, as a
// report run reads it; microseconds per read.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_check.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "logging/logger_report_neighbour.h"
#include "logging/spl_meter.h"
#include "logging/spl_report_entry.h"
#include "logging/spl_report_thread_param.h"
#include "logging/spl_statistics.h"
#include "platform/system/checked_file.h"
#include "platform/system/process_resources.h"
#include "platform/system/profile.h"

namespace {

constexpr int kChannels = 8;
constexpr int kWidebands = 3;
constexpr double kRate = 48000.0;
constexpr int kChunk = 64;
// The soak's loggers are channels 0 to 7; those that run its last day beside it, 8 to 15.
constexpr int kSideChannel = kChannels;
const CTime kStart(2026, 1, 5, 0, 0, 0);

uint64_t g_ms = 0;
uint64_t Clock() {
    return g_ms;
}

// A fresh folder below TMPDIR (or /tmp), or below /dev/shm when inMemory and the machine has it.
std::string TempFolder(const char* name, bool inMemory = false) {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    std::error_code ec;
    if (inMemory && std::filesystem::is_directory("/dev/shm", ec))
        base = "/dev/shm";
    std::string folder = base + "/" + name + std::to_string(std::random_device()());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

struct Channel {
    std::unique_ptr<CSPL_Statistics> logger = std::make_unique<CSPL_Statistics>();
    CSPL_Meter meters[kWidebands];
    // Files not yet deleted: period files by their list index, day aggregates by theirs.
    int64_t periodsKept = 0;
    int64_t daysKept = 0;
};

void RemoveStatisticsFile(const CString& path) {
    for (const char* ext : {"spl", "dspl", "wspl", "bin", "binX", "bin1"})
        std::remove(ChangeExtension(path, ext).GetString());
}

// After a report run has left its schedule steps: the files it merged are no longer needed.
void RemoveMerged(Channel& c, const CString& folder) {
    CSPL_Statistics& s = *c.logger;
    s.m_reportGate.waitIdle();
    std::lock_guard<std::mutex> lock(s.m_reportGate.steps());
    const CSPL_Statistics_data& d = s.m_data;
    for (; c.periodsKept < d.m_day_start_index; ++c.periodsKept)
        RemoveStatisticsFile(JoinPath(folder, d.m_autosaveFileList[static_cast<int>(c.periodsKept)]));
    for (; c.daysKept < d.m_week_start_index; ++c.daysKept)
        RemoveStatisticsFile(JoinPath(folder, d.m_day_files[static_cast<int>(c.daysKept)]));
}

void Configure(Channel& c, int channel, const std::string& folder, const CTime& start) {
    CSPL_Statistics& s = *c.logger;
    CSPL_Statistics_data& d = s.m_data;
    d.m_dSampleRate = kRate;
    d.m_dIntervalFast = 1.0;
    d.m_dAutosaveInterval = 3600.0;
    d.m_dLongtermDuration = 1e9;
    d.m_autosave_mode = SPL_AUTOSAVE_MODE_NORMAL;
    d.m_nWidebandBlocks = kWidebands;
    d.m_bands.setNumberOfBands(0);
    d.m_nChannel = channel;
    s.m_startThreads = false;
    s.m_tickMs = &Clock;
    s.prepare();
    d.m_strAutosaveFolder = folder.c_str();
    for (CSPL_Meter& m : c.meters) {
        m.sampleRate = kRate;
        m.reset();
    }
    s.startAt(start);
}

// One block: a short chunk into each meter, the sample clock run to the block end, the records handed
// over and the block published.
void Feed(Channel& c, int64_t k) {
    CSPL_Statistics& s = *c.logger;
    float chunk[kChunk];
    const float a = 0.01f * static_cast<float>(1 + k % 97);
    for (int i = 0; i < kChunk; ++i)
        chunk[i] = a * static_cast<float>(std::sin(0.3 * i));
    for (CSPL_Meter& m : c.meters)
        m.process(chunk, kChunk);
    s.consumeSamples(s.getSamplesLeft());
    CSPL_Block* b = s.getBlock(k);
    for (int w = 0; w < kWidebands; ++w)
        b->levels[w].takeFromMeter(c.meters[w]);
    b->samples = s.getSamplesInBlock();
    s.m_data.m_nDataBlocksCnt.fetch_add(1, std::memory_order_release);
    s.m_data.m_nBlocksSinceLastSave.fetch_add(1, std::memory_order_release);
    s.startFastBlock();
}

// The report runs by processor time of their own threads, in parts: what leads up to the period file's
// report, the day aggregate, and the week (or month) aggregate, each part ending at the report of the
// file it made; what a run does after its last report (the upload, giving memory back) goes to that
// report's part. A run counts on the simulated day it starts in, for the soak or for the loggers beside
// it.
enum RunPart { kPeriodPart, kDayPart, kWeekPart, kRunParts };
using RunCost = std::array<double, kRunParts>;

std::atomic<int> g_day{0};
std::atomic<int64_t> g_runsDone{0};
std::mutex g_runMutex;
std::vector<RunCost> g_runCpu;
RunCost g_sideRunCpu{};
thread_local RunCost* t_cost = nullptr;
thread_local int t_part = kPeriodPart;
thread_local double t_mark = 0.0;

void ChargeRunPart() {
    const double now = GetThreadCpuSeconds();
    std::lock_guard<std::mutex> lock(g_runMutex);
    (*t_cost)[static_cast<size_t>(t_part)] += now - t_mark;
    t_mark = now;
}

// Writes no pages (as without reports installed): it only marks where a run's parts end.
class RunPartClock : public CLoggerReportNeighbour {
public:
    bool writeSPLReport(const CString& statisticsFile, const CString&, const CString&, int64_t, int64_t,
                        const CTime&, CTime*) override {
        const CString ext = GetExtensionNoDot(statisticsFile);
        t_part = ext == "wspl" || ext == "mspl" ? kWeekPart : ext == "dspl" ? kDayPart : kPeriodPart;
        ChargeRunPart();
        return false;
    }
};

DWORD TimedReportRun(LPVOID param) {
    const bool side =
        static_cast<CSPL_ReportThreadParam*>(param)->m_logger->m_data.m_nChannel >= kSideChannel;
    {
        std::lock_guard<std::mutex> lock(g_runMutex);
        // Sized before the soak starts, for every day it runs.
        const size_t day = std::min(static_cast<size_t>(g_day.load()), g_runCpu.size() - 1);
        t_cost = side ? &g_sideRunCpu : &g_runCpu[day];
    }
    t_part = kPeriodPart;
    t_mark = GetThreadCpuSeconds();
    const DWORD result = ThreadFuncSPL_Report(param);
    ChargeRunPart();
    g_runsDone.fetch_add(1);
    return result;
}

int64_t FilesBytes(const CString& path) {
    int64_t n = 0;
    for (const char* ext : {"spl", "bin", "binX", "bin1"})
        n += std::max<int64_t>(0, GetFileSizeBytes(ChangeExtension(path, ext).GetString()));
    return n;
}

// Checks the period file that the poll of block k completed on channel c: its 3600 blocks with the values
// fed (first and last), its place in the measurement and the earlier files listed.
bool PeriodFileHoldsTheBlocksFed(Channel& c, const std::string& folder, int64_t k) {
    CSPL_Statistics& s = *c.logger;
    const CStringArray& list = s.m_data.m_autosaveFileList;
    const CString path = JoinPath(CString(folder.c_str()), list[list.GetSize() - 1]);
    CSPL_Statistics t;
    const int64_t index = list.GetSize() - 1;
    return t.LoadFromIni_SPL(path, "", 0, 0, 1) == 0 && t.m_data.m_nDataBlocksCnt.load() == 3600 &&
           t.getBlock(0)->levels[1].energyTotal == s.getBlock(k - 3599)->levels[1].energyTotal &&
           t.getBlock(3599)->levels[2].energyTotal == s.getBlock(k)->levels[2].energyTotal &&
           t.getBlock(3599)->samples == s.getBlock(k)->samples && t.m_data.m_nAutosaveFileCnt == index &&
           t.m_data.m_autosaveFileList.GetSize() == index &&
           (index == 0 ||
            t.m_data.m_autosaveFileList[static_cast<int>(index - 1)] == list[static_cast<int>(index - 1)]) &&
           t.m_data.m_startTimeBlock == kStart + CTimeSpan(static_cast<time_t>(index * 3600)) &&
           t.m_data.m_stopTimeBlock == t.m_data.m_startTimeBlock + CTimeSpan(3600);
}

// A set of loggers in one folder and the processor and wall time of the logging thread spent on them: the
// blocks fed, the worker's writes and period ends, the trigger's polls; without this benchmark's own
// checks of the period files and its waits for the report runs.
struct LoggerSet {
    std::vector<Channel> channels;
    std::string folder;
    int64_t firstBlock = 0;
    double cpu = 0.0;
    double wall = 0.0;
    int64_t bytes = 0, checked = 0, failed = 0, periods = 0;
    bool checks = true;

    void feed(int64_t k) {
        const double c0 = GetThreadCpuSeconds();
        const auto w0 = std::chrono::steady_clock::now();
        for (Channel& c : channels)
            Feed(c, k - firstBlock);
        cpu += GetThreadCpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    }
    void poll(int64_t k) {
        double c0 = GetThreadCpuSeconds();
        auto w0 = std::chrono::steady_clock::now();
        for (Channel& c : channels) {
            CSPL_Statistics& s = *c.logger;
            if (s.pollAutoSave() > 0) {
                cpu += GetThreadCpuSeconds() - c0;
                wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
                ++periods;
                if (checks) {
                    const CStringArray& list = s.m_data.m_autosaveFileList;
                    bytes += FilesBytes(JoinPath(CString(folder.c_str()), list[list.GetSize() - 1]));
                    ++checked;
                    failed += PeriodFileHoldsTheBlocksFed(c, folder, k - firstBlock) ? 0 : 1;
                }
                RemoveMerged(c, CString(folder.c_str()));
                c0 = GetThreadCpuSeconds();
                w0 = std::chrono::steady_clock::now();
            }
            s.pollTrigger();
        }
        cpu += GetThreadCpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    }
    void stop() {
        for (Channel& c : channels)
            c.logger->stop();
        channels.clear();
    }
};

void SoakWeek(benchmark::State& state) {
    const char* daysText = std::getenv("QVX_SOAK_DAYS");
    const char* hoursText = std::getenv("QVX_SOAK_HOURS");
    const int64_t days = daysText ? std::max(1, std::atoi(daysText)) : 7;
    const int64_t blocks = hoursText ? std::max(1, std::atoi(hoursText)) * int64_t{3600} : days * 86400;
    const int64_t wholeDays = blocks / 86400;
    for (auto _ : state) {
        // The week's files live in memory where there is a tmpfs: like the syncs, which are counted and
        // not performed, the file system's own cost stays out of the logger's figure (FlushCycle
        // measures the real disk). The label names the folder used.
        LoggerSet soak, side;
        soak.folder = TempFolder("qvx_soak", true);
        state.SetLabel(soak.folder.substr(0, soak.folder.rfind('/')));
        CFolderTree tree(CString(soak.folder.c_str()), 0);
        SetAppFolderTree(&tree);
        SetIoSyncSkipped(true);
        RunPartClock clock;
        CLoggerReportNeighbour::Install(&clock);
        g_day = 0;
        g_runsDone = 0;
        g_runCpu.assign(static_cast<size_t>(wholeDays) + 1, RunCost{});
        g_sideRunCpu = RunCost{};
        SetSplReportEntry(&TimedReportRun);
        const int fdStart = CountOpenFileDescriptors();
        const int threadsStart = CountProcessThreads();
        const int64_t syncStart = GetIoSyncCount();
        soak.channels = std::vector<Channel>(kChannels);
        for (int c = 0; c < kChannels; ++c)
            Configure(soak.channels[static_cast<size_t>(c)], c, soak.folder, kStart);
        // The last day is run a second time beside the soak, block by block, by loggers that start with
        // it in a folder of their own: a first day measured in the same seconds as the soak's last, so
        // that what the machine's load does to the processor time falls on both alike.
        const int64_t sideFrom = wholeDays >= 2 ? (wholeDays - 1) * 86400 : blocks;
        side.firstBlock = sideFrom;
        side.checks = false;
        double rssLast = 0.0;
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = GetProcessCpuSeconds();
        double hourCpu = 0.0, dayCpu = 0.0, lastHour = 0.0, dayProcess = cpu0, daySideWall = 0.0;
        auto dayStart = t0;
        std::vector<double> dayLogging, dayProcessFactors, dayWallFactors, dayLastHour, dayRss, dayHeap;
        for (int64_t k = 0; k < blocks; ++k) {
            if (k == sideFrom) {
                side.folder = TempFolder("qvx_soak_side", true);
                side.channels = std::vector<Channel>(kChannels);
                for (int c = 0; c < kChannels; ++c)
                    Configure(side.channels[static_cast<size_t>(c)], kSideChannel + c, side.folder,
                              kStart + CTimeSpan(static_cast<time_t>(sideFrom)));
            }
            // Which set goes first alternates from block to block.
            LoggerSet* order[2] = {&soak, &side};
            if (k % 2)
                std::swap(order[0], order[1]);
            for (LoggerSet* set : order)
                set->feed(k);
            g_ms += 1000;
            for (LoggerSet* set : order)
                set->poll(k);
            if ((k + 1) % 3600 == 0) {
                lastHour = soak.cpu - hourCpu;
                hourCpu = soak.cpu;
                if ((k + 1) % 86400 == 0) {
                    const auto now = std::chrono::steady_clock::now();
                    const double cpu = GetProcessCpuSeconds();
                    dayLogging.push_back(soak.cpu - dayCpu);
                    dayCpu = soak.cpu;
                    dayLastHour.push_back(lastHour);
                    dayProcessFactors.push_back(86400.0 / (cpu - dayProcess));
                    dayProcess = cpu;
                    // The wall time of the day without that of the loggers beside it.
                    const double wall =
                        std::chrono::duration<double>(now - dayStart).count() - (side.wall - daySideWall);
                    dayWallFactors.push_back(86400.0 / wall);
                    dayStart = now;
                    daySideWall = side.wall;
                    dayRss.push_back(static_cast<double>(GetResidentMemoryBytes()) / 1e6);
                    dayHeap.push_back(static_cast<double>(GetHeapInUseBytes()) / 1e6);
                    g_day = static_cast<int>(dayLogging.size());
                }
            }
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() - side.wall;
        const double cpuSeconds = GetProcessCpuSeconds() - cpu0;
        rssLast = static_cast<double>(GetResidentMemoryBytes()) / 1e6;
        const int64_t syncs = GetIoSyncCount() - syncStart;
        int64_t dayFiles = 0, weeks = 0;
        bool weekOk = true;
        for (Channel& c : soak.channels) {
            c.logger->m_reportGate.waitIdle();
            dayFiles += c.logger->m_data.m_day_files.GetSize();
            weeks += c.logger->m_data.m_week_files.GetSize();
            // A week aggregate: 7 days of 30-s blocks, made of the day aggregates.
            for (int w = 0; w < c.logger->m_data.m_week_files.GetSize(); ++w) {
                CSPL_Statistics t;
                weekOk = weekOk &&
                         t.LoadFromIni_SPL(
                             JoinPath(CString(soak.folder.c_str()), c.logger->m_data.m_week_files[w]), "", 0,
                             0, 1) == 0 &&
                         t.m_data.m_nDataBlocksCnt.load() == 7 * 86400 / 30;
            }
        }
        int64_t sideDays = 0;
        for (Channel& c : side.channels) {
            c.logger->m_reportGate.waitIdle();
            sideDays += c.logger->m_data.m_day_files.GetSize();
        }
        SetSplReportEntry(nullptr);
        // The runs end right after their (empty) upload.
        const int64_t runs = soak.periods + side.periods;
        for (int i = 0; i < 100 && (CountProcessThreads() > threadsStart || g_runsDone.load() < runs); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        CLoggerReportNeighbour::Install(nullptr);
        soak.stop();
        side.stop();
        SetIoSyncSkipped(false);
        // Each day's cost per block: the logging thread's processor time and its report runs' (periods
        // and the day aggregate); the week aggregates, made once at the end, are counted on their own.
        std::vector<RunCost> runCpu;
        RunCost sideRuns;
        {
            std::lock_guard<std::mutex> lock(g_runMutex);
            runCpu = g_runCpu;
            sideRuns = g_sideRunCpu;
        }
        std::vector<double> dayFactors;
        double weekAggregates = 0.0, dayAggregates = 0.0;
        for (const RunCost& r : runCpu)
            weekAggregates += r[kWeekPart];
        for (size_t i = 0; i < dayLogging.size(); ++i) {
            dayFactors.push_back(86400.0 / (dayLogging[i] + runCpu[i][kPeriodPart] + runCpu[i][kDayPart]));
            dayAggregates += runCpu[i][kDayPart];
        }
        const double dayAggregateMean = dayLogging.empty() ? 0.0 : dayAggregates / dayLogging.size();
        const bool sideRan = sideFrom < blocks;
        const double sideFactor =
            sideRan ? 86400.0 / (side.cpu + sideRuns[kPeriodPart] + sideRuns[kDayPart]) : 0.0;
        state.counters["wall_s"] = seconds;
        state.counters["realtime_x"] = static_cast<double>(blocks) / seconds;
        state.counters["cpu_s"] = cpuSeconds;
        state.counters["realtime_x_cpu"] = static_cast<double>(blocks) / cpuSeconds;
        state.counters["logging_cpu_s"] = soak.cpu;
        state.counters["last_hour_realtime_x_cpu"] = lastHour > 0.0 ? 3600.0 / lastHour : 0.0;
        for (size_t i = 0; i < dayFactors.size(); ++i) {
            const std::string day = std::to_string(i + 1);
            state.counters["realtime_x_cpu_day" + day] = dayFactors[i];
            state.counters["realtime_x_process_day" + day] = dayProcessFactors[i];
            state.counters["realtime_x_day" + day] = dayWallFactors[i];
            state.counters["logging_cpu_s_day" + day] = dayLogging[i];
            state.counters["report_runs_cpu_s_day" + day] = runCpu[i][kPeriodPart] + runCpu[i][kDayPart];
            state.counters["day_aggregate_cpu_s_day" + day] = runCpu[i][kDayPart];
            state.counters["rss_day" + day + "_MB"] = dayRss[i];
            state.counters["heap_day" + day + "_MB"] = dayHeap[i];
        }
        state.counters["realtime_x_cpu_first_day_beside_last"] = sideFactor;
        state.counters["logging_cpu_s_first_day_beside_last"] = side.cpu;
        state.counters["report_runs_cpu_s_first_day_beside_last"] =
            sideRuns[kPeriodPart] + sideRuns[kDayPart];
        state.counters["day_aggregate_cpu_s_first_day_beside_last"] = sideRuns[kDayPart];
        state.counters["day_aggregates_cpu_s_per_day"] = dayAggregateMean;
        state.counters["week_aggregates_cpu_s"] = weekAggregates;
        state.counters["rss_end_MB"] = rssLast;
        state.counters["fd_start"] = fdStart;
        state.counters["fd_end"] = CountOpenFileDescriptors();
        state.counters["threads_start"] = threadsStart;
        state.counters["threads_end"] = CountProcessThreads();
        state.counters["bytes_per_block"] =
            static_cast<double>(soak.bytes) / static_cast<double>(blocks * kChannels);
        state.counters["syncs_per_block_channel"] =
            static_cast<double>(syncs) / static_cast<double>((blocks + blocks - sideFrom) * kChannels);
        state.counters["files_checked"] = static_cast<double>(soak.checked);
        state.counters["files_failed"] = static_cast<double>(soak.failed);
        state.counters["day_aggregates"] = static_cast<double>(dayFiles);
        state.counters["week_aggregates"] = static_cast<double>(weeks);
        SetAppFolderTree(nullptr);
        std::filesystem::remove_all(soak.folder);
        if (sideRan)
            std::filesystem::remove_all(side.folder);
        // The figures of the checks below, printed also when one of them fails the run.
        const double last = dayFactors.empty() ? 0.0 : dayFactors.back();
        std::fprintf(stderr, "soak: %.0fx real time; per day by processor time of the logger:",
                     static_cast<double>(blocks) / seconds);
        for (size_t i = 0; i < dayFactors.size(); ++i)
            std::fprintf(stderr, " %.0fx (last hour %.0fx)", dayFactors[i], 3600.0 / dayLastHour[i]);
        std::fprintf(
            stderr,
            "; a first day beside the last %.0fx; last day / that first day %.3f (/ the soak's first "
            "day %.3f); day aggregates %.3f s a day (the last %.3f s), week aggregates %.3f s\n",
            sideFactor, sideRan ? last / sideFactor : 0.0,
            dayFactors.empty() ? 0.0 : last / dayFactors.front(), dayAggregateMean,
            dayLogging.empty() ? 0.0 : runCpu[dayLogging.size() - 1][kDayPart], weekAggregates);
        BenchCheck(soak.checked == (blocks / 3600) * kChannels && soak.failed == 0,
                   "a period file is missing or differs from the blocks fed");
        BenchCheck(dayFiles == wholeDays * kChannels && weeks == (blocks / 604800) * kChannels && weekOk &&
                       sideDays == (sideRan ? kChannels : 0),
                   "day or week aggregates missing or short");
        BenchCheck(CountOpenFileDescriptors() == fdStart && CountProcessThreads() == threadsStart &&
                       g_runsDone.load() == runs,
                   "descriptors or report threads left over");
        // The speed targets: the whole run at 1000x real time at least, the last day within 10 % of a
        // first day run beside it.
        BenchCheck(static_cast<double>(blocks) / seconds >= 1000.0, "slower than 1000x real time");
        if (sideRan)
            BenchCheck(last >= 0.9 * sideFactor, "the last day is more than 10 % slower than the first");
        // Per block merged: a week aggregate reads 7 files of 17,280 blocks, a day aggregate 24 files of
        // 3,600, so the week may take 1.4 times the day's seconds.
        if (weeks > 0)
            BenchCheck(
                weekAggregates / (7.0 * 17280.0) <= runCpu[dayLogging.size() - 1][kDayPart] / (24.0 * 3600.0),
                "the week aggregates cost more per block merged than the day aggregates made with them");
    }
}
BENCHMARK(SoakWeek)->Iterations(1)->Unit(benchmark::kSecond);

void FlushCycle(benchmark::State& state) {
    const std::string folder = TempFolder("qvx_flush");
    CFolderTree tree(CString(folder.c_str()), 0);
    SetAppFolderTree(&tree);
    std::vector<Channel> channels(kChannels);
    for (int c = 0; c < kChannels; ++c)
        Configure(channels[static_cast<size_t>(c)], c, folder, kStart);
    int64_t k = 0;
    for (auto _ : state) {
        for (Channel& c : channels)
            Feed(c, k);
        ++k;
        g_ms += 1000;
        for (Channel& c : channels)
            c.logger->pollAutoSave();
    }
    channels.clear();
    SetAppFolderTree(nullptr);
    std::filesystem::remove_all(folder);
}
BENCHMARK(FlushCycle)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// One poll of the running period's file on one channel (one new 1-s block appended, the header replaced)
// with Arg earlier auto-save files in the header's list: 0, a day, a week and a month of hourly files.
// Syncs are skipped; the time per poll should not grow with the list.
// A logger on channel 0 in a folder in memory whose running period follows earlier auto-save files, syncs
// skipped; the folder goes with it.
struct EarlierFilesLogger {
    std::string folder;
    CFolderTree tree;
    Channel c;
    EarlierFilesLogger(const char* name, int64_t earlier)
        : folder(TempFolder(name, true)), tree(CString(folder.c_str()), 0) {
        SetAppFolderTree(&tree);
        SetIoSyncSkipped(true);
        Configure(c, 0, folder, kStart);
        CSPL_Statistics_data& d = c.logger->m_data;
        for (int64_t i = 0; i < earlier; ++i) {
            CString file;
            file.Format("Autosave_ch0_1234567890_%lld_2026-01-05_00-00-00.spl", static_cast<long long>(i));
            d.m_autosaveFileList.Add(file);
        }
        d.m_nAutosaveFileCnt = static_cast<int>(earlier);
    }
    ~EarlierFilesLogger() {
        c.logger->stop();
        SetIoSyncSkipped(false);
        SetAppFolderTree(nullptr);
        std::filesystem::remove_all(folder);
    }
};

void PollWithEarlierFiles(benchmark::State& state) {
    EarlierFilesLogger logger("qvx_poll", state.range(0));
    int64_t k = 0;
    for (auto _ : state) {
        Feed(logger.c, k++);
        g_ms += 1000;
        logger.c.logger->pollAutoSave();
    }
}
// Fewer polls than a period holds, so that no period ends inside the measurement.
BENCHMARK(PollWithEarlierFiles)
    ->Arg(0)
    ->Arg(24)
    ->Arg(168)
    ->Arg(720)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

// One read of a period header, as a report run reads the file it starts with, with Arg earlier files in
// its list: the header of the running period after one poll. The time should not grow with the list.
void ReadHeaderWithEarlierFiles(benchmark::State& state) {
    EarlierFilesLogger logger("qvx_header", state.range(0));
    Feed(logger.c, 0);
    g_ms += 1000;
    logger.c.logger->pollAutoSave();
    const CString path =
        JoinPath(CString(logger.folder.c_str()), logger.c.logger->m_data.makeAutoSaveFileName()) + ".part";
    for (auto _ : state) {
        CSPL_Statistics_data header;
        header.loadWithFileLists(path, header.m_strHeaderSection, 0);
        ForgetPrivateProfile(path);
        BenchCheck(header.m_autosaveFileList.GetSize() == state.range(0),
                   "the header lists the earlier files");
    }
}
BENCHMARK(ReadHeaderWithEarlierFiles)
    ->Arg(0)
    ->Arg(24)
    ->Arg(168)
    ->Arg(720)
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

} // namespace
