// Room-acoustic evaluation of a 2^20-sample impulse response at 48 kHz (21.8 s): band analysis in
// octaves and third octaves, and the speech transmission index. realtime_factor is the response's
// duration over the computing time.
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "room/decay_evaluation.h"
#include "room/reverb_results.h"
#include "room/sti_analyzer.h"
#include "room/windows/impulse_response_plugin.h"
#include "room/wizard_reverb_settings.h"
#include "settings/view_settings.h"
#include "view/snd_view.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kLength = 1 << 20;
constexpr double kRate = 48000.0;

const std::vector<float>& Response() {
    static const std::vector<float> ir = [] {
        std::vector<float> x(kLength);
        std::mt19937 gen(7);
        std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
        const double k = 3.0 * std::log(10.0) / 1.2; // 1.2 s reverberation time
        for (int i = 0; i < kLength; i++)
            x[i] = static_cast<float>(std::exp(-k * i / kRate)) * uni(gen) + 1e-5f * uni(gen);
        return x;
    }();
    return ir;
}

void SetRealtime(benchmark::State& state) {
    state.counters["realtime_factor"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kLength / kRate, benchmark::Counter::kIsRate);
}

} // namespace

static void BM_BandAnalysis(benchmark::State& state) {
    const int bandsPerOctave = static_cast<int>(state.range(0));
    const std::vector<float>& ir = Response();
    CReverb_results r;
    for (auto _ : state) {
        AnalyzeBandsToRecord(ir.data(), kLength, kRate, r, -5, -25, 40, 0);
        benchmark::DoNotOptimize(
            BandAnalysis(ir.data(), kLength, kRate, -5, -25, 40, bandsPerOctave, 0, 0, r, 0, 0));
    }
    SetRealtime(state);
}
BENCHMARK(BM_BandAnalysis)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

static void BM_STIAnalysis(benchmark::State& state) {
    const std::vector<float>& ir = Response();
    CSTIAnalyzer sti;
    for (auto _ : state) {
        sti.AnalyzeImpulseResponse(ir.data(), kLength, static_cast<int>(kRate));
        benchmark::DoNotOptimize(sti.result.STI);
    }
    SetRealtime(state);
}
BENCHMARK(BM_STIAnalysis)->Unit(benchmark::kMillisecond);

// The view's re-processing of a two-channel response after a settings change: filters, the decay
// evaluation per channel and the octave and third-octave band analysis, as the energy-decay plot does
// it. realtime_factor is the response's duration over the computing time.
static void BM_ImpulseResponseReprocessing(benchmark::State& state) {
    // The engine, the settings and the view are large: on the heap.
    auto engine = std::make_unique<CSoundIn>();
    SetSoundIn(engine.get());
    CWizardReverb_settings reverb;
    reverb.m_dMinFrequency = 0.0;
    reverb.m_dMaxFrequency = kRate / 2;
    CImpulseResponsePlugIn plugIn(&reverb);
    auto settings = std::make_unique<CViewSettings>();
    {
        auto owned = std::make_unique<CSndView>();
        CSndView& view = *owned;
        view.m_pSettings = settings.get();
        CResultBuffer& b = view.m_IRBuffer;
        b.reserve(2, kLength);
        const std::vector<float>& ir = Response();
        std::copy(ir.begin(), ir.end(), b.data);
        std::copy(ir.rbegin(), ir.rend(), b.data + kLength);
        b.count = kLength;
        b.m_word2 = kLength;
        b.columns = 2;
        b.value = kRate;
        b.flag = 0;
        view.m_nIRSwitch[MODE_SCHROEDERDATA - 256] = 1;
        view.m_nIRFFTSize = kLength;
        view.m_nIRBandAnalysis = 1;
        for (auto _ : state) {
            ++b.m_word1; // a settings change
            plugIn.ProcessImpulseResponse(view);
            benchmark::DoNotOptimize(view.m_pReverbResults[1].T30);
        }
        view.m_pSettings = nullptr;
    }
    SetSoundIn(nullptr);
    SetRealtime(state);
}
BENCHMARK(BM_ImpulseResponseReprocessing)->Unit(benchmark::kMillisecond);
