// Drawing a chart: pixel columns and their reductions, curves, bars, markers, read-outs, the buffered
// draw, curve analysis, and sample arrays from engines and files that must draw without faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dsp/fft.h"
#include "dsp/fft_window.h"
#include "platform/graphics/image_file.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/message_box.h"
#include "plot/plot_engine.h"
#include "tests/support/gdi_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

const COLORREF kPlotBack = RGB(240, 240, 240);

// An engine over one or more channels of n points, x = i * spacing, chart 0,0,w,h.
struct Chart {
    std::unique_ptr<CPlotEngine> e = std::make_unique<CPlotEngine>();
    std::vector<std::vector<float>> data;
    int w, h;
    Chart(int channels, int n, double spacing, double x0, double x1, double y0, double y1, int width = 800,
          int height = 600)
        : w(width), h(height) {
        data.assign(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(n), 0.0f));
        e->m_channelCount = channels;
        for (int c = 0; c < channels; ++c)
            e->m_channelData[c] = data[static_cast<size_t>(c)].data();
        e->m_data.m_pointCount = n;
        e->m_xSpacing = spacing;
        e->m_view.m_xMin = x0;
        e->m_view.m_xMax = x1;
        e->m_view.m_yMin = y0;
        e->m_view.m_yMax = y1;
        e->m_data.m_xMax = x1;
        for (int c = 0; c < channels; ++c) {
            e->m_curveStyles[c].m_colorIndex = c == 0 ? 1 : 2; // blue, green
            e->m_curveStyles[c].m_width = 1;
        }
        e->UpdateCurvePens();
    }
    float& at(int c, int i) { return data[static_cast<size_t>(c)][static_cast<size_t>(i)]; }
    void Draw(Canvas& c, bool frame = true) {
        e->PrepareCurves();
        if (frame)
            e->DrawFrame(&c.dc, 0, 0, w, h);
        e->Draw(&c.dc, 0, 0, w, h);
    }
};

void Save(Canvas& c, const char* name) {
    SaveDCToFile(c.dc, (TestTmpDir() + "/" + name).c_str(), IMAGE_FORMAT_PNG);
}

struct Boxes {
    std::vector<std::string> texts;
    MessageBoxResponder old;
    Boxes() {
        old = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            texts.push_back(static_cast<const char*>(r.text));
            return IDOK;
        });
    }
    ~Boxes() { SetMessageBoxResponder(old); }
};

} // namespace

TEST(PlotColumns, ThousandSamplesOverAHundredPixels) {
    Chart k(1, 1000, 1.0, 0, 999, -1, 1, 190, 200); // plot 90..190
    CPlotEngine& e = *k.e;
    e.SetPlotRect(0, 0, 190, 200);
    std::vector<int> counts(102);
    std::vector<POINT> cols(102);
    int n = 0;
    e.BuildPixelColumns(counts.data(), cols.data(), &n, 100, 1.0, 0, 999, nullptr);
    EXPECT_GE(n - 2, 48);
    EXPECT_LE(n - 2, 51);
    int total = 0;
    for (int i = 1; i < n - 1; ++i) {
        total += counts[static_cast<size_t>(i)];
        if (i > 1) {
            EXPECT_GE(cols[static_cast<size_t>(i)].x - cols[static_cast<size_t>(i - 1)].x, 2);
        }
    }
    EXPECT_EQ(counts[1], 1) << "column 1 holds only the first sample";
    EXPECT_LE(total, 1000);
    EXPECT_EQ(cols[0].x, 90);
    EXPECT_EQ(cols[static_cast<size_t>(n - 1)].x, 190);
}

TEST(PlotColumns, ReductionModes) {
    Chart k(1, 1000, 1.0, 0, 999, -2, 2, 190, 200);
    CPlotEngine& e = *k.e;
    e.SetPlotRect(0, 0, 190, 200);
    for (int i = 0; i < 1000; ++i)
        k.at(0, i) = (i % 2 ? -1.0f : 1.0f) * (0.5f + i / 1000.0f);
    std::vector<int> counts(102);
    std::vector<POINT> cols(102);
    std::vector<float> values(102);
    int n = 0;
    e.BuildPixelColumns(counts.data(), cols.data(), &n, 100, 1.0, 0, 999, nullptr);
    e.ReduceColumns(counts.data(), cols.data(), k.data[0].data(), values.data(), n, 0, 999, 2);
    EXPECT_EQ(values[0], k.at(0, 0)) << "a range from sample 0 takes data[0] for the left edge";
    int switches = 0;
    for (int i = 3; i < n - 1; ++i) {
        EXPECT_GT(std::fabs(values[static_cast<size_t>(i)]), 0.5f) << "extremes, never the middle";
        switches += (values[static_cast<size_t>(i)] > 0) != (values[static_cast<size_t>(i - 1)] > 0);
    }
    EXPECT_GE(switches, n - 6) << "the envelope switches between maximum and minimum";
    e.ReduceColumns(counts.data(), cols.data(), k.data[0].data(), values.data(), n, 0, 999, 4);
    EXPECT_LT(values[10], 0);
    e.ReduceColumns(counts.data(), cols.data(), k.data[0].data(), values.data(), n, 0, 999, 5);
    EXPECT_GT(values[10], 0);
    e.ReduceColumns(counts.data(), cols.data(), k.data[0].data(), values.data(), n, 0, 999, 0);
    EXPECT_GT(std::fabs(values[10]), 0.5f);
    e.ReduceColumns(counts.data(), cols.data(), k.data[0].data(), values.data(), n, 0, 999, 9);
    EXPECT_EQ(values[10], 0.0f) << "unknown modes give 0";
    for (int i = 0; i < 1000; ++i)
        k.at(0, i) = 1.0f;
    e.ReduceColumns(counts.data(), cols.data(), k.data[0].data(), values.data(), n, 0, 999, 6);
    EXPECT_EQ(values[5], static_cast<float>(counts[5]));
    e.ReduceColumns(counts.data(), cols.data(), k.data[0].data(), values.data(), n, 0, 999, 1);
    EXPECT_FLOAT_EQ(values[5], 1.0f);
    EXPECT_EQ(cols[5].y, e.m_plot.top + (e.m_plot.bottom - e.m_plot.top) / 4) << "1 of -2..2";
    // The right edge between the last visible sample and the next, at x maximum.
    e.m_view.m_xMax = 500.5;
    for (int i = 0; i < 1000; ++i)
        k.at(0, i) = static_cast<float>(i);
    e.ReduceColumns(counts.data(), cols.data(), k.data[0].data(), values.data(), n, 0, 500, 1);
    EXPECT_FLOAT_EQ(values[static_cast<size_t>(n - 1)], 500.5f);
}

// A spectrum in dB at -100 dB (1e-5) whose line just past x maximum (between lines 500 and 501) rises
// to -60 dB: the right edge lies between lines 500 and 501, at -100 dB, and no stroke runs up there.
TEST(PlotDraw, TheRightEdgeLiesBetweenTheTwoLinesAroundXMaximum) {
    Chart k(1, 1000, 1.0, 0, 500.25, -110, 0);
    k.e->m_data.m_valueLogMode = 1;
    k.e->m_data.m_logFactor = 20.0;
    std::fill(k.data[0].begin(), k.data[0].end(), 1e-5f);
    k.at(0, 502) = 1e-3f;
    Canvas c(800, 600);
    k.Draw(c);
    CPlotEngine& e = *k.e;
    ASSERT_GE(e.m_columnCount, 2);
    EXPECT_FLOAT_EQ(e.m_columnBuffers[0][e.m_columnCount - 1], 1e-5f);
    POINT floor;
    e.ValueToPixel(&floor, 0.0, -100.0);
    EXPECT_NEAR(e.m_curvePoints[0][e.m_columnCount - 1].y, floor.y, 1);
    int above = 0;
    for (int x = e.m_plot.right - 3; x <= e.m_plot.right; ++x)
        for (int y = e.m_plot.top; y < floor.y - 2; ++y)
            above += c.At(x, y) == RGB(0, 0, 255);
    EXPECT_EQ(above, 0) << "a stroke at the right edge";
}

TEST(PlotDraw, MinimumMaximumBandDrawsStrokesPerColumn) {
    Chart k(1, 2000, 1.0, 0, 1999, -2, 2);
    for (int i = 0; i < 2000; ++i)
        k.at(0, i) = static_cast<float>(std::sin(i * 0.9) * (0.2 + i / 2500.0));
    k.e->m_reductionMode = 3;
    Canvas c(800, 600);
    k.Draw(c);
    Save(c, "plot_minmax_band.png");
    // Around x = 1500 the band spans about -0.8 .. 0.8: a blue column runs across y(0.5) .. y(-0.5).
    const int x = 90 + static_cast<int>(710 * 1500 / 1999.0);
    int blue = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int y = 210; y <= 340; ++y)
            blue += c.At(x + dx, y) == RGB(0, 0, 255);
    EXPECT_GT(blue, 120);
}

TEST(PlotDraw, LevelBarsLeftOfThePlot) {
    Chart k(1, 10, 1.0, 0, 9, -100, 0);
    CPlotEngine& e = *k.e;
    e.m_data.m_valueLogMode = 1; // levels given as amplitudes, shown in dB from the plot bottom
    e.m_readout.m_barsOn = 1;
    e.m_readout.m_barCountMode = 1;
    e.m_level[0] = std::pow(10.0, -50 / 20.0);
    e.m_level[1] = std::pow(10.0, -20 / 20.0);
    e.m_barPeak = std::pow(10.0, -10 / 20.0);
    for (int i = 0; i < 10; ++i)
        k.at(0, i) = 1e-6f;
    Canvas c(800, 600);
    k.Draw(c);
    Save(c, "plot_level_bars.png");
    const COLORREF green = RGB(0, 255, 0), red = RGB(255, 0, 0);
    const int y = 500; // inside both bodies
    for (int x = 90 - 17; x <= 90 - 13; ++x)
        EXPECT_EQ(c.At(x, y), green) << x;
    EXPECT_NE(c.At(90 - 11, y), green) << "between the bars";
    for (int x = 90 - 9; x <= 90 - 5; ++x)
        EXPECT_EQ(c.At(x, y), green) << x;
    EXPECT_NE(c.At(90 - 19, y), green);
    EXPECT_NE(c.At(90 - 3, y), green);
    // Bar 0 ends at -50 dB (y 275), bar 1 at -20 dB (y 116); the peak marker sits above -10 dB (y 63).
    EXPECT_NE(c.At(90 - 15, 260), green);
    EXPECT_EQ(c.At(90 - 7, 260), green);
    EXPECT_EQ(c.At(90 - 15, 61), red);
    // One bar: 10 pixels wide, 15 left of the plot.
    e.m_readout.m_barCountMode = 0;
    Canvas one(800, 600);
    k.Draw(one);
    EXPECT_EQ(one.At(90 - 14, y), green);
    EXPECT_EQ(one.At(90 - 7, y), green);
    EXPECT_NE(one.At(90 - 4, y), green);
}

TEST(PlotDraw, ReadoutLabelCentredWithItsTopAboveThePoint) {
    auto e = std::make_unique<CPlotEngine>();
    Canvas c(200, 100);
    c.dc.SelectObject(&e->m_fontReadout);
    c.dc.SetBkColor(RGB(0, 0, 255));
    e->DrawReadoutLabel(&c.dc, 100, 80, 20, "-12.5");
    c.dc.SelectStockObject(SYSTEM_FONT);
    RECT blue{200, 100, 0, 0};
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (c.At(x, y) == RGB(0, 0, 255)) {
                blue.left = std::min<LONG>(blue.left, x);
                blue.top = std::min<LONG>(blue.top, y);
                blue.right = std::max<LONG>(blue.right, x + 1);
            }
    EXPECT_EQ(blue.top, 50);
    EXPECT_NEAR((blue.left + blue.right) / 2.0, 100, 1);
    EXPECT_EQ(c.At(100, 70), RGB(0, 0, 0)) << "the stem";
}

TEST(PlotReadouts, NoteNames) {
    struct Case {
        double f;
        const char* text;
    };
    const Case cases[] = {{450, "A  38.2% (440.0Hz)"},
                          {500, "H  20.8% (493.9Hz)"},
                          {250, "C  -79.2% (261.6Hz)"},
                          {440, "G# 100.0% (415.3Hz)"},
                          {261.626, "C  0.0% (261.6Hz)"}};
    for (const Case& k : cases)
        EXPECT_STREQ(CPlotEngine::NoteReadoutText(k.f), k.text) << k.f;
    EXPECT_STREQ(CPlotEngine::NoteReadoutText(0), "") << "no log2 of 0";
    EXPECT_STREQ(CPlotEngine::NoteReadoutText(-5), "");
    EXPECT_STREQ(CPlotEngine::NoteReadoutText(std::numeric_limits<double>::infinity()), "");
}

TEST(PlotReadouts, TriggerLevelInDecibels) {
    auto e = std::make_unique<CPlotEngine>();
    CString unit;
    e->m_data.m_valueLogMode = 1;
    EXPECT_NEAR(e->TriggerDisplayLevel(&unit), -20.0, 1e-12);
    EXPECT_STREQ(unit, "dB");
    e->m_data.m_valueLogMode = 0;
    EXPECT_DOUBLE_EQ(e->TriggerDisplayLevel(&unit), 0.1);
    EXPECT_STREQ(unit, "");
    // Drawn: the hovered marker shows its text in the selected-marker colour.
    Chart k(1, 10, 1.0, 0, 9, -60, 0);
    k.e->m_data.m_valueLogMode = 1;
    k.e->m_readout.m_triggerOn = 1;
    k.e->m_readout.m_triggerText = "Ch1";
    k.e->m_mouse = POINT{91, 187}; // on the marker at -20 dB
    Canvas c(800, 600);
    k.Draw(c);
    EXPECT_EQ(k.e->m_readout.m_triggerHover, 1);
    EXPECT_GT(c.Count(RGB(255, 0, 0), RECT{80, 150, 100, 210}), 5) << "the marker in role 32";
}

TEST(PlotDraw, CurveModeOneDrawsOnlyTheSpecialCurve) {
    Chart k(1, 100, 1.0, 0, 99, -1, 1);
    for (int i = 0; i < 100; ++i)
        k.at(0, i) = 0.5f;
    Canvas both(800, 600), special(800, 600);
    k.e->m_curveMode = 2;
    k.Draw(both);
    for (int i = 0; i < 100; ++i)
        k.at(0, i) = -0.5f; // the maximum hold stays at 0.5
    k.Draw(both);
    EXPECT_GT(both.Count(RGB(0, 0, 255)), 300) << "channel curve in blue";
    EXPECT_GT(both.Count(RGB(255, 0, 0)), 300) << "hold curve in red";
    k.e->m_curveMode = 1;
    k.e->ResetHold();
    k.Draw(special);
    EXPECT_EQ(special.Count(RGB(0, 0, 255)), 0);
    EXPECT_GT(special.Count(RGB(255, 0, 0)), 300);
}

TEST(PlotDraw, HoldFollowsTheReferenceChannel) {
    Chart k(1, 50, 1.0, 0, 49, -1, 1);
    k.e->m_curveMode = 2;
    k.e->m_holdMode = 1;
    k.e->PrepareCurves();
    k.e->ResetHold();
    EXPECT_EQ(k.e->m_holdBuffer[3], 1.0e9f);
    k.at(0, 3) = 0.25f;
    Canvas c(800, 600);
    k.e->Draw(&c.dc, 0, 0, 800, 600);
    EXPECT_EQ(k.e->m_holdBuffer[3], 0.25f);
    k.at(0, 3) = 0.75f;
    k.e->Draw(&c.dc, 0, 0, 800, 600);
    EXPECT_EQ(k.e->m_holdBuffer[3], 0.25f) << "a minimum hold keeps the smaller";
}

namespace {

// 8,192-point power spectrum at 48 kHz of a tone on bin 171 with harmonics 2..5.
struct ToneSpectrum {
    static constexpr int N = 8192;
    static constexpr double fs = 48000;
    const double amplitudes[5] = {1.0, 0.1, 0.05, 0.02, 0.01};
    std::vector<float> power;
    ToneSpectrum() {
        std::vector<float> x(N);
        for (int i = 0; i < N; ++i) {
            double v = 0;
            for (int k = 0; k < 5; ++k)
                v += amplitudes[k] * std::sin(2 * M_PI * 171 * (k + 1) * i / N + 0.3 * k);
            x[static_cast<size_t>(i)] = static_cast<float>(v);
        }
        FFTPowerPhaseSpectrum(x.data(), N);
        power.assign(x.begin(), x.begin() + N / 2);
    }
};

} // namespace

TEST(PlotAnalysis, HarmonicsOfAToneOnABin) {
    ToneSpectrum s;
    Chart k(1, ToneSpectrum::N / 2, ToneSpectrum::fs / ToneSpectrum::N, 20, 24000, -120, 10);
    k.data[0] = s.power;
    k.e->m_channelData[0] = k.data[0].data();
    k.e->m_data.m_valueLogMode = 1;
    k.e->m_data.m_xLog = 1;
    k.e->m_readout.m_harmonicsOn = 1;
    k.e->m_readout.m_cursorOn = 1;
    k.e->m_readout.m_noteOn = 1;
    k.e->m_mouse = POINT{300, 200};
    Canvas c(800, 600);
    k.Draw(c);
    Save(c, "plot_spectrum_harmonics.png");
    const CPlotCurveResult& r = k.e->m_results[0];
    const double f0 = 171 * ToneSpectrum::fs / ToneSpectrum::N;
    for (int h = 2; h <= 5; ++h) {
        const CPlotSpectralLine& line = r.m_harmonics[h - 2];
        EXPECT_NEAR(line.m_frequency, h * f0, 0.5) << h;
        const double expected = 10 * std::log10(s.amplitudes[h - 1] * s.amplitudes[h - 1] / 2);
        EXPECT_NEAR(line.m_level, expected, 0.1) << h;
    }
    double harmonics = 0;
    for (int h = 2; h <= 5; ++h)
        harmonics += s.amplitudes[h - 1] * s.amplitudes[h - 1];
    const double thd = std::sqrt(harmonics) / s.amplitudes[0];
    EXPECT_NEAR(r.m_thd, thd, 0.01 * thd);
    EXPECT_NEAR(r.m_peakX, f0, 3);
    EXPECT_NEAR(r.m_maximum, 10 * std::log10(0.5), 0.1);
    // Harmonic selection: odd list positions are the 3rd, 5th ... harmonics.
    auto marked = [&](int selection, int harmonic) {
        k.e->m_readout.m_harmonicSelection = selection;
        Canvas d(800, 600);
        k.Draw(d, false);
        POINT p;
        k.e->ValueToPixel(&p, harmonic * f0, r.m_harmonics[harmonic - 2].m_level);
        return d.At(p.x + 2, p.y + 2) == RGB(120, 120, 120); // beside the stem
    };
    EXPECT_TRUE(marked(3, 2));
    EXPECT_TRUE(marked(1, 3));
    EXPECT_FALSE(marked(1, 2));
    EXPECT_TRUE(marked(2, 2));
    EXPECT_FALSE(marked(2, 3));
}

// THD+N and THD of a Blackman-windowed 4096-point spectrum: a sine with 1 % second harmonic and a
// little white noise, at low, middle and high frequencies on and between bins, at 48 and 44.1 kHz. The
// expected THD+N is computed in the time domain: the RMS of everything but the fundamental against the
// fundamental's. THD is the harmonic's 1 % once the peaks are corrected for the spectrum's window.
TEST(PlotAnalysis, DistortionOfASineWithOnePercentSecondHarmonicAgreesWithTheTimeDomain) {
    constexpr int N = 4096;
    std::vector<float> window(N);
    CFFTwindow().generate(window.data(), N, 2);
    const struct {
        double fs, f, noise; // noise: RMS against the fundamental's RMS
    } cases[] = {{48000, 200, 0},     {48000, 315, 0},    {48000, 1000, 0}, {48000, 1234.5, 0},
                 {48000, 5000, 0},    {44100, 200, 0},    {44100, 1000, 0}, {44100, 5000, 0},
                 {48000, 200, 0.003}, {48000, 1000, 0.02}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.f << " Hz at " << c.fs << ", noise " << c.noise);
        std::mt19937 gen(7);
        std::normal_distribution<double> normal(0.0, 1.0);
        std::vector<float> x(N);
        double fundamental = 0, rest = 0;
        for (int i = 0; i < N; ++i) {
            const double t = i / c.fs;
            const double s = 0.1 * std::sin(2 * M_PI * c.f * t);
            const double other =
                0.001 * std::sin(2 * M_PI * 2 * c.f * t + 0.4) + c.noise * 0.1 / std::sqrt(2.0) * normal(gen);
            fundamental += s * s;
            rest += other * other;
            x[static_cast<size_t>(i)] = static_cast<float>((s + other) * window[static_cast<size_t>(i)]);
        }
        const double expected = std::sqrt(rest / fundamental);
        FFTPowerPhaseSpectrum(x.data(), N);
        Chart k(1, N / 2, c.fs / N, 20, c.fs / 2, -150, 10);
        std::copy(x.begin(), x.begin() + N / 2, k.data[0].begin());
        k.e->m_data.m_valueLogMode = 1;
        k.e->m_readout.m_harmonicsOn = 1;
        k.e->m_readout.m_peakInterpolation = 2; // the Blackman window's correction
        k.e->PrepareCurves();
        k.e->AnalyseCurve(0);
        EXPECT_NEAR(k.e->m_results[0].m_thdN, expected, 0.03 * expected);
        if (c.noise == 0) {
            EXPECT_NEAR(k.e->m_results[0].m_thd, 0.01, 0.00005);
        }
    }
    // A curve with nothing in it has no THD+N.
    Chart silent(1, N / 2, 48000.0 / N, 20, 24000, -150, 10);
    silent.e->PrepareCurves();
    silent.e->AnalyseCurve(0);
    EXPECT_EQ(silent.e->m_results[0].m_thdN, -1.0);
}

TEST(PlotAnalysis, IntermodulationProductsOfTwinTones) {
    const int n = 4096;
    const double xs = 48000.0 / 8192;
    Chart k(1, n, xs, 20, 24000, -150, 10);
    for (int i = 0; i < n; ++i)
        k.at(0, i) = 1e-12f;
    k.at(0, static_cast<int>(std::lround(18000 / xs))) = 0.5f;
    k.at(0, static_cast<int>(std::lround(19000 / xs))) = 0.5f;
    k.at(0, static_cast<int>(std::lround(1000 / xs))) = 1e-4f;
    k.at(0, static_cast<int>(std::lround(17000 / xs))) = 1e-5f;
    k.e->m_data.m_valueLogMode = 1;
    k.e->m_readout.m_productsOn = 1;
    k.e->PrepareCurves();
    k.e->AnalyseCurve(0);
    const CPlotCurveResult& r = k.e->m_results[0];
    EXPECT_EQ(r.m_products[3].m_bin, -1.0f) << "f1 - f2 is negative";
    EXPECT_EQ(CPlotEngine::GetProductOrder(4), 2);
    EXPECT_NEAR(r.m_products[4].m_frequency, 1000, xs);
    EXPECT_FLOAT_EQ(r.m_products[4].m_power, 1e-4f);
    EXPECT_EQ(CPlotEngine::GetProductOrder(8), 3);
    EXPECT_NEAR(r.m_products[8].m_frequency, 17000, xs);
    EXPECT_FLOAT_EQ(r.m_products[8].m_power, 1e-5f);
    for (int j = 15; j < 40; ++j)
        EXPECT_EQ(r.m_products[j].m_bin, -1.0f) << j;
    EXPECT_NEAR(r.m_products[0].m_frequency, 18000, xs);
    EXPECT_GT(r.m_imd, 0);
    EXPECT_EQ(CPlotEngine::GetProductOrder(40), 6);
    EXPECT_EQ(CPlotEngine::GetProductFrequency(40, 1, 2), 0);
    // Automatic detection: the two largest peaks, lower as f1.
    k.e->m_readout.m_twinToneF1 = -1;
    k.e->AnalyseCurve(0);
    EXPECT_NEAR(r.m_products[0].m_frequency, 18000, xs);
    EXPECT_NEAR(r.m_products[1].m_frequency, 19000, xs);
}

TEST(PlotAnalysis, EmptyVisibleRange) {
    Chart k(1, 10, 1.0, 3, 3, 0, 1);
    k.e->m_xSpacing = 1;
    k.e->PrepareCurves();
    k.e->AnalyseCurve(0);
    const CPlotCurveResult& r = k.e->m_results[0];
    EXPECT_EQ(r.m_first, r.m_last);
    EXPECT_EQ(r.m_maximum, k.e->ScaleValue(-1.0e38f));
    EXPECT_EQ(r.m_minimum, k.e->ScaleValue(1.0e38f));
    EXPECT_EQ(r.m_sum, 0);
    EXPECT_EQ(r.m_sumSquares, 0);
    k.e->AnalyseCurve(-1); // nothing
    k.e->AnalyseCurve(5);  // no such curve: no data
}

TEST(PlotBuffered, FrameCacheAndReentry) {
    struct Owned : CPlotEngine {
        int frames = 0, plots = 0;
        std::function<void()> inside;
        void OnFrameDrawn(CDC*, int, int, int, int) override { ++frames; }
        void OnPlotDrawn(CDC*, int, int, int, int) override {
            ++plots;
            if (inside)
                inside();
        }
    };
    auto e = std::make_unique<Owned>();
    e->m_owner = e.get();
    std::vector<float> d(100, 0.5f);
    e->m_channelCount = 1;
    e->m_channelData[0] = d.data();
    e->m_data.m_pointCount = 100;
    e->m_xSpacing = 1;
    e->m_view.m_xMax = 99;
    e->PrepareCurves();
    Canvas c(400, 300);
    e->ResetState();
    e->DrawBuffered(&c.dc, 0, 0, 400, 300);
    e->DrawBuffered(&c.dc, 0, 0, 400, 300);
    e->DrawBuffered(&c.dc, 0, 0, 400, 300);
    EXPECT_EQ(e->frames, 2) << "two repaints after ResetState, then the cache";
    EXPECT_EQ(e->plots, 3);
    EXPECT_EQ(c.At(200, 100), kPlotBack);
    Canvas bigger(500, 300);
    e->DrawBuffered(&bigger.dc, 0, 0, 500, 300);
    EXPECT_EQ(e->frames, 3) << "a new size rebuilds the frame";
    EXPECT_EQ(e->m_chartRect.right, 500);
    BITMAP bm{};
    e->m_stripBitmap.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 500) << "and the strip";

    // From inside the hook: returns without drawing.
    int nested = -1;
    e->inside = [&] {
        const int before = e->plots;
        e->DrawBuffered(&c.dc, 0, 0, 400, 300);
        nested = e->plots - before;
    };
    e->DrawBuffered(&c.dc, 0, 0, 400, 300);
    EXPECT_EQ(nested, 0);

    // From another thread while a draw is under way.
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, release = false;
    e->inside = [&] {
        std::unique_lock<std::mutex> lock(m);
        entered = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
    };
    std::thread drawer([&] { e->DrawBuffered(&c.dc, 0, 0, 400, 300); });
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return entered; });
    }
    const int before = e->plots;
    Canvas other(400, 300);
    e->DrawBuffered(&other.dc, 0, 0, 400, 300);
    EXPECT_EQ(e->plots, before) << "the second thread returned at once";
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    drawer.join();
    e->inside = nullptr;
    e->m_suspend = 1;
    e->DrawBuffered(&c.dc, 0, 0, 400, 300);
    EXPECT_EQ(e->plots, before);
    e->m_suspend = 0;
    Boxes boxes;
    e->m_valid = 0;
    e->DrawBuffered(&c.dc, 0, 0, 400, 300);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Error code 797");
    EXPECT_EQ(e->plots, before + 1) << "the draw goes on";
}

TEST(PlotBuffered, AKeptPictureDrawsAsAFreshPlot) {
    // One engine draws other data at other sizes, its picture bitmap kept between draws of one size; each
    // picture must equal what a new engine draws of the same data at that size.
    auto fill = [](Chart& k, int shape) {
        for (int i = 0; i < 200; ++i)
            k.at(0, i) = static_cast<float>(std::sin(i * 0.05 * (shape + 1)) * (0.3 + 0.2 * shape));
    };
    auto pixels = [](Canvas& c) {
        std::vector<uint32_t> p(static_cast<size_t>(c.width) * static_cast<size_t>(c.height));
        c.bitmap.GetBitmapBits(static_cast<DWORD>(p.size() * 4), p.data());
        return p;
    };
    auto drawn = [&](Chart& k, int w, int h) {
        k.e->PrepareCurves();
        k.e->m_reductionsInvalid = 1;
        Canvas c(w, h, RGB(255, 0, 255));
        k.e->DrawBuffered(&c.dc, 0, 0, w, h);
        return pixels(c);
    };
    Chart kept(1, 200, 1.0, 0, 199, -1, 1);
    struct Step {
        int w, h, shape;
    };
    const Step steps[] = {{600, 400, 0}, {500, 300, 1}, {500, 300, 2}, {640, 420, 0}, {640, 420, 1}};
    for (const Step& s : steps) {
        fill(kept, s.shape);
        const std::vector<uint32_t> reused = drawn(kept, s.w, s.h);
        Chart fresh(1, 200, 1.0, 0, 199, -1, 1);
        fill(fresh, s.shape);
        const std::vector<uint32_t> first = drawn(fresh, s.w, s.h);
        ASSERT_EQ(reused.size(), first.size());
        size_t differing = 0;
        for (size_t i = 0; i < first.size(); ++i)
            differing += reused[i] != first[i];
        EXPECT_EQ(differing, 0u) << s.w << "x" << s.h << " shape " << s.shape;
        EXPECT_NE(std::count(first.begin(), first.end(), first[static_cast<size_t>(s.w) * 10 + 10]),
                  static_cast<std::ptrdiff_t>(first.size()))
            << "the picture is not one colour";
    }
}

// The same chart drawn through the picture onto a memory DC and directly on a window's own DC: the window
// shows the same pixels whatever it showed before, and its DC comes back in the state GetDC gave it (its
// owner draws on with it: the view's rubber band).
TEST(PlotBuffered, AWindowsOwnDCShowsWhatThePictureShows) {
    const int w = 600, h = 400;
    auto chart = [&] {
        auto k = std::make_unique<Chart>(2, 200, 1.0, 0, 199, -1, 1, w, h);
        for (int i = 0; i < 200; ++i) {
            k->at(0, i) = static_cast<float>(std::sin(i * 0.07) * 0.6);
            k->at(1, i) = static_cast<float>(std::cos(i * 0.05) * 0.4);
        }
        k->e->PrepareCurves();
        k->e->m_reductionsInvalid = 1;
        return k;
    };
    const auto viaPicture = chart(), direct = chart();
    Canvas picture(w, h, RGB(255, 0, 255));
    viaPicture->e->DrawBuffered(&picture.dc, 0, 0, w, h);

    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "PlotOwnDCHost";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, "PlotOwnDCHost", "host", 0, 0, 0, w, h, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    RECT client{};
    GetClientRect(hwnd, &client);
    ASSERT_EQ(client.right, w);
    ASSERT_EQ(client.bottom, h);
    const auto state = [](HDC d) {
        return std::vector<uintptr_t>{GetTextColor(d),
                                      GetBkColor(d),
                                      static_cast<uintptr_t>(GetBkMode(d)),
                                      static_cast<uintptr_t>(GetROP2(d)),
                                      GetTextAlign(d),
                                      reinterpret_cast<uintptr_t>(GetCurrentObject(d, OBJ_PEN)),
                                      reinterpret_cast<uintptr_t>(GetCurrentObject(d, OBJ_BRUSH)),
                                      reinterpret_cast<uintptr_t>(GetCurrentObject(d, OBJ_FONT))};
    };
    CDC dc;
    dc.Attach(GetDC(hwnd));
    const std::vector<uintptr_t> given = state(dc.GetSafeHdc());
    const int saved = dc.SaveDC();
    dc.FillSolidRect(&client, RGB(0, 255, 0)); // what the window showed before
    dc.RestoreDC(saved);
    direct->e->DrawBuffered(&dc, 0, 0, w, h, true);
    EXPECT_EQ(state(dc.GetSafeHdc()), given);
    ReleaseDC(hwnd, dc.Detach());

    WindowPixels px;
    ASSERT_TRUE(GetWindowPixels(hwnd, &px));
    ASSERT_EQ(px.width, w);
    ASSERT_EQ(px.height, h);
    size_t differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v = 0;
            std::memcpy(&v, px.bits + static_cast<size_t>(px.stride) * y + static_cast<size_t>(x) * 4, 4);
            differing += RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF) != picture.At(x, y);
        }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(picture.Count(RGB(0, 0, 255)), 100) << "the first curve is drawn";
    DestroyWindow(hwnd);
}

TEST(PlotDraw, ANarrowerPlotBuildsItsColumnsAnew) {
    Chart k(1, 100, 1.0, 0, 99, -1, 1, 800, 200);
    for (int i = 0; i < 100; ++i)
        k.at(0, i) = i % 2 ? 0.5f : -0.5f;
    Canvas wide(800, 200);
    k.Draw(wide, false);
    ASSERT_GT(wide.Count(RGB(0, 0, 255)), 500);
    // The same data in half the width (a window made smaller): the curve stays inside the new plot.
    Canvas narrow(800, 200);
    k.e->Draw(&narrow.dc, 0, 0, 400, 200);
    int outside = 0;
    for (int x = 401; x < 800; ++x)
        for (int y = 0; y < 200; ++y)
            outside += narrow.dc.GetPixel(x, y) == RGB(0, 0, 255);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(narrow.Count(RGB(0, 0, 255)), 200);
}

TEST(PlotDraw, PlotWiderThanTheFirstColumnBuffer) {
    Chart k(1, 40000, 1.0, 0, 39999, -1, 1, 17000, 80);
    for (int i = 0; i < 40000; ++i)
        k.at(0, i) = static_cast<float>(std::sin(i * 0.01));
    Canvas c(17000, 80);
    k.Draw(c, false);
    EXPECT_GE(k.e->m_columnCountsCapacity, 16912);
    EXPECT_GE(k.e->m_columnCount, 8000);
    EXPECT_GT(c.Count(RGB(0, 0, 255)), 8000);
}

// Sample arrays from engines and files: nothing reads past them and nothing is undefined.
TEST(PlotDraw, BadSampleArraysDrawWithoutFaults) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        int points;
        double spacing;
        int withX; // x array of 5 values ending before x maximum
        float value;
        int yLog;
    };
    const Case cases[] = {{100, 1, 0, nan, 0}, {100, 1, 0, inf, 1}, {100, 1, 0, -inf, 0}, {1, 1, 0, 1, 0},
                          {0, 1, 0, 1, 0},     {100, 0, 0, 1, 0},   {5, 1, 1, 1, 0},      {100, 1, 0, 0, 1}};
    for (const Case& t : cases) {
        Chart k(2, std::max(t.points, 1), t.spacing, 0, 200, -10, 10);
        k.e->m_data.m_pointCount = t.points;
        for (auto& ch : k.data)
            std::fill(ch.begin(), ch.end(), t.value);
        std::vector<float> xs = {0, 10, 20, 30, 40};
        if (t.withX)
            k.e->m_xArray = xs.data();
        k.e->m_data.m_yLog = t.yLog;
        k.e->m_data.m_valueLogMode = t.yLog;
        k.e->m_curveMode = 2;
        k.e->m_readout.m_cursorOn = k.e->m_readout.m_noteOn = 1;
        k.e->m_readout.m_harmonicsOn = k.e->m_readout.m_productsOn = 1;
        k.e->m_readout.m_barsOn = 1;
        k.e->m_mouse = POINT{300, 300};
        for (int mode : {0, 2, 3}) {
            k.e->m_reductionMode = mode;
            Canvas c(400, 300);
            k.w = 400;
            k.h = 300;
            k.Draw(c);
        }
        k.e->m_readout.m_markersOnly = 1;
        k.e->m_yData = nullptr;
        Canvas c(400, 300);
        k.Draw(c);
    }
}

TEST(PlotDraw, TwentyMillionPointsWarnOnceAndDraw) {
    Boxes boxes;
    Chart k(1, 20000001, 1.0, 0, 20000000, -1, 1, 300, 100);
    k.e->m_xSpacing = 1;
    Canvas c(300, 100);
    k.Draw(c, false);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Error code #782");
}

TEST(PlotGallery, TimeSignalPersistenceAndClockTime) {
    // A time signal with cursor and cross-hair.
    Chart t(1, 4800, 1.0 / 48000, 0, 0.1, -1.2, 1.2);
    for (int i = 0; i < 4800; ++i)
        t.at(0, i) = static_cast<float>(std::sin(2 * M_PI * 50 * i / 48000.0) * 0.8);
    t.e->m_readout.m_cursorOn = 1;
    t.e->m_mouse = POINT{400, 250};
    t.e->m_xTitle = "Time [s]";
    Canvas c1(800, 600);
    t.Draw(c1);
    Save(c1, "plot_time_signal.png");
    EXPECT_EQ(c1.At(400, 100), RGB(255, 0, 0)) << "the cross-hair";

    // Persistence: five earlier spectra fading towards the background.
    Chart p(1, 512, 40.0, 20, 20000, -80, 0);
    p.e->m_data.m_xLog = 1;
    p.e->m_data.m_valueLogMode = 1;
    p.e->m_persistDepth = 5;
    p.e->m_curveStyles[0].m_colorIndex = 3;
    p.e->m_curveStyles[0].m_width = 2;
    p.e->UpdateCurvePens();
    Canvas c2(800, 600);
    p.e->PrepareCurves();
    for (int frame = 0; frame < 6; ++frame) {
        for (int i = 0; i < 512; ++i)
            p.at(0, i) = static_cast<float>(1e-6 + 0.01 / (1 + std::pow((i - 100.0 - 40 * frame) / 8, 2)));
        p.e->m_reductionsInvalid = 1;
        p.e->DrawFrame(&c2.dc, 0, 0, 800, 600);
        p.e->Draw(&c2.dc, 0, 0, 800, 600);
    }
    Save(c2, "plot_persistence.png");
    int faded = 0;
    for (int y = 10; y < 540; ++y)
        for (int x = 90; x < 800; ++x) {
            const COLORREF v = c2.At(x, y);
            faded +=
                GetRValue(v) == 255 ? 0 : (GetRValue(v) > 240 && GetGValue(v) < 200 && GetGValue(v) > 30);
        }
    EXPECT_GT(faded, 50) << "earlier traces in lighter reds";

    // Time axis with clock time.
    Chart a(1, 600, 1.0, 0, 599, 0, 100);
    a.e->m_xAxis.m_type = CPlotAxis::TIME_AXIS;
    a.e->m_xAxis.m_clockTime = 1;
    a.e->m_xAxis.m_timeOffset = 3600;
    for (int i = 0; i < 600; ++i)
        a.at(0, i) = static_cast<float>(50 + 20 * std::sin(i / 40.0));
    Canvas c3(800, 600);
    a.Draw(c3);
    Save(c3, "plot_time_axis.png");
    EXPECT_GT(a.e->m_xAxis.m_majorCount, 2);
}
