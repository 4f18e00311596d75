// Files made by sox, loaded into the sample buffer and analysed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dsp/sample_buffer.h"
#include "psychoacoustics/roughness.h"
#include "psychoacoustics/time_varying_loudness_block.h"
#include "tests/support/temp_dir.h"

namespace {

bool Sox(const std::string& args) {
    return std::system(("sox " + args + " >/dev/null 2>&1").c_str()) == 0;
}

class SoxFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("sox --version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "sox missing";
    }
    TempDir dir;
};

TEST_F(SoxFiles, ModulatedToneIsOneAsperBlockAfterBlock) {
    const std::string path = dir.file("am.wav");
    ASSERT_TRUE(
        Sox("-n -r 48000 -e floating-point -b 32 " + path + " synth 1 sine 1000 synth 1 sine amod 70"));
    CSampleBuffer buffer;
    ASSERT_EQ(buffer.LoadWaveFile(path.c_str()), 0);
    ASSERT_EQ(buffer.m_count, 40960);
    EXPECT_EQ(buffer.m_sampleRate, 48000.0);
    CRoughness r;
    for (int block = 0; block < 2; ++block) {
        std::vector<float> x(buffer.m_samples + block * 8192, buffer.m_samples + (block + 1) * 8192);
        for (float& v : x)
            v *= 1.6f; // sox's full modulation peaks at 0.5
        float v = 0;
        r.CalcRoughness(8192, x.data(), &v);
        EXPECT_NEAR(v, 1.0009, 1e-3) << block;
    }
}

TEST_F(SoxFiles, FortyDecibelToneIsOneSone) {
    const std::string path = dir.file("tone.wav");
    ASSERT_TRUE(Sox("-n -r 48000 -e floating-point -b 32 " + path + " synth 2 sine 1000 vol 0.002828427"));
    CSampleBuffer buffer;
    buffer.LoadWaveFile(path.c_str());
    ASSERT_EQ(buffer.m_count, 90112);
    CTimeVaryingLoudnessBlock a;
    a.m_timeVarying = 0;
    ASSERT_EQ(a.ProcessBlock(buffer.m_samples, buffer.m_count), 1);
    EXPECT_NEAR(a.m_loudness[0], 1.0, 0.05);
}

} // namespace
