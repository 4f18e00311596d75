#include "generator_app/wave_export.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "generator/synth.h"
#include "tests/support/temp_dir.h"

namespace {

// A 1000 Hz sine at 44100 Hz, with 32-bit samples when bits is not 16.
void Configure(CSynth& synth, int bits, int channels = 2) {
    synth.Init();
    CSigGen_settings r;
    synth.GetSettings(r);
    r.m_mode = 0;
    r.m_frequency = 1000.0;
    r.m_mute = 1;
    r.m_samplerate = 44100;
    r.m_highResolution = bits == 16 ? 0 : 1;
    r.m_bitsPerSample = bits;
    synth.SetSettings(r);
    synth.ApplySettings();
    synth.SetChannels(channels);
}

std::vector<unsigned char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

std::string SoxInfo(const std::string& path, const char* option) {
    std::string out;
    if (FILE* f = popen(("sox --i " + std::string(option) + " '" + path + "' 2>/dev/null").c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, f))
            out += buf;
        pclose(f);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

} // namespace

TEST(WaveExport, LengthsAreWholeSecondsInWholeBlocks) {
    EXPECT_EQ(WaveExportFrames(44100, 1.0, 4), 45056);
    EXPECT_EQ(WaveExportFrames(44100, 1.9, 4), 45056);
    EXPECT_EQ(WaveExportFrames(48000, 30.0, 4), 1441792); // 704 blocks
    EXPECT_EQ(WaveExportFrames(44100, 0.5, 4), 0);
    EXPECT_EQ(WaveExportFrames(44100, -3.0, 4), 0);
    // Ten million seconds do not fit a RIFF file: the data stays below 4 GiB.
    const int64_t longest = WaveExportFrames(48000, 1e7, 8);
    EXPECT_EQ(longest % 2048, 0);
    EXPECT_LE(longest * 8 + 38, int64_t{0xFFFFFFFF});
    EXPECT_GT(longest * 8 + 38 + 2048 * 8, int64_t{0xFFFFFFFF});
}

TEST(WaveExport, SixteenBitFileIsStereoWithAnEighteenByteFormat) {
    TempDir dir("wave_export");
    const std::string path = dir.path() + "/one.wav";
    CSynth synth;
    Configure(synth, 16, 1);
    ASSERT_EQ(WriteSynthWaveFile(synth, path.c_str(), 1.9), 45056);
    EXPECT_EQ(synth.m_nChannels, 1); // restored
    const std::vector<unsigned char> f = ReadAll(path);
    ASSERT_EQ(f.size(), 46u + 45056u * 4u);
    EXPECT_EQ(std::memcmp(f.data(), "RIFF", 4), 0);
    EXPECT_EQ(Le32(&f[4]), f.size() - 8);
    EXPECT_EQ(std::memcmp(&f[8], "WAVEfmt ", 8), 0);
    EXPECT_EQ(Le32(&f[16]), 18u);
    EXPECT_EQ(f[22], 2);                 // channels
    EXPECT_EQ(Le32(&f[24]), 44100u);     // rate
    EXPECT_EQ(Le32(&f[28]), 44100u * 4); // bytes per second
    EXPECT_EQ(f[32], 4);                 // block align
    EXPECT_EQ(f[34], 16);
    EXPECT_EQ(std::memcmp(&f[38], "data", 4), 0);
    EXPECT_EQ(Le32(&f[42]), 45056u * 4u);
    if (std::system("sox --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox missing";
    EXPECT_EQ(SoxInfo(path, "-c"), "2");
    EXPECT_EQ(SoxInfo(path, "-r"), "44100");
    EXPECT_EQ(SoxInfo(path, "-b"), "16");
    EXPECT_EQ(SoxInfo(path, "-s"), "45056");
}

TEST(WaveExport, TwentyFourBitsAreTheUpperThreeBytesOfEachSample) {
    TempDir dir("wave_export");
    const std::string path = dir.path() + "/deep.wav";
    CSynth synth;
    Configure(synth, 24);
    ASSERT_EQ(WriteSynthWaveFile(synth, path.c_str(), 1.0), 45056);
    CSynth reference;
    Configure(reference, 24);
    std::vector<int32_t> expected(2048 * 2);
    reference.FillOutputBlock(expected.data(), static_cast<int>(expected.size() * 4));
    const std::vector<unsigned char> f = ReadAll(path);
    ASSERT_EQ(f.size(), 46u + 45056u * 6u);
    EXPECT_EQ(f[32], 6);
    EXPECT_EQ(f[34], 24);
    int loud = 0;
    for (size_t i = 0; i < expected.size(); i++) {
        const unsigned char* s = &f[46 + i * 3];
        const int32_t value =
            static_cast<int32_t>((s[0] << 8) | (s[1] << 16) | (static_cast<uint32_t>(s[2]) << 24));
        ASSERT_EQ(value, expected[i] & ~0xFF) << i;
        loud += value > (1 << 29);
    }
    EXPECT_GT(loud, 100); // a sine near full scale, not silence
    if (std::system("sox --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox missing";
    EXPECT_EQ(SoxInfo(path, "-b"), "24");
    EXPECT_EQ(SoxInfo(path, "-s"), "45056");
}

TEST(WaveExport, ThirtyTwoBitSamplesOtherwiseAndAFileThatCannotBeMade) {
    TempDir dir("wave_export");
    CSynth synth;
    Configure(synth, 20);
    const std::string path = dir.path() + "/wide.wav";
    ASSERT_EQ(WriteSynthWaveFile(synth, path.c_str(), 1.0), 45056);
    const std::vector<unsigned char> f = ReadAll(path);
    ASSERT_EQ(f.size(), 46u + 45056u * 8u);
    EXPECT_EQ(f[32], 8);
    EXPECT_EQ(f[34], 32);
    EXPECT_EQ(WriteSynthWaveFile(synth, (dir.path() + "/missing/x.wav").c_str(), 1.0), -1);
    EXPECT_EQ(synth.m_nChannels, 2);
}
