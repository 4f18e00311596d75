// Throughput of the IIR filter chain, the third-octave filter series and the polyphase resampler on
// one channel of 48 kHz audio: samples per second and the real-time factor (x 48 kHz).
#include "dsp/band_filters.h"
#include "dsp/decimator.h"
#include "dsp/iir_filter.h"
#include "dsp/iir_filter_chain.h"
#include "dsp/polyphase_resampler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr double kRate = 48000;
constexpr int kBlock = 1024;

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

// Thirty third-octave bands (25 Hz .. 20 kHz): the top octave at the full rate, each lower octave on a
// signal decimated by two more (sixth-order anti-alias low-pass, keep every second sample), the
// band-passes designed for the reduced rates.
void BM_ThirdOctaveSeries30BandsDecimated(benchmark::State& state) {
    const double centres[30] = {25,   31.5, 40,   50,   63,   80,   100,   125,   160,   200,
                                250,  315,  400,  500,  630,  800,  1000,  1250,  1600,  2000,
                                2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
    const int octaves = 10;
    std::vector<std::unique_ptr<CIIRfilter>> bands, antiAlias;
    std::vector<int> bandOctave;
    for (int b = 0; b < 30; ++b) {
        const int octave = (29 - b) / 3; // 0: top octave at the full rate
        const double rate = kRate / (1 << octave);
        auto f = std::make_unique<CIIRfilter>();
        f->m_sampleRate = rate;
        CIIRfilterSettings s;
        s.m_enable = 1;
        s.m_order = 2;
        s.m_frequencyLow = centres[b] / std::pow(2.0, 1.0 / 6);
        s.m_frequencyHigh = centres[b] * std::pow(2.0, 1.0 / 6);
        f->setParams(s);
        bands.push_back(std::move(f));
        bandOctave.push_back(octave);
    }
    std::vector<CDecimator> decimators(octaves);
    for (int o = 1; o < octaves; ++o) {
        auto lp = std::make_unique<CIIRfilter>();
        lp->m_sampleRate = kRate / (1 << (o - 1));
        CIIRfilterSettings s;
        s.m_enable = 1;
        s.m_order = 6;
        s.m_frequencyHigh = 0.4 * lp->m_sampleRate / 2;
        lp->setParams(s);
        antiAlias.push_back(std::move(lp));
        decimators[static_cast<size_t>(o)].init(2);
    }
    const std::vector<float> input = Noise(kBlock);
    std::vector<std::vector<float>> level(octaves, std::vector<float>(kBlock));
    std::vector<float> work(kBlock);
    std::vector<int> length(octaves);
    for (auto _ : state) {
        level[0] = input;
        length[0] = kBlock;
        for (int o = 1; o < octaves; ++o) {
            std::vector<float>& v = level[static_cast<size_t>(o)];
            std::copy(level[static_cast<size_t>(o - 1)].begin(),
                      level[static_cast<size_t>(o - 1)].begin() + length[static_cast<size_t>(o - 1)],
                      v.begin());
            antiAlias[static_cast<size_t>(o - 1)]->process(v.data(), length[static_cast<size_t>(o - 1)]);
            length[static_cast<size_t>(o)] =
                decimators[static_cast<size_t>(o)].process(v.data(), length[static_cast<size_t>(o - 1)]);
        }
        for (int b = 0; b < 30; ++b) {
            const int o = bandOctave[static_cast<size_t>(b)];
            std::copy(level[static_cast<size_t>(o)].begin(),
                      level[static_cast<size_t>(o)].begin() + length[static_cast<size_t>(o)], work.begin());
            bands[static_cast<size_t>(b)]->process(work.data(), length[static_cast<size_t>(o)]);
            benchmark::DoNotOptimize(work.data());
        }
    }
    Report(state, kBlock);
}
BENCHMARK(BM_ThirdOctaveSeries30BandsDecimated);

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
