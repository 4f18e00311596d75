#include "psychoacoustics/time_varying_loudness_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "dsp/biquad_state.h"
#include "psychoacoustics/first_order_smoother.h"
#include "psychoacoustics/stationary_loudness.h"
#include "tests/psychoacoustics/signals.h"

namespace {

// Output series for up to capacity values.
struct Outputs {
    explicit Outputs(int capacity)
        : loudness(size_t(capacity)), patternData(240, std::vector<float>(size_t(capacity))),
          bandData(28, std::vector<float>(size_t(capacity))) {
        for (int k = 0; k < 240; ++k)
            pattern[k] = patternData[size_t(k)].data();
        for (int b = 0; b < 28; ++b)
            bands[b] = bandData[size_t(b)].data();
    }
    int run(const std::vector<float>& x, int timeVarying, int capacity, double skip = 0.0,
            double rate = 48000.0, int diffuse = 0) {
        CTimeVaryingLoudnessInput in;
        in.samples = x.data();
        in.count = int(x.size());
        in.rate = rate;
        return CalcTimeVaryingLoudnessBlock(in, diffuse, timeVarying, skip, loudness.data(), pattern,
                                            capacity, timeVarying ? 2000.0 : 1.0, bands);
    }
    std::vector<float> loudness;
    std::vector<std::vector<float>> patternData, bandData;
    float* pattern[240];
    float* bands[28];
};

// The chain with every step run over a whole series before the next, one band and one critical band at
// a time: the bands side by side and the core in pieces must give what it gives.
struct SeriesChain {
    std::vector<float> loudness;
    std::vector<std::vector<float>> pattern, bands;

    SeriesChain(const std::vector<float>& x, int timeVarying) {
        const int count = int(x.size()), step = 24, steps = timeVarying ? count / step : 1;
        bands.assign(28, std::vector<float>(size_t(steps)));
        for (int band = 0; band < 28; ++band) {
            std::vector<float> w = x;
            for (int s = 0; s < 3; ++s) {
                CBiquadState section;
                SetupLoudnessSection(section, band, s);
                section.Process(w.data(), w.data(), count);
            }
            if (!timeVarying) {
                double sum = 0.0;
                for (float v : w)
                    sum += double(v) * v;
                w[0] = float(sum / count);
            } else {
                for (float& v : w)
                    v *= v;
                for (int pass = 0; pass < 3; ++pass) {
                    CFirstOrderSmoother smoother;
                    smoother.m_tau = LoudnessSmoothingTau(band);
                    smoother.m_rate = 48000.0;
                    smoother.Init();
                    smoother.Process(w.data(), w.data(), count);
                }
            }
            for (int m = 0; m < steps; ++m)
                bands[size_t(band)][size_t(m)] = float(
                    10.0 * std::log10((double(w[size_t(m * (timeVarying ? step : 0))]) + 1e-12) * 2.5e9));
        }
        std::vector<std::vector<float>> ti(11, std::vector<float>(size_t(steps))),
            lcb(3, std::vector<float>(size_t(steps))), ns(21, std::vector<float>(size_t(steps)));
        float *tiP[11], *lcbP[3], *nsP[21], *bandP[28], *patternP[240];
        for (int i = 0; i < 11; ++i)
            tiP[i] = ti[size_t(i)].data();
        for (int i = 0; i < 3; ++i)
            lcbP[i] = lcb[size_t(i)].data();
        for (int i = 0; i < 21; ++i)
            nsP[i] = ns[size_t(i)].data();
        for (int i = 0; i < 28; ++i)
            bandP[i] = bands[size_t(i)].data();
        pattern.assign(240, std::vector<float>(size_t(steps)));
        for (int k = 0; k < 240; ++k)
            patternP[k] = pattern[size_t(k)].data();
        loudness.assign(size_t(steps), 0.0f);
        for (int m = 0; m < steps; ++m) {
            CorrectLowBandsAt(bandP, m, tiP);
            CalcCriticalBandLevelsAt(tiP, m, lcbP);
            CalcCoreLoudnessAt(bandP, lcbP, m, 0, nsP);
            CorrectLowestCoreLoudnessAt(nsP, m);
        }
        if (timeVarying)
            for (std::vector<float>& v : ns) {
                NonlinearDecayState state;
                InitNonlinearDecay(state, 24 * 2000.0);
                for (int m = 0; m + 1 < steps; ++m) {
                    const double a = v[size_t(m)], b = v[size_t(m) + 1];
                    v[size_t(m)] = float(StepNonlinearDecay(a, state));
                    for (int k = 1; k < 24; ++k)
                        StepNonlinearDecay(a + k * (b - a) / 24, state);
                }
                v[size_t(steps) - 1] = float(StepNonlinearDecay(v[size_t(steps) - 1], state));
            }
        for (int m = 0; m < steps; ++m)
            CalcSlopesAt(nsP, m, loudness.data(), patternP);
        if (timeVarying) {
            std::vector<float> fast(static_cast<size_t>(steps)), slow(static_cast<size_t>(steps));
            SmoothInterpolated(loudness.data(), fast.data(), 0.0035, 2000.0, steps);
            SmoothInterpolated(loudness.data(), slow.data(), 0.07, 2000.0, steps);
            for (size_t m = 0; m < loudness.size(); ++m)
                loudness[m] = float(0.47 * fast[m] + 0.53 * slow[m]);
        }
    }
};

// Within 0.1 % of the reference's value, or 1e-6 of the series' largest.
void ExpectSameSeries(const float* ours, const std::vector<float>& ref, const char* what, int index) {
    float top = 0.0f;
    for (float v : ref)
        top = std::max(top, std::fabs(v));
    int wrong = 0;
    for (size_t m = 0; m < ref.size() && wrong < 5; ++m)
        if (!(std::fabs(ours[m] - ref[m]) <= 1e-3f * std::fabs(ref[m]) + 1e-6f * top)) {
            ADD_FAILURE() << what << " " << index << " at " << m << ": " << ours[m] << " against " << ref[m];
            ++wrong;
        }
}

float Stationary(const std::vector<float>& x) {
    Outputs out(1);
    EXPECT_EQ(out.run(x, 0, 1), 1);
    return out.loudness[0];
}

TEST(TimeVaryingLoudnessCore, StationaryTonesMeetTheStandardsFigures) {
    // 1 kHz at 40 dB is 1 sone; ISO 532-1 annex B.3 test signals 2 to 4 with their tolerance of 5 %, at
    // least 0.1 sone.
    struct Case {
        double f, spl, sone;
    } cases[] = {{1000, 40, 1.0}, {250, 80, 14.6545}, {1000, 60, 4.0192}, {4000, 40, 1.5494}};
    for (const Case& c : cases) {
        const float n = Stationary(Sine(c.f, c.spl, 2.0));
        EXPECT_NEAR(n, c.sone, std::max(0.05 * c.sone, 0.1)) << c.f << " Hz " << c.spl << " dB";
    }
}

TEST(TimeVaryingLoudnessCore, SteadyTonesSettleTimeVarying) {
    // A steady tone settles at its stationary loudness; 8.0772 sone is the maximum of the standard's
    // 500 ms pulse of 1 kHz at 70 dB (annex B.4).
    struct Case {
        double spl, sone;
    } cases[] = {{40, 1.0}, {70, 8.0772}};
    for (const Case& c : cases) {
        const std::vector<float> x = Sine(1000, c.spl, 0.6);
        Outputs out(int(x.size() / 24));
        ASSERT_EQ(out.run(x, 1, int(x.size() / 24)), 1200);
        EXPECT_NEAR(out.loudness[1000], c.sone, 0.05 * c.sone) << c.spl;
        EXPECT_NEAR(out.loudness[1199], c.sone, 0.05 * c.sone) << c.spl;
    }
}

TEST(TimeVaryingLoudnessCore, GivesWhatTheChainGivesStepByStepOverWholeSeries) {
    // Tone bursts, silence, noise switched on and off and a loud low tone: rises and falls in every
    // band, over several pieces of the core and a last piece that is not whole; the whole signal (long
    // enough for the core to run beside the band levels) and its first part (one piece after the other).
    std::vector<float> x = Sine(1000, 70, 0.3);
    x.resize(x.size() + 9600, 0.0f);
    const std::vector<float> noise = Noise(60, 14400, 3);
    for (size_t n = 0; n < noise.size(); ++n)
        x.push_back((n / 960) % 2 ? noise[n] : 0.01f * noise[n]);
    const std::vector<float> low = Sine(250, 80, 0.25);
    x.insert(x.end(), low.begin(), low.end());
    x.resize(x.size() + 7213, 0.0f);
    const std::vector<float> part(x.begin(), x.begin() + 20000);
    for (int timeVarying : {1, 0})
        for (const std::vector<float>* signal : {&std::as_const(x), &part}) {
            SCOPED_TRACE(signal->size());
            const SeriesChain ref(*signal, timeVarying);
            const int steps = int(ref.loudness.size());
            Outputs out(steps);
            ASSERT_EQ(out.run(*signal, timeVarying, steps), steps);
            ExpectSameSeries(out.loudness.data(), ref.loudness, "loudness", timeVarying);
            for (int k = 0; k < 240; ++k)
                ExpectSameSeries(out.pattern[k], ref.pattern[size_t(k)], "pattern point", k);
            for (int b = 0; b < 28; ++b)
                ExpectSameSeries(out.bands[b], ref.bands[size_t(b)], "band", b);
        }
}

TEST(TimeVaryingLoudnessCore, SilenceReadsTheLevelFloor) {
    const std::vector<float> x(4800, 0.0f);
    Outputs out(200);
    ASSERT_EQ(out.run(x, 1, 200), 200);
    for (int b = 0; b < 28; ++b)
        EXPECT_NEAR(out.bands[b][150], 10.0 * std::log10(1e-12 * 2.5e9), 1e-4); // -26.0 dB
    for (int m = 0; m < 200; ++m)
        EXPECT_EQ(out.loudness[size_t(m)], 0.0f);
    float pattern[240];
    for (int k = 0; k < 240; ++k)
        pattern[k] = out.pattern[k][50];
    for (float v : pattern)
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(CalcSharpnessOfPattern(pattern), 0.0f);
}

TEST(TimeVaryingLoudnessCore, NumberOfValues) {
    struct Case {
        int samples, values;
    } cases[] = {{48000, 2000}, {47, 1}, {23, 0}, {0, 0}};
    for (const Case& c : cases) {
        const std::vector<float> x(size_t(c.samples), 0.01f);
        Outputs out(2001);
        EXPECT_EQ(out.run(x, 1, 2001), c.values) << c.samples;
    }
}

TEST(TimeVaryingLoudnessCore, Refusals) {
    const std::vector<float> x(4800, 0.01f);
    Outputs out(200);
    EXPECT_EQ(out.run(x, 1, 199), -1);
    EXPECT_EQ(out.run(x, 2, 200), -3);
    EXPECT_EQ(out.run(x, 0, 1, 0.1), -4);
    EXPECT_EQ(out.run(x, 0, 1, 0.099), 1);
    EXPECT_EQ(out.run(x, 0, 1, -1.0), -4);
    EXPECT_EQ(out.run(std::vector<float>(), 0, 1), -4);
    // The filters exist for 48 kHz only.
    for (double rate : {44100.0, 96000.0, 0.0}) {
        out.loudness[0] = 123.0f;
        EXPECT_EQ(out.run(x, 1, 200, 0.0, rate), -5) << rate;
        EXPECT_EQ(out.loudness[0], 123.0f);
    }
}

TEST(TimeVaryingLoudnessCore, StationaryModeUsesTheMeanSquareAfterTheSkipTime) {
    // Silence, then a tone: skipping the silence reads the tone's level in the 1 kHz band.
    std::vector<float> x(24000, 0.0f);
    const std::vector<float> tone = Sine(1000, 60, 0.5);
    x.insert(x.end(), tone.begin(), tone.end());
    Outputs out(1);
    ASSERT_EQ(out.run(x, 0, 1, 0.5), 1);
    EXPECT_NEAR(out.bands[16][0], 60.0, 0.5);
    ASSERT_EQ(out.run(x, 0, 1, 0.0), 1);
    EXPECT_NEAR(out.bands[16][0], 57.0, 0.5);
}

TEST(TimeVaryingLoudnessCore, DiffuseFieldRaisesTheCoreLevels) {
    // At 1 kHz the diffuse-field difference is +3 dB.
    const std::vector<float> x = Sine(1000, 50, 0.5);
    Outputs out(1);
    ASSERT_EQ(out.run(x, 0, 1, 0.0, 48000.0, 0), 1);
    const float free = out.loudness[0];
    ASSERT_EQ(out.run(x, 0, 1, 0.0, 48000.0, 1), 1);
    EXPECT_GT(out.loudness[0], free * 1.15f);
    EXPECT_LT(out.loudness[0], free * 1.3f);
}

TEST(TimeVaryingLoudnessCore, DecayIsSlowedAfterTheToneEnds) {
    // 0.3 s of tone, then 0.2 s of silence: the loudness rises within a few ms and falls more slowly.
    std::vector<float> x = Sine(1000, 70, 0.3);
    x.resize(x.size() + 9600, 0.0f);
    Outputs out(int(x.size() / 24));
    const int n = out.run(x, 1, int(x.size() / 24));
    ASSERT_EQ(n, 1000);
    const float steady = out.loudness[590];
    EXPECT_GT(out.loudness[20], 0.5f * steady); // 10 ms after the onset
    // 50 ms after the end the 70 ms weighting alone would leave 0.53 e^(-50/70) = 0.26 of it.
    EXPECT_GT(out.loudness[700], 0.3f * steady);
    EXPECT_LT(out.loudness[999], 0.1f * steady);
}

TEST(TimeVaryingLoudnessCore, NonlinearDecayStep) {
    NonlinearDecayState s;
    InitNonlinearDecay(s, 48000.0);
    // A rise passes at once; a fall is followed more slowly, never below the input.
    EXPECT_EQ(StepNonlinearDecay(10.0, s), 10.0);
    double previous = 10.0;
    for (int n = 0; n < 4800; ++n) {
        const double y = StepNonlinearDecay(1.0, s);
        EXPECT_LE(y, previous);
        EXPECT_GE(y, 1.0);
        previous = y;
    }
    EXPECT_NEAR(previous, 1.0, 0.05);
    // Series of no values are left alone.
    float* none[21] = {};
    ApplyNonlinearDecay(none, 2000.0, 0);
    EXPECT_EQ(SmoothInterpolated(nullptr, nullptr, 0.07, 2000.0, 0), 0);
}

TEST(TimeVaryingLoudnessCore, SharpnessOfTheReferenceNoise) {
    // DIN 45692's reference: noise one critical band wide at 1 kHz, 60 dB, is 1 acum.
    const std::vector<float> x = SineComb(950, 1050, 60, 4.0, 7);
    Outputs out(1);
    ASSERT_EQ(out.run(x, 0, 1), 1);
    float pattern[240];
    for (int k = 0; k < 240; ++k)
        pattern[k] = out.pattern[k][0];
    EXPECT_NEAR(CalcSharpnessOfPattern(pattern), 1.0, 0.05);
    EXPECT_NEAR(CalcSharpnessDIN45692(pattern), CalcSharpnessOfPattern(pattern), 1e-4);
}

TEST(TimeVaryingLoudnessCore, NonFiniteSamplesEndEveryLoop) {
    std::vector<float> x = Sine(1000, 60, 0.1);
    x[100] = NAN;
    x[2000] = INFINITY;
    Outputs out(200);
    EXPECT_EQ(out.run(x, 1, 200), 200);
    EXPECT_EQ(out.run(x, 0, 1), 1);
}

} // namespace
