// The batch analysis of one wave file, run as the program itself on files made by sox. The expected
// figures come from sox's own measurement of each file and from the definitions of the quantities.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/vexmora_program.h"
#include "tests/dsp/files/wave_files.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using Points = std::vector<std::pair<double, double>>;

constexpr int kRunSeconds = 180;

// sox with the arguments; true when it succeeded. Repeatable (-R): the noise is the same on every run,
// so a band level's random spread about its expected share is one figure, not a new draw each time.
bool Sox(const std::string& args) {
    return std::system(("sox -R " + args + " 2>/dev/null").c_str()) == 0;
}

// The "RMS amplitude" of sox's statistics of the file's first channel.
double SoxRms(const std::string& path) {
    FILE* p = popen(("sox " + path + " -n stat 2>&1").c_str(), "r");
    if (!p)
        return -1.0;
    char line[256];
    double rms = -1.0;
    while (fgets(line, sizeof line, p))
        if (std::strncmp(line, "RMS     amplitude:", 18) == 0)
            rms = std::atof(line + 18);
    pclose(p);
    return rms;
}

double Db(double v) {
    return 20.0 * std::log10(v);
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

// The "x;y" lines of a result table.
Points ReadPoints(const std::string& path) {
    Points points;
    for (const std::string& l : Lines(path)) {
        double x = 0, y = 0;
        if (std::sscanf(l.c_str(), "%lf;%lf", &x, &y) == 2)
            points.emplace_back(x, y);
    }
    return points;
}

bool IsPng(const std::string& path) {
    return ReadText(path).compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

// The wave gain that brings a signal of this RMS to the sound pressure level: the loudness models take
// the samples x 10^(gain / 20) x 2e-5 x 0.965 as pascals.
double GainForLevel(double rms, double level) {
    return level - Db(rms) - Db(0.965);
}

class Batch : public ::testing::Test {
protected:
    TempDir dir{"vexmora-batch-"};
    Program program{dir};

    std::string file(const std::string& name) const { return dir.file(name); }
    std::string temp(const std::string& name) const { return program.Docs() + "/Measurements/Temp/" + name; }
    // Runs the program with the arguments after -WAV wave; its exit code.
    int run(const std::string& wave, std::vector<std::string> args, const std::vector<std::string>& env = {}) {
        args.insert(args.begin(), {"-WAV", wave});
        program.Start(args, env);
        const int code = program.Wait(kRunSeconds);
        EXPECT_GE(code, 0) << "still running";
        return code;
    }
};

TEST_F(Batch, LevelHistoryMatchesTheRmsOfSoxWithTheWeightingAtItsFrequency) {
    struct Case {
        int frequency;
        const char* level;
        double gain;
        double weighting; // dB at the frequency
        double settled;   // s after which the level has reached the signal's
        double tolerance;
    } cases[] = {{1000, "-SPL_AF", 0.0, 0.0, 1.0, 0.1},
                 {1000, "-SPL_AF", 94.0, 0.0, 1.0, 0.1},
                 // The A network's pole set lies 0.2 dB below the nominal -19.1 dB at 100 Hz.
                 {100, "-SPL_AS", 0.0, -19.1, 4.0, 0.3},
                 {100, "-SPL_CS", 0.0, -0.3, 4.0, 0.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + std::to_string(c.frequency) + " Hz gain " + std::to_string(c.gain));
        const std::string wave = file("s" + std::to_string(c.frequency) + ".wav");
        ASSERT_TRUE(Sox("-n -r 48000 -b 24 " + wave + " synth 6 sine " + std::to_string(c.frequency) + " vol 0.1414"));
        const double expected = Db(SoxRms(wave)) + c.weighting + c.gain;
        ASSERT_EQ(run(wave, {c.level, "-WAV_GAIN", std::to_string(c.gain)}), 0) << program.Stderr();
        const std::string name = std::string("SPL_") + (c.level + 5);
        const Points points = ReadPoints(temp(name + ".csv"));
        ASSERT_GT(points.size(), 10u);
        EXPECT_NEAR(points.back().first, 6.0, 0.5);
        int checked = 0;
        double worst = 0.0, worstAt = 0.0;
        for (const auto& [x, y] : points)
            if (x >= c.settled) {
                if (std::fabs(y - expected) > std::fabs(worst)) {
                    worst = y - expected;
                    worstAt = x;
                }
                ++checked;
            }
        EXPECT_GT(checked, 0);
        EXPECT_LE(std::fabs(worst), c.tolerance) << "off by " << worst << " dB at " << worstAt << " s";
        // The chart is the output path with the chart's name appended.
        EXPECT_TRUE(IsPng(temp(name + ".csv" + name + ".png")));
    }
}

TEST_F(Batch, LastLevelSwitchOfTheOrderWins) {
    const std::string wave = file("s.wav");
    ASSERT_TRUE(Sox("-n -r 48000 -b 24 " + wave + " synth 1 sine 100 vol 0.1414"));
    ASSERT_EQ(run(wave, {"-SPL_CS", "-SPL_AF"}), 0) << program.Stderr();
    EXPECT_TRUE(fs::exists(temp("SPL_CS.csv")));
    EXPECT_FALSE(fs::exists(temp("SPL_AF.csv")));
}

TEST_F(Batch, WhiteNoiseZLevelHasTheEnergyOfSoxRms) {
    const std::string wave = file("n.wav");
    ASSERT_TRUE(Sox("-n -r 48000 -b 24 " + wave + " synth 12 whitenoise vol 0.3"));
    const double rms = SoxRms(wave);
    ASSERT_EQ(run(wave, {"-SPL_ZS", "-OUT_CSV", file("z.csv")}), 0) << program.Stderr();
    double energy = 0.0;
    int n = 0;
    // The slow level starts from silence; its first seconds are left out.
    for (const auto& [x, y] : ReadPoints(file("z.csv")))
        if (x >= 5.0) {
            energy += std::pow(10.0, y / 10.0);
            ++n;
        }
    ASSERT_GT(n, 10);
    EXPECT_NEAR(10.0 * std::log10(energy / n), Db(rms), 0.2);
}

TEST_F(Batch, ThirdOctavesOfWhiteNoiseHoldTheBandsShareOfItsPower) {
    const std::string wave = file("n.wav");
    ASSERT_TRUE(Sox("-n -r 48000 -b 24 " + wave + " synth 10 whitenoise vol 0.3"));
    const double rms = SoxRms(wave);
    fs::create_directories(file("out"));
    ASSERT_EQ(run(wave, {"-RTA_CSV", "-RTA_BIN", "-OUT_BIN", file("h.bin"), "-LOG_INTVL", "125", "-OUT_CSV",
                         file("out/rta.csv")}),
              0)
        << program.Stderr();
    const Points bands = ReadPoints(file("out/rta.csv"));
    for (int n = -7; n <= 10; ++n) {
        const double fm = 1000.0 * std::pow(10.0, n / 10.0);
        const double b = fm * (std::pow(10.0, 0.05) - std::pow(10.0, -0.05));
        const double expected = 10.0 * std::log10(rms * rms * b / 24000.0);
        bool found = false;
        for (const auto& [x, y] : bands)
            if (std::fabs(x / fm - 1.0) < 0.03) {
                EXPECT_NEAR(y, expected, 0.5) << fm << " Hz";
                found = true;
            }
        EXPECT_TRUE(found) << fm << " Hz";
    }
    // The band levels over time: a title line of quoted fields and one line per 125-ms block.
    const std::vector<std::string> history = Lines(file("out/RTAvsTime.csv"));
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history[0].front(), '"');
    EXPECT_NE(history[0].find("\";\""), std::string::npos);
    EXPECT_NEAR(static_cast<double>(history.size() - 1), 80.0, 1.0);

    const std::string bin = ReadText(file("h.bin"));
    ASSERT_GE(bin.size(), 544u);
    auto i32 = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, bin.data() + at, 4);
        return v;
    };
    double interval;
    std::memcpy(&interval, bin.data() + 24, 8);
    const int blocks = i32(16), count = i32(20);
    EXPECT_EQ(i32(0), 544);
    EXPECT_EQ(count, static_cast<int>(bands.size()));
    EXPECT_NEAR(blocks, 80, 1);
    EXPECT_EQ(interval, 0.125);
    EXPECT_EQ(bin.size(), 544u + 4u * count + 4u * count * blocks);
    EXPECT_TRUE(IsPng(file("out/rta.csvRTA.png")));
}

TEST_F(Batch, SineInItsBandAndTheStationaryLoudnessOfTheBands) {
    const std::string wave = file("s.wav");
    ASSERT_TRUE(Sox("-n -r 48000 -b 24 " + wave + " synth 3 sine 1000 vol 0.1414"));
    // Level 40 dB in the 1-kHz band; RTA_BIN without OUT_BIN writes no history.
    ASSERT_EQ(run(wave, {"-SONE_ISO532B", "-RTA_BIN", "-WAV_GAIN", "60"}), 0) << program.Stderr();
    bool found = false;
    for (const auto& [x, y] : ReadPoints(temp("RTA.csv")))
        if (std::fabs(x - 1000.0) < 10.0) {
            EXPECT_NEAR(y, Db(0.1) + 60.0, 0.2);
            found = true;
        }
    EXPECT_TRUE(found);
    const std::vector<std::string> sone = Lines(temp("sone_ISO532B.csv"));
    ASSERT_EQ(sone.size(), 1u);
    const double value = std::atof(sone[0].c_str());
    EXPECT_GT(value, 0.9);
    EXPECT_LT(value, 1.1);
    EXPECT_NE(sone[0].find('e'), std::string::npos);
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        EXPECT_NE(e.path().extension(), ".bin") << e.path();
    EXPECT_TRUE(IsPng(temp("RTA.csvRTA.png")));
}

TEST_F(Batch, ToneOfFortyDecibelsIsOneSoneAtBothRates) {
    for (int rate : {48000, 44100}) {
        SCOPED_TRACE(rate);
        const std::string wave = file("l" + std::to_string(rate) + ".wav");
        ASSERT_TRUE(Sox("-n -r " + std::to_string(rate) + " -b 24 " + wave + " synth 2 sine 1000 vol 0.1414"));
        const std::string gain = std::to_string(GainForLevel(SoxRms(wave), 40.0));
        ASSERT_EQ(run(wave, {"-SONEA1", "-WAV_GAIN", gain}), 0) << program.Stderr();
        const Points points = ReadPoints(temp("soneA1.csv"));
        ASSERT_GT(points.size(), 1000u);
        EXPECT_NEAR(points[1].first - points[0].first, 0.0005, 1e-6);
        for (const auto& [x, y] : points) {
            if (x >= 0.5) {
                ASSERT_NEAR(y, 1.0, 0.05) << "at " << x << " s";
            }
        }
        EXPECT_TRUE(IsPng(temp("soneA1.csvLoudnessVsTime.png")));
    }
}

TEST_F(Batch, AverageSpecificLoudnessHasItsBarkAxisAndAddsUpToTheLoudness) {
    const std::string wave = file("l.wav");
    ASSERT_TRUE(Sox("-n -r 48000 -b 24 " + wave + " synth 2 sine 1000 vol 0.1414"));
    const std::string gain = std::to_string(GainForLevel(SoxRms(wave), 40.0));
    ASSERT_EQ(run(wave, {"-SONEA1", "-SPEC_LOUDNESS_AVG", "-WAV_GAIN", gain}), 0) << program.Stderr();
    const Points points = ReadPoints(temp("soneA1.csv"));
    ASSERT_EQ(points.size(), 240u);
    EXPECT_NEAR(points.front().first, 0.1, 1e-6);
    EXPECT_NEAR(points.back().first, 24.0, 1e-5);
    // The specific loudness over the critical-band rate integrates to the loudness (the first 0.5 s of
    // onset lower the mean a little).
    double total = 0.0;
    for (const auto& p : points)
        total += p.second * 0.1;
    EXPECT_NEAR(total, 1.0, 0.1);
    EXPECT_TRUE(IsPng(temp("soneA1.csvLoudnessVsTime.png")));
    EXPECT_TRUE(IsPng(temp("soneA1.csvspecLoudnessVsTime.png")));
}

TEST_F(Batch, NarrowBandNoiseAtOneKilohertzAndSixtyDecibelsIsOneAcum) {
    const std::string wave = file("b.wav");
    ASSERT_TRUE(Sox("-n -r 48000 -b 24 " + wave + " synth 4 whitenoise sinc 950-1050"));
    const std::string gain = std::to_string(GainForLevel(SoxRms(wave), 60.0));
    ASSERT_EQ(run(wave, {"-SHARPNESS", "-WAV_GAIN", gain, "-OUT_CSV", file("sharp.csv")}), 0) << program.Stderr();
    const Points points = ReadPoints(file("sharp.csv"));
    ASSERT_GT(points.size(), 1000u);
    // The envelope of a noise this narrow fluctuates, and the sharpness of each value with it: the
    // mean is the noise's sharpness.
    double sum = 0.0;
    int n = 0;
    for (const auto& [x, y] : points)
        if (x >= 1.0) {
            EXPECT_NEAR(y, 1.0, 0.2) << "at " << x << " s";
            sum += y;
            ++n;
        }
    ASSERT_GT(n, 0);
    EXPECT_NEAR(sum / n, 1.0, 0.05);
    EXPECT_TRUE(IsPng(file("sharp.csvSharpnessVsTime.png")));
}

TEST_F(Batch, SeventyHertzModulationIsOneAsperAndReplacesAnOldTable) {
    const std::string wave = file("am.wav");
    ASSERT_TRUE(Sox("-n -r 48000 -b 24 " + wave + " synth 1 sine 1000 synth 1 sine amod 70"));
    {
        std::ofstream old(file("r.csv"));
        for (int i = 0; i < 1000; ++i)
            old << "9;9\n";
    }
    // The roughness model scales its input by 1e-3 x 0.8660254 x 0.8; its 60-dB calibration tone,
    // 0.8 (1 + sin) sin, has an RMS of 0.8 x 0.8660254, so an input RMS of 1000 is that tone.
    const std::string gain = std::to_string(Db(1000.0 / SoxRms(wave)));
    ASSERT_EQ(run(wave, {"-ROUGHNESS", "-WAV_GAIN", gain, "-OUT_CSV", file("r.csv")}), 0) << program.Stderr();
    const Points points = ReadPoints(file("r.csv"));
    ASSERT_EQ(points.size(), 5u);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].first, i * 8192.0 / 48000.0, 1e-5);
        EXPECT_NEAR(points[i].second, 1.0, 0.01) << i;
    }
    EXPECT_TRUE(IsPng(file("r.csvRoughnessVsTime.png")));
}

TEST_F(Batch, DecimalCommaGoesIntoBothNumbers) {
    const std::string wave = file("am.wav");
    ASSERT_TRUE(Sox("-n -r 48000 -b 24 " + wave + " synth 1 sine 1000 synth 1 sine amod 70"));
    ASSERT_EQ(run(wave, {"-ROUGHNESS", "-OUT_CSV", file("r.csv")}, {"LC_NUMERIC=de_DE.UTF-8"}), 0)
        << program.Stderr();
    const std::vector<std::string> lines = Lines(file("r.csv"));
    ASSERT_EQ(lines.size(), 5u);
    for (const std::string& l : lines) {
        const size_t semicolon = l.find(';');
        ASSERT_NE(semicolon, std::string::npos) << l;
        EXPECT_NE(l.substr(0, semicolon).find(','), std::string::npos) << l;
        EXPECT_NE(l.substr(semicolon + 1).find(','), std::string::npos) << l;
        EXPECT_EQ(l.find('.'), std::string::npos) << l;
    }
}

// A 1-kHz tone 10 dB above the white noise in its 162.2-Hz critical band, or the noise alone.
void WriteToneInNoise(const std::string& path, bool tone) {
    const double rate = 48000.0, sigma = 0.01;
    const double toneRms = tone ? std::sqrt(10.0 * sigma * sigma * 162.2 / (rate / 2.0)) : 0.0;
    std::mt19937 random(11);
    std::normal_distribution<double> gauss(0.0, sigma);
    std::vector<float> samples(static_cast<size_t>(3 * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(gauss(random) + toneRms * std::sqrt(2.0) * std::sin(2 * M_PI * 1000.0 * i / rate));
    WriteWave(path, samples, 1, rate);
}

TEST_F(Batch, TonalityOfAToneInNoiseByBothStandards) {
    WriteToneInNoise(file("t.wav"), true);
    WriteToneInNoise(file("n.wav"), false);
    struct Case {
        const char* wave;
        const char* method;
        double low, high;
    } cases[] = {{"t.wav", "-TONAL_DIN45681", 4.0, 6.0},
                 // The main tone's tonality delta L, never K's -1. Each result rates one block's
                 // spectrum, whose noise lines scatter exponentially (mean 1): the lines below four
                 // times the mean of the lowest 70 % average 0.674, so the masking level reads
                 // 1.7 dB low and delta L 1.7 dB high.
                 {"t.wav", "-TONAL_ISO61400", 10.0 + 1.7 - 1.5, 10.0 + 1.7 + 1.5},
                 {"n.wav", "-TONAL_DIN45681", 0.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wave) + " " + c.method);
        ASSERT_EQ(run(file(c.wave), {c.method, "-WAV_GAIN", "94"}), 0) << program.Stderr();
        const Points points = ReadPoints(temp("tonal.csv"));
        ASSERT_FALSE(points.empty());
        for (const auto& [x, y] : points) {
            EXPECT_GE(y, c.low) << "at " << x << " s";
            EXPECT_LE(y, c.high) << "at " << x << " s";
        }
        EXPECT_TRUE(IsPng(temp("tonal.csvTonalVsTime.png")));
    }
}

TEST_F(Batch, ImpulsivenessNeedsMoreThanItsShortestFile) {
    const std::string shortWave = file("one.wav"), wave = file("five.wav");
    ASSERT_TRUE(Sox("-n -r 48000 -b 24 " + shortWave + " synth 1 sine 1000 vol 0.1"));
    ASSERT_TRUE(Sox("-n -r 48000 -b 24 " + wave + " synth 5 sine 1000 vol 0.1"));
    EXPECT_EQ(run(shortWave, {"-IMPULSIVENESS", "-WAV_GAIN", "80"}), 4);
    EXPECT_NE(program.Stderr().find("Tessavo: Impulsiveness input data too short. Must be >1.2s"), std::string::npos)
        << program.Stderr();
    EXPECT_FALSE(fs::exists(temp("impulsiveness.csv")));
    ASSERT_EQ(run(wave, {"-IMPULSIVENESS", "-WAV_GAIN", "80"}), 0) << program.Stderr();
    EXPECT_GT(ReadPoints(temp("impulsiveness.csv")).size(), 1000u);
    EXPECT_TRUE(IsPng(temp("impulsiveness.csvImpulsivenessVsTime.png")));
}

TEST_F(Batch, WithoutAnAnalysisSwitchTheAnalyserReportLandsBesideTheFile) {
    fs::create_directories(file("w"));
    const std::string wave = file("w/s.wav");
    ASSERT_TRUE(Sox("-n -r 48000 -b 24 " + wave + " synth 2 sine 1000 vol 0.1"));
    ASSERT_EQ(run(wave, {}), 0) << program.Stderr();
    EXPECT_TRUE(fs::exists(file("w/WavReport.htm")));
    EXPECT_EQ(Lines(file("w/FFT_dB.txt")).size(), 512u);  // half the default FFT size
    // The FFT size reaches the analyser.
    ASSERT_EQ(run(wave, {"-FFTSIZE", "4096"}), 0) << program.Stderr();
    const std::vector<std::string> lines = Lines(file("w/FFT_dB.txt"));
    ASSERT_EQ(lines.size(), 2048u);
    EXPECT_NEAR(std::atof(lines[1].c_str()), 48000.0 / 4096.0, 1e-3);
}

TEST_F(Batch, ReversedFrequencyLimitsGiveTheBandsBetweenThem) {
    const std::string wave = file("s.wav");
    ASSERT_TRUE(Sox("-n -r 48000 -b 24 " + wave + " synth 1 sine 1000 vol 0.1"));
    ASSERT_EQ(run(wave, {"-RTA_CSV", "-FREQ_MIN", "5000", "-FREQ_MAX", "100"}), 0) << program.Stderr();
    const Points bands = ReadPoints(temp("RTA.csv"));
    ASSERT_FALSE(bands.empty());
    EXPECT_NEAR(bands.front().first, 100.0, 1.0);
    EXPECT_LE(bands.back().first, 5000.0);
    EXPECT_GE(bands.back().first, 4000.0);
}

TEST_F(Batch, ATableThatCannotBeWrittenIsReported) {
    const std::string wave = file("am.wav");
    ASSERT_TRUE(Sox("-n -r 48000 -b 24 " + wave + " synth 1 sine 1000 vol 0.1"));
    std::ofstream(file("plain")) << "x";
    const std::string target = file("plain/r.csv"); // a file is no folder, not even for root
    EXPECT_EQ(run(wave, {"-ROUGHNESS", "-OUT_CSV", target}), 3);
    EXPECT_NE(program.Stderr().find("WriteFloatXYCSVComma:Can't write to '" + target + "'"), std::string::npos)
        << program.Stderr();
}

TEST_F(Batch, BadWaveFilesEndWithAMessageAndFailure) {
    ASSERT_TRUE(Sox("-n -r 48000 -b 16 " + file("good.wav") + " synth 2 sine 1000 vol 0.1"));
    const std::string good = ReadText(file("good.wav"));
    std::ofstream(file("truncated.wav"), std::ios::binary) << good.substr(0, good.size() / 3);
    std::ofstream(file("empty.wav"), std::ios::binary) << "";
    std::string none = good;
    none[22] = none[23] = 0; // 0 channels in the format chunk
    std::ofstream(file("nochannels.wav"), std::ios::binary) << none;
    WriteWave(file("tiny.wav"), std::vector<float>(2400, 0.1f), 1, 48000.0); // 50 ms
    // Long enough for the analyses, too short for their first block.
    WriteWave(file("small.wav"), std::vector<float>(7200, 0.1f), 1, 48000.0); // 150 ms
    ASSERT_EQ(std::system(("lame --quiet " + file("good.wav") + " " + file("good.mp3")).c_str()), 0);
    struct Case {
        const char* wave;
        const char* analysis;
        int code;
        const char* message;
    } cases[] = {{"truncated.wav", "-SONEA1", 4, "Tessavo: Loudness input data too short. Must be >100ms"},
                 {"empty.wav", "-ROUGHNESS", 4, "Tessavo: Roughness input data too short. Must be >100ms"},
                 {"nochannels.wav", "-TONAL_DIN45681", 4, "Tessavo: Tonal input data too short. Must be >100ms"},
                 {"tiny.wav", "-SHARPNESS", 4, "Tessavo: Sharpness input data too short. Must be >100ms"},
                 {"truncated.wav", "-SPL_AF", 3, "could not be analysed"},
                 {"empty.wav", "-RTA_CSV", 3, "could not be analysed"},
                 {"nochannels.wav", "", 3, "could not be analysed"},
                 {"small.wav", "-SONEA1", 3, "No loudness data has been processed"},
                 {"small.wav", "-ROUGHNESS", 3, "Tessavo:No roughness data has been processed"},
                 {"small.wav", "-TONAL_ISO61400", 3, "Tessavo:No tonal data has been processed"},
                 {"good.mp3", "-SONEA1", 3, "is not a wave file"},
                 {"good.mp3", "", 3, "is not a wave file"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wave) + " " + c.analysis);
        EXPECT_EQ(run(file(c.wave), *c.analysis ? std::vector<std::string>{c.analysis} : std::vector<std::string>{}),
                  c.code);
        EXPECT_NE(program.Stderr().find(c.message), std::string::npos) << program.Stderr();
    }
    // No result table or chart (the roughness run's calibration note may be there).
    if (fs::exists(temp(""))) {
        for (const auto& e : fs::directory_iterator(temp("")))
            EXPECT_EQ(e.path().filename(), "caldata.txt");
    }
}

} // namespace
