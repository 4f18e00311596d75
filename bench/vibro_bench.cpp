// The vibration integration the engine runs on every block and channel while the vibration input is on:
// velocity (one integrator) and displacement (two), blocks of 4096 samples at 48 kHz.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/vibro_processor.h"

namespace {

void BM_VibroProcess(benchmark::State& state) {
    CVibroProcessor p;
    p.m_settings.m_nIntegrationMode = static_cast<int>(state.range(0));
    std::vector<float> block(4096);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<float>((i % 97) - 48) * 1e-3f;
    std::vector<float> work(block.size());
    for (auto _ : state) {
        work = block;
        p.process(work.data(), static_cast<int>(work.size()), 48000.0);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * block.size()));
}
BENCHMARK(BM_VibroProcess)->Arg(1)->Arg(2);

} // namespace
