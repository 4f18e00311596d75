// One frame of the 3-D waterfall's default scene at 640 x 480: 120 columns x 99 rows of a moving
// surface with colour mesh and grid, the box, three labelled axes and four marker walls. The window
// renders from a 16 ms timer, so a frame must take well under 16 ms (60 frames per second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/system/messages.h"
#include "plot/app_form.h"

namespace {

void BM_WaterfallFrame(benchmark::State& state) {
    std::string home = "/tmp/qvx-threed-bench";
    setenv("QVX_CONFIG_HOME", home.c_str(), 1);
    UseTestMessageClock();
    CAppForm* form = new CAppForm();
    form->m_rows = 99;
    form->m_style = 66 | STYLE_JET;
    form->m_liveFeed = 1;
    form->m_walls.m_minimum = 20;
    form->m_walls.m_maximum = 20000;
    form->m_walls.m_log = 1;
    form->m_xAxis.m_min = 20;
    form->m_xAxis.m_max = 20000;
    form->m_xAxis.m_log = 1;
    const float markers[4] = {100, 500, 2000, 8000};
    for (int i = 0; i < 4; ++i)
        form->m_walls.m_frequencies[i] = markers[i];
    form->m_walls.m_count = 4;
    if (!form->CDialog::Create(IDD_APP_FORM)) {
        state.SkipWithError("window not created");
        return;
    }
    // The back buffer takes the window's client size when the device is reset.
    form->MoveWindow(0, 0, 640, 480);
    form->SwitchFullscreen();
    form->SwitchFullscreen();
    std::vector<float> row(120);
    int n = 0;
    for (int r = 0; r < 99; ++r, ++n) {
        for (int i = 0; i < 120; ++i)
            row[i] = 5 + 4 * std::sin(i * 0.1f + n * 0.3f);
        form->AddRow(row.data(), -1);
    }
    for (auto _ : state) {
        for (int i = 0; i < 120; ++i)
            row[i] = 5 + 4 * std::sin(i * 0.1f + n * 0.3f);
        ++n;
        form->AddRow(row.data(), -1);
        AdvanceTestMessageClock(16);
        form->Render3DEnvironment();
    }
    state.counters["width"] = form->Device()->BackBufferWidth();
    state.counters["height"] = form->Device()->BackBufferHeight();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    form->DestroyWindow();
    delete form;
}
BENCHMARK(BM_WaterfallFrame)->Unit(benchmark::kMillisecond);

} // namespace
