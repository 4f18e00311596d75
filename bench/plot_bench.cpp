// Chart drawing at display rate: a 32,768-point spectrum (logarithmic x 20 Hz .. 20 kHz, dB y) in a
// 1920 x 1080 picture. Frames per second: the buffered draw with new data every frame, Draw alone, and
// a column rebuild after a range change; the spectrogram display as a strip and as the own raster.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/graphics/dc.h"
#include "plot/plot_engine.h"

namespace {

constexpr int kPoints = 32768;
constexpr int kWidth = 1920, kHeight = 1080;

struct Setup {
    std::unique_ptr<CPlotEngine> e = std::make_unique<CPlotEngine>();
    std::vector<float> spectrum = std::vector<float>(kPoints);
    CDC target;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    int frame = 0;
    Setup() {
        target.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&target, kWidth, kHeight);
        old = target.SelectObject(&bitmap);
        e->m_channelCount = 1;
        e->m_channelData[0] = spectrum.data();
        e->m_data.m_pointCount = kPoints;
        e->m_xSpacing = 48000.0 / 2 / kPoints;
        e->m_data.m_xLog = 1;
        e->m_data.m_valueLogMode = 1;
        e->m_view.m_xMin = 20;
        e->m_view.m_xMax = 20000;
        e->m_view.m_yMin = -120;
        e->m_view.m_yMax = 0;
        e->m_data.m_xMax = 24000;
        Fill();
        e->PrepareCurves();
    }
    ~Setup() { target.SelectObject(old); }
    void Fill() {
        ++frame;
        for (int i = 0; i < kPoints; ++i)
            spectrum[static_cast<size_t>(i)] =
                static_cast<float>(1e-9 + 1e-3 / (1 + std::pow((i - 1000.0 - frame % 100) / 20, 2)) +
                                   1e-7 * ((i * 7919 + frame) % 101));
    }
};

void BM_DrawBufferedNewData(benchmark::State& state) {
    Setup s;
    s.e->DrawBuffered(&s.target, 0, 0, kWidth, kHeight);
    s.e->DrawBuffered(&s.target, 0, 0, kWidth, kHeight);
    for (auto _ : state) {
        s.Fill();
        s.e->m_reductionsInvalid = 1;
        s.e->DrawBuffered(&s.target, 0, 0, kWidth, kHeight);
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawBufferedNewData)->Unit(benchmark::kMillisecond);

void BM_DrawOnly(benchmark::State& state) {
    Setup s;
    s.e->DrawFrame(&s.target, 0, 0, kWidth, kHeight);
    s.e->Draw(&s.target, 0, 0, kWidth, kHeight);
    for (auto _ : state) {
        s.e->m_reductionsInvalid = 1;
        s.e->Draw(&s.target, 0, 0, kWidth, kHeight);
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMillisecond);

void BM_ColumnRebuild(benchmark::State& state) {
    Setup s;
    s.e->DrawFrame(&s.target, 0, 0, kWidth, kHeight);
    s.e->Draw(&s.target, 0, 0, kWidth, kHeight);
    for (auto _ : state) {
        s.e->m_view.m_xMin = s.e->m_view.m_xMin == 20 ? 25 : 20; // a range change
        s.e->m_columnsInvalid = s.e->m_reductionsInvalid = 1;
        s.e->Draw(&s.target, 0, 0, kWidth, kHeight);
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ColumnRebuild)->Unit(benchmark::kMillisecond);

// Spectrogram display at display rate, 1920 x 1080: the scrolling strip (one new line, one block copy
// inside the strip, one copy to the picture) and the engine's own raster painted from the spectrum.
void BM_SpectrogramStripFrame(benchmark::State& state) {
    Setup s;
    s.e->m_spectrogramMode = 1;
    s.e->m_spectrogram.m_direction_mode = 0;
    s.e->DrawBuffered(&s.target, 0, 0, kWidth, kHeight);
    for (auto _ : state) {
        s.Fill();
        s.e->DrawBuffered(&s.target, 0, 0, kWidth, kHeight);
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpectrogramStripFrame)->Unit(benchmark::kMillisecond);

void BM_SpectrogramOwnRaster(benchmark::State& state) {
    Setup s;
    s.e->m_spectrogramMode = 1;
    s.e->m_spectrogramSetup.m_Nlines = 1;
    s.e->DrawBuffered(&s.target, 0, 0, kWidth, kHeight);
    for (auto _ : state) {
        s.Fill();
        s.e->DrawBuffered(&s.target, 0, 0, kWidth, kHeight);
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpectrogramOwnRaster)->Unit(benchmark::kMillisecond);

} // namespace
