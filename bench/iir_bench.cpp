// Throughput of the IIR filter chain, the analyser's third-octave band path, the section kernel on
// each instruction set, the table band filters and the polyphase resampler on one channel of 48 kHz
// audio: samples per second and the real-time factor (x 48 kHz). The band path in lanes is checked
// against the program's scalar path and every instruction set against the base one; a difference
// fails the run.
#include "bench/bench_check.h"
#include "dsp/band_filters.h"
#include "dsp/filter_lanes.h"
#include "dsp/iir_filter.h"
#include "dsp/iir_filter_chain.h"
#include "dsp/polyphase_resampler.h"
#include "dsp/section_kernel.h"
#include "logging/terzanalyzer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr double kRate = 48000;
constexpr int kBlock = 1024;
constexpr int kChunk = CTerzanalyzer::kChunkSamples;

std::vector<float> Noise(size_t n) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    std::vector<float> v(n);
    for (auto& x : v)
        x = d(gen);
    return v;
}

void Report(benchmark::State& state, long long samplesPerIteration) {
    state.SetItemsProcessed(state.iterations() * samplesPerIteration);
    state.counters["rt_factor"] = benchmark::Counter(static_cast<double>(samplesPerIteration) / kRate,
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

// Ten stages of one second-order section each (alternating low- and high-pass).
void BM_IIRfilterChain10Sections(benchmark::State& state) {
    CIIRfilterChain chain;
    chain.m_sampleRate = kRate;
    chain.m_stageCount = 10;
    for (int i = 0; i < 10; ++i) {
        chain.m_order[i] = 2;
        chain.m_frequencyLow[i] = (i % 2) ? 20.0 + 5 * i : 0.0;
        chain.m_frequencyHigh[i] = (i % 2) ? -1.0 : 16000.0 - 500 * i;
    }
    chain.build();
    chain.m_enable = 1;
    const std::vector<float> input = Noise(kBlock);
    std::vector<float> buf(kBlock);
    for (auto _ : state) {
        buf = input;
        chain.process(buf.data(), kBlock);
        benchmark::DoNotOptimize(buf.data());
    }
    int sections = 0;
    for (int i = 0; i < 10; ++i)
        sections += chain.m_filters[i]->sectionCount();
    state.counters["sections"] = sections;
    Report(state, kBlock);
}
BENCHMARK(BM_IIRfilterChain10Sections);

// The analyser set up as start-up leaves it at 48 kHz (20 Hz .. 20 kHz in thirds: 30 order-6
// Butterworth band-passes on a signal decimated by two per octave after order-6 anti-alias low-passes),
// with rows for its band outputs.
struct Analyser {
    std::unique_ptr<CTerzanalyzer> owned = std::make_unique<CTerzanalyzer>(); // too large for the stack
    CTerzanalyzer& a = *owned;
    std::vector<float> rows;
    std::vector<float*> outputs;
    int lengths[CTerzanalyzer::kMaxBands] = {};
    Analyser() {
        a.sampleRate = kRate;
        a.init(0);
        rows.assign(static_cast<size_t>(a.bandCount) * kChunk, 0.0f);
        for (int b = 0; b < a.bandCount; ++b)
            outputs.push_back(rows.data() + static_cast<size_t>(b) * kChunk);
    }
    // The program's scalar path over a chunk: each filter on its own, highest band first, each
    // anti-alias low-pass and decimation on the way down.
    void filterAlone(const float* x) {
        std::vector<float> running(x, x + kChunk);
        int length = kChunk;
        for (int b = a.bandCount - 1; b >= 0; --b) {
            if (a.bandDecimator[b].m_factor == 2) {
                a.antiAliasFilters[b]->process(running.data(), length);
                length = a.bandDecimator[b].process(running.data(), length);
            }
            lengths[b] = length;
            std::copy(running.begin(), running.begin() + length, outputs[static_cast<size_t>(b)]);
            a.bandFilters[b]->process(outputs[static_cast<size_t>(b)], length);
        }
    }
    void filterInLanes(const float* x) { a.filterBands(x, kChunk, outputs.data(), lengths); }
};

// The analyser's band path in its lanes (Lanes) and the program's scalar path (Alone) over the same
// noise from the same state give the same samples in every band.
void CheckLanesAgainstAlone() {
    Analyser lanes, alone;
    const std::vector<float> x = Noise(static_cast<size_t>(kRate));
    for (size_t p = 0; p + kChunk <= x.size(); p += kChunk) {
        lanes.filterInLanes(x.data() + p);
        alone.filterAlone(x.data() + p);
        for (int b = 0; b < lanes.a.bandCount; ++b) {
            BenchCheck(lanes.lengths[b] == alone.lengths[b], "band lengths differ");
            BenchCheck(std::equal(lanes.outputs[static_cast<size_t>(b)],
                                  lanes.outputs[static_cast<size_t>(b)] + lanes.lengths[b],
                                  alone.outputs[static_cast<size_t>(b)]),
                       "the band path in lanes differs from each filter on its own");
        }
    }
}

template <bool kLanes> void BM_AnalyserBands(benchmark::State& state) {
    CheckLanesAgainstAlone();
    Analyser an;
    const std::vector<float> input = Noise(kBlock);
    for (auto _ : state) {
        for (int p = 0; p < kBlock; p += kChunk) {
            if (kLanes)
                an.filterInLanes(input.data() + p);
            else
                an.filterAlone(input.data() + p);
        }
        benchmark::DoNotOptimize(an.rows.data());
    }
    state.counters["bands"] = an.a.bandCount;
    Report(state, kBlock);
}
void BM_AnalyserBands30Alone(benchmark::State& s) {
    BM_AnalyserBands<false>(s);
}
void BM_AnalyserBands30Lanes(benchmark::State& s) {
    BM_AnalyserBands<true>(s);
}
BENCHMARK(BM_AnalyserBands30Alone);
BENCHMARK(BM_AnalyserBands30Lanes);

// The section kernel on the analyser's top rate (its band-passes at the full rate and the next rate's
// anti-alias low-pass) per instruction set, in nanoseconds per section and sample. Every
// set must give the base set's samples within 1e-6 of the signal's RMS.
std::vector<std::vector<float>> TopRate(Analyser& an, section_kernel::Isa isa, const std::vector<float>& x,
                                        CFilterLanes& lanes, int* sections) {
    std::vector<CIIRfilter*> filters;
    const int low = an.a.lowestBandOfRate(an.a.bandCount - 1);
    for (int b = an.a.bandCount - 1; b >= low; --b)
        filters.push_back(an.a.bandFilters[b].get());
    filters.push_back(an.a.antiAliasFilters[low - 1].get());
    *sections = 0;
    for (CIIRfilter* f : filters)
        *sections += f->sectionCount() * (f->m_cascade ? 2 : 1);
    lanes.assign(filters.data(), static_cast<int>(filters.size()));
    std::vector<std::vector<float>> out(filters.size(), std::vector<float>(x.size()));
    for (size_t p = 0; p + kChunk <= x.size(); p += kChunk) {
        std::vector<float*> at;
        for (auto& o : out)
            at.push_back(o.data() + p);
        lanes.processWith(isa, x.data() + p, at.data(), kChunk);
    }
    return out;
}

void BM_SectionKernelTopRate(benchmark::State& state) {
    const auto isa = static_cast<section_kernel::Isa>(state.range(0));
    if (section_kernel::BestIsa() < isa) {
        state.SkipWithError("the processor lacks this instruction set");
        return;
    }
    const std::vector<float> check = Noise(static_cast<size_t>(kRate) / 4);
    double ms = 0.0;
    for (float v : check)
        ms += double(v) * v;
    const double rms = std::sqrt(ms / check.size());
    int sections = 0;
    Analyser base, an;
    CFilterLanes baseLanes, lanes;
    const auto want = TopRate(base, section_kernel::Isa::kSse2, check, baseLanes, &sections);
    const auto got = TopRate(an, isa, check, lanes, &sections);
    for (size_t f = 0; f < got.size(); ++f)
        for (size_t i = 0; i < check.size(); ++i)
            BenchCheck(std::fabs(double(got[f][i]) - want[f][i]) <= 1e-6 * rms,
                       "an instruction set differs from the base set");
    const std::vector<float> input = Noise(kBlock);
    std::vector<std::vector<float>> out(got.size(), std::vector<float>(kChunk));
    std::vector<float*> outs;
    for (auto& o : out)
        outs.push_back(o.data());
    for (auto _ : state) {
        for (int p = 0; p < kBlock; p += kChunk)
            lanes.processWith(isa, input.data() + p, outs.data(), kChunk);
        benchmark::DoNotOptimize(out[0].data());
    }
    state.counters["sections"] = sections;
    state.counters["ns_per_section_sample"] =
        benchmark::Counter(1e-9 * kBlock * sections,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Report(state, kBlock);
}
// 0 SSE2 (two lanes, every x86-64), 1 AVX (four lanes), 2 AVX2 with FMA.
BENCHMARK(BM_SectionKernelTopRate)->Arg(0)->Arg(1)->Arg(2)->ArgName("isa");

// The table band filters, all 30 bands at the full rate, for comparison.
void BM_ThirdOctaveBandFilters30FullRate(benchmark::State& state) {
    std::vector<std::unique_ptr<CThirdOctaveBandFilter>> bands;
    for (int b = 4; b < 34; ++b) {
        auto f = std::make_unique<CThirdOctaveBandFilter>();
        f->m_sampleRate = static_cast<int>(kRate);
        f->m_band = b;
        bands.push_back(std::move(f));
    }
    const std::vector<float> input = Noise(kBlock);
    std::vector<float> work(kBlock);
    for (auto _ : state) {
        for (auto& f : bands) {
            work = input;
            f->process(work.data(), kBlock);
            benchmark::DoNotOptimize(work.data());
        }
    }
    Report(state, kBlock);
}
BENCHMARK(BM_ThirdOctaveBandFilters30FullRate);

void BM_PolyphaseResampler(benchmark::State& state) {
    CPolyphaseResampler r;
    r.m_ratio = state.range(0) / 100.0;
    const std::vector<float> input = Noise(kBlock);
    std::vector<float> out(static_cast<size_t>(kBlock * r.m_ratio + 64));
    long long outputs = 0;
    for (auto _ : state) {
        outputs += r.push(input.data(), kBlock, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["outputs_per_s"] =
        benchmark::Counter(static_cast<double>(outputs), benchmark::Counter::kIsRate);
    Report(state, kBlock);
}
BENCHMARK(BM_PolyphaseResampler)->Arg(200)->Arg(50)->ArgName("ratio_x100");

} // namespace
