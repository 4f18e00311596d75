/*
 * Checks the tonality evaluation of wave files, from the choice of the FFT size to the finished
 * curve. Generated noise, with or without a 1 kHz tone, goes through calcTonalityOfWave, which
 * returns the number of whole FFT blocks and fills a result list; tonalityToCurve then makes one
 * column per result. After DIN 45681 the number of results differs from the number of blocks,
 * because spectra are averaged over several blocks, while the IEC 61400 cases give one result per
 * block.
 */
#include "file_evaluation/wave_tonality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/float_matrix.h"
#include "common/folder_tree.h"
#include "psychoacoustics/tonality_result_list.h"
#include "tests/file_evaluation/wave_files.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/temp_dir.h"

namespace {

class WaveTonality : public ::testing::Test {
protected:
    // Runs after the members are constructed, so root is already in force when the folder's path
    // is asked for.
    void SetUp() override { std::filesystem::create_directories(GetTempFolder().GetString()); }
    TempDir dir{"wave_tonality"};
    ScopedFolderTreeRoot root{dir.path()};
    CapturedMessageBoxes boxes;
    std::string noise(int rate, long frames, const char* name, double toneRms = 0.0) {
        const std::string p = dir.file(name);
        // The fixed seed makes the noise repeat from run to run. WriteTestWave asks for the
        // samples in frame order, once each, so a given frame gets the same noise value in each
        // file.
        std::mt19937 random(7);
        std::normal_distribution<float> gauss(0.0f, 0.01f);
        EXPECT_TRUE(WriteTestWave(p, rate, 1, frames, [&](int, long i) {
            return gauss(random) + float(toneRms * std::sqrt(2.0) * std::sin(2 * M_PI * 1000.0 * i / rate));
        }));
        return p;
    }
};

TEST(TonalityFFTSize, HalvedBelowThreeRates) {
    // The size stays at 16384 down to 32000 Hz and is halved once at 22050, twice at 11025 and
    // three times at 7000. This keeps the line spacing in a narrow range, for example 22050 / 8192
    // = 2.69 Hz against 48000 / 16384 = 2.93 Hz. The IEC size is double, so its lines lie twice as
    // close.
    struct Case {
        double rate;
        int din;
    } cases[] = {{48000, 16384}, {44100, 16384}, {32000, 16384}, {22050, 8192}, {11025, 4096}, {7000, 2048}};
    for (const Case& c : cases) {
        EXPECT_EQ(TonalityFFTSize(kTonalityDIN45681, c.rate), c.din) << c.rate;
        EXPECT_EQ(TonalityFFTSize(kTonalityIEC61400, c.rate), 2 * c.din) << c.rate;
    }
}

TEST(TonalityAverage, MeanOfEachValueOverTheBlocks) {
    // Three blocks of three values, of which the first two are averaged: (1 + 3 + 5) / 3 = 3 and
    // (2 + 4 + 9) / 3 = 5. The means replace the start of the array; the third value of each block
    // takes no part.
    float v[] = {1, 2, 9, 3, 4, 9, 5, 9, 9};
    averageBlocks(v, 2, 3, 3);
    EXPECT_FLOAT_EQ(v[0], 3.0f);
    EXPECT_FLOAT_EQ(v[1], 5.0f);
}

TEST_F(WaveTonality, ResultCountsAndTimes) {
    const std::string ten = noise(48000, 10 * 16384, "ten.wav");
    CTonalityResultList list;
    ASSERT_EQ(calcTonalityOfWave(&list, ten.c_str(), 0, 0.0, kTonalityDIN45681), 10);
    // Five evaluations while the blocks come in, one of the four oldest spectra after them.
    EXPECT_EQ(list.count, 6);
    EXPECT_EQ(list.fftSize, 16384);
    EXPECT_EQ(list.sampleRate, 48000.0);
    EXPECT_EQ(list.flag, 0);
    EXPECT_EQ(list.overlap, 0.0);
    CFloatMatrix curve;
    EXPECT_EQ(tonalityToCurve(&list, &curve), 1);
    ASSERT_EQ(curve.GetColumns(), 6);
    // Successive results lie one FFT block apart: 16384 / 48000 = 0.341 s, and twice that for the
    // next.
    EXPECT_NEAR(curve.GetX(1), 0.341, 1e-3);
    EXPECT_NEAR(curve.GetX(2), 0.683, 1e-3);
    EXPECT_EQ(curve.Get(0, 0), static_cast<float>(list.results[0].m_adjustment));

    // A single DIN block gives no result, while two to five give the one evaluation made after the
    // last block. The 5 frames beyond three IEC blocks are dropped.
    struct Case {
        long frames;
        int standard, blocks, results;
    } cases[] = {{16384, kTonalityDIN45681, 1, 0}, {2 * 16384, kTonalityDIN45681, 2, 1},
                 {5 * 16384, kTonalityDIN45681, 5, 1}, {32768, kTonalityIEC61400, 1, 1},
                 {3 * 32768 + 5, kTonalityIEC61400, 3, 3}};
    // The same list serves all cases, so each run has to replace the earlier results instead of
    // adding to them.
    for (const Case& c : cases) {
        const std::string p = noise(48000, c.frames, "case.wav");
        EXPECT_EQ(calcTonalityOfWave(&list, p.c_str(), 0, 0.0, c.standard), c.blocks) << c.frames;
        EXPECT_EQ(list.count, c.results) << c.frames;
        EXPECT_EQ(list.standard, c.standard);
    }
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(WaveTonality, TooShortFileGivesTheMessageAndNoResults) {
    CTonalityResultList list;
    // One frame short of a DIN block at this rate.
    const std::string p = noise(48000, 16383, "short.wav");
    ASSERT_EQ(calcTonalityOfWave(&list, p.c_str(), 0, 0.0, kTonalityDIN45681), 0);
    EXPECT_EQ(list.results, nullptr);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Block is too short. We need at least 16384 samples");
    // No note written for a file that is not evaluated.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/caldata.txt"));
    for (const char* name : {"missing.wav", "garbage.wav"}) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the evaluation opens the file. The other name is not created at all.
        std::ofstream(dir.file("garbage.wav")) << "RIFF";
        EXPECT_EQ(calcTonalityOfWave(&list, dir.file(name).c_str(), 0, 0.0, kTonalityIEC61400), 0);
        EXPECT_EQ(list.count, 0);
    }
}

TEST_F(WaveTonality, ToneTenDecibelsAboveTheBandNoiseIsFound) {
    // White noise of sigma 0.01 at 48 kHz: its level in the 162.2-Hz critical band at 1 kHz is
    // 0.01^2 x 162.2 / 24000; a tone 10 dB above that has an RMS of sqrt(10 x that).
    const double bandPower = 0.01 * 0.01 * 162.2 / 24000.0;
    // The tone's RMS comes to about 0.0026, well below the noise's total of 0.01; it stands out
    // only within its own critical band.
    const std::string p = noise(48000, 12 * 16384, "tone.wav", std::sqrt(10.0 * bandPower));
    CTonalityResultList list;
    // The 94 dB raise tone and noise alike and therefore do not appear in the expected delta L.
    ASSERT_EQ(calcTonalityOfWave(&list, p.c_str(), 0, 94.0, kTonalityDIN45681), 12);
    // Seven evaluations while the blocks come in and one after them, as ten blocks gave five and
    // one.
    ASSERT_EQ(list.count, 8);
    const double resolution = 48000.0 / 16384.0;
    // Delta L is the tone's level above the masking threshold, which lies a_v = -2 - log10(1 +
    // (f / 502)^2.5) = -2.82 dB below the band's noise at 1 kHz.
    const double av = -2.0 - std::log10(1.0 + std::pow(1000.0 / 502.0, 2.5));
    for (int i = 0; i < list.count; ++i) {
        const CTonalityResult& r = list.results[i];
        // The frequency may be off by one FFT line, 2.93 Hz.
        EXPECT_NEAR(r.GetMainToneFrequency(), 1000.0, resolution) << i;
        // Expected are 10 + 2.82 = 12.82 dB; the tolerance leaves room for the randomness of the
        // noise in the band.
        EXPECT_NEAR(r.GetMainToneDeltaL(), 10.0 - av, 1.5) << i;
    }
}

TEST(TonalityToCurve, KAfterDin45681AndTheMainTonesDeltaLAfterIec61400) {
    // The IEC evaluator leaves K at -1 and rates the main tone's delta L.
    for (int standard : {kTonalityDIN45681, kTonalityIEC61400}) {
        CTonalityResultList list;
        // The list is filled by hand, so the conversion is tested without any evaluation.
        list.standard = standard;
        list.fftSize = 32768;
        list.sampleRate = 48000.0;
        list.count = 2;
        list.results = new CTonalityResult[2];
        list.results[0].m_adjustment = standard == kTonalityDIN45681 ? 3 : -1;
        // Creates the two tones that the next lines index. The second result gets none, to cover
        // the case without a tone.
        ASSERT_TRUE(list.results[0].ReplaceTones(2));
        list.results[0].m_tones[0].deltaL = 4.5;
        // The larger delta L stands second, so taking simply the first tone would give 4.5 and
        // fail.
        list.results[0].m_tones[1].deltaL = 9.5;
        list.results[1].m_adjustment = standard == kTonalityDIN45681 ? 0 : -1;
        CFloatMatrix curve;
        ASSERT_EQ(tonalityToCurve(&list, &curve), 1);
        ASSERT_EQ(curve.GetColumns(), 2);
        if (standard == kTonalityDIN45681) {
            EXPECT_EQ(curve.Get(0, 0), 3.0f);
            EXPECT_EQ(curve.Get(1, 0), 0.0f);
        } else {
            EXPECT_EQ(curve.Get(0, 0), 9.5f);
            // Without a tone the curve shows 0, not the -1 that stands in the adjustment.
            EXPECT_EQ(curve.Get(1, 0), 0.0f); // no tone found
        }
    }
}

} // namespace
