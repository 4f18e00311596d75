// The band plot: band walk of the octave, third-octave and 1/n-octave series, band values from the
// spectrum and from an external table, bars side by side, peak and hold tables, value texts, the
// loudness read-out; and the band and level label lists.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/image_file.h"
#include "plot/plot_engine.h"
#include "tests/support/gdi_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

// A band chart over channels of n power lines, df Hz apart; chart 0,0,w,h (plot 90,10 .. w,h-60).
struct BandChart {
    std::unique_ptr<CPlotEngine> e = std::make_unique<CPlotEngine>();
    std::vector<std::vector<float>> data;
    int w, h;
    BandChart(int channels, int n, double df, int bandMode, double x0, double x1, int width = 900,
              int height = 400)
        : w(width), h(height) {
        data.assign(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(n), 0.0f));
        e->m_channelCount = channels;
        for (int c = 0; c < channels; ++c) {
            e->m_channelData[c] = data[static_cast<size_t>(c)].data();
            e->m_curveStyles[c].m_colorIndex = c == 0 ? 1 : 2;
            e->m_curveStyles[c].m_width = 1;
        }
        e->UpdateCurvePens();
        e->m_data.m_pointCount = n;
        e->m_xSpacing = df;
        e->m_data.m_xLog = 1;
        e->m_data.m_valueLogMode = 1;
        e->m_data.m_logFactor = 20.0; // 20 log10 of the band's root power
        e->m_view.m_xMin = x0;
        e->m_view.m_xMax = x1;
        e->m_view.m_yMin = -100;
        e->m_view.m_yMax = 20;
        e->m_bandDisplayMode = bandMode;
        e->m_bandBarMode = 1;
        e->m_barDecay = 1.0;
        e->m_markerDecay = 1.0;
        e->m_bandValueTextsOn = 0;
        e->m_levelLineOn = 0;
    }
    float& at(int c, int i) { return data[static_cast<size_t>(c)][static_cast<size_t>(i)]; }
    void Fill(float v) {
        for (auto& d : data)
            std::fill(d.begin(), d.end(), v);
    }
    void Draw(Canvas& c) {
        e->PrepareCurves();
        e->DrawFrame(&c.dc, 0, 0, w, h);
        e->Draw(&c.dc, 0, 0, w, h);
    }
    COLORREF Color(int c) const { return e->m_curveStyles[c].m_color; }
};

// Runs of a colour along one pixel row.
int Runs(const Canvas& c, COLORREF colour, int y, int x0, int x1) {
    int runs = 0;
    bool in = false;
    for (int x = x0; x < x1; ++x) {
        const bool hit = c.At(x, y) == colour;
        runs += hit && !in;
        in = hit;
    }
    return runs;
}

// Text ink: grey levels other than white (texts are smoothed; bars and markers are coloured).
int TextInk(const Canvas& c, RECT r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF p = c.At(x, y);
            n += GetRValue(p) == GetGValue(p) && GetGValue(p) == GetBValue(p) && GetRValue(p) < 200;
        }
    return n;
}

void Save(Canvas& c, const char* name) {
    SaveDCToFile(c.dc, (TestTmpDir() + "/" + name).c_str(), IMAGE_FORMAT_PNG);
}

} // namespace

TEST(BandTables, OctaveAndThirdOctaveCentres) {
    const double* oct = CPlotEngine::OctaveBandTable();
    EXPECT_EQ(oct[0], 1.0);
    EXPECT_EQ(oct[5], 31.5);
    EXPECT_EQ(oct[10], 1000.0);
    EXPECT_EQ(oct[18], 250000.0);
    const double* third = CPlotEngine::ThirdOctaveBandTable();
    EXPECT_EQ(third[0], 1.0);
    EXPECT_NEAR(third[1], 1.2589, 1e-4);
    EXPECT_NEAR(third[30], 1000.0, 1e-9);
    EXPECT_NEAR(third[54], 251188.6, 0.1);
}

TEST(BandPlot, ThirdOctaveWalkCountsBandsOutsideTheWindowButDrawsOnlyThoseInside) {
    BandChart k(1, 4096, 24000.0 / 4096, 3, 20.0, 20000.0);
    k.Fill(1.0f);
    Canvas c(k.w, k.h);
    k.Draw(c);
    CPlotEngine& e = *k.e;
    // 1 Hz .. 10^4.3 = 19953 Hz; the next centre, 25119 Hz, is above x maximum.
    EXPECT_EQ(e.m_bandPlotCount, 44);
    EXPECT_EQ(e.m_bandCentres[0], 1.0f);
    EXPECT_EQ(e.m_bandCentres[13], 20.0f) << "nominal value of 19.95 Hz";
    EXPECT_EQ(e.m_bandCentres[30], 1000.0f);
    EXPECT_EQ(e.m_bandCentres[43], 20000.0f);
    // Drawn: 25 Hz (its lower edge 22.4 Hz reaches x minimum) .. 16 kHz (upper edge 17.8 kHz); not
    // 20 Hz (lower edge 17.8 Hz) nor 20 kHz (upper edge 22.4 kHz).
    EXPECT_EQ(Runs(c, k.Color(0), k.h - 62, 90, k.w), 29);
    EXPECT_EQ(e.m_drawnChannelCount, 1);
    Save(c, "bands_third_octave.png");
}

TEST(BandPlot, WhiteNoiseThirdOctavesStepByOneDecibel) {
    BandChart k(1, 65536, 24000.0 / 65536, 3, 20.0, 20000.0);
    k.Fill(1.0f);
    Canvas c(k.w, k.h);
    k.Draw(c);
    const float* v = k.e->m_results[0].m_bandValues;
    int checked = 0;
    for (int b = 28; b + 1 < k.e->m_bandPlotCount; ++b) { // 631 Hz and up
        ASSERT_GT(v[b], 0.0f);
        EXPECT_NEAR(20.0 * std::log10(v[b + 1] / v[b]), 1.0, 0.1) << "band " << b;
        ++checked;
    }
    EXPECT_GE(checked, 14);
}

TEST(BandPlot, OctaveBandsAndTheirFrequencyTexts) {
    BandChart k(1, 4096, 24000.0 / 4096, 1, 20.0, 20000.0);
    k.Fill(0.01f);
    Canvas c(k.w, k.h);
    k.e->m_bandValueTextsOn = 1;
    k.e->PrepareCurves();
    k.e->Draw(&c.dc, 0, 0, k.w, k.h); // no frame: grey can only come from texts
    EXPECT_EQ(k.e->m_bandPlotCount, 15) << "1 Hz .. 16 kHz; 31.5 kHz ends the walk";
    EXPECT_EQ(k.e->m_bandCentres[5], 31.5f);
    EXPECT_EQ(CPlotEngine::BandFrequencyText(31.5), " 32Hz ");
    EXPECT_EQ(CPlotEngine::BandFrequencyText(1000.0), " 1000Hz ");
    EXPECT_EQ(CPlotEngine::BandFrequencyText(63.0), " 63Hz ");
    // The frequency and level texts stand at the foot of each bar.
    // One frequency text under and one level text over the foot of each drawn octave.
    const int bottom = k.h - 60;
    const double perOctave = (k.w - 90) / 3.0 * std::log10(2.0);
    for (int b = 5; b <= 13; ++b) {
        const int x = 90 + static_cast<int>((std::log10(CPlotEngine::OctaveBandTable()[b] / 20.0)) /
                                            std::log10(2.0) * perOctave);
        const RECT under{x - 30, bottom - 15, x + 30, bottom + 12},
            over{x - 30, bottom - 30, x + 30, bottom - 15};
        EXPECT_GT(TextInk(c, under), 20) << "octave " << b;
        EXPECT_GT(TextInk(c, over), 20) << "octave " << b;
    }
    EXPECT_EQ(TextInk(c, RECT{90, 10, k.w, bottom - 40}), 0);
    Save(c, "bands_octave_texts.png");
}

TEST(BandPlot, TwelfthOctavesStartAtTheFirstCentreNotBelowXMinimum) {
    BandChart k(1, 4096, 24000.0 / 4096, 12, 20.0, 200.0);
    Canvas c(k.w, k.h);
    k.Draw(c);
    const double r = std::pow(2.0, 1.0 / 12);
    double g = 10.0;
    while (g < 20.0)
        g *= r;
    EXPECT_EQ(k.e->m_bandCentres[0], 20.0f) << "the first centre lies on 20 Hz, a nominal value";
    EXPECT_FLOAT_EQ(k.e->m_bandCentres[1], static_cast<float>(g * r)) << "no nominal value: the exact centre";
    EXPECT_EQ(k.e->m_bandPlotCount, static_cast<int>(std::floor(std::log2(200.0 / g) * 12 + 1e-9)) + 1);
}

TEST(BandPlot, NarrowBandsTakeTheInterpolatedPower) {
    // Lines 10 Hz apart holding the power i: a band narrower than 10 Hz at centre g gets g / 10.
    BandChart k(1, 200, 10.0, 3, 20.0, 1000.0);
    for (int i = 0; i < 200; ++i)
        k.at(0, i) = static_cast<float>(i);
    Canvas c(k.w, k.h);
    k.Draw(c);
    const double* third = CPlotEngine::ThirdOctaveBandTable();
    for (int b = 14; b <= 19; ++b) { // 25 .. 79 Hz, 5.8 .. 18 Hz wide
        const double g = third[b];
        const double fl = g / std::pow(2.0, 1.0 / 6), fu = g * std::pow(2.0, 1.0 / 6);
        if (fu - fl >= 10.0)
            continue;
        EXPECT_NEAR(k.e->m_results[0].m_bandValues[b], std::sqrt(g / 10.0), 1e-4) << "band " << b;
    }
}

TEST(BandPlot, TwoCurvesShareEachBandLeftAndRight) {
    BandChart k(2, 4096, 24000.0 / 4096, 1, 20.0, 20000.0);
    k.Fill(1.0f);
    Canvas c(k.w, k.h);
    k.Draw(c);
    EXPECT_EQ(k.e->m_drawnChannelCount, 2);
    // Each drawn octave: a run of curve 0 directly followed by a run of curve 1 of the same width.
    const int y = k.h - 62;
    int pairs = 0;
    for (int x = 90; x < k.w; ++x) {
        if (c.At(x, y) != k.Color(0) || c.At(x - 1, y) == k.Color(0))
            continue;
        int a = 0;
        while (c.At(x + a, y) == k.Color(0))
            ++a;
        const int gap = c.At(x + a, y) == k.Color(1) ? 0 : 1;
        int b = 0;
        while (c.At(x + a + gap + b, y) == k.Color(1))
            ++b;
        EXPECT_GT(a, 3);
        EXPECT_LE(std::abs(a - b), 1) << "at x " << x;
        ++pairs;
    }
    EXPECT_EQ(pairs, 9) << "31.5 Hz .. 8 kHz";
    Save(c, "bands_octave_two_curves.png");
}

TEST(BandPlot, PeaksFallByTheBarDecayAndHoldMarkersStay) {
    BandChart k(1, 4096, 24000.0 / 4096, 1, 20.0, 20000.0);
    k.Fill(0.01f);
    k.e->m_barDecay = 0.5;
    k.e->m_markerDecay = 1.0;
    Canvas c(k.w, k.h);
    k.Draw(c);
    const float* peak = reinterpret_cast<const float*>(k.e->m_workBuffer);
    const float* hold = k.e->m_workBuffer2;
    const float v = k.e->m_results[0].m_bandValues[10];
    EXPECT_FLOAT_EQ(peak[10], 0.5f * v);
    EXPECT_FLOAT_EQ(hold[10], v);
    // The signal drops by 40 dB: the red marker stays at the old level, above the new bar.
    k.Fill(1e-6f);
    Canvas c2(k.w, k.h);
    k.Draw(c2);
    EXPECT_FLOAT_EQ(hold[10], v);
    const RECT upper{90, 10, k.w, k.h - 60};
    EXPECT_GT(c2.Count(RGB(255, 0, 0), upper), 9 * 4 * 10) << "a 4-pixel marker over each drawn octave";
    EXPECT_EQ(Runs(c2, RGB(255, 0, 0), 10 + 2, 90, k.w), 0) << "markers below the top";
    Save(c2, "bands_octave_hold.png");
    // Every curve has slots of its own for 1,024 bands.
    BandChart wide(2, 4096, 24000.0 / 4096, 24, 20.0, 20000.0);
    wide.Fill(1.0f);
    Canvas c3(wide.w, wide.h);
    wide.Draw(c3);
    const float* hold2 = wide.e->m_workBuffer2;
    EXPECT_GT(wide.e->m_bandPlotCount, 64);
    EXPECT_FLOAT_EQ(hold2[70], wide.e->m_results[0].m_bandValues[70]);
    EXPECT_FLOAT_EQ(hold2[1024 + 0], wide.e->m_results[1].m_bandValues[0]);
}

TEST(BandPlot, StaircaseModeWithHoldStaircase) {
    BandChart k(1, 4096, 24000.0 / 4096, 3, 20.0, 20000.0);
    k.Fill(1.0f);
    k.e->m_bandBarMode = 0;
    Canvas c(k.w, k.h);
    k.Draw(c);
    k.Fill(0.01f);
    Canvas c2(k.w, k.h);
    k.Draw(c2);
    EXPECT_EQ(Runs(c2, k.Color(0), k.h - 62, 90, k.w), 0) << "no bars in line mode";
    EXPECT_GT(c2.Count(k.Color(0)), 500) << "the staircase";
    EXPECT_GT(c2.Count(RGB(255, 0, 0)), 500) << "the held staircase, 20 dB higher";
    // Its own line: no red between the two staircases (at -10 dB, under the held one).
    const int y = 10 + static_cast<int>(330 * (20.0 - -10.0) / 120.0);
    EXPECT_EQ(c2.Count(RGB(255, 0, 0), RECT{200, y - 3, k.w, y + 3}), 0);
    Save(c2, "bands_staircase.png");
}

TEST(BandPlot, ThirdOctaveValueTextsOnlyOnWideBars) {
    struct Case {
        int width;
        int barMode;
        bool texts;
    };
    const Case cases[] = {{2400, 1, true}, {600, 1, false}, {2400, 0, false}};
    for (const Case& cs : cases) {
        BandChart k(1, 4096, 24000.0 / 4096, 3, 20.0, 20000.0, cs.width, 400);
        k.Fill(1.0f);
        k.e->m_bandValueTextsOn = 1;
        k.e->m_bandBarMode = cs.barMode;
        k.e->m_peakHold = 0;
        Canvas c(k.w, k.h);
        k.e->PrepareCurves();
        k.e->Draw(&c.dc, 0, 0, k.w, k.h); // no frame: black can only come from texts
        const int ink = TextInk(c, RECT{90, 10, k.w, k.h});
        EXPECT_EQ(ink > 0, cs.texts) << "width " << cs.width << " bars " << cs.barMode;
        if (cs.width == 2400 && cs.barMode)
            Save(c, "bands_third_octave_texts.png");
    }
}

// Shown channels that are not 0, 1, ...: curve 0 is channel 1, and its band values are read back as
// those of curve 0 (white power 1 per line: the 1 kHz third octave holds 231.6 Hz / df lines).
TEST(BandPlot, BandValuesOfACurveAreReadBackByThatCurve) {
    const double df = 24000.0 / 4096;
    BandChart k(2, 4096, df, 3, 20.0, 20000.0);
    for (int i = 0; i < 4096; ++i) {
        k.at(0, i) = 100.0f;
        k.at(1, i) = 1.0f;
    }
    k.e->m_channelOn[0] = 0;
    Canvas c(k.w, k.h);
    k.Draw(c);
    ASSERT_EQ(k.e->GetChannelOfCurve(0), 1);
    const float* values = k.e->GetCurveData(0);
    ASSERT_NE(values, nullptr);
    int band = -1;
    for (int b = 0; b < k.e->m_bandPlotCount; ++b)
        if (std::abs(k.e->m_bandCentres[b] - 1000.0f) < 1.0f)
            band = b;
    ASSERT_GE(band, 0);
    const double lines = (1000.0 * std::pow(2.0, 1.0 / 6) - 1000.0 / std::pow(2.0, 1.0 / 6)) / df;
    EXPECT_NEAR(values[band] * values[band], lines, 1.0);
}

TEST(BandPlot, ExternalBandTableAndItsHoldMatrix) {
    BandChart k(1, 16, 1.0, 3, 20.0, 20000.0);
    std::vector<float> xs = {100.0f, 1000.0f, 10000.0f};
    std::vector<float> ys = {0.5f, 2.0f, 3.0f};
    std::vector<float> hs = {1.0f, 4.0f, 5.0f};
    k.e->m_extBandCount = 3;
    k.e->m_extBandX = xs.data();
    k.e->m_extBandValues = ys.data();
    k.e->m_extBandHold = hs.data();
    Canvas c(k.w, k.h);
    k.Draw(c);
    // Bands below 100 Hz share slot 0; then 100, 125, 160 Hz: only 100 Hz is in the table.
    EXPECT_EQ(k.e->m_bandPlotCount, 3);
    EXPECT_EQ(k.e->m_results[0].m_bandValues[0], 0.5f);
    EXPECT_EQ(k.e->m_results[0].m_bandValues[1], 0.0f);
    EXPECT_EQ(k.e->m_workBuffer2[0], 1.0f) << "the held value from the hold matrix";
    EXPECT_EQ(k.e->m_workBuffer2[1], -1.0f);
    // A table without its values is not external: the spectrum counts again.
    k.e->m_extBandValues = nullptr;
    k.Fill(1.0f);
    Canvas c2(k.w, k.h);
    k.Draw(c2);
    EXPECT_EQ(k.e->m_bandPlotCount, 44);
}

// An analyser's table from the nominal 20 Hz: the series centre 19.95 Hz is that band, so band b of the
// plot is band b of the table, and the curve's values read back are the table's.
TEST(BandPlot, ExternalTableFromNominalTwentyHertzKeepsItsBandNumbers) {
    BandChart k(1, 16, 1.0, 3, 10.0, 20000.0);
    std::vector<float> xs = {20.0f, 25.0f, 31.5f, 40.0f};
    std::vector<float> ys = {1.0f, 2.0f, 3.0f, 4.0f};
    k.e->m_extBandCount = 4;
    k.e->m_extBandX = xs.data();
    k.e->m_extBandValues = ys.data();
    Canvas c(k.w, k.h);
    k.Draw(c);
    EXPECT_EQ(k.e->m_bandPlotCount, 4);
    for (int b = 0; b < 4; ++b) {
        EXPECT_NEAR(k.e->m_bandCentres[b], xs[static_cast<size_t>(b)], 0.01) << b;
        EXPECT_EQ(k.e->m_results[0].m_bandValues[b], ys[static_cast<size_t>(b)]) << b;
    }
}

TEST(BandPlot, BandsPastTheSpectrumAndFineFractionsStayInsideTheTables) {
    struct Case {
        int n;
        int points;
        double df;
        double xmin, xmax;
    };
    const Case cases[] = {{3, 100, 10.0, 20, 20000},   {1, 3, 10.0, 20, 20000},
                          {6000, 100, 10.0, 20, 1e9},  {12, 100, 10.0, 20, 1e30},
                          {24, 100, 10.0, 0.0, 20000}, {7, 100, 10.0, -5.0, 20000},
                          {3, 100, 0.0, 20, 20000},    {3, 100, 10.0, 20, std::nan("")}};
    for (const Case& cs : cases) {
        BandChart k(1, cs.points, cs.df, cs.n, cs.xmin, cs.xmax);
        k.Fill(1.0f);
        Canvas c(k.w, k.h);
        k.Draw(c);
        EXPECT_LE(k.e->m_bandPlotCount, PLOT_BAND_TABLE) << "n " << cs.n;
        // Bands above the last line have no value.
        const int count = k.e->m_bandPlotCount;
        for (int b = 0; b < count; ++b) {
            if (k.e->m_bandCentres[b] / std::pow(2.0, 0.5 / cs.n) > cs.points * cs.df) {
                EXPECT_EQ(k.e->m_results[0].m_bandValues[b], 0.0f) << "n " << cs.n << " band " << b;
            }
        }
        if (!(cs.xmin > 0.0) && cs.n != 1 && cs.n != 3) {
            EXPECT_EQ(count, 0) << "no first centre at or below 0 Hz";
        }
    }
}

TEST(BandPlot, LoudnessReadOutOfAThousandHertzTone) {
    // 40 dB in the 1 kHz third octave, -100 dB elsewhere: 1 sone and 40 dB(A).
    BandChart k(1, 65536, 24000.0 / 65536, 3, 20.0, 20000.0);
    k.Fill(1e-10f / 100);
    const int line = static_cast<int>(1000.0 / (24000.0 / 65536));
    k.at(0, line) = 1.0e4f;
    k.e->m_loudnessOn = 1;
    Canvas c(k.w, k.h);
    k.Draw(c);
    EXPECT_NEAR(k.e->m_loudnessLevelA, 40.0, 0.1);
    EXPECT_NEAR(k.e->m_loudness, 1.0, 0.1);
    Save(c, "bands_loudness.png");
    // Without a band at or above 22.4 Hz there is no read-out and the results stay.
    BandChart low(1, 4096, 24000.0 / 4096, 3, 1.0, 15.0);
    low.Fill(1.0f);
    low.e->m_loudnessOn = 1;
    Canvas c2(low.w, low.h);
    low.Draw(c2);
    EXPECT_EQ(low.e->m_loudness, 0.0f);
    EXPECT_EQ(low.e->m_loudnessLevelA, 0.0f);
}

TEST(BandLabels, LevelScale) {
    CPlotEngine e;
    e.SetLevelScaleLabels();
    const CArray<CAxisLabel>& l = e.m_yAxis.m_customLabels;
    ASSERT_EQ(l.GetSize(), 41);
    EXPECT_EQ(e.m_yAxis.m_customLabelsUsed, 1);
    EXPECT_EQ(std::string(l[0].m_text), "-200");
    EXPECT_EQ(std::string(l[1].m_text), "-190");
    EXPECT_EQ(std::string(l[20].m_text), "0");
    EXPECT_EQ(l[20].m_value, 0.0);
    EXPECT_EQ(std::string(l[40].m_text), "200");
}

TEST(BandLabels, ThirdOctaveLists) {
    struct Case {
        int k;
        const char* normal;
        int normalKind, normalShown;
        const char* shortText;
    };
    const Case cases[] = {{0, "", 2, 0, "1"},       {3, "2.0", 1, 1, "2.0"},  {20, "", 3, 0, "100"},
                          {21, "125", 1, 1, "125"}, {30, "1000", 1, 1, "1K"}, {31, "", 2, 0, "1K25"},
                          {35, "", 3, 0, "3K1"},    {41, "", 2, 0, "12K5"},   {45, "31500", 1, 1, "31K5"},
                          {49, "", 2, 0, "80K"}};
    CPlotEngine marked, unmarked, brief;
    marked.SetBandLabels();
    unmarked.SetBandLabelsUnmarked();
    brief.SetBandLabelsShort();
    for (CPlotEngine* e : {&marked, &unmarked, &brief}) {
        ASSERT_EQ(e->m_xAxis.m_customLabels.GetSize(), 50);
        EXPECT_EQ(e->m_xAxis.m_customLabelsUsed, 1);
    }
    for (const Case& cs : cases) {
        const CAxisLabel& m = marked.m_xAxis.m_customLabels[cs.k];
        const CAxisLabel& u = unmarked.m_xAxis.m_customLabels[cs.k];
        const CAxisLabel& s = brief.m_xAxis.m_customLabels[cs.k];
        EXPECT_EQ(std::string(m.m_text), cs.normal) << cs.k;
        EXPECT_EQ(m.m_kind, cs.normalKind) << cs.k;
        EXPECT_EQ(m.m_shown, cs.normalShown) << cs.k;
        EXPECT_EQ(std::string(u.m_text), cs.normal) << cs.k;
        EXPECT_NE(u.m_kind, AXIS_LABEL_EMPHASISED) << cs.k;
        EXPECT_EQ(std::string(s.m_text), cs.shortText) << cs.k;
        EXPECT_EQ(s.m_shown, 1) << cs.k;
        EXPECT_EQ(m.m_value, u.m_value);
        EXPECT_EQ(m.m_value, s.m_value);
    }
    for (int k = 0; k < 50; ++k)
        EXPECT_NE(unmarked.m_xAxis.m_customLabels[k].m_kind, AXIS_LABEL_EMPHASISED);
    // A longer list from before is cut to 50 entries; its kinds are set again where the rules say.
    CPlotEngine again;
    again.m_xAxis.m_customLabels.SetSize(70);
    again.m_xAxis.m_customLabels[3].m_kind = AXIS_LABEL_TICK_ONLY;
    again.SetBandLabels();
    EXPECT_EQ(again.m_xAxis.m_customLabels.GetSize(), 50);
    EXPECT_EQ(again.m_xAxis.m_customLabels[3].m_kind, AXIS_LABEL_TICK_ONLY) << "labelled: kept";
}

// The short third-octave labels of a 20 Hz .. 12 kHz band display at every width, down to a plot crowded
// enough for two rows that still overlap: no two texts
// of one row touch. Two labels that ran into each other would make one run of ink wider than the
// widest label; the ink of each row is split where at least 4 columns are blank (a word gap).
TEST(BandLabels, ShortLabelsNeverTouchAtAnyWidth) {
    for (int width : {330, 420, 560, 800, 1024, 1280, 1600, 1920, 2560, 3840}) {
        SCOPED_TRACE(width);
        BandChart k(1, 16, 1.0, 3, 20.0, 12000.0, width, 300);
        k.e->SetBandLabelsShort();
        Canvas c(k.w, k.h);
        k.Draw(c);
        Save(c, ("band_labels_" + std::to_string(width) + ".png").c_str());
        CFont* old = c.dc.SelectObject(&k.e->m_fontLabel);
        int widest = 0;
        for (int i = 0; i < k.e->m_xAxis.m_customLabels.GetSize(); ++i)
            widest = std::max(widest,
                              static_cast<int>(c.dc.GetTextExtent(k.e->m_xAxis.m_customLabels[i].m_text).cx));
        c.dc.SelectObject(old);
        ASSERT_GT(widest, 10);
        int labelled = 0;
        for (int y = k.e->m_plot.bottom + 2; y < k.h - 28; ++y) {
            int run = 0, blank = 4, start = -1;
            for (int x = 0; x < k.w; ++x) {
                const COLORREF p = c.At(x, y);
                const bool ink =
                    GetRValue(p) < 160 && GetRValue(p) == GetGValue(p) && GetGValue(p) == GetBValue(p);
                if (ink) {
                    if (blank >= 4)
                        start = x;
                    run = x - start + 1;
                    blank = 0;
                    labelled = std::max(labelled, run);
                    ASSERT_LE(run, widest + 1) << "texts touch at x " << start << ", row " << y;
                } else {
                    ++blank;
                }
            }
        }
        EXPECT_GT(labelled, 4) << "labels are drawn";
    }
}
