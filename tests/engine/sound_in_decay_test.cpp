/*
 * Feeds the engine impulse responses of known decay time and checks the reverberation times and
 * decay curve it derives. Prepare selects the reverberation mode and sizes the display buffer,
 * Decay makes the response, and ComputeDisplayResults evaluates it, leaving the curve in the
 * display and the times in members of the engine. Prepare comes first: Decay reads the sample rate
 * it sets, and Channel points into the buffer it sizes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/sound_in.h"
#include "tests/support/config_home_test.h"

namespace {

// The reverberation mode's decay stage on a display buffer filled by the test.
class DecayTest : public ConfigHomeTest {
protected:
    void Prepare(int channels, int D, unsigned rate = 48000) {
        e.m_nSampleRate = rate;
        e.m_nChannels = channels;
        e.fft_size = D;
        e.m_nHalfFFT = D; // the impulse view shows N points
        // With m_bReverb set on top of this mode, GetMeasureMode answers MEASURE_REVERB.
        e.SetMeasureMode(MEASURE_SWEEP_IMPULSE);
        e.m_bReverb = 1;
        e.SizeDisplayBuffers();
    }
    float* Channel(int c) { return e.m_pDisplayBuffer[0] + static_cast<size_t>(c) * e.m_nHalfFFT; }
    // Noise under an exponential envelope whose energy falls by 60 dB in t60 seconds.
    std::vector<float> Decay(int n, double t60, bool noise) const {
        std::vector<float> x(static_cast<size_t>(n));
        unsigned r = 7;
        const double fs = e.m_nSampleRate;
        for (int j = 0; j < n; ++j) {
            r = r * 1103515245u + 12345u;
            // The fixed seed repeats the same noise in each run, from -1 to just under 1; without
            // noise only the envelope is left.
            const double v = noise ? static_cast<double>((r >> 16) & 0x7fff) / 16384.0 - 1.0 : 1.0;
            // An amplitude of 10^-3 at t60 is 10^-6 in energy, hence the 60 dB.
            x[static_cast<size_t>(j)] = static_cast<float>(v * std::pow(10.0, -3.0 * j / fs / t60));
        }
        return x;
    }

    std::unique_ptr<CSoundIn> m_engine = std::make_unique<CSoundIn>();
    // Must stay declared after m_engine: members are initialised in declaration order, and this
    // reference binds to the object m_engine owns.
    CSoundIn& e = *m_engine;
};

} // namespace

TEST_F(DecayTest, ExponentialDecayOfOneSecondGivesOneSecond) {
    Prepare(2, 65536);
    ASSERT_EQ(e.GetMeasureMode(), MEASURE_REVERB);
    const std::vector<float> x = Decay(65536, 1.0, false);
    std::copy(x.begin(), x.end(), Channel(0));
    e.ComputeDisplayResults();
    EXPECT_NEAR(e.m_dReverbTime, 1.0, 0.01);
    // The displayed decay runs from 1 to 0, the same in every channel: the broadband one.
    EXPECT_NEAR(Channel(0)[0], 1.0f, 1e-3);
    EXPECT_NEAR(Channel(0)[65535], 0.0f, 1e-6);
    // The curve holds energy: 10^-0.6 is about 0.25, where an amplitude would be 10^-0.3, about
    // 0.5.
    EXPECT_NEAR(Channel(0)[4800], std::pow(10.0f, -0.6f), 1e-3); // 100 ms: -6 dB left
    EXPECT_EQ(Channel(1)[4800], Channel(0)[4800]);
}

TEST_F(DecayTest, TimeIsTheCrossingDistanceScaledToTheExtrapolationRange) {
    struct Case {
        double upper, lower, extrapolation, expected;
    };
    // A decay of 60 dB per second crosses 20 dB in 1/3 s and 30 dB in 1/2 s.
    for (const Case& c : {Case{-5, -25, -60, 1.0}, Case{-5, -35, -60, 1.0}, Case{-5, -25, -30, 0.5}}) {
        Prepare(1, 65536);
        e.m_dEvalUpper_dB = c.upper;
        e.m_dEvalLower_dB = c.lower;
        e.m_dExtrapolation_dB = c.extrapolation;
        const std::vector<float> x = Decay(65536, 1.0, false);
        std::copy(x.begin(), x.end(), Channel(0));
        e.ComputeDisplayResults();
        // 1/3 s x 60/20 and 1/2 s x 60/30 both give 1.0 s; 1/3 s x 30/20 gives 0.5 s.
        EXPECT_NEAR(e.m_dReverbTime, c.expected, 0.01 * c.expected) << c.lower << " " << c.extrapolation;
    }
}

TEST_F(DecayTest, SilenceAndImpulsesShorterThanOnePointGiveNoTime) {
    Prepare(1, 4096);
    e.ComputeDisplayResults(); // all zeros
    EXPECT_EQ(e.m_dReverbTime, 0.0);
    for (int k = 0; k < 4096; ++k)
        ASSERT_EQ(Channel(0)[k], 0.0f) << k;
    // An external impulse replaces the display data; 20 samples make no point, so no crossing.
    const std::vector<float> shortImpulse = Decay(20, 0.001, false);
    e.m_pExternalImpulse = shortImpulse.data();
    e.m_nExternalImpulseLength = 20;
    // A stale value, so that the 0 below proves the stage resets the time.
    e.m_dReverbTime = 5.0;
    e.ComputeDisplayResults();
    EXPECT_EQ(e.m_dReverbTime, 0.0);
}

TEST_F(DecayTest, ExternalImpulseIsEvaluatedInsteadOfTheDisplay) {
    Prepare(1, 1024);
    const std::vector<float> x = Decay(65536, 0.5, false);
    e.m_pExternalImpulse = x.data();
    e.m_nExternalImpulseLength = 65536;
    e.ComputeDisplayResults();
    EXPECT_NEAR(e.m_dReverbTime, 0.5, 0.005);
    // The work area follows the impulse's 65536 samples, not the 1024 display points.
    EXPECT_GE(e.m_nDecayAllocated, 65536);
}

TEST_F(DecayTest, BandTimesForOctavesAndThirdOctaves) {
    struct Case {
        int mode, bands, band1k;
    };
    for (const Case& c : {Case{0, 8, 4}, Case{3, 32, 17}}) {
        Prepare(1, 65536);
        e.m_nBandMode = c.mode;
        // The marker shows how far the stage writes: the entry after the last band must still be
        // -1.
        std::fill(e.m_fBandReverbTime, e.m_fBandReverbTime + CSoundIn::kBandCentres, -1.0f);
        // The bare envelope has its energy close to 0 Hz and would leave the bands little to
        // measure, so this case needs noise.
        const std::vector<float> x = Decay(65536, 1.0, true);
        std::copy(x.begin(), x.end(), Channel(0));
        e.ComputeDisplayResults();
        EXPECT_EQ(e.m_nBandCount, c.bands);
        EXPECT_NEAR(e.m_dBandCentre[c.band1k], 1000.0, 1e-9);
        for (int b = 0; b < c.bands; ++b)
            EXPECT_GE(e.m_fBandReverbTime[b], 0.0f) << b;
        EXPECT_EQ(e.m_fBandReverbTime[c.bands], -1.0f);
        // Band times are in milliseconds, the broadband time below in seconds.
        EXPECT_NEAR(e.m_fBandReverbTime[c.band1k], 1000.0f, 50.0f);
        EXPECT_NEAR(e.m_dReverbTime, 1.0, 0.02);
    }
}

TEST_F(DecayTest, BandCentreTables) {
    e.m_nBandMode = 0;
    e.SetBandCenterFrequencies();
    ASSERT_EQ(e.m_nBandCount, 8);
    EXPECT_EQ(e.m_dBandCentre[0], 63.0);
    EXPECT_EQ(e.m_dBandCentre[7], 8000.0);
    e.m_nBandMode = 3;
    e.SetBandCenterFrequencies();
    ASSERT_EQ(e.m_nBandCount, 32);
    EXPECT_EQ(e.m_dBandCentre[0], 20.0);
    EXPECT_EQ(e.m_dBandCentre[31], 25000.0);
}
