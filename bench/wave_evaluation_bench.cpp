// The wave-file evaluations over one minute of noise: the DIN 45681 tonality of a 48 kHz file with a
// 1 kHz tone, and the time-varying loudness of a 44.1 kHz file (its conversion to 48 kHz included).
// realtime_factor is seconds of audio evaluated per second of wall time.
//
// LoudnessOfTenMinutes: the time-varying loudness of the longest file the evaluation takes, 600 s at
// 48 kHz (target: at least 100 times real time), with the peak of the resident memory it adds against
// the result series the analyser fills and the signal read from the file (the rest must stay below
// 32 MB). Its first 10 s are 1 kHz at 40 dB, which is 1 sone; its last 20 s noise at 70 dB, whose
// loudness must be that of the stationary analysis of the same samples; between them noise switched
// between 60 and 75 dB every half second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/wavwrite.h"
#include "bench/bench_check.h"
#include "common/file_helpers.h"
#include "file_evaluation/wave_loudness_roughness.h"
#include "file_evaluation/wave_tonality.h"
#include "platform/system/process_resources.h"
#include "psychoacoustics/loudness_tables.h"
#include "psychoacoustics/time_varying_loudness_block.h"
#include "psychoacoustics/tonality_result_list.h"

namespace {

constexpr int kSeconds = 60;

std::string TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/qvx_wave_evaluation_bench";
}

// A mono 32-bit float file of the given rate, opened for writing in the bench's folder; its path.
std::string OpenMonoFloat(Cwavwrite& w, int rate, const char* name) {
    const std::string folder = TempFolder();
    CreateDirectoryRecursive(folder.c_str());
    const std::string path = folder + "/" + name;
    w.m_inputRate = rate;
    w.m_channels = 1;
    w.m_inputChannels = 1;
    w.m_channelEnable[0] = 1;
    w.setFormatFloat32();
    w.m_splitInterval = 1e300;
    w.open(path.c_str());
    return path;
}

std::string MakeNoise(int rate, double toneAmplitude, const char* name) {
    Cwavwrite w;
    const std::string path = OpenMonoFloat(w, rate, name);
    std::vector<float> block(4800);
    unsigned seed = 1;
    for (long start = 0; start < static_cast<long>(rate) * kSeconds; start += 4800) {
        for (int i = 0; i < 4800; ++i) {
            seed = seed * 1103515245u + 12345u;
            const double noise = ((seed >> 16) & 0x7FFF) / 32768.0 - 0.5;
            block[static_cast<size_t>(i)] = static_cast<float>(
                0.1 * noise + toneAmplitude * std::sin(2 * M_PI * 1000.0 * (start + i) / rate));
        }
        w.write(block.data(), 4800);
    }
    w.close();
    return path;
}

void BM_TonalityDIN45681(benchmark::State& state) {
    const std::string file = MakeNoise(48000, 0.05, "tonality48.wav");
    for (auto _ : state) {
        CTonalityResultList list;
        benchmark::DoNotOptimize(calcTonalityOfWave(&list, file.c_str(), 0, 94.0, kTonalityDIN45681));
        state.counters["results"] = list.count;
    }
    state.counters["realtime_factor"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::remove(file.c_str());
}

void BM_LoudnessAt44k(benchmark::State& state) {
    const std::string file = MakeNoise(44100, 0.0, "loudness44.wav");
    for (auto _ : state) {
        CTimeVaryingLoudnessBlock a;
        benchmark::DoNotOptimize(calcLoudnessOfWave(&a, file.c_str(), 0, 94.0));
        state.counters["values"] = a.m_count;
    }
    state.counters["realtime_factor"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::remove(file.c_str());
}

constexpr int kLongSeconds = 600;
constexpr double kLongRate = 48000.0;
// calcLoudnessOfWave's scale from a sample to Pa with a gain of 94 dB.
const double kToPa = std::pow(10.0, 94.0 / 20.0) * 2e-5 * 0.965;

// The samples of the ten-minute file (in the file's units).
std::vector<float> LongSignal() {
    const size_t n = static_cast<size_t>(kLongSeconds * kLongRate);
    std::vector<float> x(n);
    const double tone = std::sqrt(2.0) * 2e-5 * std::pow(10.0, 40.0 / 20.0) / kToPa;
    const double uniformRms = 1.0 / std::sqrt(12.0);
    auto noiseGain = [&](double spl) { return 2e-5 * std::pow(10.0, spl / 20.0) / kToPa / uniformRms; };
    unsigned seed = 1;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kLongRate;
        if (t < 10.0) {
            x[i] = static_cast<float>(tone * std::sin(2 * M_PI * 1000.0 * t));
            continue;
        }
        seed = seed * 1103515245u + 12345u;
        const double u = ((seed >> 16) & 0x7FFF) / 32768.0 - 0.5;
        const double spl = t >= kLongSeconds - 20.0 ? 70.0 : (static_cast<long>(2 * t) % 2 ? 75.0 : 60.0);
        x[i] = static_cast<float>(noiseGain(spl) * u);
    }
    return x;
}

double MeanOf(const float* v, int from, int to) {
    double s = 0.0;
    for (int i = from; i < to; ++i)
        s += v[i];
    return s / (to - from);
}

void BM_LoudnessOfTenMinutes(benchmark::State& state) {
    std::string file;
    double steadySone = 0.0;
    {
        const std::vector<float> x = LongSignal();
        Cwavwrite w;
        file = OpenMonoFloat(w, static_cast<int>(kLongRate), "ten_minutes_loudness.wav");
        for (size_t at = 0; at < x.size(); at += 4800)
            w.write(x.data() + at, 4800);
        w.close();
        // The reference of the noise at the end: the stationary analysis of the same samples in Pa.
        const size_t from = static_cast<size_t>((kLongSeconds - 20) * kLongRate);
        std::vector<float> pa(x.begin() + static_cast<long>(from), x.end());
        for (float& v : pa)
            v = static_cast<float>(v * kToPa);
        CTimeVaryingLoudnessBlock stationary;
        stationary.m_timeVarying = 0;
        BenchCheck(stationary.ProcessBlock(pa.data(), static_cast<int>(pa.size())) == 1,
                   "stationary loudness");
        steadySone = stationary.GetLoudness()[0];
    }
    const int64_t signalBytes = static_cast<int64_t>(kLongSeconds * kLongRate) * 4;
    double seconds = 0.0;
    for (auto _ : state) {
        ReleaseFreedMemory();
        const int64_t before = GetResidentMemoryBytes();
        BenchCheck(ResetPeakResidentMemory() && before > 0, "the peak of the resident memory cannot be read");
        CTimeVaryingLoudnessBlock a;
        const auto t0 = std::chrono::steady_clock::now();
        const int values = calcLoudnessOfWave(&a, file.c_str(), 0, 94.0);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const int64_t peak = GetPeakResidentMemoryBytes() - before;
        // The series the run fills (loudness, pattern and band levels; their reserve stays untouched).
        const int64_t results = static_cast<int64_t>(kPatternPoints + kLoudnessBands + 1) * values * 4;
        // The evaluation reads whole blocks of the file.
        const long long read =
            static_cast<long long>(kLongSeconds * kLongRate) / kWaveAnalysisBlock * kWaveAnalysisBlock;
        BenchCheck(values == read / 24, "number of loudness values");
        const float* n = a.GetLoudness();
        const double tone = MeanOf(n, 5 * 2000, 10 * 2000);
        const double steady = MeanOf(n, values - 10 * 2000, values);
        state.counters["tone_sone"] = tone;
        state.counters["noise_sone"] = steady;
        state.counters["stationary_noise_sone"] = steadySone;
        state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
        state.counters["results_MB"] = static_cast<double>(results) / 1e6;
        state.counters["signal_MB"] = static_cast<double>(signalBytes) / 1e6;
        BenchCheck(std::fabs(tone - 1.0) < 0.05, "1 kHz at 40 dB is 1 sone");
        BenchCheck(std::fabs(steady / steadySone - 1.0) < 0.1,
                   "steady noise as loud as its stationary loudness");
        BenchCheck(peak - results - signalBytes < (int64_t(32) << 20),
                   "memory beyond the results and the signal");
    }
    state.counters["realtime_factor"] = kLongSeconds / seconds;
    std::remove(file.c_str());
}

} // namespace

BENCHMARK(BM_LoudnessOfTenMinutes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TonalityDIN45681)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LoudnessAt44k)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
