// Writing and reading a 60 s, 48 kHz, stereo, 24-bit recording. Bytes per second are the file's sample
// bytes; "x_realtime" is seconds of audio handled per second of run time.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "audio/wavread.h"
#include "audio/wavwrite.h"

namespace {

constexpr int kRate = 48000;
constexpr int kSeconds = 60;
constexpr int kBlock = 4800;

std::string BenchPath() {
    static std::string p = std::string("/tmp/qvx_bench_wave_") + std::to_string(getpid()) + ".wav";
    return p;
}

void WriteFile(const std::string& path) {
    static std::vector<float> block;
    if (block.empty()) {
        block.resize(2 * kBlock);
        for (int k = 0; k < kBlock; k++) {
            block[2 * k] = (float)(0.5 * std::sin(2 * M_PI * 1000.0 * k / kRate));
            block[2 * k + 1] = (float)(0.25 * std::sin(2 * M_PI * 300.0 * k / kRate));
        }
    }
    Cwavwrite w;
    w.m_inputRate = kRate;
    w.m_channels = 2;
    w.m_bits = 24;
    w.open(path.c_str());
    for (int i = 0; i < kSeconds * kRate / kBlock; i++)
        w.write(block.data(), kBlock);
    w.close();
}

void BM_WriteStereo24(benchmark::State& state) {
    for (auto _ : state)
        WriteFile(BenchPath());
    state.SetBytesProcessed(state.iterations() * (int64_t)kSeconds * kRate * 6);
    state.counters["x_realtime"] =
        benchmark::Counter((double)kSeconds * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteStereo24)->Unit(benchmark::kMillisecond);

void BM_ReadStereo24(benchmark::State& state) {
    WriteFile(BenchPath());
    std::vector<float> buf(2 * kBlock);
    for (auto _ : state) {
        Cwavread r;
        r.m_loop = 0;
        r.open(BenchPath().c_str());
        int64_t frames = 0;
        while (int n = r.readAll(buf.data(), kBlock))
            frames += n;
        if (frames != (int64_t)kSeconds * kRate)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)kSeconds * kRate * 6);
    state.counters["x_realtime"] =
        benchmark::Counter((double)kSeconds * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadStereo24)->Unit(benchmark::kMillisecond);

} // namespace
