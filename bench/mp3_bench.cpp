// Decoding a 10 min, 44.1 kHz, stereo, 128 kbit/s MP3 of pink noise (made once with Debian's sox and
// lame) as the file analyser reads it: the multi-file reader in planar blocks of 8192 frames, through
// the wave reader's MP3 path. The peer in the same run is libmpg123 decoding the same file on its own
// to 16-bit samples, timed in turn with ours. The frame scan, and a split series of wave files through
// the multi-file reader. "x_realtime" is seconds of audio handled per second of run time.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mpg123.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "audio/mp3_file_summary.h"
#include "audio/multi_file_reader.h"
#include "audio/wavwrite.h"
#include "bench/bench_check.h"

namespace {

constexpr int kMp3Seconds = 600;
constexpr int kSeriesSeconds = 60;
constexpr int kBlock = 8192;

// What a decoder gave: frames per channel and each channel's energy (full scale 1).
struct Decoded {
    int64_t frames = 0;
    double energy[2] = {0, 0};
};

std::string Folder() {
    static std::string f = [] {
        std::string d = std::string("/tmp/qvx_bench_mp3_") + std::to_string(getpid());
        std::string cmd = "mkdir -p " + d + " && sox -n -r 44100 -c 2 -b 16 " + d + "/n.wav synth " +
                          std::to_string(kMp3Seconds) + " pinknoise vol 0.3 && lame --quiet -b 128 " + d +
                          "/n.wav " + d + "/n.mp3 && rm " + d + "/n.wav";
        BenchCheck(std::system(cmd.c_str()) == 0, "sox and lame make the MP3 file");
        static std::string made = d;
        std::atexit([] { std::filesystem::remove_all(made); });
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
        for (int i = 0; i < kSeriesSeconds * 10; ++i)
            w.write(block.data(), 4800);
        w.close();
        return d;
    }();
    return f;
}

std::string Mp3() {
    return Folder() + "/n.mp3";
}

// The program's path; with sums, the energies of what it delivered.
Decoded DecodeOurs(const std::string& path, bool sum) {
    static std::vector<float> buf(2 * kBlock);
    Decoded d;
    CMultiFileReader r;
    r.openFile(path.c_str());
    r.rewind();
    for (int n; (n = r.readAll(buf.data(), kBlock, 1)) > 0; d.frames += n) {
        benchmark::DoNotOptimize(buf.data());
        if (sum)
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    d.energy[c] += double(buf[static_cast<size_t>(c) * kBlock + i]) *
                                   buf[static_cast<size_t>(c) * kBlock + i];
    }
    r.closeFile();
    return d;
}

// The peer: whole frames without gapless trimming, as our decoder is set up.
Decoded DecodePeer(const std::string& path, bool sum) {
    static std::vector<short> buf(2 * kBlock);
    Decoded d;
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    BenchCheck(h != nullptr, "libmpg123 handle");
    mpg123_param(h, MPG123_FLAGS, MPG123_QUIET, 0);
    mpg123_param(h, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_format_none(h);
    mpg123_format(h, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    BenchCheck(mpg123_open(h, path.c_str()) == MPG123_OK, "libmpg123 opens the file");
    for (;;) {
        size_t bytes = 0;
        const int e =
            mpg123_read(h, reinterpret_cast<unsigned char*>(buf.data()), buf.size() * sizeof(short), &bytes);
        const size_t n = bytes / (2 * sizeof(short));
        benchmark::DoNotOptimize(buf.data());
        if (sum)
            for (size_t i = 0; i < 2 * n; ++i)
                d.energy[i % 2] += double(buf[i]) * buf[i] / (32768.0 * 32768.0);
        d.frames += static_cast<int64_t>(n);
        if (e != MPG123_OK && e != MPG123_NEW_FORMAT)
            break;
    }
    mpg123_close(h);
    mpg123_delete(h);
    return d;
}

const Decoded& PeerReference() {
    static Decoded d = DecodePeer(Mp3(), true);
    return d;
}

void BM_Mp3DecodeAgainstLibmpg123(benchmark::State& state) {
    const std::string mp3 = Mp3();
    // The output: the peer's frames, and its level on each channel within 0.01 dB.
    const Decoded ours = DecodeOurs(mp3, true), &peer = PeerReference();
    BenchCheck(ours.frames == peer.frames && ours.frames > int64_t(kMp3Seconds) * 44100,
               "decoded frame count");
    for (int c = 0; c < 2; ++c)
        BenchCheck(peer.energy[c] > 0 && std::fabs(10 * std::log10(ours.energy[c] / peer.energy[c])) < 0.01,
                   "decoded level");
    double oursSeconds = 0, peerSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(DecodeOurs(mp3, false).frames);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(DecodePeer(mp3, false).frames);
        const auto t2 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        peerSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double audio = double(ours.frames) / 44100 * state.iterations();
    state.counters["x_realtime"] = audio / oursSeconds;
    state.counters["libmpg123_x_realtime"] = audio / peerSeconds;
    state.counters["ours_over_libmpg123"] = oursSeconds / peerSeconds;
}
BENCHMARK(BM_Mp3DecodeAgainstLibmpg123)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Mp3FrameScan(benchmark::State& state) {
    const std::string mp3 = Mp3();
    int frames = 0;
    for (auto _ : state) {
        frames = BuildMp3FileSummary(mp3.c_str()).m_frames;
        benchmark::DoNotOptimize(frames);
    }
    // Every frame the decoders give, and the encoder's info frame before them.
    BenchCheck(int64_t(frames - 1) * 1152 == PeerReference().frames, "frames found by the scan");
    state.counters["x_realtime"] =
        benchmark::Counter(double(kMp3Seconds) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mp3FrameScan)->Unit(benchmark::kMillisecond);

void BM_MultiFileSeries(benchmark::State& state) {
    std::string take = Folder() + "/take.wav";
    std::vector<float> buf(2 * 4800);
    int files = 0;
    int64_t frames = 0;
    double energy = 0;
    for (auto _ : state) {
        CMultiFileReader r;
        files = r.openSeries(take.c_str());
        r.rewind();
        frames = 0;
        energy = 0;
        for (int n; (n = r.readAll(buf.data(), 4800)) > 0; frames += n)
            for (int i = 0; i < 2 * n; i += 2)
                energy += double(buf[i]) * buf[i];
    }
    BenchCheck(frames == int64_t(kSeriesSeconds) * 48000, "frames of the series");
    // A sine of amplitude 0.5: mean square 0.125.
    BenchCheck(std::fabs(10 * std::log10(energy / frames / 0.125)) < 0.01, "level of the series");
    state.counters["files"] = files;
    state.counters["x_realtime"] =
        benchmark::Counter(double(kSeriesSeconds) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MultiFileSeries)->Unit(benchmark::kMillisecond);

} // namespace
