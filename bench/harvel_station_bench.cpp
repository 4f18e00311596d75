// The two-device station's test cycle on the engine's block road: both stations measuring, blocks of
// 1024 samples at 48 kHz, by the level and by the percentile method. Reports the real-time factor and
// the allocations per block (none are wanted).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "common/object_valid.h"
#include "engine/sound_in.h"
#include "production/harvel_dsp_control.h"

namespace {
std::atomic<long long> g_allocations{0};
} // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int kBlock = 1024;
constexpr double kRate = 48000.0;

void Station(benchmark::State& state, int method) {
    auto engine = std::make_unique<CSoundIn>();
    engine->m_nSampleRate = 48000;
    engine->m_nChannels = 2;
    auto control = std::make_unique<CHarvelDSPcontrol>();
    control->m_nValid = OBJECT_VALID_MARK;
    for (int i = 0; i < CSoundIn::kChannels; ++i)
        engine->m_HarvelDSPevaluation[i].m_settings.m_pOwner = control.get();
    control->BeginSettingsWrite();
    control->m_nMethod = method;
    control->m_nMeasTime1 = 1000000000; // stays in the measurement
    control->m_nMeasTime2 = 0;
    control->m_bEnabled = 1;
    control->EndSettingsWrite();

    std::vector<float> block(2 * kBlock);
    for (int j = 0; j < kBlock; ++j) {
        block[j] = static_cast<float>(0.1 * std::sin(2.0 * M_PI * 1000.0 * j / kRate));
        block[kBlock + j] = static_cast<float>(0.3 * std::sin(2.0 * M_PI * 440.0 * j / kRate));
    }
    // Into the measurement (200 ms of start wait without the card).
    for (int n = 0; n < 20; ++n)
        engine->ProcessHarvelStations(block.data(), kBlock, kBlock);
    if (engine->m_HarvelDSPevaluation[0].m_nState != 3 || engine->m_HarvelDSPevaluation[1].m_nState != 3) {
        state.SkipWithError("the stations did not reach the measurement");
        return;
    }
    const long long before = g_allocations.load();
    for (auto _ : state) {
        engine->ProcessHarvelStations(block.data(), kBlock, kBlock);
        benchmark::ClobberMemory();
    }
    const double blocks = static_cast<double>(state.iterations());
    state.counters["allocations_per_block"] = static_cast<double>(g_allocations.load() - before) / blocks;
    state.counters["realtime_x"] = benchmark::Counter(blocks * kBlock / kRate, benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void BM_HarvelStationLevel(benchmark::State& state) {
    Station(state, CHarvelDSPsettings::METHOD_LEVEL);
}
void BM_HarvelStationPercentile(benchmark::State& state) {
    Station(state, CHarvelDSPsettings::METHOD_PERCENTILE);
}

} // namespace

BENCHMARK(BM_HarvelStationLevel);
BENCHMARK(BM_HarvelStationPercentile);
