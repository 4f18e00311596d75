#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dsp/sample_buffer.h"
#include "tests/audio/wave_builder.h"
#include "tests/audio/wave_test_util.h"

namespace {

// A 32-bit float file of frames x channels; sample k of channel c is c + k / 1e6. Optional "scac"
// factors (the physical scale of a channel is 1 / factor).
std::vector<unsigned char> FloatWave(int frames, int channels, std::vector<double> scac = {}) {
    WaveBuilder w;
    w.chunk("fmt ", WaveBuilder::fmt(3, channels, 48000, 4 * channels, 32));
    std::vector<unsigned char> data;
    for (int k = 0; k < frames; ++k)
        for (int c = 0; c < channels; ++c) {
            const float v = float(c + k / 1e6);
            const unsigned char* p = reinterpret_cast<const unsigned char*>(&v);
            data.insert(data.end(), p, p + 4);
        }
    w.chunk("data", data);
    if (!scac.empty()) {
        WaveBuilder f;
        f.b.clear();
        for (double d : scac)
            f.f64(d);
        w.chunk("scac", f.b);
    }
    return w.done();
}

class SampleBufferLoad : public ::testing::Test {
protected:
    std::string dir = WaveTempDir();
    QuietMessageBoxes boxes;
    std::string put(const char* name, const std::vector<unsigned char>& bytes) {
        std::string p = dir + "/" + name;
        WriteBytes(p, bytes);
        return p;
    }
};

TEST_F(SampleBufferLoad, WholeBlocksOfTheFirstChannel) {
    struct Case {
        int frames, loaded;
    } cases[] = {{100000, 98304}, {8192, 8192}, {8191, 0}};
    for (const Case& c : cases) {
        CSampleBuffer b;
        ASSERT_EQ(b.LoadWaveFile(put("a.wav", FloatWave(c.frames, 1)).c_str()), 0);
        EXPECT_EQ(b.m_count, c.loaded) << c.frames;
        EXPECT_EQ(b.m_sampleRate, 48000.0);
        if (c.loaded) {
            EXPECT_FLOAT_EQ(b.m_samples[c.loaded - 1], float((c.loaded - 1) / 1e6));
        }
    }
    // Only channel 0 of a multi-channel file.
    CSampleBuffer b;
    b.LoadWaveFile(put("three.wav", FloatWave(16384, 3)).c_str());
    ASSERT_EQ(b.m_count, 16384);
    EXPECT_FLOAT_EQ(b.m_samples[100], float(100 / 1e6));
    EXPECT_FLOAT_EQ(b.m_samples[16383], float(16383 / 1e6));
    EXPECT_EQ(boxes.count, 0);
}

TEST_F(SampleBufferLoad, ScaleFactorOfTheFirstChannel) {
    CSampleBuffer b;
    b.LoadWaveFile(put("s.wav", FloatWave(8192, 2, {0.5, 4.0})).c_str());
    ASSERT_EQ(b.m_count, 8192);
    EXPECT_FLOAT_EQ(b.m_samples[1000], float(2.0 * (1000 / 1e6)));
    b.LoadWaveFile(put("one.wav", FloatWave(8192, 1, {1.0})).c_str());
    EXPECT_FLOAT_EQ(b.m_samples[1000], float(1000 / 1e6));
}

TEST_F(SampleBufferLoad, UnreadableFilesLoadNothingSilently) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const BadWaveFile& c : BadWaveFiles())
        files.push_back({c.name, put("bad.wav", c.bytes)});
    files.push_back({"missing", dir + "/missing.wav"});
    files.push_back({"mp3", put("x.mp3", {0xFF, 0xFB, 0x90, 0x64, 0, 0, 0, 0})});
    for (const auto& f : files) {
        CSampleBuffer b;
        b.m_sampleRate = 12345.0;
        ASSERT_EQ(b.Reserve(10), 0);
        EXPECT_EQ(b.LoadWaveFile(f.second.c_str()), 0) << f.first;
        EXPECT_EQ(b.m_count, 0) << f.first;
        EXPECT_EQ(b.m_sampleRate, 12345.0) << f.first;
    }
    EXPECT_EQ(boxes.count, 0);
}

} // namespace
