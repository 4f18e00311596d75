// One refresh tick of a measurement view (bind the plot to the engine's arrays, the level read-outs, draw
// into the view's 1024 x 600 client area, then the value record with its three copies, the
// Measurements texts and four parameter windows) in the FFT mode with two channels of 4096 points and
// in the third-octave bar display with 8 channels of 31 bands. The default refresh period is 100 ms; a tick
// should cost at most a tenth of it (at least 100 ticks per second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/engine_channel_analyser.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/system/messages.h"
#include "plot/plot_engine.h"
#include "settings/view_settings.h"
#include "view/measured_param_view.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"

namespace {

class BenchFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(BenchFrame)
};
IMPLEMENT_DYNCREATE(BenchFrame, CMDIChildWnd)

// A band analyser with 31 metered third-octave bands.
class Bands : public CEngineChannelAnalyser {
public:
    Bands() {
        m_nBands = 31;
        for (int b = 0; b < 31; ++b)
            m_dBandCenter[b] = 20.0 * std::pow(2.0, b / 3.0);
    }
    int getNumberOfBands() override { return 31; }
    int isLoggerRunning() override { return 0; }
    double getLoggerBandCenter(int band) override { return m_dBandCenter[band]; }
    int hasBandMeter(int) override { return 1; }
    float getBandMeterValue(int band, int quantity) override { return 1e-4f * (band + 1) * (quantity + 1); }
    void init(int) override {}
    void process(float*, int) override {}
    void resetBands() override {}
};

struct Live {
    CSoundIn engine;
    CMDIFrameWnd* main = nullptr;
    std::unique_ptr<CMultiDocTemplate> tpl;
    CSndView* view = nullptr;
    Bands bands[8];

    Live(int channels, int fftSize) {
        engine.m_nCaptureMode = CAPTURE_TEST_TONE;
        SetSoundIn(&engine);
        main = new CMDIFrameWnd;
        main->LoadFrame(11, WS_OVERLAPPEDWINDOW);
        AfxSetMainWnd(main);
        tpl = std::make_unique<CMultiDocTemplate>(11, RUNTIME_CLASS(CSndDoc), RUNTIME_CLASS(BenchFrame),
                                                  RUNTIME_CLASS(CSndView));
        auto* doc = dynamic_cast<CSndDoc*>(tpl->OpenDocumentFile(nullptr));
        doc->createViews(1, TRUE);
        PumpWaitingMessages();
        view = doc ? dynamic_cast<CSndView*>(doc->findView(0)) : nullptr;
        if (!view || !view->m_pSettings) {
            std::fprintf(stderr, "no measurement view\n");
            std::abort();
        }
        view->MoveWindow(0, 0, 1024, 600);
        // The document's new settings are in place: the engine's block layout of the benchmark.
        engine.m_nChannels = channels;
        engine.fft_size = fftSize;
        engine.m_nHalfFFT = fftSize / 2;
        engine.SizeDisplayBuffers();
        for (int c = 0; c < channels; ++c)
            view->m_pSettings->channels.get(c).active = 1;
        // Four parameter windows: THD+N, RMS of the second channel, LEQ and the phase difference.
        const int kinds[4][2] = {{2, 0}, {8, 1}, {17, 0}, {38, 0}};
        for (const auto& k : kinds) {
            view->m_ParamViews.Add();
            CMeasuredParamView* w = view->m_ParamViews.GetWindow(view->m_ParamViews.GetCount() - 1);
            w->m_kind = k[0];
            w->m_channel = k[1];
            w->MoveWindow(0, 0, 160, 80);
        }
    }
    ~Live() {
        for (CEngineChannelAnalyser*& a : engine.m_pAnalyser)
            a = nullptr;
        main->DestroyWindow();
        AfxSetMainWnd(nullptr);
        tpl.reset();
        PumpWaitingMessages();
        SetSoundIn(nullptr);
    }
    void Spectrum(int frame) {
        const int n = engine.m_nHalfFFT;
        for (int c = 0; c < engine.m_nChannels; ++c)
            for (int i = 0; i < n; ++i)
                engine.m_pDisplayBuffer[0][c * n + i] =
                    static_cast<float>(1e-9 + 1e-3 / (1 + std::pow((i - 400.0 - frame % 50) / 8, 2)));
    }
    void Tick(int frame) {
        if (!engine.m_pDisplayBuffer[0]) {
            std::fprintf(stderr, "no display buffer\n");
            std::abort();
        }
        ++engine.m_nPublished;
        Spectrum(frame);
        view->SendMessage(WM_TIMER, 1, 0);
    }
};

void BM_RefreshTickSpectrum(benchmark::State& state) {
    auto live = std::make_unique<Live>(2, 8192); // the engine is too large for the stack
    live->view->SndViewUpdate();
    int frame = 0;
    for (auto _ : state)
        live->Tick(++frame);
    state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["points"] = live->view->m_pPlot->GetPointCount();
    state.counters["draws"] = static_cast<double>(live->view->m_nDraws);
    state.counters["paramViews"] = live->view->m_ParamViews.GetCount();
}
BENCHMARK(BM_RefreshTickSpectrum)->Unit(benchmark::kMillisecond);

void BM_RefreshTickThirdOctaveBars(benchmark::State& state) {
    auto live = std::make_unique<Live>(8, 1024);
    for (int c = 0; c < 8; ++c)
        live->engine.m_pAnalyser[c] = &live->bands[c];
    live->view->SetViewMode(MODE_BAR_DIN3);
    live->view->SndViewUpdate();
    int frame = 0;
    for (auto _ : state)
        live->Tick(++frame);
    state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bands"] = live->view->m_pPlot->m_extBandCount;
    state.counters["channels"] = live->view->m_pPlot->m_channelCount;
}
BENCHMARK(BM_RefreshTickThirdOctaveBars)->Unit(benchmark::kMillisecond);

} // namespace
