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
// Counters: wall seconds, real-time factor (target: at least 1000, the week within 10 minutes), and
// both again by the processor time of the whole process (the report threads included: on a shared
// machine the wall time includes the waits for a core); the real-time factor of the last simulated hour
// by wall and by processor time, and of each simulated day by processor time (the day aggregate made at
// its end included) with the resident memory at its end, to show whether speed and memory hold as the
// run goes on;
// resident MB after day 1 and day 7 (target: day 7 within 10 % of day 1) and the heap in use at each
// day's end (what is allocated, apart from what the allocator keeps of freed memory), descriptors and threads
// at the start and the end (target: equal, the report threads ended), bytes written per block, syncs per
// block per channel, files checked (target: 1344) and files that failed the check (target: 0), day and
// week aggregates made (targets: 56 and 8); the real-time factor of each day by wall time too. The run
// fails when a period file does not hold the blocks fed (counts, first and last values, times, its list
// of earlier files), an aggregate is missing or short, descriptors or threads are left, the run is slower
// than 1000x real time (wall), or the last day's factor by processor time is below 0.9 of the first's.
// QVX_SOAK_DAYS (whole days) or QVX_SOAK_HOURS (whole hours, for profiling) shortens the run.
//
// FlushCycle: one new 1-s block on each of 8 channels and the worker's flush with every sync performed,
// on the real disk of the temporary folder; milliseconds per cycle (target: below 250).
//
// PollWithEarlierFiles: one poll of a growing period file with 0 … 720 earlier files in its header's
// list, files in memory as in the soak; microseconds per poll.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_check.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "logging/spl_meter.h"
#include "logging/spl_report_entry.h"
#include "logging/spl_report_thread_param.h"
#include "logging/spl_statistics.h"
#include "platform/system/checked_file.h"
#include "platform/system/process_resources.h"

namespace {

constexpr int kChannels = 8;
constexpr int kWidebands = 3;
constexpr double kRate = 48000.0;
constexpr int kChunk = 64;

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

void Configure(Channel& c, int channel, const std::string& folder) {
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
    s.startAt(CTime(2026, 1, 5, 0, 0, 0));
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

int64_t FilesBytes(const CString& path) {
    int64_t n = 0;
    for (const char* ext : {"spl", "bin", "binX", "bin1"})
        n += std::max<int64_t>(0, GetFileSizeBytes(ChangeExtension(path, ext).GetString()));
    return n;
}

void SoakWeek(benchmark::State& state) {
    const char* daysText = std::getenv("QVX_SOAK_DAYS");
    const char* hoursText = std::getenv("QVX_SOAK_HOURS");
    const int64_t days = daysText ? std::max(1, std::atoi(daysText)) : 7;
    const int64_t blocks = hoursText ? std::max(1, std::atoi(hoursText)) * int64_t{3600} : days * 86400;
    for (auto _ : state) {
        // The week's files live in memory where there is a tmpfs: like the syncs, which are counted and
        // not performed, the file system's own cost stays out of the logger's figure (FlushCycle
        // measures the real disk). The label names the folder used.
        const std::string folder = TempFolder("qvx_soak", true);
        state.SetLabel(folder.substr(0, folder.rfind('/')));
        CFolderTree tree(CString(folder.c_str()), 0);
        SetAppFolderTree(&tree);
        SetIoSyncSkipped(true);
        SetSplReportEntry(&ThreadFuncSPL_Report);
        const int fdStart = CountOpenFileDescriptors();
        const int threadsStart = CountProcessThreads();
        const int64_t syncStart = GetIoSyncCount();
        std::vector<Channel> channels(kChannels);
        for (int c = 0; c < kChannels; ++c)
            Configure(channels[static_cast<size_t>(c)], c, folder);
        int64_t bytes = 0, checked = 0, failed = 0;
        double rssLast = 0.0;
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = GetProcessCpuSeconds();
        auto hourStart = t0;
        double hourCpu = cpu0, lastHourWall = 0.0, lastHourCpu = 0.0, dayCpu = cpu0;
        auto dayStart = t0;
        std::vector<double> dayFactors, dayWallFactors, dayLastHour, dayRss, dayHeap;
        for (int64_t k = 0; k < blocks; ++k) {
            for (Channel& c : channels)
                Feed(c, k);
            g_ms += 1000;
            for (Channel& c : channels) {
                CSPL_Statistics& s = *c.logger;
                if (s.pollAutoSave() > 0) {
                    const CStringArray& list = s.m_data.m_autosaveFileList;
                    const CString path = JoinPath(CString(folder.c_str()), list[list.GetSize() - 1]);
                    bytes += FilesBytes(path);
                    CSPL_Statistics t;
                    // The period's 3600 blocks with the values fed (first and last), its place in the
                    // measurement and the earlier files listed.
                    const int64_t index = list.GetSize() - 1;
                    const bool ok =
                        t.LoadFromIni_SPL(path, "", 0, 0, 1) == 0 &&
                        t.m_data.m_nDataBlocksCnt.load() == 3600 &&
                        t.getBlock(0)->levels[1].energyTotal == s.getBlock(k - 3599)->levels[1].energyTotal &&
                        t.getBlock(3599)->levels[2].energyTotal == s.getBlock(k)->levels[2].energyTotal &&
                        t.getBlock(3599)->samples == s.getBlock(k)->samples &&
                        t.m_data.m_nAutosaveFileCnt == index &&
                        t.m_data.m_autosaveFileList.GetSize() == index &&
                        (index == 0 || t.m_data.m_autosaveFileList[static_cast<int>(index - 1)] ==
                                           list[static_cast<int>(index - 1)]) &&
                        t.m_data.m_startTimeBlock ==
                            CTime(2026, 1, 5, 0, 0, 0) + CTimeSpan(static_cast<time_t>(index * 3600)) &&
                        t.m_data.m_stopTimeBlock == t.m_data.m_startTimeBlock + CTimeSpan(3600);
                    ++checked;
                    failed += ok ? 0 : 1;
                    RemoveMerged(c, CString(folder.c_str()));
                }
                s.pollTrigger();
            }
            if ((k + 1) % 3600 == 0) {
                const auto now = std::chrono::steady_clock::now();
                const double cpu = GetProcessCpuSeconds();
                lastHourWall = std::chrono::duration<double>(now - hourStart).count();
                lastHourCpu = cpu - hourCpu;
                hourStart = now;
                hourCpu = cpu;
                if ((k + 1) % 86400 == 0) {
                    dayFactors.push_back(86400.0 / (cpu - dayCpu));
                    dayLastHour.push_back(3600.0 / lastHourCpu);
                    dayWallFactors.push_back(86400.0 / std::chrono::duration<double>(now - dayStart).count());
                    dayStart = now;
                    dayRss.push_back(static_cast<double>(GetResidentMemoryBytes()) / 1e6);
                    dayHeap.push_back(static_cast<double>(GetHeapInUseBytes()) / 1e6);
                    dayCpu = cpu;
                }
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double cpuSeconds = GetProcessCpuSeconds() - cpu0;
        rssLast = static_cast<double>(GetResidentMemoryBytes()) / 1e6;
        const int64_t syncs = GetIoSyncCount() - syncStart;
        int64_t days = 0, weeks = 0;
        bool weekOk = true;
        for (Channel& c : channels) {
            c.logger->m_reportGate.waitIdle();
            days += c.logger->m_data.m_day_files.GetSize();
            weeks += c.logger->m_data.m_week_files.GetSize();
            // A week aggregate: 7 days of 30-s blocks, made of the day aggregates.
            for (int w = 0; w < c.logger->m_data.m_week_files.GetSize(); ++w) {
                CSPL_Statistics t;
                weekOk =
                    weekOk &&
                    t.LoadFromIni_SPL(JoinPath(CString(folder.c_str()), c.logger->m_data.m_week_files[w]), "",
                                      0, 0, 1) == 0 &&
                    t.m_data.m_nDataBlocksCnt.load() == 7 * 86400 / 30;
            }
        }
        SetSplReportEntry(nullptr);
        // The runs end right after their (empty) upload.
        for (int i = 0; i < 100 && CountProcessThreads() > threadsStart; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (Channel& c : channels)
            c.logger->stop();
        channels.clear();
        SetIoSyncSkipped(false);
        state.counters["wall_s"] = seconds;
        state.counters["realtime_x"] = static_cast<double>(blocks) / seconds;
        state.counters["cpu_s"] = cpuSeconds;
        state.counters["realtime_x_cpu"] = static_cast<double>(blocks) / cpuSeconds;
        state.counters["last_hour_realtime_x"] = lastHourWall > 0.0 ? 3600.0 / lastHourWall : 0.0;
        state.counters["last_hour_realtime_x_cpu"] = lastHourCpu > 0.0 ? 3600.0 / lastHourCpu : 0.0;
        for (size_t i = 0; i < dayFactors.size(); ++i) {
            state.counters["realtime_x_cpu_day" + std::to_string(i + 1)] = dayFactors[i];
            state.counters["realtime_x_day" + std::to_string(i + 1)] = dayWallFactors[i];
            state.counters["rss_day" + std::to_string(i + 1) + "_MB"] = dayRss[i];
            state.counters["heap_day" + std::to_string(i + 1) + "_MB"] = dayHeap[i];
        }
        state.counters["rss_end_MB"] = rssLast;
        state.counters["fd_start"] = fdStart;
        state.counters["fd_end"] = CountOpenFileDescriptors();
        state.counters["threads_start"] = threadsStart;
        state.counters["threads_end"] = CountProcessThreads();
        state.counters["bytes_per_block"] =
            static_cast<double>(bytes) / static_cast<double>(blocks * kChannels);
        state.counters["syncs_per_block_channel"] =
            static_cast<double>(syncs) / static_cast<double>(blocks * kChannels);
        state.counters["files_checked"] = static_cast<double>(checked);
        state.counters["files_failed"] = static_cast<double>(failed);
        state.counters["day_aggregates"] = static_cast<double>(days);
        state.counters["week_aggregates"] = static_cast<double>(weeks);
        SetAppFolderTree(nullptr);
        std::filesystem::remove_all(folder);
        // The figures of the checks below, printed also when one of them fails the run.
        std::fprintf(stderr, "soak: %.0fx real time; by processor time per day:",
                     static_cast<double>(blocks) / seconds);
        for (size_t i = 0; i < dayFactors.size(); ++i)
            std::fprintf(stderr, " %.0fx (last hour %.0fx)", dayFactors[i], dayLastHour[i]);
        std::fprintf(stderr, "; last day / first day %.3f\n",
                     dayFactors.empty() ? 0.0 : dayFactors.back() / dayFactors.front());
        const int64_t periods = blocks / 3600;
        BenchCheck(checked == periods * kChannels && failed == 0,
                   "a period file is missing or differs from the blocks fed");
        BenchCheck(days == (blocks / 86400) * kChannels && weeks == (blocks / 604800) * kChannels && weekOk,
                   "day or week aggregates missing or short");
        BenchCheck(CountOpenFileDescriptors() == fdStart && CountProcessThreads() == threadsStart,
                   "descriptors or report threads left over");
        // The speed targets: the whole run at 1000x real time at least, the last day within 10 % of the
        // first.
        BenchCheck(static_cast<double>(blocks) / seconds >= 1000.0, "slower than 1000x real time");
        if (dayFactors.size() >= 2)
            BenchCheck(dayFactors.back() >= 0.9 * dayFactors.front(),
                       "the last day is more than 10 % slower than the first");
    }
}
BENCHMARK(SoakWeek)->Iterations(1)->Unit(benchmark::kSecond);

void FlushCycle(benchmark::State& state) {
    const std::string folder = TempFolder("qvx_flush");
    CFolderTree tree(CString(folder.c_str()), 0);
    SetAppFolderTree(&tree);
    std::vector<Channel> channels(kChannels);
    for (int c = 0; c < kChannels; ++c)
        Configure(channels[static_cast<size_t>(c)], c, folder);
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
void PollWithEarlierFiles(benchmark::State& state) {
    const std::string folder = TempFolder("qvx_poll", true);
    CFolderTree tree(CString(folder.c_str()), 0);
    SetAppFolderTree(&tree);
    SetIoSyncSkipped(true);
    Channel c;
    Configure(c, 0, folder);
    CSPL_Statistics_data& d = c.logger->m_data;
    for (int64_t i = 0; i < state.range(0); ++i) {
        CString name;
        name.Format("Autosave_ch0_1234567890_%lld_2026-01-05_00-00-00.spl", static_cast<long long>(i));
        d.m_autosaveFileList.Add(name);
    }
    d.m_nAutosaveFileCnt = static_cast<int>(state.range(0));
    int64_t k = 0;
    for (auto _ : state) {
        Feed(c, k++);
        g_ms += 1000;
        c.logger->pollAutoSave();
    }
    c.logger->stop();
    SetIoSyncSkipped(false);
    SetAppFolderTree(nullptr);
    std::filesystem::remove_all(folder);
}
// Fewer polls than a period holds, so that no period ends inside the measurement.
BENCHMARK(PollWithEarlierFiles)
    ->Arg(0)
    ->Arg(24)
    ->Arg(168)
    ->Arg(720)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
