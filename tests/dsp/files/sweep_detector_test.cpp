#include "dsp/files/sweep_detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/dsp/files/wave_files.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(SweepDetector, SettingsStartAtTheirDefaultsAndTheDetectorSelectsEverything) {
    CSweepDetector_settings s;
    EXPECT_EQ(s.m_dStartFrequency, 50.0);
    EXPECT_EQ(s.m_dStopFrequency, 300.0);
    EXPECT_EQ(s.m_dSweepTime, 60.0);
    EXPECT_EQ(s.m_nSweepKind, 0);
    EXPECT_EQ(s.m_nChannel, 1);
    CSweepDetector d;
    EXPECT_EQ(d.m_settings.m_dStartFrequency, -1.0);
    EXPECT_EQ(d.m_settings.m_dStopFrequency, -1.0);
    EXPECT_EQ(d.m_nBlockLength, 8192);
}

TEST(SweepDetector, SineGivesOneValuePerWholeBlockWithSummedTimes) {
    TempDir dir;
    WriteWave(dir.file("sine.wav"), Tone(1000, 48000, 20000), 1, 48000);
    CSweepDetector d;
    EXPECT_EQ(d.analyze(dir.file("sine.wav").c_str()), 0);
    ASSERT_EQ(d.m_nBlocks, 2) << "the last 3616 samples are not analysed";
    for (int b = 0; b < 2; b++)
        EXPECT_NEAR(d.m_blockValues[static_cast<size_t>(b)], 1000.0, 0.05);
    EXPECT_EQ(d.m_blockTimes[0], 0.0f);
    EXPECT_EQ(d.m_blockTimes[1], 8192.0f / 48000);
    EXPECT_EQ(d.m_nSelected, 2) << "start -1: the whole track";

    EXPECT_EQ(d.analyze(dir.file("missing.wav").c_str()), 0);
    EXPECT_EQ(d.m_nBlocks, 0);
    EXPECT_EQ(d.m_nSelected, 0);
}

TEST(SweepDetector, SettingsChannelIsReadFromAStereoFile) {
    TempDir dir;
    const std::vector<float> left = Tone(500, 8000, 8192), right = Tone(1500, 8000, 8192);
    std::vector<float> both;
    for (size_t i = 0; i < left.size(); i++) {
        both.push_back(left[i]);
        both.push_back(right[i]);
    }
    WriteWave(dir.file("stereo.wav"), both, 2, 8000);
    CSweepDetector d;
    d.analyze(dir.file("stereo.wav").c_str());
    ASSERT_EQ(d.m_nBlocks, 1);
    EXPECT_NEAR(d.m_blockValues[0], 1500, 0.05);
    CSweepDetector_settings s;
    s.m_nChannel = 0;
    s.m_dStartFrequency = -1;
    d.setSettings(s);
    d.analyze(dir.file("stereo.wav").c_str());
    EXPECT_NEAR(d.m_blockValues[0], 500, 0.05);
}

TEST(SweepDetector, SelectionStartsAtTheFirstBlockReachingTheStartAndSkipsOthers) {
    CSweepDetector d;
    struct {
        std::vector<float> track;
        double start, stop;
        std::vector<float> want;
    } cases[] = {
        {{10, 60, 400, 200}, 50, 300, {60, 200}},
        {{10, NAN, 60, NAN, 200}, 50, 300, {60, 200}},
        {{10, 20, 30}, 50, 300, {}},
        {{10, 60, 400, 200}, -1, 300, {10, 60, 400, 200}},
        {{50, 300, 300.1f}, 50, 300, {50, 300}}, // both ends belong to the band
    };
    for (const auto& c : cases) {
        d.m_blockValues = c.track;
        d.m_blockTimes.assign(c.track.size(), 0.0f);
        for (size_t i = 0; i < c.track.size(); i++)
            d.m_blockTimes[i] = static_cast<float>(i);
        d.m_nBlocks = static_cast<int>(c.track.size());
        d.m_settings.m_dStartFrequency = c.start;
        d.m_settings.m_dStopFrequency = c.stop;
        d.selectSweep();
        ASSERT_EQ(d.m_nSelected, static_cast<int>(c.want.size())) << c.start;
        for (size_t i = 0; i < c.want.size(); i++)
            EXPECT_EQ(d.m_selectedValues[i], c.want[i]);
    }
    d.m_blockValues = {10, 60, 400, 200};
    d.m_nBlocks = 4;
    d.m_settings.m_dStartFrequency = 50;
    d.selectSweep();
    EXPECT_EQ(d.m_selectedTimes[0], 1.0f);
    EXPECT_EQ(d.m_selectedTimes[1], 3.0f);
}

TEST(SweepDetector, TracksALogarithmicSweepMadeBySox) {
    if (std::system("sox --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox missing";
    TempDir dir;
    const std::string path = dir.file("sweep.wav");
    const std::string cmd = "sox -n -r 8000 -c 1 -b 16 '" + path + "' synth 60 sine 50/300 vol 0.5";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    CSweepDetector d;
    d.analyze(path.c_str());
    ASSERT_EQ(d.m_nBlocks, 480000 / 8192);
    for (int b = 0; b < d.m_nBlocks; b++) {
        const double t = (b * 8192 + 4096) / 8000.0;
        const double f = 50 * std::pow(300.0 / 50, t / 60);
        EXPECT_NEAR(d.m_blockValues[static_cast<size_t>(b)], f, 0.01 * f) << b;
    }
    CSweepDetector_settings s;
    s.m_dStartFrequency = 100;
    s.m_dStopFrequency = 200;
    d.setSettings(s);
    d.selectSweep();
    ASSERT_GT(d.m_nSelected, 0);
    EXPECT_GE(d.m_selectedValues[0], 100.0f);
    EXPECT_LE(d.m_selectedValues[static_cast<size_t>(d.m_nSelected - 1)], 200.0f);
}

} // namespace
