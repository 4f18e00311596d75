/*
 * Checks the exact text that CSndView's static writers put into an export file: band header, band
 * level row, spectrum rows and log header. Each test hands a lambda to Written, which runs it on a
 * file in a temporary folder and returns the text, so tabs and line ends are compared too. The
 * band tests share ThreeBands as their input. The log header gets no data argument: it reads the
 * engine registered through SetSoundIn, so that test must register one before it writes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "tests/support/temp_dir.h"
#include "view/band_meter_record.h"
#include "view/snd_view.h"

namespace {

// Runs a writer on a new file and returns what it wrote.
template <typename Writer> std::string Written(const TempDir& dir, Writer write) {
    // Several calls in one test share this file name; opening it with "w" empties it, so no text
    // of an earlier call is left.
    const std::string path = dir.file("export.txt");
    FILE* f = std::fopen(path.c_str(), "w");
    EXPECT_NE(f, nullptr);
    write(f);
    // Closing comes before reading, because it flushes what stdio still buffers.
    std::fclose(f);
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

CBandMeterRecord ThreeBands(int channels) {
    CBandMeterRecord r;
    r.Resize(3, channels);
    r.inbandLevel = -3.5;
    r.centres = {100.0f, 125.0f, 160.0f};
    for (int c = 0; c < channels; ++c) {
        // Levels are amplitudes, written as 20*log10: 1.0 becomes 0 dB and 0.1 becomes -20 dB.
        r.Level(c, 0) = 1.0f;
        r.Level(c, 2) = 0.1f;
    }
    // Band 1 of the first channel holds no value (the empty mark); the second channel has one there.
    if (channels > 1)
        r.Level(1, 1) = 10.0f;
    return r;
}

} // namespace

TEST(ViewExport, BandHeaderListsEveryBand) {
    TempDir dir;
    const CBandMeterRecord r = ThreeBands(1);
    EXPECT_EQ(Written(dir, [&](FILE* f) { CSndView::WriteBandHeader(f, r); }),
              "inband_level[dB]\t100.0Hz\t125.0Hz\t160.0Hz\t\n");
}

TEST(ViewExport, BandRowsSkipTheEmptyBandsOfTheFirstChannel) {
    TempDir dir;
    const CBandMeterRecord one = ThreeBands(1);
    EXPECT_EQ(Written(dir, [&](FILE* f) { CSndView::WriteBandLevelRow(f, one); }),
              "-3.500000\t0.000000\t-20.000000\t");
    const CBandMeterRecord two = ThreeBands(2);
    EXPECT_EQ(Written(dir, [&](FILE* f) { CSndView::WriteBandLevelRow(f, two); }),
              "-3.500000\t\nch 0:0.000000\t-20.000000\t\nch 1:0.000000\t-20.000000\t\n");
}

TEST(ViewExport, SpectrumRowsOfOneAndTwoChannels) {
    TempDir dir;
    const float a[] = {1.0f, 100.0f}, b[] = {10.0f, 0.01f};
    // Spectrum values are powers: with the last argument true, 100 is written as 10*log10(100) =
    // 20. The frequency is the index times 5.0.
    EXPECT_EQ(Written(dir, [&](FILE* f) { CSndView::WriteSpectrumRows(f, a, nullptr, 2, 5.0, true); }),
              "0.000000 0.000000\n5.000000 20.000000\n");
    EXPECT_EQ(Written(dir, [&](FILE* f) { CSndView::WriteSpectrumRows(f, a, b, 2, 5.0, false); }),
              "0.000000 Hz 1.000000 10.000000 \n5.000000 Hz 100.000000 0.010000 \n");
}

TEST(ViewExport, HeaderNamesTheSetUp) {
    TempDir dir;
    std::unique_ptr<CSoundIn> owner = std::make_unique<CSoundIn>(); // too big for the stack
    CSoundIn& engine = *owner;
    SetSoundIn(&engine);
    engine.m_nSampleRate = 48000;
    engine.fft_size = 8192;
    engine.m_nAverage = 4;
    engine.m_nWindowType = 3;
    engine.m_nWeightType = 1;
    engine.m_bDCBlock = 0;
    const std::string text = Written(dir, [](FILE* f) { CSndView::WriteLogHeader(f); });
    // Unregistered before the assertions, since a failing ASSERT leaves the test while the engine
    // is about to be destroyed.
    SetSoundIn(nullptr);
    const size_t line = text.find('\n');
    ASSERT_NE(line, std::string::npos);
    EXPECT_GT(line, 10u); // the date line
    EXPECT_EQ(
        text.substr(line + 1),
        "Samplerate=48000;  FFT length=8192\nAverage=4\nWindow type=Hanning; Weighting=A\nDC filter off\n");
}
