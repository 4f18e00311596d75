#include "dsp/spectrogram/spectrogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "dsp/spectrogram/spectrogram_log.h"
#include "platform/graphics/image_file.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<float> Sine(double f, double rate, int n, double amplitude = 0.5) {
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; i++)
        x[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(2 * M_PI * f * i / rate));
    return x;
}

struct Axis {
    double fmin, fmax;
    int log;
};

void Prepare(CSpectrogram& s, const std::vector<float>& x, double rate, Axis a, int N) {
    s.m_samples = x.data();
    s.m_sampleCount = static_cast<int>(x.size());
    s.m_sampleRate = rate;
    s.m_N = N;
    s.m_freqMapping.m_min = a.fmin;
    s.m_freqMapping.m_max = a.fmax;
    s.m_freqMapping.m_log = a.log;
    s.m_levelMapping.m_min = -250;
    s.m_levelMapping.m_max = 0;
    s.m_windowKind = 3; // Hanning
    s.m_windowOption = 0;
}

// The palette index of a level, as the picture computes it for the level axis -250 .. 0 dB.
int LevelIndex(double level) {
    const double k = (level + 250) * (255.0 / 250);
    return k <= 0 ? 0 : (k >= 255 ? 255 : static_cast<int>(k));
}

uint32_t Pixel(const CSpectrogram& s, int column, int row) {
    return s.m_image.m_pixels[column + static_cast<size_t>(row) * s.m_image.m_width];
}

// The column holding the largest palette index of the row (the colour scale rises with the index).
int BrightestColumn(const CSpectrogram& s, int row) {
    int best = 0, bestIndex = -1;
    for (int c = 0; c < s.m_image.m_width; c++) {
        const uint32_t p = Pixel(s, c, row);
        for (int k = 255; k > bestIndex; k--)
            if (s.palette()[k] == p) {
                best = c;
                bestIndex = k;
                break;
            }
    }
    return best;
}

TEST(SpectrogramLog, TableBelowOneFastLogAboveAndScaledTableForTinyPowers) {
    InitLog10Table();
    EXPECT_NEAR(SpectrogramLog10(1000.0f), 3.0, 1e-6);
    EXPECT_EQ(SpectrogramLog10(1.0f), FastLn(1.0f));
    EXPECT_EQ(SpectrogramLog10(0.5f), Log10Table[32768]);
    EXPECT_EQ(SpectrogramLog10(0.99999f), Log10Table[65535]);
    // the table's step: log10(66 / 65) below 1e-3, log10(430 / 429) below 1e-7
    EXPECT_NEAR(SpectrogramLog10(1e-3f), -3.0, 0.0067);
    EXPECT_LE(SpectrogramLog10(1e-3f), -3.0);
    EXPECT_NEAR(SpectrogramLog10(1e-7f), -7.0, 0.0011);
    EXPECT_NEAR(SpectrogramLog10(0.0f), -14.8164797, 1e-6);
    EXPECT_NEAR(SpectrogramLog10(-1.0f), -14.8164797, 1e-6);
}

TEST(Spectrogram, WorkersShareTheLinesInChunks) {
    const std::vector<float> x = Sine(1000, 8000, 8000);
    struct {
        int workers;
        std::vector<std::pair<int, int>> ranges;
    } cases[] = {
        {2, {{0, 50}, {51, 99}}},
        {3, {{0, 33}, {34, 67}, {68, 99}}},
        {4, {{0, 25}, {26, 51}, {52, 77}, {78, 99}}},
    };
    for (const auto& c : cases) {
        CSpectrogram s;
        Prepare(s, x, 8000, {0, 4000, 0}, 64);
        s.m_nWorkers = c.workers;
        s.Init(16, 100);
        s.ComputeAll();
        s.WaitThreads();
        for (size_t w = 0; w < c.ranges.size(); w++) {
            EXPECT_EQ(s.worker(static_cast<int>(w)).m_first, c.ranges[w].first) << c.workers;
            EXPECT_EQ(s.worker(static_cast<int>(w)).m_last, c.ranges[w].second) << c.workers;
            EXPECT_EQ(s.worker(static_cast<int>(w)).m_state.load(), 2);
        }
        EXPECT_EQ(s.worker(static_cast<int>(c.ranges.size())).m_state.load(), 0) << "not started";
    }
}

TEST(Spectrogram, WorkersDrawTheSamePictureAsTheCallersThread) {
    const std::vector<float> x = Sine(440, 48000, 48000);
    auto picture = [&](int workers) {
        CSpectrogram s;
        Prepare(s, x, 48000, {20, 20000, 1}, 1024);
        s.m_nWorkers = workers;
        s.Init(200, 120);
        s.ComputeAll();
        s.WaitThreads();
        return std::vector<uint32_t>(s.m_image.m_pixels, s.m_image.m_pixels + 200 * 120);
    };
    const std::vector<uint32_t> here = picture(0);
    EXPECT_EQ(picture(2), here);
    EXPECT_EQ(picture(5), here);
}

TEST(Spectrogram, ComputeAllReturnsWhileWorkersRunAndDestroyStopsThem) {
    const std::vector<float> x = Sine(1000, 48000, 480000);
    CSpectrogram s;
    Prepare(s, x, 48000, {20, 20000, 1}, 4096);
    s.Init(400, 400);
    s.ComputeAll();
    EXPECT_TRUE(s.worker(0).m_state.load() != 2 || s.worker(1).m_state.load() != 2)
        << "ComputeAll waited for its workers";
    s.WaitThreads();
    EXPECT_EQ(s.worker(0).m_state.load(), 2);
    EXPECT_EQ(s.worker(1).m_state.load(), 2);

    s.ComputeAll();
    s.Destroy();
    EXPECT_EQ(s.worker(0).m_state.load(), 2);
    EXPECT_EQ(s.worker(1).m_state.load(), 2);
    EXPECT_FALSE(s.isReady());
    EXPECT_EQ(s.m_image.m_pixels, nullptr);
    EXPECT_EQ(s.m_size.cx, 0);
    s.ComputeAll(); // not ready: nothing
    EXPECT_EQ(s.worker(0).m_state.load(), 2);
}

TEST(Spectrogram, PointsAtOrAboveHalfTheBinsHaveTheColourOfMinus200dB) {
    const std::vector<float> x = Sine(3000, 48000, 4800);
    CSpectrogram s;
    Prepare(s, x, 48000, {0, 48000, 0}, 256);
    s.m_nWorkers = 0;
    s.Init(100, 4);
    ASSERT_EQ(s.decimation(), 1);
    s.ComputeAll();
    const uint32_t outside = s.palette()[LevelIndex(-200)];
    for (int row = 0; row < 4; row++) {
        for (int c = 0; c < 100; c++) {
            const bool beyond = s.frequencyTable()[static_cast<size_t>(c)] >= 128; // 24 kHz and up
            EXPECT_EQ(beyond, c >= 50) << c;
            if (beyond) {
                EXPECT_EQ(Pixel(s, c, row), outside) << c;
            }
        }
        EXPECT_NE(Pixel(s, 6, row), outside) << "3 kHz";
    }
}

TEST(Spectrogram, LowDisplayFrequenciesAreComputedDecimatedBy16) {
    const double rate = 48000;
    const double f = 9 * rate / 4096; // on bin 9 of both FFT sizes' common bin width
    const std::vector<float> x = Sine(f, rate, 96000);
    CSpectrogram s;
    Prepare(s, x, rate, {0, 1000, 0}, 4096);
    s.m_nWorkers = 0;
    s.Init(200, 8);
    EXPECT_EQ(s.decimation(), 16);
    EXPECT_EQ(s.window().size(), 256) << "N / 16";
    s.ComputeAll();
    for (int row = 0; row < 8; row++) {
        const double at = 1000.0 * BrightestColumn(s, row) / 200;
        EXPECT_NEAR(at, f, rate / 4096) << row;
    }
    CSpectrogram wide;
    Prepare(wide, x, rate, {0, 1300, 0}, 4096);
    wide.Init(200, 8);
    EXPECT_EQ(wide.decimation(), 1);
    EXPECT_EQ(wide.window().size(), 4096);
}

TEST(Spectrogram, LinesStartingPastTheLastSampleHaveTheColourOfZeroPower) {
    const std::vector<float> x = Sine(1000, 48000, 4800);
    CSpectrogram s;
    Prepare(s, x, 48000, {0, 5000, 0}, 256);
    s.m_nWorkers = 0;
    s.m_timeMapping.m_min = 0.05; // from the middle, with no end: the step is that of the whole block
    s.Init(50, 10);
    s.ComputeAll();
    InitLog10Table();
    const uint32_t zero = s.palette()[LevelIndex(10 * (Log10Table[0] - 4.8164797f))];
    for (int line = 0; line < 10; line++) {
        const int row = 10 - 1 - line;
        int zeros = 0;
        for (int c = 0; c < 50; c++)
            zeros += Pixel(s, c, row) == zero;
        if (line >= 5) {
            EXPECT_EQ(zeros, 50) << line;
        } else {
            EXPECT_LT(zeros, 50) << line;
        }
    }
}

TEST(Spectrogram, InitWithTheSameSizeRebuildsPaletteTableAndWindow) {
    const std::vector<float> x = Sine(1000, 48000, 4800);
    CSpectrogram s;
    Prepare(s, x, 48000, {0, 24000, 0}, 512);
    s.Init(64, 32);
    EXPECT_EQ(s.palette()[255], 0xFE0000u) << "colour scale, red in bits 16..23";
    EXPECT_EQ(s.frequencyTable()[32], 128);
    EXPECT_EQ(s.window().kind(), 3);
    s.m_paletteMode = 0;
    s.m_freqMapping.m_max = 12000;
    s.m_windowKind = 2;
    s.Init(64, 32);
    EXPECT_EQ(s.palette()[1], 65793u);
    EXPECT_EQ(s.palette()[255], 0xFFFFFFu);
    EXPECT_EQ(s.frequencyTable()[32], 64);
    EXPECT_EQ(s.window().kind(), 2);
    EXPECT_TRUE(s.isReady());
}

TEST(Spectrogram, AddedLinesFollowDirectionAndReversalsAndAreStored) {
    CSpectrogram s;
    std::vector<float> none;
    Prepare(s, none, 1000, {0, 500, 0}, 16); // 8 bins of 62.5 Hz, 8 points on 8 bins
    s.m_storeSpectra = 1;
    const float dB[8] = {-250, -200, -150, -100, -50, -25, -10, 0};
    struct {
        int direction, timeReversed, freqReversed;
        int column0, row0, dColumn, dRow; // pixel of point 0 of line 1, and the step per point
    } cases[] = {
        {0, 0, 0, 0, 3, 1, 0},  {0, 1, 0, 0, 1, 1, 0},
        {0, 0, 1, 0, 3, 1, 0}, // rows: the frequency reversal does not count
        {1, 0, 0, 1, 0, 0, 1},  {1, 1, 0, 3, 0, 0, 1},
        {1, 0, 1, 1, 7, 0, -1},
    };
    for (const auto& c : cases) {
        s.m_direction_mode = c.direction;
        s.m_timeMapping.m_reversed = c.timeReversed;
        s.m_freqMapping.m_reversed = c.freqReversed;
        if (c.direction == 1)
            s.Init(5, 8);
        else
            s.Init(8, 5);
        ASSERT_EQ(s.m_Nlines, 5);
        ASSERT_EQ(s.m_freq_points, 8);
        std::fill(s.m_image.m_pixels, s.m_image.m_pixels + 40, 0x123456u);
        s.addLine(1, dB);
        for (int j = 0; j < 8; j++)
            EXPECT_EQ(Pixel(s, c.column0 + j * c.dColumn, c.row0 + j * c.dRow),
                      s.palette()[LevelIndex(dB[j])])
                << c.direction << c.timeReversed << c.freqReversed << " point " << j;
        int untouched = 0;
        for (int i = 0; i < 40; i++)
            untouched += s.m_image.m_pixels[i] == 0x123456u;
        EXPECT_EQ(untouched, 32);
        ASSERT_EQ(s.spectraStore().size(), 40u);
        EXPECT_EQ(s.spectraStore()[1 * 8 + 5], -25.0f);
        EXPECT_EQ(s.getDisplayMode(), 2 * c.direction + c.timeReversed);
    }
    s.addLine(5, dB); // outside: ignored
    s.addLine(-1, dB);
}

TEST(Spectrogram, OneKilohertzOnALogarithmicAxisIsBrightestAtItsPixel) {
    const std::vector<float> x = Sine(1000, 48000, 48000);
    CSpectrogram s;
    Prepare(s, x, 48000, {20, 20000, 1}, 4096);
    s.Init(1000, 50);
    s.ComputeAll();
    s.WaitThreads();
    const double pixel = 1000 * std::log10(1000.0 / 20) / std::log10(20000.0 / 20);
    for (int row = 0; row < 50; row += 7)
        EXPECT_NEAR(BrightestColumn(s, row), pixel, 1.0) << row;
    TempDir dir;
    CImageFile png;
    ASSERT_TRUE(png.CreateFromHBITMAP(s.m_image.m_bitmap));
    ASSERT_TRUE(png.Save(dir.file("sine.png").c_str(), IMAGE_FORMAT_PNG));
    CImageFile back;
    ASSERT_TRUE(back.Load(dir.file("sine.png").c_str()));
    EXPECT_EQ(back.GetWidth(), 1000);
    EXPECT_EQ(back.GetHeight(), 50);
    const uint32_t p = Pixel(s, static_cast<int>(pixel), 0); // 0x00RRGGBB; the file's row 0 is the top
    EXPECT_EQ(back.GetPixelColor(static_cast<int>(pixel), 49), RGB((p >> 16) & 255, (p >> 8) & 255, p & 255));
}

TEST(Spectrogram, NoPictureWithoutSizeAndNoSignalDrawsTheOutsideColour) {
    CSpectrogram s;
    s.Init(0, 10);
    EXPECT_FALSE(s.isReady());
    s.ComputeAll();
    CSpectrogram empty;
    empty.m_levelMapping.m_min = -250;
    empty.m_levelMapping.m_max = 0;
    empty.m_nWorkers = 0;
    empty.Init(10, 3); // rate -1: no signal
    ASSERT_TRUE(empty.isReady());
    empty.ComputeAll();
    for (int i = 0; i < 30; i++)
        EXPECT_EQ(empty.m_image.m_pixels[i], empty.palette()[LevelIndex(-200)]);
}

TEST(SpectrogramImage, EqualsComparesTheSetUpButNotTheSampleBlock) {
    CSpectrogramImage a;
    a.m_size = {100, 50};
    a.m_sampleRate = 48000;
    CSpectrogramImage b = a;
    EXPECT_TRUE(a.equals(b));
    auto differs = [&](auto change) {
        CSpectrogramImage c = a;
        change(c);
        return !a.equals(c);
    };
    EXPECT_TRUE(differs([](CSpectrogramImage& c) { c.m_size.cy = 51; }));
    EXPECT_TRUE(differs([](CSpectrogramImage& c) { c.m_rect.right = 3; }));
    EXPECT_TRUE(differs([](CSpectrogramImage& c) { c.m_direction_mode = 1; }));
    EXPECT_TRUE(differs([](CSpectrogramImage& c) { c.m_freqMapping.m_log = 1; }));
    EXPECT_TRUE(differs([](CSpectrogramImage& c) { c.m_timeMapping.m_max = 2; }));
    EXPECT_TRUE(differs([](CSpectrogramImage& c) { c.m_levelMapping.m_min = -90; }));
    EXPECT_TRUE(differs([](CSpectrogramImage& c) { c.m_value1 = 1; }));
    EXPECT_TRUE(differs([](CSpectrogramImage& c) { c.m_windowOption = 0; }));
    EXPECT_TRUE(differs([](CSpectrogramImage& c) { c.m_sampleRate = 44100; }));
    EXPECT_TRUE(differs([](CSpectrogramImage& c) { c.m_N = 2048; }));
    EXPECT_TRUE(differs([](CSpectrogramImage& c) { c.m_freq_points = 7; }));
    EXPECT_FALSE(differs([](CSpectrogramImage& c) { c.m_freqMapping.m_pixelEnd = 99; }))
        << "pixel ranges are the plot's";
}

} // namespace
