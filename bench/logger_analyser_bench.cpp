// Throughput of the level meter, of one channel analyser with the default bank (third octaves 20 Hz to
// 20 kHz, widebands Z, A, C) and of 8 channels through the multithreaded runner, at 48 kHz. The
// realtime_factor counter is seconds of audio analysed per second; allocations_per_block counts the
// heap allocations inside the timed loop, per block handed in.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "logging/spl_meter.h"
#include "logging/terzanalyzer.h"
#include "logging/terzanalyzer_multithread.h"

namespace {

std::atomic<long long> g_allocations{0};

constexpr double kRate = 48000.0;
constexpr int kSecond = 48000;
constexpr int kBlock = 4800;

std::vector<float> Noise(int n, unsigned seed) {
    std::vector<float> x(static_cast<size_t>(n));
    for (float& v : x) {
        seed = seed * 1103515245u + 12345u;
        v = static_cast<float>(((seed >> 16) & 0x7FFF) / 32768.0 - 0.5);
    }
    return x;
}

std::unique_ptr<CTerzanalyzer> DefaultAnalyser() {
    auto a = std::make_unique<CTerzanalyzer>();
    a->sampleRate = kRate;
    a->init(0);
    return a;
}

} // namespace

void* operator new(size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

static void BM_MeterProcess256(benchmark::State& state) {
    const std::vector<float> x = Noise(kSecond, 1);
    CSPL_Meter meter;
    meter.sampleRate = kRate;
    meter.reset();
    meter.process(x.data(), 256);
    const long long before = g_allocations.load();
    for (auto _ : state)
        for (int p = 0; p < kSecond; p += 256)
            meter.process(x.data() + p, std::min(256, kSecond - p));
    const double blocks = static_cast<double>(state.iterations()) * (kSecond / 256.0);
    state.counters["allocations_per_block"] = static_cast<double>(g_allocations.load() - before) / blocks;
    state.SetItemsProcessed(state.iterations() * kSecond);
    state.counters["realtime_factor"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MeterProcess256)->Unit(benchmark::kMillisecond);

static void BM_AnalyserDefaultBank(benchmark::State& state) {
    const std::vector<float> x = Noise(kSecond, 2);
    std::vector<float> block(kBlock);
    auto a = DefaultAnalyser();
    // The first blocks design the filters; the count starts after them.
    a->process(block.data(), kBlock);
    const long long before = g_allocations.load();
    for (auto _ : state)
        for (int p = 0; p < kSecond; p += kBlock) {
            std::copy(x.begin() + p, x.begin() + p + kBlock, block.begin());
            a->process(block.data(), kBlock);
        }
    const double blocks = static_cast<double>(state.iterations()) * (kSecond / kBlock);
    state.counters["allocations_per_block"] = static_cast<double>(g_allocations.load() - before) / blocks;
    state.counters["bands"] = a->bandCount;
    state.SetItemsProcessed(state.iterations() * kSecond);
    state.counters["realtime_factor"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnalyserDefaultBank)->Unit(benchmark::kMillisecond);

// The same analyser during a long-term measurement: chunks cut at the 0.1-s block ends and every block
// of 33 level records handed into a ring of 840 blocks (auto-save interval 60 s), which wraps.
static void BM_AnalyserLogging(benchmark::State& state) {
    const std::vector<float> x = Noise(kSecond, 3);
    std::vector<float> block(kBlock);
    auto a = DefaultAnalyser();
    CSPL_Statistics_data& d = a->logger.m_data;
    d.m_autosave_mode = SPL_AUTOSAVE_MODE_NORMAL;
    d.m_dAutosaveInterval = 60.0;
    d.m_dLongtermDuration = 1e9;
    if (a->open() != 1) {
        state.SkipWithError("the logger refused its settings");
        return;
    }
    a->start();
    a->process(block.data(), kBlock);
    const long long before = g_allocations.load();
    for (auto _ : state)
        for (int p = 0; p < kSecond; p += kBlock) {
            std::copy(x.begin() + p, x.begin() + p + kBlock, block.begin());
            a->process(block.data(), kBlock);
        }
    const double blocks = static_cast<double>(state.iterations()) * (kSecond / kBlock);
    state.counters["allocations_per_block"] = static_cast<double>(g_allocations.load() - before) / blocks;
    state.counters["stored_blocks"] = static_cast<double>(d.m_nDataBlocksCnt.load());
    state.SetItemsProcessed(state.iterations() * kSecond);
    state.counters["realtime_factor"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    a->stop();
}
BENCHMARK(BM_AnalyserLogging)->Unit(benchmark::kMillisecond);

static void BM_Runner8Channels(benchmark::State& state) {
    constexpr int kChannels = 8;
    std::vector<std::unique_ptr<CTerzanalyzer>> analysers;
    std::vector<std::vector<float>> signal;
    CEngineChannelAnalyser* list[kChannels];
    for (int c = 0; c < kChannels; ++c) {
        analysers.push_back(DefaultAnalyser());
        list[c] = analysers.back().get();
        signal.push_back(Noise(kSecond, 10u + static_cast<unsigned>(c)));
    }
    CTerzanalyzerMultithread runner;
    if (runner.open(kChannels, kRate, list, 0, 0) != 0) {
        state.SkipWithError("the runner did not open");
        return;
    }
    float* channels[kChannels];
    for (int c = 0; c < kChannels; ++c)
        channels[c] = signal[static_cast<size_t>(c)].data();
    runner.processMultiThread(channels, kBlock);
    const long long before = g_allocations.load();
    for (auto _ : state)
        for (int p = 0; p < kSecond; p += kBlock) {
            for (int c = 0; c < kChannels; ++c)
                channels[c] = signal[static_cast<size_t>(c)].data() + p;
            runner.processMultiThread(channels, kBlock);
        }
    const double blocks = static_cast<double>(state.iterations()) * (kSecond / kBlock);
    state.counters["allocations_per_block"] = static_cast<double>(g_allocations.load() - before) / blocks;
    state.counters["expired_waits"] = static_cast<double>(runner.expiredWaits());
    runner.close();
    state.SetItemsProcessed(state.iterations() * kSecond * kChannels);
    state.counters["realtime_factor"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Runner8Channels)->Unit(benchmark::kMillisecond)->UseRealTime();
