// Drawing throughput of the layer on a chart-sized memory DC: curves as polylines, single LineTo
// segments, axis labels and the PNG export of a finished chart.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/graphics/dc.h"
#include "platform/graphics/image_file.h"

namespace {

struct Chart {
    CDC dc;
    CBitmap bitmap;
    CBitmap* old;
    Chart() {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, 1024, 600);
        old = dc.SelectObject(&bitmap);
        RECT r{0, 0, 1024, 600};
        dc.FillSolidRect(&r, RGB(255, 255, 255));
    }
    ~Chart() { dc.SelectObject(old); }
};

std::vector<POINT> Curve(int n) {
    std::vector<POINT> pts(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        pts[static_cast<size_t>(i)] =
            POINT{i * 1000 / n + 10, 300 + static_cast<LONG>(250 * std::sin(i * 0.05))};
    return pts;
}

void BM_Polyline(benchmark::State& state) {
    Chart c;
    CPen pen(PS_SOLID, static_cast<int>(state.range(0)), RGB(255, 0, 0));
    c.dc.SelectObject(&pen);
    std::vector<POINT> pts = Curve(2048);
    for (auto _ : state)
        c.dc.Polyline(pts.data(), static_cast<int>(pts.size()));
    c.dc.SelectStockObject(BLACK_PEN);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pts.size()));
}
BENCHMARK(BM_Polyline)->Arg(1)->Arg(2);

void BM_LineToSegments(benchmark::State& state) {
    Chart c;
    std::vector<POINT> pts = Curve(2048);
    for (auto _ : state) {
        c.dc.MoveTo(pts[0]);
        for (const POINT& p : pts)
            c.dc.LineTo(p);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pts.size()));
}
BENCHMARK(BM_LineToSegments);

void BM_AxisLabels(benchmark::State& state) {
    Chart c;
    CFont font;
    LOGFONT lf{};
    lf.lfHeight = -12;
    snprintf(lf.lfFaceName, LF_FACESIZE, "Arial");
    font.CreateFontIndirect(&lf);
    c.dc.SelectObject(&font);
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.SetTextAlign(TA_CENTER | TA_TOP);
    for (auto _ : state)
        for (int i = 0; i < 20; ++i)
            c.dc.TextOut(50 + i * 48, 570, "10k");
    c.dc.SelectStockObject(SYSTEM_FONT);
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_AxisLabels);

void BM_SavePng(benchmark::State& state) {
    Chart c;
    std::vector<POINT> pts = Curve(2048);
    c.dc.Polyline(pts.data(), static_cast<int>(pts.size()));
    std::string path = "/tmp/qvx_bench_chart.png";
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveDCToFile(c.dc, path.c_str(), IMAGE_FORMAT_PNG));
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SavePng);

} // namespace

BENCHMARK_MAIN();
