// Opening a long-term folder: 8 channels x 24 hourly files x 30 days (5,760 small statistics headers,
// made once by the benchmark in the temporary folder). Cold: no list files, every header is read
// (target: at least 500 files per second). Reopen: the lists are there and no header is read (target:
// below 1 s). Both report files per second; Reopen also the headers it read (target: 0).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "logging/spl_longterm_database.h"
#include "platform/system/message_box.h"
#include "platform/system/profile.h"
#include "tests/logging/longterm_folder.h"

namespace {

constexpr int kChannels = 8;
constexpr int kDays = 30;
constexpr int kFiles = kChannels * 24 * kDays;

struct Folder {
    std::string path;
    CStringArray files;
    Folder() {
        const char* tmp = std::getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvx_longterm_bench_" + std::to_string(getpid());
        std::filesystem::create_directories(path);
        const CTime start(2026, 1, 1, 0, 0, 0);
        ProfileWriteBatch batch;
        for (int ch = 0; ch < kChannels; ++ch) {
            for (int c = 0; c < 24 * kDays; ++c) {
                LongtermFileSpec spec;
                spec.id = 1000 + ch;
                spec.counter = c;
                spec.start = start + CTimeSpan(3600 * static_cast<time_t>(c));
                spec.duration = 86400.0 * kDays;
                CString name;
                name.Format("%s/Autosave_ch%i_%i_%i.spl", path.c_str(), ch, spec.id, c);
                WriteLongtermHeader(name, spec);
                files.Add(name);
            }
        }
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // Drops the process's copies of the headers, so that a cold run reads them from the disk.
    void forget() const {
        for (int i = 0; i < files.GetSize(); ++i)
            ForgetPrivateProfile(files[i].GetString());
    }
};

Folder& TheFolder() {
    static Folder folder;
    return folder;
}

void Quiet() {
    SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
}

void BM_LongtermRebuildCold(benchmark::State& state) {
    Quiet();
    Folder& folder = TheFolder();
    int64_t files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CSPL_Longterm_database lists;
        lists.m_folder = folder.path.c_str();
        lists.deleteLists();
        folder.forget();
        state.ResumeTiming();
        CSPL_Longterm_database db;
        db.m_folder = folder.path.c_str();
        db.rebuild();
        files += db.m_files.GetSize();
        if (db.m_files.GetSize() != kFiles || db.m_index.GetSize() != kChannels)
            state.SkipWithError("wrong folder listing");
    }
    state.counters["files_per_s"] =
        benchmark::Counter(static_cast<double>(files), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LongtermRebuildCold)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_LongtermReopen(benchmark::State& state) {
    Quiet();
    Folder& folder = TheFolder();
    {
        CSPL_Longterm_database db;
        db.m_folder = folder.path.c_str();
        db.rebuild();
    }
    int64_t files = 0;
    int64_t headers = 0;
    for (auto _ : state) {
        CSPL_Longterm_database db;
        db.m_folder = folder.path.c_str();
        db.rebuild();
        files += db.m_files.GetSize();
        headers += db.m_nHeadersRead;
    }
    state.counters["files_per_s"] =
        benchmark::Counter(static_cast<double>(files), benchmark::Counter::kIsRate);
    state.counters["headers_read"] = static_cast<double>(headers);
}
BENCHMARK(BM_LongtermReopen)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
