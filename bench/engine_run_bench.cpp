// The engine running for real: an opened and started input in the stream input mode with 64 channels at
// 48 kHz (the loaded chain, FFT 4096, Hann, averaging 4). The benchmark thread feeds the float entry as
// fast as the engine takes blocks and the engine's own work thread computes them, the process bound to
// two processors. Reports the real-time factor and the dropped blocks (which must stay 0).
#include "bench/engine_load_chain.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/clock.h"
#include "platform/system/threads.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr unsigned kRate = 48000;
constexpr int kChannels = 64;
constexpr int kBlock = 1024;

void BM_RunningEngine64Channels(benchmark::State& state) {
    // Threads created from here on (the work thread) inherit the binding.
    const DWORD_PTR previous = SetThreadAffinityMask(GetCurrentThread(), 0x3);
    auto e = std::make_unique<CSoundIn>();
    SetSoundIn(e.get());
    e->m_nCaptureMode = INPUT_COPYDATA;
    e->m_bWavePlayback = 0;
    e->m_App.m_nInterfaceChannels = kChannels;
    e->m_nSampleRate = kRate;
    e->m_nChannelMode = CHANNEL_DUAL;
    e->m_nTriggerMode = 0;
    e->fft_size = 4096;
    e->m_nWindowType = 3; // Hann
    e->m_nAverage = 4;
    LoadChain(*e);
    if (e->Open() != 0) {
        state.SkipWithError("Open failed");
        return;
    }
    e->Start();
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    std::vector<float> block(static_cast<size_t>(kBlock) * kChannels);
    for (float& x : block)
        x = d(gen);
    long long frames = 0;
    const int blocksPerAnalysis = e->input_buf_size / kBlock;
    for (auto _ : state) {
        for (int b = 0; b < blocksPerAnalysis; ++b) {
            // The block that completes an analysis block waits until the work thread is free for it.
            if (b == blocksPerAnalysis - 1)
                while (e->m_bWorkIdle.load() != 1)
                    std::this_thread::yield();
            e->ComputeSamplesFloat(block.data(), kBlock);
            frames += kBlock;
        }
    }
    while (e->m_bWorkIdle.load() != 1)
        std::this_thread::yield();
    state.counters["RTfactor"] =
        benchmark::Counter(static_cast<double>(frames) / kRate, benchmark::Counter::kIsRate);
    state.counters["dropped"] = static_cast<double>(e->m_nDroppedBlocks);
    state.SetItemsProcessed(frames * kChannels);
    e->Stop();
    e->Close();
    SetSoundIn(nullptr);
    if (previous)
        SetThreadAffinityMask(GetCurrentThread(), previous);
}
BENCHMARK(BM_RunningEngine64Channels)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
