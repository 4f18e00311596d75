// Decoding and scanning a 60 s, 44.1 kHz, stereo, 128 kbit/s MP3 (encoded once with Debian's lame),
// and reading a 60 s, 48 kHz, stereo recording split into six files through the multi-file reader.
// "x_realtime" is seconds of audio handled per second of run time.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "audio/mp3_file_summary.h"
#include "audio/multi_file_reader.h"
#include "audio/wavread.h"
#include "audio/wavwrite.h"

namespace {

constexpr int kSeconds = 60;

std::string Folder() {
    static std::string f = [] {
        std::string d = std::string("/tmp/qvx_bench_mp3_") + std::to_string(getpid());
        std::string cmd = "mkdir -p " + d + " && sox -n -r 44100 -c 2 -b 16 " + d +
                          "/s.wav synth 60 sine 1000 vol 0.5" + " && lame --quiet -b 128 " + d + "/s.wav " +
                          d + "/s.mp3";
        if (std::system(cmd.c_str()) != 0)
            std::abort();
        // The series: six files of 10 s written as one split recording.
        std::vector<float> block(2 * 4800);
        for (int k = 0; k < 4800; ++k)
            block[2 * k] = block[2 * k + 1] =
                static_cast<float>(0.5 * std::sin(2 * M_PI * 1000.0 * k / 48000));
        Cwavwrite w;
        w.m_inputRate = 48000;
        w.m_channels = 2;
        w.m_splitInterval = 10.0;
        w.open((d + "/take.wav").c_str());
        for (int i = 0; i < kSeconds * 10; ++i)
            w.write(block.data(), 4800);
        w.close();
        return d;
    }();
    return f;
}

void BM_Mp3DecodeThroughReader(benchmark::State& state) {
    std::string mp3 = Folder() + "/s.mp3";
    std::vector<float> buf(2 * 4096);
    for (auto _ : state) {
        Cwavread r;
        r.open(mp3.c_str());
        while (r.readAll(buf.data(), 4096) > 0) {
        }
    }
    state.counters["x_realtime"] =
        benchmark::Counter(double(kSeconds) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mp3DecodeThroughReader)->Unit(benchmark::kMillisecond);

void BM_Mp3FrameScan(benchmark::State& state) {
    std::string mp3 = Folder() + "/s.mp3";
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildMp3FileSummary(mp3.c_str()).m_frames);
    state.counters["x_realtime"] =
        benchmark::Counter(double(kSeconds) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mp3FrameScan)->Unit(benchmark::kMillisecond);

void BM_MultiFileSeries(benchmark::State& state) {
    std::string take = Folder() + "/take.wav";
    std::vector<float> buf(2 * 4800);
    int files = 0;
    for (auto _ : state) {
        CMultiFileReader r;
        files = r.openSeries(take.c_str());
        r.rewind();
        while (r.readAll(buf.data(), 4800) > 0) {
        }
    }
    state.counters["files"] = files;
    state.counters["x_realtime"] =
        benchmark::Counter(double(kSeconds) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MultiFileSeries)->Unit(benchmark::kMillisecond);

} // namespace
