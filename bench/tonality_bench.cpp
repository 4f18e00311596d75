// Tonality searches on the spectra the live display and the file evaluations hand them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "psychoacoustics/tonality_din45681.h"
#include "psychoacoustics/tonality_iec61400.h"

namespace {

// Power spectrum of noise (exponentially distributed lines, averaged over `averages`) with tones.
void Spectrum(int lines, int averages, std::vector<float>& f, std::vector<float>& p) {
    std::mt19937 gen(3);
    std::exponential_distribution<double> e(1.0);
    f.resize(size_t(lines));
    p.resize(size_t(lines));
    for (int i = 0; i < lines; ++i) {
        double sum = 0;
        for (int a = 0; a < averages; ++a)
            sum += e(gen);
        f[size_t(i)] = float(i);
        p[size_t(i)] = float(sum / averages);
    }
    for (int t : {500, 1250, 3150})
        if (t < lines)
            p[size_t(t)] = 1000.0f;
}

void BM_DIN45681_9000Lines(benchmark::State& state) {
    std::vector<float> f, p;
    Spectrum(9000, 20, f, p);
    auto a = std::make_unique<CTonalityDIN45681>();
    a->m_inputKind = 2;
    CTonalityResult r;
    a->AnalyzeSpectrum(f.data(), 9000, p.data(), 0, 1, &r); // builds the tables
    for (auto _ : state) {
        a->AnalyzeSpectrum(f.data(), 9000, p.data(), 0, 1, &r);
        benchmark::DoNotOptimize(r.m_toneCount);
    }
    state.counters["evaluations"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_IEC61400_20000Lines(benchmark::State& state) {
    std::vector<float> f, p;
    Spectrum(20000, 1, f, p);
    auto e = std::make_unique<CTonalityIEC61400>();
    e->m_inputKind = 2;
    CTonalityResult r;
    for (auto _ : state) {
        e->AnalyzeSpectrum(f.data(), 20000, p.data(), &r);
        benchmark::DoNotOptimize(r.m_toneCount);
    }
    state.counters["evaluations"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_DIN45681_9000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IEC61400_20000Lines)->Unit(benchmark::kMillisecond);
