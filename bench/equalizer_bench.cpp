// The equaliser bank on one channel of 48 kHz audio (ten filters and ten sections, all on) and the
// averaged spectrum of a 60 s wave file (N = 4096, half overlap): real-time factors.
#include "dsp/files/file_spectrum_analysis.h"
#include "dsp/files/iir_filter_bank.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "audio/wavwrite.h"
#include "common/float_matrix.h"
#include "dsp/iir_filter_settings.h"

namespace {

constexpr double kRate = 48000;

std::vector<float> Noise(size_t n) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    std::vector<float> v(n);
    for (auto& x : v)
        x = d(gen);
    return v;
}

void BM_EqualizerChannel10Filters10Sections(benchmark::State& state) {
    auto bank = std::make_unique<CIIRfilterBank>();
    for (int k = 0; k < CIIRfilterBank::kFilters; k++) {
        CIIRfilterSettings f;
        f.m_enable = 1;
        f.m_order = 2;
        f.m_frequencyLow = k % 2 ? 0.0 : 20.0 + k;
        f.m_frequencyHigh = 16000 + 100 * k;
        bank->filter(0, k).setParams(f);
        CBiquadBilinear& s = bank->section(0, k);
        s.m_enabled = 1;
        s.m_type = CBiquadBilinear::Peaking;
        s.m_f = 100.0 * (k + 1);
        s.m_G = k % 2 ? 3.0 : -3.0;
        s.m_Q = 1.4;
    }
    bank->designAll(kRate);
    const std::vector<float> input = Noise(48000);
    std::vector<float> block(input.size());
    for (auto _ : state) {
        block = input;
        bank->processChannel(block.data(), static_cast<int>(block.size()), 0);
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["rt_factor"] = benchmark::Counter(static_cast<double>(input.size()) / kRate,
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EqualizerChannel10Filters10Sections)->Unit(benchmark::kMillisecond);

void BM_AnalyseFileSpectrum60s(benchmark::State& state) {
    char folder[] = "/tmp/qvx_bench_spectrum_XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/noise.wav";
    {
        Cwavwrite w;
        w.m_inputRate = kRate;
        w.m_channels = 1;
        w.setFormatFloat32();
        w.open(path.c_str());
        const std::vector<float> x = Noise(48000);
        for (int s = 0; s < 60; s++)
            w.write(x.data(), static_cast<int>(x.size()));
        w.close();
    }
    CAnalysisBlock_settings p;
    p.m_nFFTLength = 4096;
    p.m_dOverlap = 0.5;
    p.m_nWindow = 3;
    CFloatMatrix result;
    for (auto _ : state)
        benchmark::DoNotOptimize(AnalyseFileSpectrum(p, path.c_str(), result, 1.0));
    state.counters["rt_factor"] = benchmark::Counter(60.0, benchmark::Counter::kIsIterationInvariantRate);
    unlink(path.c_str());
    rmdir(folder);
}
BENCHMARK(BM_AnalyseFileSpectrum60s)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
