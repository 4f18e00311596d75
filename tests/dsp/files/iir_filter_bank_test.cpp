#include "dsp/files/iir_filter_bank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/folder_tree.h"
#include "dsp/iir_filter_settings.h"
#include "tests/dsp/files/wave_files.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Amplitude of the f component over the samples from..end of one channel.
double Amplitude(const std::vector<float>& x, int channels, int channel, double f, double rate, size_t from) {
    double re = 0, im = 0;
    size_t n = 0;
    for (size_t i = from; i * channels + channel < x.size(); i++, n++) {
        const double w = 2 * M_PI * f * static_cast<double>(i) / rate;
        re += x[i * channels + channel] * std::cos(w);
        im += x[i * channels + channel] * std::sin(w);
    }
    return 2 * std::hypot(re, im) / static_cast<double>(n);
}

class FilterBank : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldRoot = GetAppFolderTree().GetRootPath();
        GetAppFolderTree().SetRootPath(dir.file("root").c_str());
    }
    void TearDown() override { GetAppFolderTree().SetRootPath(m_oldRoot); }
    // Folders left below the temporary folder.
    int TempLeftovers() const {
        const fs::path t = dir.file("root/Measurements/Temp");
        if (!fs::exists(t))
            return 0;
        return static_cast<int>(std::distance(fs::directory_iterator(t), fs::directory_iterator()));
    }
    std::string Zip(const std::string& sections, const std::string& filters) {
        const std::string work = dir.file("work");
        fs::create_directories(work);
        std::ofstream(work + "/eq_IIR2") << sections;
        std::ofstream(work + "/eq_IIRana") << filters;
        std::ofstream(work + "/other") << "x";
        const std::string archive = dir.file("made.eqw");
        RunCommand("cd '" + work + "' && zip -q '" + archive + "' eq_IIR2 eq_IIRana other");
        return archive;
    }

    TempDir dir;
    CString m_oldRoot;
};

void Configure(CIIRfilterBank& b) {
    CBiquadBilinear& s = b.section(3, 7);
    s.m_enabled = 1;
    s.m_type = CBiquadBilinear::HighShelf;
    s.m_cascade = 1;
    s.m_G = -4.5;
    s.m_f = 2500;
    s.m_Q = 0.9;
    b.section(63, 9).m_enabled = 1;
    b.section(0, 0).m_f = 123.25;
    CIIRfilterSettings f;
    f.m_enable = 1;
    f.m_order = 4;
    f.m_frequencyLow = 100;
    f.m_frequencyHigh = 5000;
    f.m_prototype = 2;
    f.m_passbandRipple = 0.25;
    b.filter(10, 2).setParams(f);
    f.m_stopband = 1;
    b.filter(63, 0).setParams(f);
}

TEST_F(FilterBank, SavedBankLoadsEqualAndTheArchiveHoldsExactlyTwoMembers) {
    auto saved = std::make_unique<CIIRfilterBank>();
    Configure(*saved);
    const std::string path = dir.file("bank.eqw");
    std::ofstream(path) << "an older file of that name";
    ASSERT_EQ(saved->SaveEqualizerFile(path.c_str()), 0);
    EXPECT_EQ(RunCommand("unzip -Z1 '" + path + "'"), "eq_IIR2\neq_IIRana\n");
    EXPECT_EQ(RunCommand("unzip -p '" + path + "' eq_IIR2 | wc -l"), "640\n");
    EXPECT_EQ(RunCommand("unzip -p '" + path + "' eq_IIRana | wc -l"), "640\n");
    EXPECT_EQ(RunCommand("unzip -p '" + path + "' eq_IIR2 | sed -n 38p"),
              std::string(saved->section(3, 7).toText(7, 3).GetString()) + "\n")
        << "channel-major lines led by filter and channel";
    EXPECT_FALSE(fs::exists(dir.file("eq_IIR2")));
    EXPECT_FALSE(fs::exists(dir.file("eq_IIRana")));
    EXPECT_EQ(TempLeftovers(), 0);

    auto loaded = std::make_unique<CIIRfilterBank>();
    loaded->section(5, 5).m_enabled = 1; // reset by the load
    ASSERT_EQ(loaded->LoadEqualizerFile(path.c_str()), 0);
    EXPECT_EQ(TempLeftovers(), 0);
    for (int c = 0; c < CIIRfilterBank::kChannels; c++)
        for (int k = 0; k < CIIRfilterBank::kFilters; k++) {
            EXPECT_STREQ(loaded->section(c, k).toText(k, c), saved->section(c, k).toText(k, c))
                << c << " " << k;
            CIIRfilterSettings a, b;
            loaded->filter(c, k).getParams(a);
            saved->filter(c, k).getParams(b);
            EXPECT_STREQ(a.ToText(k, c), b.ToText(k, c)) << c << " " << k;
        }
}

TEST_F(FilterBank, LinesNamingNoFilterOfTheBankOrNoNumbersAreIgnored) {
    const std::string archive = Zip("2; 70; 1; 4; 0; 6.0; 1000; 2\n"
                                    "nonsense\n"
                                    "1; 5; 1; 4; 0; nan; 1000; 2\n"
                                    "10; 5; 1; 4; 0; 6.0; 1000; 2\n"
                                    "1.5; 5; 1; 4; 0; 6.0; 1000; 2\n"
                                    "1; 5; 1; 4; 0; 3.0; 800; 1.5\r\n",
                                    "0; 70; 1; 1; 0; 4; 0; 0; 1000; 0.5; -40\n"
                                    "0; -1; 1; 1; 0; 4; 0; 0; 1000; 0.5; -40\n"
                                    "9; 63; 1; 1; 0; 3; 0; 0; 1500; 0.5; -40\n");
    auto b = std::make_unique<CIIRfilterBank>();
    ASSERT_EQ(b->LoadEqualizerFile(archive.c_str()), 0);
    int enabled = 0;
    for (int i = 0; i < CIIRfilterBank::kChannels * CIIRfilterBank::kFilters; i++)
        enabled += b->m_sections[i].m_enabled + b->m_filters[i].enable();
    EXPECT_EQ(enabled, 2);
    EXPECT_EQ(b->section(5, 1).m_G, 3.0);
    EXPECT_EQ(b->section(5, 1).m_f, 800.0);
    CIIRfilterSettings s;
    b->filter(63, 9).getParams(s);
    EXPECT_EQ(s.m_order, 3);
    EXPECT_EQ(s.m_frequencyHigh, 1500.0);
    EXPECT_FALSE(fs::exists(dir.file("other"))) << "only the two members come out";
    EXPECT_EQ(TempLeftovers(), 0);
    // the parsers alone
    EXPECT_FALSE(b->readSectionLine("2; 64; 1; 4; 0; 6; 1000; 2"));
    EXPECT_FALSE(b->readSectionLine(""));
    EXPECT_FALSE(b->readSectionLine("1; 2; 3;"));
    EXPECT_TRUE(b->readSectionLine("9; 63"));
    EXPECT_FALSE(b->readFilterLine("-1; 0; 1"));
    EXPECT_TRUE(b->readFilterLine(" 0 ; 0 ; 1"));
}

TEST_F(FilterBank, AFileThatIsNoBankArchiveLeavesTheBankAsItWas) {
    auto b = std::make_unique<CIIRfilterBank>();
    b->section(1, 1).m_enabled = 1;
    std::ofstream(dir.file("plain.txt")) << "1; 1; 0; 4; 0; 6; 1000; 2\n";
    EXPECT_EQ(b->LoadEqualizerFile(dir.file("plain.txt").c_str()), -1);
    EXPECT_EQ(b->LoadEqualizerFile(dir.file("missing.eqw").c_str()), -1);
    EXPECT_EQ(b->LoadEqualizerFile(dir.path().c_str()), -1);
    EXPECT_EQ(b->section(1, 1).m_enabled, 1);
    EXPECT_EQ(TempLeftovers(), 0);
}

TEST_F(FilterBank, StereoFileGetsItsPeakAndKeepsItsLength) {
    const double rate = 48000;
    const int frames = 48000 + 123; // not a whole number of blocks
    std::vector<float> x(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; i++) {
        x[2 * i] = static_cast<float>(0.2 * std::sin(2 * M_PI * 1000 * i / rate));
        x[2 * i + 1] = static_cast<float>(0.1 * std::sin(2 * M_PI * 1000 * i / rate + 1));
    }
    WriteWave(dir.file("in.wav"), x, 2, rate);
    auto b = std::make_unique<CIIRfilterBank>();
    for (int c = 0; c < 2; c++) {
        CBiquadBilinear& s = b->section(c, 4);
        s.m_enabled = 1;
        s.m_type = CBiquadBilinear::Peaking;
        s.m_f = 1000;
        s.m_G = 6;
        s.m_Q = 2;
    }
    ASSERT_EQ(b->equalizeFile(dir.file("in.wav").c_str(), dir.file("out.wav").c_str()), 0);
    int channels;
    double outRate;
    const std::vector<float> y = ReadWave(dir.file("out.wav"), channels, outRate);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(outRate, rate);
    ASSERT_EQ(y.size(), x.size());
    for (int c = 0; c < 2; c++) {
        const double gain = Amplitude(y, 2, c, 1000, rate, 4800) / Amplitude(x, 2, c, 1000, rate, 4800);
        EXPECT_NEAR(20 * std::log10(gain), 6.0, 0.1) << c;
    }
}

TEST_F(FilterBank, TheFilesScaleReplacesTheGainAndTheSourceIsNeverTheTarget) {
    const std::vector<float> x = Tone(440, 8000, 9000);
    WriteWave(dir.file("scaled.wav"), x, 1, 8000, true, 0.5); // samples stored halved
    auto b = std::make_unique<CIIRfilterBank>();
    b->m_dGain = 3.0;
    ASSERT_EQ(b->equalizeFile(dir.file("scaled.wav").c_str(), dir.file("out.wav").c_str()), 0);
    int channels;
    double rate;
    const std::vector<float> y = ReadWave(dir.file("out.wav"), channels, rate);
    ASSERT_EQ(y.size(), x.size());
    for (size_t i = 0; i < x.size(); i += 97)
        EXPECT_NEAR(y[i], x[i], 1e-6) << i;

    WriteWave(dir.file("plain.wav"), x, 1, 8000);
    ASSERT_EQ(b->equalizeFile(dir.file("plain.wav").c_str(), dir.file("out.wav").c_str()), 0);
    const std::vector<float> z = ReadWave(dir.file("out.wav"), channels, rate);
    EXPECT_NEAR(z[1000], 3.0f * x[1000], 1e-6) << "the bank's gain without a scale";

    fs::create_directories(dir.file("sub"));
    const auto before = fs::file_size(dir.file("plain.wav"));
    EXPECT_EQ(b->equalizeFile(dir.file("plain.wav").c_str(), dir.file("plain.wav").c_str()), -1);
    EXPECT_EQ(b->equalizeFile(dir.file("plain.wav").c_str(), dir.file("sub/../plain.wav").c_str()), -1);
    EXPECT_EQ(fs::file_size(dir.file("plain.wav")), before);
    EXPECT_EQ(b->equalizeFile(dir.file("missing.wav").c_str(), dir.file("o2.wav").c_str()), -1);
    EXPECT_FALSE(fs::exists(dir.file("o2.wav")));
}

} // namespace
