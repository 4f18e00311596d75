// The station's channel evaluator: block level, judgement and the commands it posts.
#include "production/harvel_dsp_evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "production/harvel_dsp_control.h"
#include "tests/production/command_recorder.h"

namespace {

std::vector<float> Sine(int n, double amplitude, double f = 1000.0, double rate = 48000.0) {
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * f * i / rate));
    return x;
}

// Feeds the signal in blocks, accumulating each, as the sequencer does during a measurement.
void Measure(CHarvelDSPevaluation& e, const std::vector<float>& x, int block = 1024) {
    for (size_t i = 0; i + block <= x.size(); i += block) {
        e.ProcessBlock(x.data() + i, block);
        e.Accumulate();
    }
}

TEST(HarvelDSPevaluation, LevelMethodMeasuresA125msRms) {
    CHarvelDSPevaluation e;
    e.m_bEnabled = 1;
    Measure(e, Sine(76800, 0.1));
    EXPECT_NEAR(20.0 * std::log10(e.m_dMaxLevel), -23.0, 0.05);
    EXPECT_NEAR(20.0 * std::log10(e.m_dBlockLevel), -23.0, 0.05);
    EXPECT_EQ(e.Judge(0), 0);
    EXPECT_EQ(e.m_bDefect, 1);
    EXPECT_EQ(e.m_bOK, 0);
}

TEST(HarvelDSPevaluation, SilenceIsMinusInfinityAndNotDefect) {
    CHarvelDSPevaluation e;
    e.m_bEnabled = 1;
    Measure(e, std::vector<float>(9600, 0.0f));
    EXPECT_EQ(e.m_dMaxLevel, 0.0);
    EXPECT_EQ(e.Judge(0), 1);
    EXPECT_EQ(e.m_bDefect, 0);
}

TEST(HarvelDSPevaluation, ALevelBelowTheThresholdPasses) {
    CHarvelDSPevaluation e;
    e.m_bEnabled = 1;
    e.m_settings.m_dLevelThreshold = -20.0;
    Measure(e, Sine(48000, 0.1));
    EXPECT_EQ(e.Judge(0), 1);
}

TEST(HarvelDSPevaluation, BlocksLongerThanTheWorkBufferGiveTheSameLevel) {
    CHarvelDSPevaluation a, b;
    a.m_bEnabled = b.m_bEnabled = 1;
    const auto x = Sine(48000, 0.3, 440.0);
    Measure(a, x, 1000);
    Measure(b, x, 4000);
    EXPECT_NEAR(a.m_dBlockLevel, b.m_dBlockLevel, 1e-6);
}

TEST(HarvelDSPevaluation, PercentileMethodJudgesAgainstTheStationsThreshold) {
    CHarvelDSPevaluation e;
    e.m_bEnabled = 1;
    e.m_nMethod = CHarvelDSPsettings::METHOD_PERCENTILE;
    e.m_settings.m_dPercThreshold1 = 0.2;
    e.m_settings.m_dPercThreshold2 = 0.995;
    Measure(e, Sine(48000, 0.5, 997.0));
    // The 90 % quantile of |sin| is sin(0.45 pi) of the peak.
    EXPECT_EQ(e.Judge(0), 1);
    EXPECT_NEAR(e.m_fPercentileResult, std::sin(0.45 * M_PI), 0.003);
    EXPECT_EQ(e.Judge(1), 0);
    EXPECT_EQ(e.m_bDefect, 1);

    e.ResetResults();
    Measure(e, std::vector<float>(4096, 0.0f));
    EXPECT_EQ(e.Judge(0), 0);
    EXPECT_EQ(e.m_fPercentileResult, 0.0f);
}

TEST(HarvelDSPevaluation, ProcessBlockCountsSamplesOnlyWhenEnabled) {
    CHarvelDSPevaluation e;
    const std::vector<float> x(480, 0.5f);
    e.ProcessBlock(x.data(), 480);
    EXPECT_EQ(e.m_nSampleCounter, 0);
    EXPECT_EQ(e.m_dBlockLevel, 0.0);
    e.m_bEnabled = 1;
    e.m_nCountdown = 1000;
    e.ProcessBlock(x.data(), 480);
    EXPECT_EQ(e.m_nSampleCounter, 480);
    EXPECT_EQ(e.m_nCountdown, 520);
    EXPECT_EQ(e.m_nDisplayCountdown, -480);
    EXPECT_GT(e.m_dBlockLevel, 0.0);
    e.Clear();
    EXPECT_EQ(e.m_nSampleCounter, 0);
    EXPECT_EQ(e.m_nCountdown, 0);
    EXPECT_EQ(e.m_nState, 0);
}

TEST(HarvelDSPevaluation, PostsResultAndTimeoutCommandsToTheOwnersWindow) {
    CommandRecorder window;
    CHarvelDSPcontrol control;
    control.m_hStationWindow = window.hwnd();
    CHarvelDSPevaluation e;
    e.PostResult(0);
    e.m_settings.m_pOwner = &control;
    e.PostResult(0); // neither flag set
    EXPECT_TRUE(window.take().empty());

    struct Row {
        int defect, ok, station, command;
    };
    const Row rows[] = {{1, 0, 0, 23002}, {0, 1, 0, 23003}, {1, 0, 1, 23012}, {0, 1, 1, 23013}};
    for (const Row& r : rows) {
        e.m_bDefect = r.defect;
        e.m_bOK = r.ok;
        e.PostResult(r.station);
        EXPECT_EQ(window.take(), std::vector<int>{r.command}) << r.station << r.defect;
    }
    e.PostTimeout(0);
    e.PostTimeout(1);
    EXPECT_EQ(window.take(), (std::vector<int>{23004, 23014}));
}

} // namespace
