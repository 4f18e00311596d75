#include "file_evaluation/wave_loudness_roughness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/folder_tree.h"
#include "file_evaluation/calibration_note.h"
#include "psychoacoustics/roughness.h"
#include "psychoacoustics/time_varying_loudness_block.h"
#include "tests/audio/wave_builder.h"
#include "tests/file_evaluation/wave_files.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/temp_dir.h"

namespace {

// RMS 0.1 x 10^(60.31/20) x 2e-5 x 0.965 = 2 mPa: 40 dB SPL, 1 sone at 1 kHz.
constexpr double kOneSoneGainDb = 60.31;

double SteadyLoudness(CTimeVaryingLoudnessBlock& a) {
    // The median of the second half, after the time-varying loudness has settled.
    std::vector<float> v(a.m_loudness + a.m_count / 2, a.m_loudness + a.m_count);
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

class WaveLoudness : public ::testing::Test {
protected:
    TempDir dir{"wave_loudness"};
    ScopedFolderTreeRoot root{dir.path()};
    CapturedMessageBoxes boxes;
    void SetUp() override { std::filesystem::create_directories(GetTempFolder().GetString()); }
    std::string tone(int rate, double seconds, const char* name) {
        const std::string p = dir.file(name);
        EXPECT_TRUE(WriteTestWave(p, rate, 1, static_cast<long>(seconds * rate), Sine(1000.0, 0.1, rate)));
        return p;
    }
};

TEST_F(WaveLoudness, FortyDecibelToneIsOneSoneAtFortyEightKilohertz) {
    CTimeVaryingLoudnessBlock a;
    const int n = calcLoudnessOfWave(&a, tone(48000, 2.0, "t48.wav").c_str(), 0, kOneSoneGainDb);
    // 96000 frames: 11 whole blocks, 2000 values per second.
    EXPECT_EQ(n, 11 * 8192 / 24);
    EXPECT_NEAR(SteadyLoudness(a), 1.0, 0.05);
    EXPECT_DOUBLE_EQ(a.m_bandLevelOffset, 1.82);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(WaveLoudness, OtherRatesAreConvertedToFortyEightKilohertz) {
    CTimeVaryingLoudnessBlock a;
    const int n = calcLoudnessOfWave(&a, tone(44100, 2.0, "t44.wav").c_str(), 0, kOneSoneGainDb);
    // 10 whole blocks at 44.1 kHz: 2000 values per second of the analysed signal.
    EXPECT_NEAR(n, 10 * 8192 / 44100.0 * 2000.0, 1.0);
    EXPECT_NEAR(SteadyLoudness(a), 1.0, 0.05);
}

TEST_F(WaveLoudness, OnlyAnAPx5ChunkBringsTheFileScale) {
    // The same stored samples with and without a global scale chunk (the writer stores value x 0.5):
    // equal loudness.
    const std::string plain = tone(48000, 1.0, "plain.wav");
    const std::string scaled = dir.file("scal.wav");
    ASSERT_TRUE(WriteTestWave(scaled, 48000, 1, 48000,
                              [](int, long i) { return float(0.1 * std::sqrt(2.0) * std::sin(2 * M_PI * 1000.0 * i / 48000) / 0.5); },
                              0.5));
    CTimeVaryingLoudnessBlock a, b;
    calcLoudnessOfWave(&a, plain.c_str(), 0, kOneSoneGainDb);
    calcLoudnessOfWave(&b, scaled.c_str(), 0, kOneSoneGainDb);
    ASSERT_GT(a.m_count, 0);
    ASSERT_EQ(a.m_count, b.m_count);
    EXPECT_NEAR(a.m_loudness[a.m_count - 1], b.m_loudness[b.m_count - 1], 1e-3);

    // With "APx5" the channel's factor (10^4.7 x a) multiplies the samples.
    const double factor = 1.0 / wave::kAPx5Factor;
    WaveBuilder w;
    w.chunk("fmt ", WaveBuilder::fmt(3, 1, 48000, 4, 32));
    std::vector<unsigned char> data;
    for (long i = 0; i < 48000; ++i) {
        const float v = float(0.1 * std::sqrt(2.0) * std::sin(2 * M_PI * 1000.0 * i / 48000));
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&v);
        data.insert(data.end(), p, p + 4);
    }
    w.chunk("data", data);
    w.chunk("APx5", WaveBuilder::doubles({factor * 2.0}));
    const std::string apx = dir.file("apx.wav");
    {
        const std::vector<unsigned char> bytes = w.done();
        std::ofstream out(apx, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    CTimeVaryingLoudnessBlock c;
    calcLoudnessOfWave(&c, apx.c_str(), 0, kOneSoneGainDb - 20 * std::log10(2.0));
    ASSERT_EQ(c.m_count, a.m_count);
    EXPECT_NEAR(c.m_loudness[c.m_count - 1], a.m_loudness[a.m_count - 1], 1e-3);
}

TEST_F(WaveLoudness, TenMinutesAtMost) {
    // A rate of 10 Hz keeps the test short (600 s are less than one block): exactly 600 s is taken,
    // one frame more is refused.
    const std::string exact = dir.file("600.wav");
    const std::string longer = dir.file("601.wav");
    ASSERT_TRUE(WriteTestWave(exact, 10, 1, 6000, [](int, long) { return 0.0f; }));
    ASSERT_TRUE(WriteTestWave(longer, 10, 1, 6001, [](int, long) { return 0.0f; }));
    CTimeVaryingLoudnessBlock a;
    calcLoudnessOfWave(&a, exact.c_str(), 0, 0.0);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(calcLoudnessOfWave(&a, longer.c_str(), 0, 0.0), 0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "For timevariant loudness we can analyse max 10 minutes");
}

TEST_F(WaveLoudness, BadFilesGiveNoValuesAndNoCrash) {
    const std::string shortFile = dir.file("short.wav");
    ASSERT_TRUE(WriteTestWave(shortFile, 48000, 1, 8191, Sine(1000.0, 0.1, 48000)));
    const std::string garbage = dir.file("garbage.wav");
    std::ofstream(garbage) << "RIFF nothing";
    for (const std::string& p : {shortFile, garbage, dir.file("missing.wav")}) {
        CTimeVaryingLoudnessBlock a;
        EXPECT_LE(calcLoudnessOfWave(&a, p.c_str(), 0, 60.0), 0) << p;
        CRoughness r;
        EXPECT_EQ(calcRoughnessOfWave(&r, p.c_str(), 0, 60.0), 0) << p;
        EXPECT_EQ(r.m_count, 0);
    }
}

class WaveRoughness : public WaveLoudness {
protected:
    // A 1 kHz tone fully modulated at 70 Hz, peaking at 1 (as sox's "amod" writes it, 0.5 (1 + m) c).
    std::string modulated(int rate, const char* name) {
        const std::string p = dir.file(name);
        EXPECT_TRUE(WriteTestWave(p, rate, 1, rate, [rate](int, long i) {
            return float(0.5 * (1.0 + std::sin(2 * M_PI * 70.0 * i / rate)) * std::sin(2 * M_PI * 1000.0 * i / rate));
        }));
        return p;
    }
    // The model's reference signal is 0.8 (1 + m) c in its own units; Process divides by 1443.38.
    const double gainDb = 20.0 * std::log10(1.6 * 1443.375679281462);
};

TEST_F(WaveRoughness, ModulatedToneIsOneAsperPerBlock) {
    CRoughness r;
    const std::string p = modulated(48000, "am48.wav");
    ASSERT_EQ(calcRoughnessOfWave(&r, p.c_str(), 0, gainDb), 5);
    ASSERT_EQ(r.m_count, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(r.m_buffer[i], 1.0009, 1e-3) << i;
    // The note lies in the temporary-data folder, one line in its format.
    std::ifstream note(GetCalibrationNotePath().GetString());
    std::string line;
    ASSERT_TRUE(std::getline(note, line));
    // RMS 0.5 x sqrt(1.5 x 0.5) = 0.433, and the gain of 67.27 dB.
    EXPECT_EQ(line.rfind("Wave RMS: 0.433 -7.26", 0), 0u) << line;
    EXPECT_NE(line.find(" dBFS scale_lin: 2309.401"), std::string::npos) << line;
    EXPECT_NE(line.find(" 67.26"), std::string::npos) << line;
    EXPECT_FALSE(std::getline(note, line));
    EXPECT_EQ(std::string(GetCalibrationNotePath().GetString()).rfind(dir.path(), 0), 0u);
}

TEST_F(WaveRoughness, OtherRatesGiveBlocksOfTheConvertedSignal) {
    CRoughness r;
    const std::string p = modulated(44100, "am44.wav");
    // 5 blocks of 8192 at 44.1 kHz are 44583 samples at 48 kHz: 5 model blocks.
    const int n = calcRoughnessOfWave(&r, p.c_str(), 0, gainDb);
    ASSERT_EQ(n, 5);
    ASSERT_EQ(r.m_count, n);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(r.m_buffer[i], 1.0, 0.02) << i;
}

} // namespace
