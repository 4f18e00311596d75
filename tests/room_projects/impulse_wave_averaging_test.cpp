// The series folder scans and the averaging of a series' impulse waves: alignment at the loudest block,
// the minimum length, the "average" folder left out, the error results, silent waves and the output's
// format.
#include "room_projects/impulse_wave_averaging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/wavread.h"
#include "audio/wavwrite.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_reverb_settings.h"
#include "room_projects/series_folders.h"
#include "tests/support/config_home_test.h"
#include "tests/support/file_contents.h"

namespace fs = std::filesystem;

namespace {

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, f))
            out += buf;
        pclose(f);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

class ImpulseAveraging : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        GetRoomReverbSettings() = CWizardReverb_settings();
        engine.m_nRecorderBits = 32;
        SetSoundIn(&engine);
    }
    void TearDown() override {
        SetSoundIn(nullptr);
        GetRoomReverbSettings() = CWizardReverb_settings();
        ConfigHomeTest::TearDown();
    }
    // A float wave in the series folder's sub-folder.
    void Wave(const std::string& folder, const std::vector<float>& samples, double rate = 48000.0,
              const std::string& name = "impulse.wav") {
        fs::create_directories(Path("series/" + folder));
        Cwavwrite w;
        w.setMono();
        w.setFormatFloat32();
        w.m_inputRate = rate;
        ASSERT_EQ(w.open(Path("series/" + folder + "/" + name).c_str()), 1);
        w.write(samples.data(), static_cast<int>(samples.size()));
        w.close();
    }
    std::vector<float> Average(double* rate = nullptr) {
        Cwavread r;
        r.m_loop = 0;
        r.open(Path("series/average/impulse.wav").c_str());
        std::vector<float> out(static_cast<size_t>(std::max<int64_t>(r.m_info.m_frames, 0)));
        if (!out.empty())
            out.resize(static_cast<size_t>(r.readChannel(out.data(), static_cast<int>(out.size()), 0)));
        if (rate)
            *rate = r.m_info.m_sampleRate;
        return out;
    }
    int Run() { return AverageImpulseWaves(Path("series").c_str()); }

    CSoundIn engine;
};

// 1000 samples: 0.1 before sample `loud`, 1.0 for the 100 samples from there, 0.05 after.
std::vector<float> Block(int loud, float peak = 1.0f) {
    std::vector<float> w(1000, 0.05f);
    for (int i = 0; i < loud; ++i)
        w[static_cast<size_t>(i)] = 0.1f * peak;
    for (int i = loud; i < loud + 100; ++i)
        w[static_cast<size_t>(i)] = peak;
    for (int i = loud + 100; i < 1000; ++i)
        w[static_cast<size_t>(i)] = 0.05f * peak;
    return w;
}

} // namespace

TEST_F(ImpulseAveraging, WavesAreScaledByTheirPeakAndAlignedAtTheirLoudestBlock) {
    Wave("MIC_1_LS_1", Block(100));
    Wave("MIC_2_LS_1", Block(0, 0.5f)); // half as loud: its peak divisor evens it out
    ASSERT_EQ(Run(), 0);
    const std::vector<float> out = Average();
    ASSERT_EQ(out.size(), 65536u);
    const int a = 6553;
    // The first wave brings its 100 samples before the block to just before a; the second none.
    EXPECT_EQ(out[a - 101], 0.0f);
    const float g = 0.9999f / 2.0f;
    EXPECT_NEAR(out[a - 100], 0.1f * g, 1e-5);
    EXPECT_NEAR(out[a - 1], 0.1f * g, 1e-5);
    EXPECT_NEAR(out[a], 0.9999f, 1e-5);
    EXPECT_NEAR(out[a + 99], 0.9999f, 1e-5);
    // After the blocks: the first wave's 0.05 for 800 more samples, the second's for 900.
    EXPECT_NEAR(out[a + 100], 0.1f * g, 1e-5);
    EXPECT_NEAR(out[a + 899], 0.1f * g, 1e-5);
    EXPECT_NEAR(out[a + 900], 0.05f * g, 1e-5);
    EXPECT_NEAR(out[a + 999], 0.05f * g, 1e-5);
    EXPECT_EQ(out[a + 1000], 0.0f);
}

TEST_F(ImpulseAveraging, TheOutputIsOneChannelAtTheFirstRateWithItsPeakAtFullScaleBelowOne) {
    Wave("A", Block(300), 96000.0);
    Wave("B", Block(10), 96000.0);
    ASSERT_EQ(Run(), 0);
    const std::string file = Path("series/average/impulse.wav");
    EXPECT_EQ(Shell("sox --i -c '" + file + "' 2>/dev/null"), "1");
    EXPECT_EQ(Shell("sox --i -r '" + file + "' 2>/dev/null"), "96000");
    EXPECT_EQ(Shell("sox --i -e '" + file + "' 2>/dev/null"), "Floating Point PCM");
    EXPECT_EQ(Shell("sox '" + file + "' -n stat 2>&1 | grep 'Maximum amplitude' | tr -s ' ' | cut -d' ' -f3"),
              "0.999900");

    // Below 32 bits the recorder's integer PCM.
    engine.m_nRecorderBits = 24;
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Shell("sox --i -b '" + file + "' 2>/dev/null"), "24");
    EXPECT_EQ(Shell("sox --i -e '" + file + "' 2>/dev/null"), "Signed Integer PCM");
}

TEST_F(ImpulseAveraging, AnEarlierAverageIsLeftOutAndReplaced) {
    Wave("P1", Block(200));
    // Taken in, the old average's other rate would end the run with -3.
    Wave("average", std::vector<float>(70000, 0.3f), 44100.0);
    ASSERT_EQ(Run(), 0);
    double rate = 0.0;
    const std::vector<float> out = Average(&rate);
    EXPECT_EQ(rate, 48000.0);
    ASSERT_EQ(out.size(), 65536u);
    EXPECT_NEAR(out[6553], 0.9999f, 1e-5);
}

TEST_F(ImpulseAveraging, ErrorsLeaveNoAverageWave) {
    // No sub-folder with the wave.
    fs::create_directories(Path("series/empty"));
    EXPECT_EQ(Run(), -1);
    // Different sample rates.
    Wave("P1", Block(0), 44100.0);
    Wave("P2", Block(0), 48000.0);
    EXPECT_EQ(Run(), -3);
    EXPECT_TRUE(fs::is_directory(Path("series/average")));
    EXPECT_FALSE(fs::exists(Path("series/average/impulse.wav")));
    // A file that is no wave reports no channel.
    fs::remove(Path("series/P2/impulse.wav"));
    WriteFile(Path("series/P2/impulse.wav"), "RIFF....WAVEjunk");
    EXPECT_EQ(Run(), -2);
    EXPECT_FALSE(fs::exists(Path("series/average/impulse.wav")));
}

TEST_F(ImpulseAveraging, SilentWavesAddNothingAndAllSilentGivesZeros) {
    Wave("P1", std::vector<float>(1000, 0.0f));
    ASSERT_EQ(Run(), 0);
    const std::vector<float> zeros = Average();
    ASSERT_EQ(zeros.size(), 65536u);
    for (float v : zeros)
        ASSERT_EQ(v, 0.0f);

    Wave("P2", Block(100));
    ASSERT_EQ(Run(), 0);
    const std::vector<float> out = Average();
    EXPECT_NEAR(out[6553], 0.9999f, 1e-5);
    EXPECT_NEAR(out[6553 - 1], 0.09999f, 1e-5); // not halved by the silent wave
}

TEST_F(ImpulseAveraging, TheLongestWaveSetsTheLengthAndTheWizardNamesTheWave) {
    GetRoomReverbSettings().m_strImpulseFile = "ir.wav";
    std::vector<float> longWave(100000, 0.0f);
    longWave[50000] = 1.0f;
    Wave("P1", longWave, 48000.0, "ir.wav");
    Wave("P2", Block(0)); // "impulse.wav": not the wizard's name
    ASSERT_EQ(Run(), 0);
    Cwavread r;
    r.open(Path("series/average/ir.wav").c_str());
    EXPECT_EQ(r.m_info.m_frames, 100000);
    EXPECT_FALSE(fs::exists(Path("series/average/impulse.wav")));
}

TEST_F(ImpulseAveraging, FolderScansListDirectSubfoldersOnly) {
    for (const char* d : {"series/B", "series/a", "series/skip", "series/B/deeper", "series/Skip"})
        fs::create_directories(Path(d));
    WriteFile(Path("series/plain.txt"), "x");
    WriteFile(Path("series/B/impulse.wav"), "x");
    WriteFile(Path("series/B/deeper/impulse.wav"), "x");
    WriteFile(Path("series/Skip/impulse.wav"), "x");
    fs::create_directories(Path("series/a/impulse.wav")); // a folder of that name is no file

    CStringArray names;
    names.Add("kept");
    EXPECT_EQ(FindSubfolderNames(names, Path("series").c_str(), "skip"), 3);
    ASSERT_EQ(names.GetSize(), 4);
    EXPECT_STREQ(names[0], "kept");
    std::vector<std::string> listed;
    for (int i = 1; i < names.GetSize(); ++i)
        listed.push_back(names[i].GetString());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"B", "Skip", "a"}));

    CStringArray files;
    EXPECT_EQ(FindSubfoldersWithFile(files, Path("series").c_str(), "impulse.wav", "Skip"), 1);
    ASSERT_EQ(files.GetSize(), 1);
    EXPECT_EQ(std::string(files[0].GetString()), Path("series/B/impulse.wav"));
    EXPECT_EQ(FindSubfoldersWithFile(files, Path("series").c_str(), "IMPULSE.WAV", ""), -1);

    // No sub-folders (or no folder): -1 and the output as it was.
    CStringArray unchanged;
    unchanged.Add("x");
    EXPECT_EQ(FindSubfolderNames(unchanged, Path("series/B/deeper").c_str(), ""), -1);
    EXPECT_EQ(FindSubfolderNames(unchanged, Path("nowhere").c_str(), ""), -1);
    EXPECT_EQ(FindSubfoldersWithFile(unchanged, Path("series/B/deeper").c_str(), "impulse.wav", ""), -1);
    EXPECT_EQ(unchanged.GetSize(), 1);
}
