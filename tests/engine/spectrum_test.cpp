#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "dsp/fft.h"
#include "dsp/float_array_stats.h"
#include "dsp/harmonics.h"
#include "engine/sample_areas.h"
#include "engine/sound_in.h"
#include "tests/support/bare_channel_analyser.h"
#include "tests/support/config_home_test.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The work thread's side without a thread: blocks go in through the float entry, ComputeFFT takes them.
class SpectrumTest : public ConfigHomeTest {
protected:
    void Prepare(int channels, int fft, unsigned rate = 8000) { Prepare(e, channels, fft, rate); }
    static void Prepare(CSoundIn& engine, int channels, int fft, unsigned rate, int window = 0) {
        engine.m_nSampleRate = rate;
        engine.fft_size = fft;
        engine.m_nChannels = channels;
        engine.m_nDeviceChannels = channels;
        engine.m_nChannelMode = channels > 1 ? CHANNEL_DUAL : CHANNEL_MONO;
        engine.m_bDCBlock = 0;
        engine.m_nTriggerMode = 0;
        engine.m_nWindowType = window;
        engine.PrepareBlockPath();
        engine.m_bWorkIdle = 1;
        engine.m_nRunState = RUN_RUNNING;
    }
    // One interleaved block of sines, channel c with amplitude amp[c], frequency f and a delay of
    // delay[c] samples.
    std::vector<float> Sines(int frames, double f, std::vector<double> amp, std::vector<int> delay = {}) {
        const int channels = static_cast<int>(amp.size());
        std::vector<float> x(static_cast<size_t>(frames) * channels);
        for (int j = 0; j < frames; ++j)
            for (int c = 0; c < channels; ++c) {
                const int d = c < static_cast<int>(delay.size()) ? delay[c] : 0;
                x[static_cast<size_t>(j) * channels + c] =
                    static_cast<float>(amp[c] * std::sin(2 * kPi * f * (j + m_sample - d) / e.m_nSampleRate));
            }
        m_sample += frames;
        return x;
    }
    void Feed(std::vector<float> x) {
        e.ComputeSamplesFloat(x.data(), static_cast<int>(x.size()) / e.m_nChannels);
        e.ComputeFFT();
    }
    // Published display value of channel c, bin k, read under the display lock as a view reads it.
    float Display(int c, int k) {
        EnterCriticalSection(&e.m_csDisplay);
        const float v = e.m_pDisplayBuffer[0][c * e.m_nHalfFFT + k];
        LeaveCriticalSection(&e.m_csDisplay);
        return v;
    }

    std::unique_ptr<CSoundIn> m_engine = std::make_unique<CSoundIn>();
    CSoundIn& e = *m_engine;
    long long m_sample = 0;
};

// A channel analyser that gives its samples back into the block halved.
class HalvingAnalyser : public CBareChannelAnalyser {
public:
    HalvingAnalyser() { m_outputMode = 2; }
    void process(float* samples, int count) override {
        for (int i = 0; i < count; ++i)
            samples[i] *= 0.5f;
    }
};

// A channel analyser that leaves the samples as they are.
class PassingAnalyser : public CBareChannelAnalyser {
public:
    void process(float*, int) override {}
};

} // namespace

TEST_F(SpectrumTest, AveragingPublishesExactlyTheLastBlocks) {
    Prepare(1, 256);
    const double f = 16 * 8000.0 / 256; // on bin 16
    Feed(Sines(256, f, {1.0}));
    EXPECT_EQ(e.m_nPublished.load(), 1);
    const float one = Display(0, 16);
    EXPECT_GT(one, 0.1f);
    Feed(Sines(256, f, {2.0}));
    EXPECT_NEAR(Display(0, 16), 4 * one, 1e-4 * one); // count 1: the last block

    e.m_nAverage = 4;
    e.PrepareBlockPath();
    e.m_nRunState = RUN_RUNNING;
    const int published = e.m_nPublished;
    for (double a : {1.0, 2.0, 3.0})
        Feed(Sines(256, f, {a}));
    EXPECT_EQ(e.m_nPublished.load(), published);
    Feed(Sines(256, f, {4.0}));
    EXPECT_EQ(e.m_nPublished.load(), published + 1);
    EXPECT_NEAR(Display(0, 16), (1 + 4 + 9 + 16) / 4.0 * one, 1e-3 * one);
    for (double a : {1.0, 1.0, 1.0, 1.0})
        Feed(Sines(256, f, {a}));
    EXPECT_NEAR(Display(0, 16), one, 1e-3 * one);

    // Nothing is published while the engine does not run.
    e.m_nRunState = RUN_STOPPED;
    for (int i = 0; i < 4; ++i)
        Feed(Sines(256, f, {3.0}));
    EXPECT_NEAR(Display(0, 16), one, 1e-3 * one);
}

// Every channel's published spectrum is the power spectrum of its windowed block, the block as read is
// kept beside it, and the peak is the strongest bin; with sines of three strengths and noise on four
// channels.
TEST_F(SpectrumTest, EachChannelPublishesThePowerOfItsWindowedBlock) {
    Prepare(4, 256);
    e.m_nWindowType = 3; // Hann
    e.PrepareBlockPath();
    e.m_nRunState = RUN_RUNNING;
    const int n = 256, channels = 4;
    std::vector<float> x = Sines(n, 8000.0 * 20 / n, {0.5, 0.1, 0.0, 1.0});
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> noise(-0.01f, 0.01f);
    for (float& v : x)
        v += noise(gen);
    Feed(x);
    ASSERT_EQ(e.m_nPublished.load(), 1);
    ASSERT_TRUE(e.m_pFFTBuffer[1] && e.m_pFFTWindowBuffer);
    for (int c = 0; c < channels; ++c) {
        std::vector<float> block(e.m_pFFTBuffer[1] + c * n, e.m_pFFTBuffer[1] + (c + 1) * n);
        for (int j = 0; j < n; ++j)
            EXPECT_EQ(block[size_t(j)], x[size_t(j * channels + c)]) << c << " " << j;
        for (int j = 0; j < n; ++j)
            block[size_t(j)] *= e.m_pFFTWindowBuffer[j];
        ASSERT_EQ(FFTPowerSpectrum(block.data(), n), 1);
        for (int k = 1; k < n / 2; ++k)
            EXPECT_NEAR(10.0 * std::log10(Display(c, k) / block[size_t(k)]), 0.0, 0.01) << c << " " << k;
        int strongest = -1;
        FloatArrayMax(block.data(), n / 2, &strongest);
        EXPECT_EQ(e.m_nPeakBin[c], strongest) << c;
    }
}

TEST_F(SpectrumTest, FrequencyEstimateOfASine) {
    Prepare(1, 4096, 48000);
    e.m_nWindowType = 3; // Hann
    e.PrepareBlockPath();
    e.m_nRunState = RUN_RUNNING;
    Feed(Sines(4096, 1000.0, {0.5}));
    EXPECT_NEAR(e.m_dEstimatedFrequency, 1000.0, 5.0);
    EXPECT_GE(e.m_nPeakBin[0], 84);
    EXPECT_LE(e.m_nPeakBin[0], 86);

    Feed(std::vector<float>(4096, 0.0f));
    EXPECT_EQ(e.m_dEstimatedFrequency.load(), 0.0);
}

TEST_F(SpectrumTest, InactiveChannels) {
    Prepare(3, 256);
    for (int c = 0; c < 3; ++c)
        e.m_ChannelSettings.get(c).active = 0;
    Feed(Sines(256, 16 * 8000.0 / 256, {1.0, 1.0, 1.0}));
    EXPECT_GT(Display(0, 16), 0.1f);
    EXPECT_GT(Display(1, 16), 0.1f);
    // Channel 2 keeps its time samples: they are what the display shows of it.
    const float* analysis = e.m_pFFTBuffer[0] + 2 * e.input_buf_size;
    EXPECT_NEAR(analysis[8], std::sin(2 * kPi * 16 * 8 / 256.0), 1e-5);
}

TEST_F(SpectrumTest, CorrelationOfOneChannelIsItsAutocorrelation) {
    e.SetMeasureMode(MEASURE_CORRELATION);
    Prepare(1, 256);
    EXPECT_EQ(e.m_nHalfFFT, 256);
    std::vector<float> x = Sines(256, 700.0, {0.8});
    for (int j = 0; j < 256; ++j)
        x[j] += 0.1f * ((j * 37) % 11 - 5);
    std::vector<float> expected(256);
    AutocorrelationFFT(x.data(), 256, expected.data());
    Feed(x);
    for (int k = 0; k < 256; ++k)
        ASSERT_NEAR(Display(0, k), std::fabs(expected[k]), 1e-4 * std::fabs(expected[128]) + 1e-7) << k;
}

TEST_F(SpectrumTest, CorrelationPeakSitsAtTheDelay) {
    e.SetMeasureMode(MEASURE_CORRELATION);
    Prepare(2, 256);
    // Noise in channel 0, the same noise 5 samples later in channel 1.
    std::vector<float> noise(256 + 5);
    unsigned s = 7;
    for (float& v : noise) {
        s = s * 1103515245u + 12345u;
        v = ((s >> 16) & 0x7FFF) / 32768.0f - 0.5f;
    }
    std::vector<float> x(512);
    for (int j = 0; j < 256; ++j) {
        x[2 * j] = noise[j + 5];
        x[2 * j + 1] = noise[j];
    }
    Feed(x);
    int peak = 0;
    for (int k = 1; k < 256; ++k)
        if (Display(0, k) > Display(0, peak))
            peak = k;
    EXPECT_EQ(std::abs(peak - 128), 5);
}

TEST_F(SpectrumTest, ResultStatisticsAndChannelOperations) {
    Prepare(3, 64);
    e.m_dMinHold[0] = -0.5;
    std::vector<float> block(kChannelStride * 3, 0.0f);
    e.ProcessResults(block.data(), kChannelStride, 64);
    EXPECT_EQ(e.m_dBlockMeanSquare[0], 0.0);
    EXPECT_EQ(e.m_dBlockPeak[0], 0.0);
    EXPECT_EQ(e.m_dMinHold[0], -0.5);

    // Channel 0 := channel 1 + channel 2, then channel 1 := channel 0 (already changed) x 2.
    for (int j = 0; j < 64; ++j) {
        block[kChannelStride + j] = 1.0f;
        block[2 * kChannelStride + j] = 2.0f;
    }
    CDspOperation& a = e.m_ChannelSettings.get(0).dspOperation;
    a.operation = 1;
    a.firstCurve = 1;
    a.secondCurve = 2;
    a.resultCurve = 0;
    CDspOperation& b = e.m_ChannelSettings.get(1).dspOperation;
    b.operation = 15;
    b.firstCurve = 0;
    b.secondCurve = 0;
    b.resultCurve = 1;
    b.constant = 2.0;
    b.flag = 0;
    e.ProcessResults(block.data(), kChannelStride, 64);
    EXPECT_EQ(block[5], 3.0f);
    EXPECT_EQ(block[kChannelStride + 5], 6.0f);
    EXPECT_EQ(e.m_dBlockMeanSquare[2], 4.0);
    EXPECT_EQ(e.m_dMaxHold[2], 2.0);

    // A record naming a channel outside the block is left out.
    b.resultCurve = 40;
    e.ProcessResults(block.data(), kChannelStride, 64);
    EXPECT_EQ(block[5], 8.0f);
    EXPECT_EQ(block[kChannelStride + 5], 6.0f);
    // Each block's results count as one processed block; a reset of the running statistics keeps the
    // count, the blocks signalled to the work thread start again.
    EXPECT_EQ(e.m_nBlocksProcessed, 3);
    e.ResetRunningStatistics();
    EXPECT_EQ(e.m_nBlocksProcessed, 3);
    EXPECT_EQ(e.m_nBlocksSignalled, 0);
}

TEST_F(SpectrumTest, BlockStatisticsTakenWhileReadingEqualThoseOfTheBlockAfterItsAnalysers) {
    // Noise of another level in each channel; channel 1's analyser halves its samples in the block.
    // Without synchronous averaging the statistics are taken as the block is read, with it (one block)
    // from the finished block: both must be those of the block as the analysers leave it.
    constexpr int kN = 256, kChannelCount = 3;
    Prepare(kChannelCount, kN);
    HalvingAnalyser halving;
    e.m_pAnalyser[1] = &halving;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> x(static_cast<size_t>(kN) * kChannelCount);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = uniform(random) * (1.0f + static_cast<float>(i % kChannelCount));
    double energy[2][kChannelCount], low[2][kChannelCount], high[2][kChannelCount];
    for (int sync = 0; sync < 2; ++sync) {
        e.m_nSyncAverage = sync;
        e.m_nSyncCountdown = sync - 1;
        Feed(x);
        for (int c = 0; c < kChannelCount; ++c) {
            const float gain = c == 1 ? 0.5f : 1.0f;
            double sum = 0.0, lo = 1e9, hi = -1e9;
            for (int j = 0; j < kN; ++j) {
                const double v = gain * x[static_cast<size_t>(j) * kChannelCount + c];
                sum += v * v;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            energy[sync][c] = e.m_dBlockMeanSquare[c] * e.input_buf_size;
            low[sync][c] = e.m_dBlockMin[c];
            high[sync][c] = e.m_dBlockMax[c];
            EXPECT_NEAR(energy[sync][c], sum, 1e-12 * sum) << "sync " << sync << " channel " << c;
            EXPECT_EQ(low[sync][c], lo) << "sync " << sync << " channel " << c;
            EXPECT_EQ(high[sync][c], hi) << "sync " << sync << " channel " << c;
            EXPECT_EQ(e.m_dBlockPeak[c], std::max(-lo, hi));
        }
    }
    for (int c = 0; c < kChannelCount; ++c)
        EXPECT_EQ(energy[0][c], energy[1][c]) << "channel " << c;
    e.m_pAnalyser[1] = nullptr;
}

// With nothing in the result stage that reads the time block, each channel is windowed as it is read from
// the ring; an analyser that leaves the samples alone keeps the engine on the order of read, results,
// window and transform. Both give the same analysis block (spectra, phases, the inactive channel's
// windowed samples), raw block, statistics, peaks and published averages, bit for bit.
TEST_F(SpectrumTest, WindowingWhileReadingGivesWhatTheResultsFirstOrderGives) {
    constexpr int kN = 256, kChannelCount = 4;
    auto other = std::make_unique<CSoundIn>();
    CSoundIn& f = *other;
    PassingAnalyser passing;
    for (CSoundIn* engine : {&e, &f}) {
        Prepare(*engine, kChannelCount, kN, 8000, 3); // Hann
        engine->m_nAverage = 2;
        engine->m_dPhaseDiffFrequency = 500.0;
        engine->m_ChannelSettings.get(2).active = 0;
        engine->PrepareBlockPath();
        engine->m_nRunState = RUN_RUNNING;
    }
    f.m_pAnalyser[0] = &passing;
    EXPECT_FALSE(e.ResultsUseTimeBlock());
    EXPECT_TRUE(f.ResultsUseTimeBlock());
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-0.2f, 0.2f);
    const size_t block = static_cast<size_t>(kChannelCount) * e.input_buf_size;
    for (int b = 0; b < 4; ++b) {
        std::vector<float> x = Sines(kN, 8000.0 * 20.5 / kN, {0.5, 0.1, 0.3, 1.0}, {0, 3, 0, 7});
        for (float& v : x)
            v += noise(random);
        for (CSoundIn* engine : {&e, &f}) {
            std::vector<float> input = x;
            engine->ComputeSamplesFloat(input.data(), kN);
            engine->ComputeFFT();
        }
        ASSERT_EQ(e.m_nPublished.load(), f.m_nPublished.load());
        EXPECT_EQ(std::memcmp(e.m_pFFTBuffer[0], f.m_pFFTBuffer[0], block * sizeof(float)), 0) << b;
        EXPECT_EQ(
            std::memcmp(e.m_pFFTBuffer[1], f.m_pFFTBuffer[1], size_t(kChannelCount) * kN * sizeof(float)), 0)
            << b;
        for (int j = 0; j < kN; ++j) // the raw block is the input as it came
            ASSERT_EQ(e.m_pFFTBuffer[1][3 * kN + j], x[size_t(j) * kChannelCount + 3]) << b << " " << j;
        EXPECT_EQ(std::memcmp(e.m_pDisplayBuffer[0], f.m_pDisplayBuffer[0],
                              size_t(kChannelCount) * e.m_nHalfFFT * sizeof(float)),
                  0)
            << b;
        for (int c = 0; c < kChannelCount; ++c) {
            EXPECT_EQ(e.m_dBlockMeanSquare[c], f.m_dBlockMeanSquare[c]) << b << " " << c;
            EXPECT_GT(e.m_dBlockMeanSquare[c], 0.0);
            EXPECT_EQ(e.m_dEnergy[c], f.m_dEnergy[c]);
            EXPECT_EQ(e.m_dBlockMin[c], f.m_dBlockMin[c]);
            EXPECT_EQ(e.m_dBlockMax[c], f.m_dBlockMax[c]);
            EXPECT_EQ(e.m_dBlockPeak[c], f.m_dBlockPeak[c]);
            EXPECT_EQ(e.m_nPeakBin[c], f.m_nPeakBin[c]);
            EXPECT_EQ(e.m_dPeakPower[c], f.m_dPeakPower[c]);
            EXPECT_EQ(e.m_dPeakPhase[c], f.m_dPeakPhase[c]);
        }
        EXPECT_EQ(e.m_dPhaseDifference, f.m_dPhaseDifference);
        EXPECT_EQ(e.m_dEstimatedFrequency.load(), f.m_dEstimatedFrequency.load());
        EXPECT_EQ(e.m_nBlocksProcessed, f.m_nBlocksProcessed);
    }
    EXPECT_EQ(e.m_nPublished.load(), 2);
    f.m_pAnalyser[0] = nullptr;
}

// Each part of the result stage that reads or changes the time block keeps the window out of the read.
TEST_F(SpectrumTest, ResultStageThatReadsTheBlockIsNoticed) {
    PassingAnalyser passing;
    struct Case {
        const char* name;
        std::function<void(CSoundIn&)> set;
        bool uses;
    };
    const Case cases[] = {
        {"nothing", [](CSoundIn&) {}, false},
        {"analyser", [&](CSoundIn& x) { x.m_pAnalyser[1] = &passing; }, true},
        {"analyser of an inactive channel",
         [&](CSoundIn& x) {
             x.m_pAnalyser[1] = &passing;
             x.m_ChannelSettings.get(1).active = 0;
         },
         false},
        {"analyser paused",
         [&](CSoundIn& x) {
             x.m_pAnalyser[1] = &passing;
             x.m_bAnalyserPause = 1;
         },
         false},
        {"analysers disabled",
         [&](CSoundIn& x) {
             x.m_pAnalyser[1] = &passing;
             x.m_Expert.analyserDisabled = 1;
         },
         false},
        {"pulse histogram", [](CSoundIn& x) { x.m_PulseHistogram[0].m_bEnabled = 1; }, true},
        {"channel operation",
         [](CSoundIn& x) {
             CDspOperation& op = x.m_ChannelSettings.get(0).dspOperation;
             op.operation = 1;
             op.firstCurve = 1;
             op.secondCurve = 2;
             op.resultCurve = 0;
         },
         true},
        {"copy onto itself", [](CSoundIn& x) { x.m_ChannelSettings.get(2).dspOperation.setup(2); }, false},
        {"linear scale", [](CSoundIn& x) { x.m_bLinScale = 1; }, true},
        {"dual time operation", [](CSoundIn& x) { x.m_nDualTimeOp = 2; }, true},
    };
    for (const Case& k : cases) {
        auto engine = std::make_unique<CSoundIn>();
        Prepare(*engine, 3, 64, 8000);
        k.set(*engine);
        EXPECT_EQ(engine->ResultsUseTimeBlock(), k.uses) << k.name;
        for (CEngineChannelAnalyser*& a : engine->m_pAnalyser)
            a = nullptr;
    }
}
