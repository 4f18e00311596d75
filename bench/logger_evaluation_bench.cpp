// evaluateRangeToSummary over a logger of 1-s blocks with widebands Z, A and C and 30 third-octave
// bands, built in memory. The counter blocks_per_second is the evaluated blocks per second of one core
// (target: 2 million, so that a week of blocks is evaluated in under a second).
//
// A week (604,800 blocks) of these records takes 6.4 GB; by default the benchmark evaluates one day
// (86,400 blocks, 0.9 GB), the evaluation being linear in the blocks. With QVX_BENCH_WEEK=1 in the
// environment it evaluates the whole week.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "logging/spl_statistics.h"
#include "logging/spl_statistics_result.h"
#include "noise_reports/records/level_summary.h"

namespace {

constexpr int kWidebands = 3;
constexpr int kBands = 30;
constexpr int64_t kSamples = 48000;

void Fill(CSPL_BlockLevels& r, double rms) {
    r.energyBlock = r.energyTotal = rms * rms * kSamples;
    r.rmsFast = r.rmsSlow = rms;
    r.splMax = 1.4 * rms;
    r.splMin = -r.splMax;
    for (CSPL_LevelStats* s : {&r.sampleStats, &r.impulseStats, &r.fastStats, &r.slowStats}) {
        s->current = s->minimum = s->maximum = s->minimumCopy = s->maximumCopy = s->blockSum = rms;
        s->totalSum = rms * rms;
    }
}

std::unique_ptr<CSPL_Statistics> Build(int64_t blocks) {
    auto s = std::make_unique<CSPL_Statistics>();
    s->m_data.m_dSampleRate = 48000.0;
    s->m_data.m_dIntervalFast = 1.0;
    s->m_data.m_nDataBlocks = blocks;
    s->m_data.m_nWidebandBlocks = kWidebands;
    s->m_data.m_bands.bandsPerOctave = 3;
    s->m_data.m_bands.setNumberOfBands(kBands);
    for (int i = 0; i < kBands; ++i)
        s->m_data.m_bands.setCenter(i, 25.0 * std::pow(2.0, i / 3.0));
    if (!s->allocateBlocks())
        return nullptr;
    s->m_data.m_nDataBlocksCnt = blocks;
    unsigned seed = 1;
    for (int64_t k = 0; k < blocks; ++k) {
        CSPL_Block* b = s->getBlock(k);
        b->samples = kSamples;
        for (int j = 0; j < kWidebands + kBands; ++j) {
            seed = seed * 1103515245u + 12345u;
            Fill(b->levels[j], 0.01 + ((seed >> 16) & 0x7FFF) / 32768.0);
        }
    }
    return s;
}

void BM_EvaluateRangeToSummary(benchmark::State& state) {
    const int64_t blocks = state.range(0);
    std::unique_ptr<CSPL_Statistics> s = Build(blocks);
    if (!s) {
        state.SkipWithError("the blocks could not be allocated");
        return;
    }
    CLevelSummary summary;
    for (auto _ : state) {
        s->evaluateRangeToSummary(-1, -1, summary);
        benchmark::DoNotOptimize(summary.LAEQ);
    }
    state.counters["blocks_per_second"] =
        benchmark::Counter(static_cast<double>(blocks) * state.iterations(), benchmark::Counter::kIsRate);
}

int64_t BlocksOfTheRun() {
    const char* week = std::getenv("QVX_BENCH_WEEK");
    return week && week[0] == '1' ? 604800 : 86400;
}

} // namespace

BENCHMARK(BM_EvaluateRangeToSummary)->Arg(BlocksOfTheRun())->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {

// The statistics of the range alone (the part of the evaluation that reads every record).
void BM_ComputeStatistics(benchmark::State& state) {
    const int64_t blocks = state.range(0);
    std::unique_ptr<CSPL_Statistics> s = Build(blocks);
    if (!s) {
        state.SkipWithError("the blocks could not be allocated");
        return;
    }
    std::unique_ptr<CSPL_StatisticsResult[]> r(new CSPL_StatisticsResult[kWidebands + kBands]);
    for (auto _ : state)
        s->computeStatistics(r.get(), -1, -1, true);
    state.counters["blocks_per_second"] =
        benchmark::Counter(static_cast<double>(blocks) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_ComputeStatistics)->Arg(BlocksOfTheRun())->Unit(benchmark::kMillisecond)->UseRealTime();
