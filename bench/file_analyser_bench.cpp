// The block pass of the audio file analyser over 10 minutes of 48 kHz stereo (16-bit PCM) with the
// third-octave analysis, a 1024-point FFT and an 800-line spectrogram. realtime_factor is seconds of
// audio analysed per second of wall time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/wavwrite.h"
#include "common/file_helpers.h"
#include "file_evaluation/audio_file_analyzer.h"

namespace {

constexpr int kRate = 48000;
constexpr int kSeconds = 600;

std::string TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/qvx_file_analyser_bench";
}

std::string MakeRecording(const std::string& folder) {
    CreateDirectoryRecursive(folder.c_str());
    const std::string path = folder + "/ten_minutes.wav";
    Cwavwrite w;
    w.m_inputRate = kRate;
    w.m_channels = 2;
    w.m_inputChannels = 2;
    w.m_channelEnable[0] = w.m_channelEnable[1] = 1;
    w.setFormatPCM();
    w.m_bits = 16;
    w.m_splitInterval = 1e300;
    w.open(path.c_str());
    std::vector<float> block(2 * 4800);
    unsigned seed = 1;
    for (long start = 0; start < static_cast<long>(kRate) * kSeconds; start += 4800) {
        for (int i = 0; i < 4800; ++i) {
            seed = seed * 1103515245u + 12345u;
            const double noise = ((seed >> 16) & 0x7FFF) / 32768.0 - 0.5;
            const double tone = 0.3 * std::sin(2 * M_PI * 1000.0 * (start + i) / kRate);
            block[static_cast<size_t>(2 * i)] = static_cast<float>(tone + 0.1 * noise);
            block[static_cast<size_t>(2 * i + 1)] = static_cast<float>(0.2 * noise);
        }
        w.write(block.data(), 4800);
    }
    w.close();
    return path;
}

void BM_FileAnalyserPass(benchmark::State& state) {
    const std::string folder = TempFolder();
    const std::string file = MakeRecording(folder);
    for (auto _ : state) {
        CAudioFileAnalyzer a;
        a.m_filePath = file.c_str();
        a.m_fileMode = 0;
        a.m_outputFolder = (folder + "/out").c_str();
        a.m_fftSettings.m_nFFTLength = 1024;
        // 990 pixels wide: a plot area of 800 lines.
        a.m_spectrogramSettings.m_nWidth = 990;
        if (!a.init()) {
            state.SkipWithError("init failed");
            break;
        }
        benchmark::DoNotOptimize(a.start(nullptr, nullptr));
        state.counters["lines"] = a.m_spectrogramLines;
    }
    state.counters["realtime_factor"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::remove(file.c_str());
}

} // namespace

BENCHMARK(BM_FileAnalyserPass)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
