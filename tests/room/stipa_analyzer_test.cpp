/*
 * Checks the STIPA analyser and the speech level meter inside it against values worked out from
 * modulation depths, band powers and signal-to-noise ratios. Tests of the index arithmetic write
 * depths and powers straight into the analyser's arrays and call a compute method, so no audio is
 * involved. The others push seeded noise through ProcessBlock and read the totals, depths and
 * levels it leaves behind. Start puts the analyser into a running state for one version and is
 * called again on the same object where a test changes version or gender.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "dsp/iir_filter.h"
#include "room/sti_indices.h"
#include "room/stipa_analyzer.h"
#include "room_test_env.h"
#include "tests/file_evaluation/wave_files.h"

namespace {

constexpr double kFs = 48000.0;

// The depth m that gives the transmission index ti.
double DepthForTI(double ti) {
    // Inverts the index formula: the apparent signal-to-noise ratio is 30 ti - 15 dB, r is that
    // ratio as a power, and m = r / (1 + r). An index of 0.5 gives 0 dB, r = 1 and m = 0.5; 0.9
    // gives 12 dB, r = 15.85 and m = 0.941.
    const double r = std::pow(10.0, (30.0 * ti - 15.0) / 10.0);
    return r / (1.0 + r);
}

// The rate and the gender are set before SetVersion, so that whatever it derives from them uses
// the new values. Keep the version last when adding a setting here.
void Start(CSTIPAanalyzer& a, int version, int male = 1) {
    a.m_dSampleRate = kFs;
    a.m_bMale = male;
    a.m_bRun = 1;
    a.SetVersion(version);
}

// The amplitude is the standard deviation of the noise, thus its RMS value and not a peak; single
// samples exceed it. The seed fixes the sequence, so a failing test can be repeated.
std::vector<float> WhiteNoise(int n, unsigned seed, float amplitude = 1.0f) {
    std::mt19937 gen(seed);
    std::normal_distribution<float> g(0.0f, amplitude);
    std::vector<float> x(static_cast<size_t>(n));
    for (float& v : x)
        v = g(gen);
    return x;
}

// Noise of each STIPA 2011 band, each modulated by 1 + 0.25 (sin 2 pi f_hi t - sin 2 pi f_lo t) with
// the band's own two frequencies when modulated is set.
std::vector<float> StipaNoise(double seconds, bool modulated) {
    // A factor of 2^(1/4) to either side makes each band half an octave wide: 1000 Hz runs from
    // 841 to 1189 Hz.
    const double h = std::pow(2.0, 0.25);
    const double centres[7] = {125, 250, 500, 1000, 2000, 4000, 8000};
    // Each pair holds the higher frequency first, five times the second. GetModFreq(k, 0) and (k,
    // 1) use the same order, which the depth test relies on when it pairs them with m_dM1 and
    // m_dM2.
    const double mods[7][2] = {{8.0, 1.6},   {5.0, 1.0}, {3.15, 0.63}, {10.0, 2.0},
                               {6.25, 1.25}, {4.0, 0.8}, {12.5, 2.5}};
    const int n = static_cast<int>(seconds * kFs);
    std::vector<float> sum(static_cast<size_t>(n), 0.0f);
    for (int k = 0; k < 7; ++k) {
        // A seed of its own per band keeps the carriers independent, and the filter is created
        // inside the loop so that no state passes from one band to the next.
        std::vector<float> band = WhiteNoise(n, 100 + k, 0.3f);
        CIIRfilter f;
        f.setEnable(1);
        f.m_frequencyLow = centres[k] / h;
        f.m_frequencyHigh = centres[k] * h;
        f.m_order = 3;
        f.m_cascade = 1;
        f.m_sampleRate = kFs;
        f.process(band.data(), n);
        for (int i = 0; i < n; ++i) {
            const double t = i / kFs;
            // The factor stays within 0.5 and 1.5, so it never changes sign. It scales the
            // amplitude; squared it is about 1 + 0.5 (sin - sin), which is why the intensity
            // carries a depth near 0.5 at both frequencies.
            const double m =
                modulated
                    ? 1.0 + 0.25 * (std::sin(2 * M_PI * mods[k][0] * t) - std::sin(2 * M_PI * mods[k][1] * t))
                    : 1.0;
            sum[static_cast<size_t>(i)] += static_cast<float>(m * band[static_cast<size_t>(i)]);
        }
    }
    return sum;
}

// The signal is taken by value because ProcessBlock gets a writable pointer and may mix noise into
// the samples. The last block is cut to what is left: 144000 samples make 140 blocks of 1024 and
// one of 640.
void Feed(CSTIPAanalyzer& a, std::vector<float> x, int block = 1024) {
    for (size_t i = 0; i < x.size(); i += static_cast<size_t>(block))
        a.ProcessBlock(x.data() + i, static_cast<int>(std::min<size_t>(block, x.size() - i)));
}

} // namespace

TEST(STIPAanalyzer, BothResultsStayUnsetUntilMoreThanTwoSecondsAreAnalysed) {
    CSTIPAanalyzer a;
    Start(a, 3);
    std::vector<float> x = WhiteNoise(1024, 1);
    for (int b = 0; b < 93; ++b) {
        // A fresh copy for each call keeps the 93 blocks identical even where the analyser writes
        // into its buffer.
        std::vector<float> copy = x;
        a.ProcessBlock(copy.data(), 1024);
    }
    EXPECT_EQ(a.m_nTotal, 93 * 1024); // 95232: not yet above 96000
    EXPECT_EQ(a.m_dSTI, -1.0);
    EXPECT_EQ(a.m_dSTI2, -1.0);
    EXPECT_EQ(a.m_nSamples, 0);
    a.ProcessBlock(x.data(), 1024); // brings T to 96256
    EXPECT_NE(a.m_dSTI, -1.0);
    EXPECT_EQ(a.m_dSTI2, -1.0);
    // Just the block that lifted the total above 96000 is counted here, not the 95232 samples
    // before it. The first result is set by that same block while the second still waits.
    EXPECT_EQ(a.m_nSamples, 1024);

    a.Reset();
    EXPECT_EQ(a.m_dSTI, -1.0);
    EXPECT_EQ(a.m_nTotal, 0);
}

TEST(STIPAanalyzer, LongBlocksArePiecedAndTheLevelMeterCountsEverySampleOnce) {
    // One full block, one sample more than a block, and 4 x 1024 + 904 samples: a piece that was
    // dropped or metered twice would show in one of the two totals.
    for (int count : {1024, 1025, 5000}) {
        CSTIPAanalyzer a;
        Start(a, 3);
        std::vector<float> x = WhiteNoise(count, 2);
        a.ProcessBlock(x.data(), count);
        EXPECT_EQ(a.m_nTotal, count);
        EXPECT_EQ(a.m_meter.m_nTotalSamples, count);
    }
}

TEST(STIPAanalyzer, BlocksAreIgnoredWhileOffPausedOrWithoutARate) {
    CSTIPAanalyzer a;
    std::vector<float> x = WhiteNoise(1024, 3);
    a.m_dSampleRate = kFs;
    // Each condition is broken alone while the others hold, so an unchanged total points at that
    // one check. The last block, with all of them met, shows that the earlier refusals left the
    // analyser usable.
    a.ProcessBlock(x.data(), 1024); // not running
    EXPECT_EQ(a.m_nTotal, 0);
    a.m_bRun = 1;
    a.m_bPause = 1;
    a.ProcessBlock(x.data(), 1024);
    EXPECT_EQ(a.m_nTotal, 0);
    a.m_bPause = 0;
    a.m_dSampleRate = -1.0;
    a.ProcessBlock(x.data(), 1024);
    EXPECT_EQ(a.m_nTotal, 0);
    a.m_dSampleRate = kFs;
    a.ProcessBlock(x.data(), 1024);
    EXPECT_EQ(a.m_nTotal, 1024);
    a.WaitIdle();
    EXPECT_EQ(a.m_bRun, 0);
}

TEST(STIPAanalyzer, EqualDepthsOfOneHalfGiveOneHalfInEveryWeighting) {
    // A depth of 0.5 is 0 dB and an index of 0.5 in each band. The weighted sum is then 0.5 (sum
    // of alpha - sum of beta), which is 0.5 just when the two sums differ by 1, so this checks
    // each weighting table.
    struct Case {
        int version, male;
    } cases[] = {{0, 1}, {0, 0}, {3, 1}, {4, 1}};
    for (const Case& c : cases) {
        CSTIPAanalyzer a;
        Start(a, c.version, c.male);
        for (int k = 0; k < 7; ++k)
            a.m_dM1[k] = a.m_dM2[k] = 0.5;
        EXPECT_NEAR(a.ComputeSTI(), 0.5, 1e-12) << c.version << " " << c.male;
        for (int k = 0; k < a.GetBandCount(); ++k)
            EXPECT_NEAR(a.m_dMTI[k], 0.5, 1e-12);
    }
}

TEST(STIPAanalyzer, RastiAndNtiStipaWeightings) {
    CSTIPAanalyzer a;
    Start(a, 1);
    // The first index is the modulation frequency, the second the band. Band 0 has four
    // frequencies and band 1 five, hence (4 x 0.45 + 5 x 0.54) / 9 = 0.50; counting the fifth row
    // of band 0 as well would give 0.495.
    for (int j = 0; j < 5; ++j) {
        a.m_dMj[j][0] = DepthForTI(0.45);
        a.m_dMj[j][1] = DepthForTI(0.54);
    }
    EXPECT_NEAR(a.ComputeSTIMulti(), 0.50, 1e-9);
    EXPECT_NEAR(a.m_dRastiM[4][1], DepthForTI(0.54), 1e-12); // what the window reads

    Start(a, 2);
    for (int k = 0; k < 7; ++k)
        a.m_dMj[0][k] = a.m_dMj[1][k] = 0.5;
    EXPECT_NEAR(a.ComputeSTIMulti(), 0.5, 1e-12); // 0.173 + sum(alpha) - sum(beta) = 1
}

TEST(STIPAanalyzer, MaskingRulesAndReceptionThreshold) {
    // Band 1 at level L after band 0 at 90 dB: the depths are scaled by I1 / (I1 + Iam + Irt).
    struct Case {
        // Rule 0 is a table of steps, so its cases sit on both sides of the edge at 95 dB. Rule 1
        // is made of straight lines, with values of -35, -29.9, -19.8 and -10 dB for the four
        // cases. Band 1's own level selects the entry.
        int rule;
        double level;
        double masking; // dB
    } cases[] = {{0, 95.0, -15.0},           {0, 95.01, -10.0},        {0, 45.9, -1000.0},
                 {0, 50.0, -40.0},           {1, 60.0, 0.5 * 60 - 65}, {1, 65.0, 1.8 * 65 - 146.9},
                 {1, 80.0, 0.5 * 80 - 59.8}, {1, 100.0, -10.0}};
    for (const Case& c : cases) {
        CSTIPAanalyzer a;
        a.m_bMasking = 1;
        a.m_nEdition = c.rule;
        Start(a, 3);
        for (int k = 0; k < 7; ++k) {
            a.m_dBandPower[k] = std::pow(10.0, 9.0);
            a.m_dM1[k] = a.m_dM2[k] = 0.5;
        }
        a.m_dBandPower[1] = std::pow(10.0, c.level / 10.0);
        a.ComputeSTI();
        const double I = a.m_dBandPower[1];
        // The masking value is added to band 0's 90 dB, and 27 dB is the reception threshold. At
        // 50 dB with -40 dB the masker is as strong as the band: 100000 / 200501 = 0.499, so the
        // depth falls from 0.5 to 0.249. A value of -1000 dB makes the masking term vanish.
        const double expected = I / (I + 1e9 * std::pow(10.0, c.masking / 10.0) + std::pow(10.0, 2.7));
        EXPECT_NEAR(a.m_dM1[1], 0.5 * expected, 1e-9) << c.rule << " " << c.level;
        EXPECT_NEAR(a.m_dM2[1], 0.5 * expected, 1e-9);
        EXPECT_EQ(a.m_dM1[0], 0.5); // the first band is never corrected
    }
}

TEST(STIPAanalyzer, NoiseCorrectionByVersion) {
    CSTIPAanalyzer a;
    Start(a, 3);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(a.SnrFactor(k), 1.0); // 250 dB everywhere
    a.m_snr.value[2] = 0.0;
    Start(a, 1);
    EXPECT_DOUBLE_EQ(a.SnrFactor(0), 0.5); // 500 Hz
    EXPECT_EQ(a.SnrFactor(1), 1.0);
    for (int j = 0; j < 5; ++j)
        a.m_dMj[j][0] = a.m_dMj[j][1] = 0.5;
    a.ComputeSTIMulti();
    // At 0 dB the factor 0.5 halves the depth to 0.25, or -4.8 dB, an index of about 0.34. The
    // second band has no noise to correct and stays at 0.5.
    EXPECT_NEAR(a.m_dMTI[0], STITransmissionIndex(0.25), 1e-12);
    EXPECT_NEAR(a.m_dMTI[1], 0.5, 1e-12);

    a.m_snr.value[0] = 10.0;
    a.m_snr.value[1] = 20.0;
    Start(a, 0, 1);
    // For the male signal the first band averages the noise ratios as powers, with 250 Hz counted
    // twice: (10 + 200) / 3 = 70, or 18.45 dB.
    const double combined = 10.0 * std::log10((10.0 + 2.0 * 100.0) / 3.0);
    EXPECT_DOUBLE_EQ(a.SnrFactor(0), SnrFactor(combined));
    EXPECT_DOUBLE_EQ(a.SnrFactor(1), SnrFactor(0.0)); // 500 Hz is S[2]
    Start(a, 0, 0);
    EXPECT_DOUBLE_EQ(a.SnrFactor(0), SnrFactor(20.0)); // female: 250 Hz alone
}

TEST(STIPAanalyzer, GenderChangesTheFirstBandOfStipa2003) {
    CSTIPAanalyzer a;
    Start(a, 0, 1);
    EXPECT_EQ(a.GetBandCount(), 6);
    EXPECT_EQ(a.GetBandCenter(0), 125.0);
    EXPECT_NEAR(a.GetBandLow(0), 105.11, 0.005);
    EXPECT_NEAR(a.GetBandHigh(0), 297.30, 0.005);
    for (int k = 0; k < 6; ++k)
        a.m_dM1[k] = a.m_dM2[k] = 0.5;
    a.m_dM1[0] = a.m_dM2[0] = DepthForTI(0.9);
    const double male = a.ComputeSTI();
    Start(a, 0, 0);
    EXPECT_EQ(a.GetBandCenter(0), 250.0);
    EXPECT_NEAR(a.GetBandLow(0), 175.19, 0.005);
    EXPECT_NEAR(a.GetBandHigh(0), 356.76, 0.005);
    // The depths are written again because ComputeSTI can scale them in place, as the masking test
    // shows.
    for (int k = 0; k < 6; ++k)
        a.m_dM1[k] = a.m_dM2[k] = 0.5;
    a.m_dM1[0] = a.m_dM2[0] = DepthForTI(0.9);
    const double female = a.ComputeSTI();
    // 0.9 in the first band: 0.5 + alpha0 0.4 - beta0 (sqrt(0.45) - 0.5)
    EXPECT_NEAR(male, 0.5 + 0.127 * 0.4 - 0.078 * (std::sqrt(0.45) - 0.5), 1e-9);
    // The root is the geometric mean of the first two indices, sqrt(0.9 x 0.5) = 0.671. The female
    // weights give 0.530, the male ones 0.537.
    EXPECT_NEAR(female, 0.5 + 0.117 * 0.4 - 0.099 * (std::sqrt(0.45) - 0.5), 1e-9);
    // The other bands: centre / 2^(1/4) ... centre * 2^(1/4).
    EXPECT_NEAR(a.GetBandLow(1), 500.0 / std::pow(2.0, 0.25), 1e-9);
    EXPECT_NEAR(a.GetBandHigh(5), 8000.0 * std::pow(2.0, 0.25), 1e-9);
}

TEST(STIPAanalyzer, ModulationFrequenciesAndDecimation) {
    CSTIPAanalyzer a;
    Start(a, 1);
    EXPECT_EQ(a.GetModFreqCount(0), 4);
    EXPECT_EQ(a.GetModFreqCount(1), 5);
    EXPECT_EQ(a.GetModFreq(1, 4), 11.2);
    EXPECT_EQ(a.GetDecimation(), 400);
    Start(a, 3);
    EXPECT_EQ(a.GetModFreq(0, 0), 8.0);
    EXPECT_EQ(a.GetModFreq(0, 1), 1.6);
    EXPECT_EQ(a.GetModFreq(6, 0), 12.5);
    Start(a, 4);
    EXPECT_EQ(a.GetDecimation(), 170);
    Start(a, 7); // unknown: no bands
    EXPECT_EQ(a.GetBandCount(), 0);
    EXPECT_EQ(a.GetModFreqCount(0), 0);
    // Three seconds exceed the two that a result needs, so the unset results come from the missing
    // bands. The level meter does not depend on the version and counts all samples.
    std::vector<float> x = WhiteNoise(48000 * 3, 4);
    Feed(a, x);
    EXPECT_EQ(a.m_dSTI, -1.0);
    EXPECT_EQ(a.m_dSTI2, -1.0);
    EXPECT_EQ(a.m_meter.m_nTotalSamples, 48000 * 3);
}

TEST(STIPAanalyzer, LiveDepthsOfModulatedNoiseFollowTheEnvelopeLowPass) {
    CSTIPAanalyzer a;
    Start(a, 3);
    Feed(a, StipaNoise(22.0, true));
    ASSERT_GT(a.m_dSTI, 0.0);
    // The lower bands are left out because narrow noise has strong random envelope fluctuations of
    // its own at these slow frequencies.
    for (int k = 3; k < 7; ++k) { // 1000 ... 8000 Hz
        for (int j = 0; j < 2; ++j) {
            const double f = a.GetModFreq(k, j);
            // The response of a second-order Butterworth low-pass with its corner at 20 Hz. At
            // 12.5 Hz it lowers the depth from 0.5 to 0.466.
            const double expected = 0.5 / std::sqrt(1.0 + std::pow(f / 20.0, 4.0));
            const double m = j == 0 ? a.m_dM1[k] : a.m_dM2[k];
            EXPECT_NEAR(m, expected, 0.06 * expected) << "band " << k << " at " << f << " Hz";
        }
    }
    CSTIPAanalyzer plain;
    Start(plain, 3);
    Feed(plain, StipaNoise(22.0, false));
    for (int k = 3; k < 7; ++k) {
        EXPECT_LT(plain.m_dM1[k], 0.1) << k;
        EXPECT_LT(plain.m_dM2[k], 0.1) << k;
    }
    EXPECT_LT(plain.m_dSTI, a.m_dSTI);
}

TEST(STIPAanalyzer, InputThatIsNotANumberGivesNoIndex) {
    CSTIPAanalyzer a;
    Start(a, 3);
    std::vector<float> x = WhiteNoise(48000 * 3, 5);
    // Both samples lie behind the first 96000, inside the part that is analysed, so the bad values
    // reach the filters and the meter.
    x[100000] = std::nanf("");
    x[100001] = INFINITY;
    Feed(a, x);
    EXPECT_TRUE(std::isnan(a.m_dSTI));
    EXPECT_TRUE(std::isnan(a.GetRmsLevel()));
    a.GetSpeechLevel(); // no crash
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a.m_meter.BinIndex(std::nan("")), 0);
}

class STIPAMix : public RoomTest {};

TEST_F(STIPAMix, TheMixFileIsAddedWithItsGainAndAMissingOneMixesNothing) {
    const std::string path = Path("mix.wav");
    // The second channel's 0.9 would show at once if the channels were summed or swapped. The 1025
    // samples reach past one block, so the file has to be read on without a gap.
    ASSERT_TRUE(WriteTestWave(path, 48000, 2, 48000, [](int c, long) { return c == 0 ? 0.25f : 0.9f; }));
    CSTIPAanalyzer a;
    a.m_nNoiseMode = 1;
    a.m_strNoiseFile = path.c_str();
    a.m_dNoiseLevel = 20.0 * std::log10(2.0);
    Start(a, 3);
    std::vector<float> x(1025, 0.0f);
    a.ProcessBlock(x.data(), 1025);
    for (float v : x)
        ASSERT_NEAR(v, 0.5f, 1e-6f); // first channel only, times 2

    a.m_strNoiseFile = Path("missing.wav").c_str();
    a.Reset();
    std::vector<float> y(1024, 0.0f);
    a.ProcessBlock(y.data(), 1024);
    for (float v : y)
        ASSERT_EQ(v, 0.0f);
}

TEST(SpeechLevelMeter, BinsOfLevelsAtAndBeyondTheRange) {
    CSpeechLevelMeter m;
    struct Case {
        // Bins are 0.25 dB wide and start at -200 dB: 0 dB lands in 200 / 0.25 = 800, -199.8 dB
        // still in 0. A level of 200 dB would be bin 1600 and is held at 1599, the last one.
        double level;
        int bin;
    } cases[] = {{-INFINITY, 0}, {-1000.0, 0},  {-200.0, 0},   {-199.8, 0},      {-199.75, 1},
                 {0.0, 800},     {199.9, 1599}, {200.0, 1599}, {INFINITY, 1599}, {1e300, 1599}};
    for (const Case& c : cases)
        EXPECT_EQ(m.BinIndex(c.level), c.bin) << c.level;
}

TEST(SpeechLevelMeter, SteadySignalPausesAndSilence) {
    // 1 kHz (A-weighting 0 dB) at 60.1 dB: 20 whole periods per 20 ms block.
    const double amplitude = std::sqrt(2.0 * std::pow(10.0, 6.01));
    std::vector<float> x(48000 * 4);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * 1000.0 * i / kFs));
    CSpeechLevelMeter steady;
    steady.SetSampleRate(kFs);
    steady.Reset();
    steady.Process(x.data(), static_cast<int>(x.size()));
    const double leq = steady.GetLeq();
    EXPECT_NEAR(leq, 60.1, 0.1); // the A-weighting at 1 kHz lies within its class 1 limits
    // The speech level is the lower edge of a 0.25 dB bin: 60.1 dB is reported as 60.0. Four
    // seconds hold 192000 samples, or 200 blocks of 960.
    EXPECT_NEAR(steady.GetSpeechLevel(), std::floor(leq * 4.0) / 4.0, 0.01);
    EXPECT_EQ(steady.m_nBlocks, 200);

    // Alternating seconds of speech and pauses 30 dB below it.
    for (size_t i = 0; i < x.size(); ++i)
        if ((i / 48000) % 2 == 1)
            x[i] *= static_cast<float>(std::pow(10.0, -1.5));
    CSpeechLevelMeter paused;
    paused.SetSampleRate(kFs);
    paused.Reset();
    paused.Process(x.data(), static_cast<int>(x.size()));
    // The pauses halve the mean energy, which takes about 3 dB off Leq, while the speech level
    // leaves them out and stays near that of the speech.
    EXPECT_GT(paused.GetSpeechLevel(), paused.GetLeq() + 2.0);

    std::vector<float> silence(48000, 0.0f);
    CSpeechLevelMeter quiet;
    quiet.SetSampleRate(kFs);
    quiet.Reset();
    quiet.Process(silence.data(), 48000);
    // Digital silence fills the lowest bin with all 50 blocks, and its Leq is minus infinity; the
    // -200 dB floor of the next test applies before any sample has arrived.
    EXPECT_EQ(quiet.m_bins[0], 50);
    EXPECT_TRUE(std::isinf(quiet.GetLeq()));
    quiet.GetSpeechLevel();
}

TEST(SpeechLevelMeter, BeforeTheFirstSampleBothLevelsAreTheBottomOfTheRange) {
    // No energy over no samples: the meter's floor of -200 dB, not 0 / 0 (the time line showed "nan").
    CSpeechLevelMeter m;
    m.SetSampleRate(kFs);
    m.Reset();
    EXPECT_EQ(m.GetLeq(), -200.0);
    EXPECT_EQ(m.GetSpeechLevel(), -200.0);
}
