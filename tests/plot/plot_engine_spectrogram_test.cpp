// The spectrogram display of the plot engine: the scrolling strip, the colour bar and read-out, the
// engine's own raster, the spectrogram pictures and the axis layout in spectrogram mode.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/image_file.h"
#include "plot/plot_engine.h"
#include "plot/plot_image.h"
#include "plot/styles/color_map.h"
#include "tests/support/gdi_test_util.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

constexpr int kBins = 513;

// An engine showing one channel of kBins points (1 Hz apart) as a spectrogram strip with horizontal
// lines that scroll up, the levels -50 .. 0.
std::unique_ptr<CPlotEngine> StripEngine(std::vector<float>& data) {
    auto e = std::make_unique<CPlotEngine>();
    data.assign(kBins, 0.0f);
    e->m_channelData[0] = data.data();
    e->m_channelCount = 1;
    e->m_data.m_pointCount = e->m_view.m_pointCount = kBins;
    e->m_xSpacing = 1.0;
    e->m_view.m_xMin = 0;
    e->m_view.m_xMax = kBins - 1;
    e->m_view.m_yMin = -50;
    e->m_view.m_yMax = 0;
    e->m_spectrogramMode = 1;
    e->m_spectrogram.m_direction_mode = 0;
    e->m_readout.m_logoOn = 0;
    e->PrepareCurves();
    return e;
}

// The low half of the bins below the level range, the high half above it.
void LowAndHigh(std::vector<float>& data) {
    for (int i = 0; i < kBins; ++i)
        data[static_cast<size_t>(i)] = i < kBins / 2 ? -80.0f : 10.0f;
}

int PlotWidth(const CPlotEngine& e) {
    return e.m_plot.right - e.m_plot.left;
}

} // namespace

TEST(PlotSpectrogram, StripPaintsLevelsThroughTheMapOrInGrey) {
    std::vector<float> data;
    auto e = StripEngine(data);
    LowAndHigh(data);
    Canvas c(700, 400);
    e->DrawBuffered(&c.dc, 0, 0, 700, 400);
    const RECT p = e->m_plot;
    EXPECT_EQ(e->m_secondYAxis, 1) << "in spectrogram mode the second y axis is always on";
    EXPECT_EQ(e->m_yAxisKind, 1);
    const int y = p.bottom - 1; // the new line moved up by one
    EXPECT_EQ(c.At(p.left + 10, y), RGB(0, 0, 25)) << "at or below y minimum: map entry 0";
    EXPECT_EQ(c.At(p.right - 10, y), RGB(254, 0, 0)) << "at or above y maximum: map entry 255";
    EXPECT_EQ(c.At(p.left + 10, p.top + 5), e->m_colors.GetColor(0)) << "not reached yet";
    e->m_spectrogramColor = 0;
    e->DrawBuffered(&c.dc, 0, 0, 700, 400);
    EXPECT_EQ(c.At(p.left + 10, y), RGB(0, 0, 0));
    EXPECT_EQ(c.At(p.right - 10, y), RGB(255, 255, 255));
    EXPECT_EQ(c.At(p.right - 10, y - 1), RGB(254, 0, 0)) << "the earlier line scrolled up";
}

TEST(PlotSpectrogram, InterpolatesBetweenBins) {
    std::vector<float> data;
    auto e = StripEngine(data);
    e->m_view.m_xMax = 2; // three bins over the whole width
    data[0] = -50;
    data[1] = 0;
    data[2] = -50;
    e->m_spectrogramColor = 0;
    e->m_spectrogram.m_noScroll = 1;
    Canvas c(700, 400);
    e->DrawBuffered(&c.dc, 0, 0, 700, 400);
    const RECT p = e->m_plot;
    const int w = PlotWidth(*e);
    EXPECT_EQ(c.At(p.left, p.bottom), RGB(0, 0, 0));
    EXPECT_EQ(c.At(p.left + w / 2, p.bottom), RGB(255, 255, 255));
    const COLORREF quarter = c.At(p.left + w / 4, p.bottom);
    EXPECT_NEAR(GetRValue(quarter), 127, 2);
}

TEST(PlotSpectrogram, WithoutScrollingTheLineOverwritesTheSameRow) {
    std::vector<float> data;
    auto e = StripEngine(data);
    e->m_spectrogram.m_noScroll = 1;
    LowAndHigh(data);
    Canvas c(700, 400);
    e->DrawBuffered(&c.dc, 0, 0, 700, 400);
    const RECT p = e->m_plot;
    for (float& v : data)
        v = 10.0f;
    e->DrawBuffered(&c.dc, 0, 0, 700, 400);
    EXPECT_EQ(c.At(p.left + 10, p.bottom), RGB(254, 0, 0)) << "the row holds the newest line";
    EXPECT_EQ(c.At(p.left + 10, p.bottom - 2), e->m_colors.GetColor(0)) << "nothing moved";

    // Vertical lines at the right edge (time reversed), low frequencies at the bottom.
    std::vector<float> d2;
    auto v = StripEngine(d2);
    v->m_spectrogram.m_direction_mode = 1;
    v->m_spectrogram.m_timeMapping.m_reversed = 1;
    v->m_spectrogram.m_noScroll = 1;
    LowAndHigh(d2);
    Canvas c2(700, 400);
    v->DrawBuffered(&c2.dc, 0, 0, 700, 400);
    const RECT q = v->m_plot;
    EXPECT_EQ(v->m_yAxisKind, 5);
    EXPECT_EQ(c2.At(q.right, q.bottom - 5), RGB(0, 0, 25));
    EXPECT_EQ(c2.At(q.right, q.top + 5), RGB(254, 0, 0));
    EXPECT_EQ(c2.At(q.right - 2, q.top + 5), v->m_colors.GetColor(0));
}

TEST(PlotSpectrogram, ReadOutOfTheLevelUnderTheMouse) {
    std::vector<float> data;
    auto e = StripEngine(data);
    e->m_spectrogram.m_noScroll = 1;
    LowAndHigh(data);
    e->m_readout.m_cursorOn = 1;
    Canvas c(700, 400);
    e->DrawBuffered(&c.dc, 0, 0, 700, 400);
    const RECT p = e->m_plot;
    e->m_mouse = {p.right - 20, p.bottom};
    e->DrawBuffered(&c.dc, 0, 0, 700, 400);
    EXPECT_DOUBLE_EQ(e->m_spectrogramLevel, -50 + 50 * 255 / 256.0);
    EXPECT_EQ(e->m_cursorY, e->m_spectrogramLevel);
    EXPECT_EQ(c.At(p.right - 20, p.bottom - 3), RGB(255, 0, 0)) << "the red cursor square";
    EXPECT_NEAR(e->m_spectrogramFrequency, (kBins - 1) * (1 - 20.0 / PlotWidth(*e)), 1e-9);
    e->m_mouse = {p.left + 30, p.top + 30}; // the plot background matches no map entry
    e->DrawBuffered(&c.dc, 0, 0, 700, 400);
    EXPECT_EQ(e->m_spectrogramLevel, -50.0);
    e->m_mouse = {p.left - 100, p.bottom + 50}; // outside: held to the plot's corner
    e->DrawBuffered(&c.dc, 0, 0, 700, 400);
    EXPECT_EQ(e->m_spectrogramFrequency, 0.0);
    // The colour bar beside the plot: entry 0 at the bottom, 255 at the top, eight columns wide.
    EXPECT_EQ(c.At(p.left - 5, p.bottom), ColorMapEntry(0));
    EXPECT_EQ(c.At(p.left - 5, p.top), ColorMapEntry(255));
    EXPECT_EQ(c.At(p.left - 2, p.top + 40), c.At(p.left - 5, p.top + 40));
    EXPECT_NE(c.At(p.left - 6, p.top + 40), c.At(p.left - 5, p.top + 40));
}

TEST(PlotSpectrogram, PointToValuesAndDegenerateRanges) {
    std::vector<float> data;
    auto e = StripEngine(data);
    Canvas c(700, 400);
    e->m_refreshInterval = 0.01;
    e->DrawBuffered(&c.dc, 0, 0, 700, 400);
    const RECT p = e->m_plot;
    double f = 0, t = 0;
    e->PointToSpectrogramValues({(p.left + p.right) / 2, p.bottom}, &f, &t);
    EXPECT_NEAR(f, (kBins - 1) / 2.0, 1.0);
    EXPECT_DOUBLE_EQ(t, 0.0);
    e->PointToSpectrogramValues({p.left, p.top}, &f, &t);
    EXPECT_NEAR(t, (p.bottom - p.top) * 0.01, 1e-9) << "the oldest line";
    // Equal limits and no extent draw and read without trouble.
    e->m_view.m_xMin = e->m_view.m_xMax = 100;
    e->m_view.m_yMin = e->m_view.m_yMax = -10;
    e->m_spectrogram.m_freqMapping.m_log = 1;
    e->ResetState();
    e->DrawBuffered(&c.dc, 0, 0, 700, 400);
    e->PointToSpectrogramValues({p.left + 5, p.top + 5}, &f, &t);
    EXPECT_EQ(f, 100.0);
    e->m_view.m_xMin = 0;
    e->m_view.m_xMax = 50000; // beyond the spectrum
    e->ResetState();
    e->DrawBuffered(&c.dc, 0, 0, 700, 400);
    Canvas tiny(95, 70);
    e->DrawBuffered(&tiny.dc, 0, 0, 95, 70); // a plot area without extent
    e->PointToSpectrogramValues({0, 0}, &f, &t);
    EXPECT_TRUE(std::isfinite(f) && std::isfinite(t));
}

TEST(PlotSpectrogram, OwnRasterInGrey) {
    auto e = std::make_unique<CPlotEngine>();
    const int n = 1001;
    std::vector<float> data(n);
    for (int i = 0; i < n; ++i)
        data[static_cast<size_t>(i)] = i <= 500 ? 1e-9f : 1e9f;
    e->m_channelData[0] = data.data();
    e->m_channelCount = 1;
    e->m_data.m_pointCount = e->m_view.m_pointCount = n;
    e->m_xSpacing = 1.0;
    e->m_view.m_xMin = 0;
    e->m_view.m_xMax = 1000;
    e->m_view.m_yMin = -20;
    e->m_view.m_yMax = 20;
    e->m_spectrogramMode = 1;
    e->m_spectrogramColor = 0;
    e->m_readout.m_logoOn = 0;
    e->PrepareCurves();
    Canvas c(990, 300); // a plot area of 800 pixels
    e->DrawBuffered(&c.dc, 0, 0, 990, 300);
    ASSERT_EQ(PlotWidth(*e), 800);
    const int H = e->m_plot.bottom - e->m_plot.top;
    ASSERT_EQ(e->m_spectrogramImage.m_width, 801);
    ASSERT_EQ(e->m_spectrogramImage.m_height, H + 1);
    const CRect chart(0, 0, 990, 300);
    e->DrawRasterSpectrogram(&c.dc, chart);
    auto pixel = [&](int column, int row) { return e->m_spectrogramImage.m_pixels[column + row * 801]; };
    EXPECT_EQ(pixel(400, 0), 0u) << "column 400 shows line 500, at or just below the middle";
    EXPECT_EQ(pixel(401, 0), 0xFFFFFFu);
    EXPECT_EQ(pixel(401, H - 1), 0xFFFFFFu) << "every row the same";
    EXPECT_EQ(c.At(e->m_plot.left + 100, e->m_plot.top + 50), RGB(0, 0, 0));
    // Levels on the range, a zero value and values outside.
    const struct {
        float v;
        uint32_t grey;
    } cases[] = {{0.01f, 0}, {100.0f, 255}, {1.0f, 127}, {0.0f, 0}, {-3.0f, 0}, {1e-20f, 0}, {1e20f, 255}};
    for (const auto& k : cases) {
        std::fill(data.begin(), data.end(), k.v);
        e->DrawRasterSpectrogram(&c.dc, chart);
        EXPECT_EQ(pixel(10, 3), k.grey * 0x010101u) << k.v;
    }
    // The map's colours, in the bitmap's pixel order.
    e->m_spectrogramColor = 1;
    std::fill(data.begin(), data.end(), 100.0f);
    e->DrawRasterSpectrogram(&c.dc, chart);
    EXPECT_EQ(pixel(10, 3), 0xFE0000u);
    // An x range beyond the spectrum reads its last point and nothing past it.
    e->m_view.m_xMax = 40000;
    data[n - 1] = 1e-9f;
    e->DrawRasterSpectrogram(&c.dc, chart);
    EXPECT_EQ(pixel(799, 0), ColorMapBGR(0, 0, 255));
    // Equal limits.
    e->m_view.m_yMin = e->m_view.m_yMax = 3;
    e->m_view.m_xMin = e->m_view.m_xMax = 0;
    e->DrawRasterSpectrogram(&c.dc, chart);
    EXPECT_EQ(pixel(5, 5), ColorMapBGR(0, 0, 255));
}

TEST(PlotSpectrogram, ASizeChangeRebuildsTheRasterAndTheSpectrogram) {
    std::vector<float> data;
    auto e = StripEngine(data);
    Canvas c(800, 500);
    e->DrawBuffered(&c.dc, 0, 0, 600, 400);
    int w = PlotWidth(*e), h = e->m_plot.bottom - e->m_plot.top;
    EXPECT_EQ(e->m_spectrogramImage.m_width, w + 1);
    EXPECT_EQ(e->m_spectrogramImage.m_height, h + 1);
    EXPECT_EQ(e->m_spectrogram.m_size.cx, w);
    EXPECT_EQ(e->m_spectrogram.m_size.cy, h);
    e->DrawBuffered(&c.dc, 0, 0, 800, 500);
    w = PlotWidth(*e);
    h = e->m_plot.bottom - e->m_plot.top;
    EXPECT_EQ(w, 800 - 190);
    EXPECT_EQ(e->m_spectrogramImage.m_width, w + 1);
    EXPECT_EQ(e->m_spectrogramImage.m_height, h + 1);
    EXPECT_EQ(e->m_spectrogram.m_size.cx, w);
    EXPECT_EQ(e->m_spectrogram.m_size.cy, h);
    EXPECT_EQ(e->m_spectrogram.m_Nlines, h) << "direction 0: one line per row";
}

TEST(PlotSpectrogram, RightTimeScale) {
    GetLangString(1000031);
    std::vector<float> data;
    auto e = StripEngine(data);
    e->m_refreshInterval = 0.004;
    Canvas c(700, 400);
    e->DrawBuffered(&c.dc, 0, 0, 700, 400);
    const int h = e->m_plot.bottom - e->m_plot.top;
    double lo = 0, hi = 0;
    CString title;
    e->RightTimeScale(&lo, &hi, &title);
    CString ms;
    ms.Format("%s [ms]", GetLangString(1000031).GetString());
    EXPECT_STREQ(title, ms);
    EXPECT_DOUBLE_EQ(hi, h * 4.0);
    e->m_refreshInterval = 0.1;
    e->ResetState();
    e->DrawBuffered(&c.dc, 0, 0, 700, 400);
    e->RightTimeScale(&lo, &hi, &title);
    CString s;
    s.Format("%s [s]", GetLangString(1000031).GetString());
    EXPECT_STREQ(title, s);
    EXPECT_NEAR(hi, h * 0.1, 1e-9);
    e->m_spectrogram.m_timeMapping.m_reversed = 1;
    e->RightTimeScale(&lo, &hi, &title);
    EXPECT_NEAR(lo, h * 0.1, 1e-9) << "a reversed spectrogram exchanges the ends";
}

TEST(PlotSpectrogram, TheCurrentViewAndTheSignalGoToTheFirstSpectrogram) {
    std::vector<float> data;
    auto e = StripEngine(data);
    std::vector<float> response(4800, 0.0f);
    CPlotImpulseRecord ir;
    ir.m_sampleRate = 48000;
    ir.m_sampleCount = 4800;
    ir.m_serial = 5;
    ir.m_samples = response.data();
    e->m_impulse = &ir;
    e->m_blockFFTSize = 512;
    Canvas c(700, 400);
    e->DrawBuffered(&c.dc, 0, 0, 700, 400);
    const CSpectrogram& s = e->m_spectrogram;
    EXPECT_EQ(s.m_freqMapping.m_max, kBins - 1.0);
    EXPECT_EQ(s.m_levelMapping.m_min, -50.0);
    EXPECT_EQ(s.m_N, 512);
    EXPECT_EQ(s.m_sampleRate, 48000.0);
    EXPECT_EQ(s.m_samples, response.data());
    EXPECT_EQ(s.m_value1, 5) << "the change serial";
    e->ResetState();
    e->DrawBuffered(&c.dc, 0, 0, 700, 400);
    EXPECT_DOUBLE_EQ(s.m_timeMapping.m_max, 0.1) << "the whole response";
    e->m_state.m_startTime = 0.02;
    e->m_state.m_endTime = 0.05;
    e->ResetState();
    e->DrawBuffered(&c.dc, 0, 0, 700, 400);
    EXPECT_DOUBLE_EQ(s.m_timeMapping.m_min, 0.02);
    EXPECT_DOUBLE_EQ(s.m_timeMapping.m_max, 0.05);
    e->m_spectrogram.WaitThreads();
    EXPECT_TRUE(e->m_spectrogramSetup.equals(s)) << "the picture's set-up is kept";
    e->m_impulse = nullptr;
    e->ResetState();
    e->DrawBuffered(&c.dc, 0, 0, 700, 400);
    EXPECT_EQ(s.m_sampleRate, -1.0);
    EXPECT_EQ(s.m_samples, nullptr);
    e->m_spectrogram.WaitThreads();
}

TEST(PlotSpectrogram, InitSpectrogramSizesThePictureToThePlotArea) {
    auto chart = std::make_unique<CPlotImage>();
    const int w = chart->InitSpectrogram(48000, 2048, 3.0, -90, 0, 20, 20000, 2);
    RECT plot;
    chart->m_engine.ComputePlotRect(&plot, 0, 0, 800, 600);
    EXPECT_EQ(w, plot.right - plot.left);
    EXPECT_EQ(w, 610);
    const CPlotEngine& e = chart->m_engine;
    EXPECT_EQ(e.m_colors.GetColor(0), RGB(180, 180, 180));
    EXPECT_STREQ(e.m_yTitle, "dB");
    EXPECT_EQ(e.m_spectrogramMode, 1);
    EXPECT_EQ(e.m_spectrogram.m_pictureMode, 1);
    EXPECT_EQ(e.m_spectrogram.m_direction_mode, 1);
    EXPECT_EQ(e.m_view.m_yMin, -90.0);
    EXPECT_EQ(e.m_view.m_xMax, 20000.0);
    const CSpectrogram& picture = e.m_spectrogram2;
    EXPECT_EQ(picture.m_size.cx, 610);
    EXPECT_EQ(picture.m_size.cy, plot.bottom - plot.top);
    EXPECT_EQ(picture.m_freqMapping.m_max, 20000.0);
    EXPECT_EQ(picture.m_timeMapping.m_max, 3.0);
    EXPECT_EQ(picture.m_N, 2048);
    EXPECT_EQ(picture.m_Nlines, 610) << "lines as columns";
}

TEST(PlotSpectrogram, PicturesOfABrokenSetUpDrawWithoutTrouble) {
    std::vector<float> samples(1000, 0.25f);
    const struct {
        double rate;
        int lineSize;
        double duration, lmin, lmax, fmin, fmax;
        int mode;
        CRect rect;
    } cases[] = {
        {48000, 0, 0, 0, 0, 100, 100, 3, CRect(0, 0, 800, 600)},    // equal limits, no FFT size
        {48000, 1000, 1, -90, 0, 0, 24000, 1, CRect(0, 0, 800, 600)}, // an FFT size of no power of two
        {-1, 1024, 1, -90, 0, 20, 20000, 0, CRect(0, 0, 800, 600)},   // no signal rate
        {48000, 1024, 1, -90, 0, 20, 20000, 2, CRect(0, 0, 120, 50)}, // a plot area without extent
    };
    for (const auto& k : cases) {
        auto chart = std::make_unique<CPlotImage>();
        chart->m_rect = k.rect;
        chart->InitSpectrogram(k.rate, k.lineSize, k.duration, k.lmin, k.lmax, k.fmin, k.fmax, k.mode);
        CSpectrogram& s = chart->m_engine.m_spectrogram2;
        s.m_samples = samples.data();
        s.m_sampleCount = static_cast<int>(samples.size());
        s.ComputeAll();
        s.WaitThreads();
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, 800, 600);
        CBitmap* old = dc.SelectObject(&bitmap);
        chart->m_engine.m_mouse = {300, 200};
        chart->Render(&dc);
        dc.SelectObject(old);
    }
}

// Pictures of a logarithmic sweep (a rising line) in every form, for a look.
TEST(PlotSpectrogram, PicturesOfALogarithmicSweep) {
    const std::string folder = TestTmpDir();
    const double rate = 16000, seconds = 2.0;
    const int count = static_cast<int>(rate * seconds);
    std::vector<float> sweep(static_cast<size_t>(count));
    const double f0 = 50, f1 = 7000, k = std::log(f1 / f0);
    for (int i = 0; i < count; ++i) {
        const double t = i / rate;
        const double phase = 2 * M_PI * f0 * seconds / k * (std::exp(t / seconds * k) - 1);
        sweep[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(phase));
    }
    for (int color = 0; color <= 1; ++color) {
        auto chart = std::make_unique<CPlotImage>();
        chart->SetLogX(1);
        chart->InitSpectrogram(rate, 1024, seconds, -100, 0, 50, 8000, 2);
        CSpectrogram& s = chart->m_engine.m_spectrogram2;
        s.m_samples = sweep.data();
        s.m_sampleCount = count;
        s.m_paletteMode = color;
        s.Init(s.m_size.cx, s.m_size.cy);
        s.ComputeAll();
        s.WaitThreads();
        chart->m_engine.m_spectrogramColor = color;
        chart->m_engine.m_readout.m_cursorOn = 1;
        chart->m_engine.m_mouse = {400, 300};
        const std::string path = folder + (color ? "/sweep_picture_color.png" : "/sweep_picture_grey.png");
        ASSERT_TRUE(chart->SavePictureAs(path.c_str()));
        CImageFile png;
        ASSERT_TRUE(png.Load(path.c_str()));
        // Early in time (left) the sweep is low (bottom); late it is high.
        RECT plot;
        chart->m_engine.ComputePlotRect(&plot, 0, 0, 800, 600);
        auto level = [&](int x, int y) {
            const COLORREF v = png.GetPixelColor(x, y);
            return GetRValue(v) + GetGValue(v) + GetBValue(v);
        };
        const int early = plot.left + 20, late = plot.right - 20;
        EXPECT_GT(level(early, plot.bottom - 30), level(early, plot.top + 30));
        EXPECT_GT(level(late, plot.top + 30), level(late, plot.bottom - 30));
    }
    // The strip and the own raster of the sweep's spectrum at one moment.
    std::vector<float> spectrum(kBins);
    for (int i = 0; i < kBins; ++i)
        spectrum[static_cast<size_t>(i)] = static_cast<float>(-60 + 50 * std::exp(-std::pow((i - 200) / 20.0, 2)));
    for (int form = 0; form < 2; ++form) {
        std::vector<float> data;
        auto e = StripEngine(data);
        data = spectrum;
        e->m_channelData[0] = data.data();
        e->m_readout.m_cursorOn = 1;
        Canvas c(800, 600);
        for (int frame = 0; frame < 40; ++frame) {
            for (int i = 0; i < kBins; ++i)
                data[static_cast<size_t>(i)] = spectrum[static_cast<size_t>((i + kBins - 5 * frame) % kBins)];
            e->m_mouse = {300, 400};
            if (form == 0) {
                e->DrawBuffered(&c.dc, 0, 0, 800, 600);
            } else {
                for (int i = 0; i < kBins; ++i)
                    data[static_cast<size_t>(i)] = std::pow(10.0f, data[static_cast<size_t>(i)] / 10);
                e->m_spectrogramSetup.m_Nlines = 1;
                e->DrawBuffered(&c.dc, 0, 0, 800, 600);
            }
        }
        CImageFile out;
        ASSERT_TRUE(out.CreateFromDC(c.dc.GetSafeHdc()));
        const std::string path = folder + (form ? "/sweep_own_raster.png" : "/sweep_strip.png");
        ASSERT_TRUE(out.Save(path.c_str(), 4));
    }
}
