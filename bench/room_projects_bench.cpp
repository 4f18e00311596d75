// The averaging of a measurement series' impulse waves: samples averaged per second and the peak of the
// bytes allocated during one run, for 10 and for 40 float waves of 2^18 samples at 48 kHz. The peak
// should not grow with the number of waves (one read buffer for all of them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "audio/wavwrite.h"
#include "room_projects/impulse_wave_averaging.h"

namespace {

constexpr int kFrames = 1 << 18;
constexpr size_t kHeader = 16; // keeps the block's size in front of it, alignment kept

std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void Note(long long delta) {
    const long long now = g_live.fetch_add(delta, std::memory_order_relaxed) + delta;
    long long peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

// A series folder of `waves` position folders, each with a decaying noise burst as its impulse wave.
std::string MakeSeries(int waves) {
    std::random_device rd;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("room_projects_bench_" + std::to_string(rd()));
    std::minstd_rand noise(7);
    std::vector<float> x(kFrames);
    for (int w = 0; w < waves; ++w) {
        const std::filesystem::path folder = root / ("MIC_" + std::to_string(w + 1) + "_LS_1");
        std::filesystem::create_directories(folder);
        const int onset = 1000 + 97 * w;
        for (int i = 0; i < kFrames; ++i) {
            const double n = static_cast<double>(noise()) / noise.max() - 0.5;
            x[static_cast<size_t>(i)] =
                i < onset ? 0.0f : static_cast<float>(n * std::exp(-(i - onset) / 6000.0));
        }
        Cwavwrite out;
        out.setMono();
        out.setFormatFloat32();
        out.m_inputRate = 48000.0;
        if (out.open((folder / "impulse.wav").string().c_str()) == 1) {
            out.write(x.data(), kFrames);
            out.close();
        }
    }
    return root.string();
}

} // namespace

void* operator new(size_t size) {
    void* p = std::malloc(size + kHeader);
    if (!p)
        throw std::bad_alloc();
    *static_cast<size_t*>(p) = size;
    Note(static_cast<long long>(size));
    return static_cast<char*>(p) + kHeader;
}
void operator delete(void* p) noexcept {
    if (!p)
        return;
    char* block = static_cast<char*>(p) - kHeader;
    Note(-static_cast<long long>(*reinterpret_cast<size_t*>(block)));
    std::free(block);
}
void operator delete(void* p, size_t) noexcept {
    operator delete(p);
}

static void BM_AverageImpulseWaves(benchmark::State& state) {
    const int waves = static_cast<int>(state.range(0));
    const std::string series = MakeSeries(waves);
    long long peak = 0;
    for (auto _ : state) {
        g_peak.store(g_live.load());
        const long long base = g_live.load();
        const int result = AverageImpulseWaves(series.c_str());
        benchmark::DoNotOptimize(result);
        peak = std::max(peak, g_peak.load() - base);
        if (result != 0)
            state.SkipWithError("averaging failed");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(waves) * kFrames);
    state.counters["samples_per_second"] = benchmark::Counter(static_cast<double>(waves) * kFrames,
                                                              benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_bytes"] = static_cast<double>(peak);
    std::filesystem::remove_all(series);
}
BENCHMARK(BM_AverageImpulseWaves)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);
