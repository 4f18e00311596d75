// The wave-file evaluations over one minute of noise: the DIN 45681 tonality of a 48 kHz file with a
// 1 kHz tone, and the time-varying loudness of a 44.1 kHz file (its conversion to 48 kHz included).
// realtime_factor is seconds of audio evaluated per second of wall time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/wavwrite.h"
#include "common/file_helpers.h"
#include "file_evaluation/wave_loudness_roughness.h"
#include "file_evaluation/wave_tonality.h"
#include "psychoacoustics/time_varying_loudness_block.h"
#include "psychoacoustics/tonality_result_list.h"

namespace {

constexpr int kSeconds = 60;

std::string TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/qvx_wave_evaluation_bench";
}

std::string MakeNoise(int rate, double toneAmplitude, const char* name) {
    const std::string folder = TempFolder();
    CreateDirectoryRecursive(folder.c_str());
    const std::string path = folder + "/" + name;
    Cwavwrite w;
    w.m_inputRate = rate;
    w.m_channels = 1;
    w.m_inputChannels = 1;
    w.m_channelEnable[0] = 1;
    w.setFormatFloat32();
    w.m_splitInterval = 1e300;
    w.open(path.c_str());
    std::vector<float> block(4800);
    unsigned seed = 1;
    for (long start = 0; start < static_cast<long>(rate) * kSeconds; start += 4800) {
        for (int i = 0; i < 4800; ++i) {
            seed = seed * 1103515245u + 12345u;
            const double noise = ((seed >> 16) & 0x7FFF) / 32768.0 - 0.5;
            block[static_cast<size_t>(i)] =
                static_cast<float>(0.1 * noise + toneAmplitude * std::sin(2 * M_PI * 1000.0 * (start + i) / rate));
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

} // namespace

BENCHMARK(BM_TonalityDIN45681)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LoudnessAt44k)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
