// The engine running for real: an opened and started input in the stream input mode with 64 channels at
// 48 kHz, set up as start-up leaves it (defaults, the channel analysers and their runner installed; the
// loaded chain, FFT 4096, Hann, averaging 4). The benchmark thread feeds the float entry in 1024-frame
// blocks at the pace of a sound card for 60 s of audio: each block is due at its place on a steady
// clock; a feeder that was held up by the machine goes on from there at the same pace (counted as a
// late feed). The engine's own threads compute the blocks on whatever processors the process may use
// (bind it from outside, e.g. taskset). Reports the real-time factor of the work thread (audio time
// over the time it spent computing blocks); a dropped block, an unanalysed block or a wrong band level
// fails the run.
#include "app/channel_analyser_set.h"
#include "bench/bench_check.h"
#include "bench/engine_band_level.h"
#include "bench/engine_load_chain.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned kRate = 48000;
constexpr int kChannels = 64;
constexpr int kBlock = 1024;
constexpr double kAmplitude = 0.5;
constexpr double kAudioSeconds = 60.0;

void BM_RunningEngine64Channels(benchmark::State& state) {
    auto e = std::make_unique<CSoundIn>();
    SetSoundIn(e.get());
    e->SetDefaults();
    CChannelAnalyserSet analysers;
    analysers.Install(*e);
    e->m_nCaptureMode = INPUT_COPYDATA;
    e->m_bWavePlayback = 0;
    e->m_App.m_nInterfaceChannels = kChannels;
    e->m_nSampleRate = kRate;
    e->m_nChannelMode = CHANNEL_DUAL;
    e->m_nTriggerMode = 0;
    e->fft_size = 4096;
    e->m_nWindowType = 3; // Hann
    e->m_nAverage = 4;
    e->m_Expert.analyserMultithreaded = int(state.range(0));
    LoadChain(*e);
    if (e->Open() != 0) {
        state.SkipWithError("Open failed");
        return;
    }
    e->Start();
    // 1 kHz on every channel; 48 samples a period, so the 1024-frame blocks join without a seam when
    // the buffer holds 3 x 1024 frames (64 periods).
    std::vector<float> sine(static_cast<size_t>(3 * kBlock) * kChannels);
    for (int i = 0; i < 3 * kBlock; ++i)
        for (int c = 0; c < kChannels; ++c)
            sine[static_cast<size_t>(i) * kChannels + c] =
                static_cast<float>(kAmplitude * std::sin(2.0 * M_PI * 1000.0 * i / kRate));
    const long long totalBlocks = static_cast<long long>(kAudioSeconds * kRate / kBlock);
    const auto period = std::chrono::duration<double>(double(kBlock) / kRate);
    long long frames = 0, blocks = 0, late = 0;
    for (auto _ : state) {
        auto anchor = Clock::now();
        long long anchorBlock = 0;
        for (; blocks < totalBlocks; ++blocks) {
            const auto due =
                anchor + std::chrono::duration_cast<Clock::duration>(period * double(blocks - anchorBlock));
            const auto now = Clock::now();
            if (now < due) {
                std::this_thread::sleep_until(due);
            } else if (now - due > period) {
                // The feeder itself was held up (a loaded machine): it goes on at the pace of the card
                // from here instead of handing the missed blocks over in a burst faster than real time.
                ++late;
                anchor = now;
                anchorBlock = blocks;
            }
            e->ComputeSamplesFloat(sine.data() + (blocks % 3) * kBlock * kChannels, kBlock);
            frames += kBlock;
        }
    }
    // Every handed-over block analysed (the work thread may not even have woken for the last one).
    const long long expected = frames / e->input_buf_size;
    for (int i = 0; i < 10000 && __atomic_load_n(&e->m_nBlocksProcessed, __ATOMIC_ACQUIRE) < expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool allAnalysed = __atomic_load_n(&e->m_nBlocksProcessed, __ATOMIC_ACQUIRE) >= expected;
    const long long dropped = e->m_nDroppedBlocks;
    // The last channel's band around the sine holds the sine's RMS (the chain's band-pass and gain lie
    // on channel 0 alone). The chain's third-octave filter at 1 kHz lies on every channel before the
    // analyser's own band, so the level may be off by the limit of each. The runner analyses on its own
    // threads a hand-over (a fraction of a second) behind the feed.
    double rms = BandRmsNear(*e, kChannels - 1, 1000.0);
    for (int i = 0; i < 5000 && !(rms > 0.0); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        rms = BandRmsNear(*e, kChannels - 1, 1000.0);
    }
    const double level = 20.0 * std::log10(rms / (kAmplitude / std::sqrt(2.0)));
    e->Stop();
    const double busy = e->m_PerformanceMonitor.m_Timer[2].m_dTotalSeconds;
    // The slowest block's own factor: below 1 that block took longer than its audio lasts.
    const double slowest = e->m_PerformanceMonitor.m_Timer[2].m_dMinRate / kRate;
    e->Close();
    analysers.Remove(*e);
    SetSoundIn(nullptr);
    const double audio = double(frames) / kRate;
    const double factor = busy > 0.0 ? audio / busy : 0.0;
    state.counters["RTfactor"] = factor;
    state.counters["channels_rt"] = factor * kChannels;
    state.counters["dropped"] = static_cast<double>(dropped);
    state.counters["late_feeds"] = static_cast<double>(late);
    state.counters["slowest_block_RT"] = slowest;
    state.counters["level_dB"] = level;
    state.SetItemsProcessed(frames * kChannels);
    std::fprintf(
        stderr,
        "%.1f s of audio fed in real time, the work thread at %.2fx real time (%.0f channels; the "
        "slowest block %.2fx), 1 kHz band of the last channel %.3f dB, %lld blocks dropped, %lld blocks "
        "fed late\n",
        audio, factor, factor * kChannels, slowest, level, dropped, late);
    BenchCheck(allAnalysed, "the engine did not analyse every block");
    BenchCheck(dropped == 0, "the engine dropped blocks");
    BenchCheck(std::fabs(level) < 2 * kMidbandToleranceDb, "1 kHz band level of the sine");
}
// 0: the analysers on the work thread; 1: spread over the runner's threads.
BENCHMARK(BM_RunningEngine64Channels)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
