// Files of the writer read by sox, and files of sox read by the reader.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

#include "audio/wavread.h"
#include "audio/wavwrite.h"
#include "tests/audio/wave_test_util.h"

namespace {

std::string Shell(const std::string& cmd) {
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p)
        return out;
    char buf[512];
    while (fgets(buf, sizeof buf, p))
        out += buf;
    pclose(p);
    return out;
}

bool HaveSox() {
    return Shell("sox --version").find("SoX") != std::string::npos;
}

// The number after "label" in sox's output.
double Field(const std::string& text, const std::string& label) {
    size_t at = text.find(label);
    if (at == std::string::npos)
        return NAN;
    at = text.find_first_of("-0123456789.", at + label.size());
    return std::strtod(text.c_str() + at, nullptr);
}

class SoxInterop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveSox())
            GTEST_SKIP() << "sox missing";
    }
    std::string dir = WaveTempDir();
};

TEST_F(SoxInterop, SoxReadsWhatTheWriterWrites) {
    struct Case {
        int bits;
        bool isFloat;
        int channels;
    } cases[] = {{16, false, 2}, {24, false, 2}, {8, false, 1}, {32, true, 3}};
    for (const Case& c : cases) {
        std::string p = dir + "/w" + std::to_string(c.bits) + ".wav";
        Cwavwrite w;
        w.m_inputRate = 44100;
        w.m_channels = c.channels;
        w.m_bits = c.bits;
        if (c.isFloat)
            w.setFormatFloat32();
        ASSERT_EQ(1, w.open(p.c_str()));
        const int n = 44100 / 2 + 3;
        std::vector<float> in((size_t)n * c.channels);
        for (int k = 0; k < n; k++)
            for (int ch = 0; ch < c.channels; ch++)
                in[(size_t)k * c.channels + ch] = (float)(0.5 * std::sin(2 * M_PI * 441.0 * k / 44100.0));
        in[1000 * c.channels] = 0.75f; // the peak
        w.write(in.data(), n);
        w.close();
        std::string info = Shell("sox --i '" + p + "'");
        EXPECT_EQ(44100, Field(info, "Sample Rate")) << info;
        EXPECT_EQ(c.channels, Field(info, "Channels")) << info;
        EXPECT_NE(std::string::npos, info.find(std::to_string(n) + " samples")) << info;
        std::string stat = Shell("sox '" + p + "' -n remix 1 stat");
        EXPECT_NEAR(0.75, Field(stat, "Maximum amplitude:"), std::ldexp(1.5, 1 - c.bits) + 1e-6) << stat;
        EXPECT_EQ(n, Field(stat, "Samples read:")) << stat;
    }
}

// Reads a file with the reader and compares it with sox's own float conversion of the same file.
void CompareWithSox(const std::string& p, int channels, double tolerance) {
    std::string raw = p + ".f32";
    ASSERT_EQ("", Shell("sox '" + p + "' -t raw -e floating-point -b 32 '" + raw + "'"));
    auto bytes = ReadBytes(raw);
    std::vector<float> want(bytes.size() / 4);
    std::memcpy(want.data(), bytes.data(), want.size() * 4);
    Cwavread r;
    r.m_loop = 0;
    r.open(p.c_str());
    ASSERT_TRUE(r.isOpen()) << r.getError().GetString();
    ASSERT_EQ(channels, r.m_info.m_channels);
    ASSERT_EQ((int64_t)want.size() / channels, r.m_info.m_frames);
    std::vector<float> got(want.size());
    ASSERT_EQ((int)r.m_info.m_frames, r.readAll(got.data(), (int)r.m_info.m_frames));
    double worst = 0;
    for (size_t i = 0; i < want.size(); i++)
        worst = std::max(worst, (double)std::fabs(want[i] - got[i]));
    EXPECT_LE(worst, tolerance) << p;
}

TEST_F(SoxInterop, ReaderReadsWhatSoxWrites) {
    struct Case {
        const char* name;
        const char* options;
        int channels;
        int tag; // in the fmt record as sox stores it
        double tolerance;
    } cases[] = {
        {"s16.wav", "-t wavpcm -b 16 -e signed-integer", 2, 1, 1e-7},
        {"s24.wav", "-t wavpcm -b 24 -e signed-integer", 2, 1, 1e-7},
        {"f32.wav", "-e floating-point -b 32", 2, 3, 0},
        // sox rounds 64-bit samples through its 32-bit integers on the way to float.
        {"f64.wav", "-e floating-point -b 64", 2, 3, 1e-7},
        {"f64x6.wav", "-e floating-point -b 64", 6, 3, 1e-7},
        {"ext16.wav", "-b 16 -e signed-integer", 4, 0xFFFE, 1e-7},
        {"ext24.wav", "-b 24 -e signed-integer", 2, 0xFFFE, 1e-7},
        {"ext32.wav", "-b 32 -e signed-integer", 3, 0xFFFE, 1e-7},
        {"alaw.wav", "-e a-law", 1, 6, 1e-7},
        {"ulaw.wav", "-e u-law", 1, 7, 1e-7},
    };
    for (const Case& c : cases) {
        std::string p = dir + "/" + c.name;
        std::string cmd = "sox -n -r 48000 -c " + std::to_string(c.channels) + " " + c.options + " '" + p +
                          "' synth 0.2 sine 997 sine 1500 sine 300 sine 50 vol 0.7";
        ASSERT_EQ("", Shell(cmd)) << cmd;
        auto b = ReadBytes(p);
        ASSERT_GT(b.size(), 40u);
        ASSERT_EQ(c.tag, wave::get16(&b[20])) << c.name;
        CompareWithSox(p, c.channels, c.tolerance);
    }
}

} // namespace
