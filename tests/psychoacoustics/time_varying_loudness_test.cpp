#include "psychoacoustics/time_varying_loudness_block.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/decimal_comma.h"
#include "psychoacoustics/time_varying_loudness_stream.h"
#include "tests/psychoacoustics/signals.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_folder.h"

namespace {

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream f(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(f, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (size_t at; (at = line.find(';', start)) != std::string::npos; start = at + 1)
        cells.push_back(line.substr(start, at - start));
    cells.push_back(line.substr(start));
    return cells;
}

struct DecimalComma {
    explicit DecimalComma(int on) : old(g_bDecimalComma) { g_bDecimalComma = on; }
    ~DecimalComma() { g_bDecimalComma = old; }
    int old;
};

TEST(TimeVaryingLoudnessBlock, LoudnessTable) {
    TempDir dir;
    const std::vector<float> x = Sine(1000, 40, 1.0);
    CTimeVaryingLoudnessBlock a;
    ASSERT_EQ(a.ProcessBlock(x.data(), 48000), 2000);
    ASSERT_EQ(a.GetCount(), 2000);
    for (int comma : {0, 1}) {
        DecimalComma option(comma);
        ASSERT_EQ(a.WriteLoudness(dir.file("l.csv").c_str()), 1);
        const std::vector<std::string> lines = Lines(dir.file("l.csv"));
        ASSERT_EQ(lines.size(), 2001u);
        EXPECT_EQ(lines[0], "Zeit [s];Loudness [sone]");
        EXPECT_EQ(lines[1].substr(0, 6), comma ? "0,0000" : "0.0000");
        EXPECT_EQ(Cells(lines[2000])[0], comma ? "0,9995" : "0.9995");
        EXPECT_EQ(Cells(lines[2000])[1], comma ? "1,000" : "1.000");
    }
    EXPECT_EQ(a.WriteLoudness(dir.file("missing/l.csv").c_str()), -1);
}

TEST(TimeVaryingLoudnessBlock, BandLevelTableStopsAtTenThousandRows) {
    TempDir dir;
    CTimeVaryingLoudnessBlock a;
    ASSERT_EQ(a.Reserve(360000), 0); // room for 16,500 values
    a.m_count = 15000;
    a.m_bandLevelOffset = 1.5;
    for (int b = 0; b < 28; ++b)
        for (int m = 0; m < 15000; ++m)
            a.m_bandLevels[b][m] = float(b);
    ASSERT_EQ(a.WriteBandLevels(dir.file("b.csv").c_str()), 1);
    const std::vector<std::string> lines = Lines(dir.file("b.csv"));
    ASSERT_EQ(lines.size(), 10001u);
    const std::vector<std::string> head = Cells(lines[0]);
    ASSERT_EQ(head.size(), 29u);
    EXPECT_EQ(head[0], "Zeit [s]");
    EXPECT_EQ(head[1], "25.1 Hz");
    EXPECT_EQ(head[17], "1000.0 Hz");
    const std::vector<std::string> row = Cells(lines[10000]);
    EXPECT_EQ(row[0], "4.9995");
    EXPECT_EQ(row[1], "1.500");
    EXPECT_EQ(row[28], "28.500");
}

TEST(TimeVaryingLoudnessBlock, PatternTables) {
    TempDir dir;
    CTimeVaryingLoudnessBlock a;
    // Without values the average pattern is a row of zeros.
    ASSERT_EQ(a.WriteAveragePattern(dir.file("avg0.csv").c_str()), 1);
    std::vector<std::string> lines = Lines(dir.file("avg0.csv"));
    ASSERT_EQ(lines.size(), 2u);
    std::vector<std::string> head = Cells(lines[0]), row = Cells(lines[1]);
    ASSERT_EQ(head.size(), 241u);
    EXPECT_EQ(head[0], "");
    EXPECT_EQ(head[1], "0.1 Bark [Sone/Bark]");
    EXPECT_EQ(head[240], "24.0 Bark [Sone/Bark]");
    ASSERT_EQ(row.size(), 241u);
    for (size_t k = 1; k < row.size(); ++k)
        EXPECT_EQ(row[k], "0.000");

    const std::vector<float> x = Sine(1000, 60, 0.1);
    ASSERT_EQ(a.ProcessBlock(x.data(), 4800), 200);
    ASSERT_EQ(a.WritePattern(dir.file("p.csv").c_str()), 1);
    lines = Lines(dir.file("p.csv"));
    ASSERT_EQ(lines.size(), 201u);
    EXPECT_EQ(Cells(lines[0])[0], "Zeit [s]");
    EXPECT_EQ(Cells(lines[200]).size(), 241u);
    float z[240], mean[240];
    a.GetAveragePattern(z, mean);
    EXPECT_FLOAT_EQ(z[0], 0.1f);
    EXPECT_FLOAT_EQ(z[239], 24.0f);
    double sum = 0;
    for (int m = 0; m < 200; ++m)
        sum += a.m_pattern[85][m];
    EXPECT_NEAR(mean[85], sum / 200, 1e-5);
    EXPECT_GT(mean[85], 0.1f);
}

TEST(TimeVaryingLoudnessBlock, StationaryModeGivesOneValue) {
    CTimeVaryingLoudnessBlock a;
    a.m_timeVarying = 0;
    const std::vector<float> x = Sine(1000, 40, 0.5);
    ASSERT_EQ(a.ProcessBlock(x.data(), int(x.size())), 1);
    EXPECT_NEAR(a.m_loudness[0], 1.0, 0.05);
    EXPECT_NEAR(a.m_bandLevels[16][0], 40.0, 1.0);
    // Even a block too short for one time-varying value has room for its one value.
    ASSERT_EQ(a.ProcessBlock(x.data(), 10), 1);
}

TEST(TimeVaryingLoudnessBlock, RatesAndCodes) {
    const std::vector<float> x(48000, 0.0f);
    CTimeVaryingLoudnessBlock a;
    a.m_inputRate = 44100;
    EXPECT_EQ(a.ProcessBlock(x.data(), 44100), -5);
    EXPECT_EQ(a.GetCount(), -5);
    // The decimation follows the two rates.
    a.m_inputRate = 48000;
    a.m_outputRate = 1000;
    EXPECT_EQ(a.ProcessBlock(x.data(), 48000), 1000);
    a.m_timeVarying = 2;
    EXPECT_EQ(a.ProcessBlock(x.data(), 48000), -3);
    // Block analysers set their decimation before any stream Init.
    CTimeVaryingLoudnessBlock b;
    EXPECT_EQ(b.m_decimation, 24);
}

TEST(TimeVaryingLoudnessBlock, ImpulsivenessAndSharpnessSeries) {
    TempDir dir;
    // Clicks every 0.25 s over a steady tone.
    std::vector<float> x = Sine(1000, 50, 2.0);
    for (size_t n = 0; n < x.size(); n += 12000)
        for (size_t k = n; k < n + 48 && k < x.size(); ++k)
            x[k] += 2.0f;
    CTimeVaryingLoudnessBlock a;
    a.m_impulsivenessFlag = 1;
    a.m_sharpnessFlag = 1;
    ASSERT_EQ(a.ProcessBlock(x.data(), int(x.size())), 4000);
    // Windows of 1.5 s every 0.1 s, the last ones shortened to 1.05 s.
    const int windows = a.m_impulsivenessCalculator.m_nResults;
    EXPECT_EQ(windows, 10);
    EXPECT_GT(a.m_impulsiveness[0], 0.1f);
    for (int t = 0; t < 4000; t += 500) {
        float pattern[240];
        for (int k = 0; k < 240; ++k)
            pattern[k] = a.m_pattern[k][t];
        EXPECT_EQ(a.m_sharpness[t], CalcSharpnessOfPattern(pattern));
    }
    ASSERT_EQ(a.WriteImpulsiveness(dir.file("i.csv").c_str()), 1);
    const std::vector<std::string> lines = Lines(dir.file("i.csv"));
    ASSERT_EQ(lines.size(), size_t(windows) + 1);
    EXPECT_EQ(lines[0], "Zeit [s];Impulsiveness");
    EXPECT_EQ(Cells(lines[2])[0], "0.1000");
}

TEST(TimeVaryingLoudnessStream, DumpsOnlyWithTheFlagIntoTheCurrentFolder) {
    ScopedWorkingFolder dir;
    const std::vector<float> x = Sine(1000, 60, 0.01);
    CTimeVaryingLoudnessStream s;
    ASSERT_EQ(s.ReserveTotal(960), 0);
    ASSERT_EQ(s.ProcessStreamBlock(x.data(), 480), 20);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    s.m_dumpFlag = 1;
    ASSERT_EQ(s.ProcessStreamBlock(x.data(), 480), 20);
    const std::vector<std::string> core = Lines(dir.file("CoreLoudness_after_calc_NL.txt"));
    ASSERT_EQ(core.size(), 21u);
    EXPECT_EQ(core[0].substr(0, 6), "0\t1\t2\t");
    EXPECT_EQ(core[0].substr(core[0].size() - 3), "20\t");
    EXPECT_EQ(Lines(dir.file("Stream_calc_NL_output_20.txt")).size(), 20u);
    EXPECT_EQ(Lines(dir.file("Loudness_before_temporal_weight.txt")).size(), 20u);
    EXPECT_TRUE(std::filesystem::exists(dir.file("CoreLoudness_before_corr_loudness.txt")));
}

TEST(TimeVaryingLoudnessStream, TablesUseTheAccumulatedSeries) {
    TempDir dir;
    CTimeVaryingLoudnessStream s;
    ASSERT_EQ(s.ReserveTotal(9600), 0);
    const std::vector<float> x = Sine(1000, 60, 0.1);
    ASSERT_EQ(s.ProcessStreamBlock(x.data(), 4800), 200);
    ASSERT_EQ(s.ProcessStreamBlock(x.data(), 2400), 100);
    for (auto write : {&CTimeVaryingLoudness::WriteLoudness, &CTimeVaryingLoudness::WriteBandLevels,
                       &CTimeVaryingLoudness::WritePattern}) {
        ASSERT_EQ((s.*write)(dir.file("t.csv").c_str()), 1);
        EXPECT_EQ(Lines(dir.file("t.csv")).size(), 301u);
    }
    float z[240], mean[240];
    s.GetAveragePattern(z, mean);
    EXPECT_GT(mean[85], 0.1f);
}

} // namespace
