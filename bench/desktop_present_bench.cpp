// A measurement view in the FFT mode on a 1920 x 1080 window, drawn at its refresh and presented on the
// desktop: each frame the view draws its spectrum into its picture (the refresh tick) and the picture is
// painted into an off-screen GTK window the way the desktop display shows a view (the parts that changed). At
// the view's own refresh interval the frame should cost under a tenth of one core ("core share" below 0.1).
// The benchmark runs on a virtual X server of its own when no display is there (skipped without Xvfb); the
// server's side of the transfer is then counted too ("X server share", and "total share" for both).
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "bench/process_seconds.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/display/picture_damage.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/messages.h"
#include "settings/view_settings.h"
#include "tests/support/xvfb_display.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"

namespace {

class BenchFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(BenchFrame)
};
IMPLEMENT_DYNCREATE(BenchFrame, CMDIChildWnd)

constexpr int kWidth = 1920, kHeight = 1080;

struct Shown {
    HWND view = nullptr;
    unsigned presented = 0;
};

gboolean Present(GtkWidget*, cairo_t* cr, gpointer d) {
    auto* s = static_cast<Shown*>(d);
    WindowPixels px;
    if (!GetWindowPixels(s->view, &px))
        return FALSE;
    cairo_surface_t* img = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(px.bits), CAIRO_FORMAT_RGB24, px.width, px.height, px.stride);
    cairo_set_source_surface(cr, img, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(img);
    ++s->presented;
    return TRUE;
}

void BM_SpectrumViewDrawnAndPresented(benchmark::State& state) {
    std::unique_ptr<XvfbDisplay> own;
    if (!gtk_init_check(nullptr, nullptr)) {
        own = std::make_unique<XvfbDisplay>("1920x1080x24");
        if (!own->Running()) {
            state.SkipWithError("no display and no Xvfb: nothing to present on");
            return;
        }
        setenv("DISPLAY", own->Name().c_str(), 1);
        if (!gtk_init_check(nullptr, nullptr)) {
            state.SkipWithError("GTK could not open the virtual display");
            return;
        }
    }
    auto engine = std::make_unique<CSoundIn>(); // far larger than a stack
    engine->m_nCaptureMode = CAPTURE_TEST_TONE;
    SetSoundIn(engine.get());
    auto* main = new CMDIFrameWnd;
    main->LoadFrame(11, WS_OVERLAPPEDWINDOW);
    AfxSetMainWnd(main);
    auto tpl = std::make_unique<CMultiDocTemplate>(11, RUNTIME_CLASS(CSndDoc), RUNTIME_CLASS(BenchFrame),
                                                   RUNTIME_CLASS(CSndView));
    auto* doc = dynamic_cast<CSndDoc*>(tpl->OpenDocumentFile(nullptr));
    if (doc)
        doc->createViews(1, TRUE);
    PumpWaitingMessages();
    CSndView* view = doc ? dynamic_cast<CSndView*>(doc->findView(0)) : nullptr;
    if (!view || !view->m_pSettings) {
        state.SkipWithError("no measurement view");
        return;
    }
    view->MoveWindow(0, 0, kWidth, kHeight);
    engine->m_nChannels = 2;
    engine->fft_size = 8192;
    engine->m_nHalfFFT = 4096;
    engine->SizeDisplayBuffers();
    for (int c = 0; c < 2; ++c)
        view->m_pSettings->channels.get(c).active = 1;
    view->SndViewUpdate();

    Shown shown;
    shown.view = view->GetSafeHwnd();
    GtkWidget* window = gtk_offscreen_window_new();
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, kWidth, kHeight);
    g_signal_connect(area, "draw", G_CALLBACK(Present), &shown);
    gtk_container_add(GTK_CONTAINER(window), area);
    gtk_widget_show_all(window);
    while (g_main_context_pending(nullptr))
        g_main_context_iteration(nullptr, FALSE);

    const int n = engine->m_nHalfFFT;
    int frame = 0;
    CPictureDamage damage;
    damage.Update(nullptr, 0, 0, 0);
    int damaged = 0;
    unsigned noise = 1;
    const pid_t server = own ? own->Pid() : -1;
    const double serverBefore = ProcessSeconds(server);
    const double ownBefore = ProcessSeconds(getpid());
    for (auto _ : state) {
        ++frame;
        // A tone that wanders over a noise floor that is new in every frame, as a live input's is: the
        // curve moves along its whole width.
        for (int c = 0; c < engine->m_nChannels; ++c)
            for (int i = 0; i < n; ++i) {
                noise = noise * 1664525u + 1013904223u;
                const double floor = 1e-7 * (0.5 + static_cast<double>(noise >> 8) / 16777216.0);
                engine->m_pDisplayBuffer[0][c * n + i] =
                    static_cast<float>(floor + 1e-3 / (1 + std::pow((i - 400.0 - frame % 50) / 8, 2)));
            }
        ++engine->m_nPublished;
        view->SendMessage(WM_TIMER, 1, 0);
        // Presented as the desktop display does: what changed is drawn again, and the desktop's redraw
        // of the view's surface has run.
        unsigned before = shown.presented;
        WindowPixels px;
        bool queued = false;
        if (GetWindowPixels(shown.view, &px))
            for (const RECT& r : damage.Update(px.bits, px.width, px.height, px.stride)) {
                gtk_widget_queue_draw_area(area, r.left, r.top, r.right - r.left, r.bottom - r.top);
                queued = true;
            }
        while (queued && shown.presented == before)
            g_main_context_iteration(nullptr, TRUE);
        damaged += queued ? 1 : 0;
    }
    const double refreshMs = std::max(1, view->m_pSettings->refreshMs);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Seconds per frame times frames per second at the view's refresh: the share of one core.
    state.counters["core share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * refreshMs / 1000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["refresh ms"] = refreshMs;
    // The X server's processor time per frame at the same refresh: what it spends taking the pictures.
    const double serverAfter = ProcessSeconds(server);
    const double ownAfter = ProcessSeconds(getpid());
    if (serverBefore >= 0.0 && serverAfter >= serverBefore && state.iterations() > 0) {
        const double perFrame = (serverAfter - serverBefore) / static_cast<double>(state.iterations());
        state.counters["X server ms/frame"] = perFrame * 1000.0;
        state.counters["X server share"] = perFrame * 1000.0 / refreshMs;
        // Both processes (all of the program's threads), per frame at the refresh.
        const double ownPerFrame = (ownAfter - ownBefore) / static_cast<double>(state.iterations());
        state.counters["total share"] = (perFrame + ownPerFrame) * 1000.0 / refreshMs;
    }
    state.counters["draws"] = static_cast<double>(view->m_nDraws);
    state.counters["presented"] = damaged;

    gtk_widget_destroy(window);
    while (g_main_context_pending(nullptr))
        g_main_context_iteration(nullptr, FALSE);
    main->DestroyWindow();
    AfxSetMainWnd(nullptr);
    tpl.reset();
    PumpWaitingMessages();
    SetSoundIn(nullptr);
}
BENCHMARK(BM_SpectrumViewDrawnAndPresented)->Unit(benchmark::kMillisecond)->Iterations(1000);

} // namespace
