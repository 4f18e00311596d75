/*
 * Drives the level meter with synthetic signals and compares its levels, peaks, statistics and
 * sums with values worked out by hand or with filters run separately. Samples enter through
 * process() or processSideBySide(), which advance the time weightings, the running energy, the 5 s
 * interval maxima and the peak hold; the tests then read the results through getValue(code) or
 * straight from the fields. The sample rate and decimation have to be set before reset(), which
 * derives the filter constants from them. Many checks demand equal doubles, so a change in the
 * order of the arithmetic can break them.
 */
#include "logging/spl_meter.h"

#include "dsp/envelope_detector.h"
#include "dsp/iir_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The meter's values are amplitudes, hence the factor 20. The ratio must be above zero. A
// tolerance of 0.1 dB allows about 1.2 % of amplitude.
double Db(double ratio) {
    return 20.0 * std::log10(ratio);
}

std::unique_ptr<CSPL_Meter> MakeMeter(double rate, int decimation = 1) {
    auto m = std::make_unique<CSPL_Meter>();
    // reset() comes last because it works with the rate: impulseDecay, for one, is checked right
    // after this helper returns. A rate assigned later without another reset() would leave the old
    // constants in place.
    m->sampleRate = rate;
    m->decimation = decimation;
    m->reset();
    return m;
}

// Feeds count samples of f(i) in calls of chunk samples.
void Feed(CSPL_Meter& m, const std::function<float(int64_t)>& f, int64_t count, int chunk) {
    std::vector<float> x(static_cast<size_t>(chunk));
    for (int64_t p = 0; p < count; p += chunk) {
        // The last call is cut to what is left: 48000 samples in chunks of 256 end with a call of
        // 128. The index passed to f restarts at 0 with a new Feed, so a signal does not continue
        // across two Feeds.
        const int n = static_cast<int>(std::min<int64_t>(chunk, count - p));
        for (int i = 0; i < n; ++i)
            x[static_cast<size_t>(i)] = f(p + i);
        m.process(x.data(), n);
    }
}

// Seconds until the squared value of a code first reaches 1 - 1/e of its final square after a unit step.
double RiseTime(int code, double tau, double rate) {
    auto m = MakeMeter(rate);
    // The level is read after every second sample, so at 8000 Hz the result is resolved to 0.25
    // ms, well inside the 2 % that the caller allows.
    const int chunk = 2;
    for (int64_t n = 0; n < static_cast<int64_t>(4 * tau * rate); n += chunk) {
        Feed(
            *m, [](int64_t) { return 1.0f; }, chunk, chunk);
        const double v = m->getValue(code);
        // For a step into a first-order low-pass, the squared value reaches 1 - 1/e, about 0.632,
        // after one time constant. The amplitude is then about 0.795, which is why v is squared
        // first.
        if (v * v >= 1.0 - std::exp(-1.0))
            return static_cast<double>(n + chunk) / rate;
    }
    // Not reached within four time constants. The negative time fails the caller's comparison.
    return -1.0;
}

} // namespace

TEST(SplMeter, ConstantInputSettlesOnItsAmplitude) {
    for (float a : {0.5f, -0.25f}) {
        auto m = MakeMeter(8000.0);
        Feed(
            *m, [a](int64_t) { return a; }, 4 * 8000, 256);
        // Four seconds are fed, so the first 5 s interval is still open and nothing is counted.
        EXPECT_EQ(m->taktCount, 0.0);
        Feed(
            *m, [a](int64_t) { return a; }, 8 * 8000, 256);
        const double amp = std::fabs(a);
        for (int code : {1, 2, 3, 5})
            EXPECT_NEAR(Db(m->getValue(code) / amp), 0.0, 0.1) << "code " << code;
        // Twelve seconds in total close the intervals ending at 5 s and 10 s; the 2 s begun after
        // them do not count.
        EXPECT_EQ(m->taktCount, 2.0);
        EXPECT_NEAR(Db(m->taktRms / amp), 0.0, 0.1);
        EXPECT_NEAR(m->taktRatio, 1.0, 0.02);
        EXPECT_DOUBLE_EQ(m->getPeak(), amp);
        EXPECT_EQ(m->samplesTotal, 12 * 8000);
        // The total is a sum of squares per sample, not a mean: 96000 * 0.25 = 24000 for the
        // amplitude 0.5.
        EXPECT_NEAR(m->energyTotal, 12 * 8000 * amp * amp, 1e-6);
    }
}

TEST(SplMeter, TaktmaxIsLatchedAfterTheFirstInterval) {
    auto m = MakeMeter(8000.0);
    // The interval ends at sample 40000, which lies inside the 157th call (39936 to 40191). The
    // extra 256 samples carry the feed past that point.
    Feed(
        *m, [](int64_t) { return 0.5f; }, 5 * 8000 + 256, 256);
    EXPECT_EQ(m->taktCount, 1.0);
    EXPECT_NEAR(Db(m->taktRms / 0.5), 0.0, 0.1);
}

TEST(SplMeter, SineOfAmplitudeOneGivesRmsOfOneOverRootTwo) {
    auto m = MakeMeter(48000.0);
    // One period is 48 samples, so 48000 samples hold 1000 whole periods and the RMS has no error
    // from a cut period. Sample 12 falls on the crest, so the peak reaches 1 as well.
    Feed(
        *m, [](int64_t i) { return static_cast<float>(std::sin(2 * M_PI * 1000.0 * i / 48000.0)); }, 48000,
        256);
    EXPECT_NEAR(Db(m->getValue(5) / std::sqrt(0.5)), 0.0, 0.01);
    EXPECT_NEAR(m->getPeak(), 1.0, 1e-6);
}

TEST(SplMeter, FastAndSlowRiseWithTheirTimeConstants) {
    EXPECT_NEAR(RiseTime(2, 0.125, 8000.0), 0.125, 0.125 * 0.02);
    EXPECT_NEAR(RiseTime(3, 1.0, 8000.0), 1.0, 0.02);
}

TEST(SplMeter, ImpulseDecayIsThePoleOfTheDesignedSection) {
    auto m = MakeMeter(48000.0);
    // Bilinear design of a first-order low-pass: the corner is 1 / (2 pi * 1.5 s), about 0.106 Hz,
    // k is the prewarped corner, and the pole is (1 - k) / (1 + k).
    const double k = std::tan(M_PI * (1.0 / (2 * M_PI * 1.5)) / 48000.0);
    EXPECT_NEAR(m->impulseDecay, (1 - k) / (1 + k), 1e-12);
    // Impulse falls with 1.5 s after the input stops: about 1/e in power after 1.5 s.
    Feed(
        *m, [](int64_t) { return 1.0f; }, 48000, 256);
    const double before = m->getValue(1);
    EXPECT_NEAR(Db(before), 0.0, 0.1);
    Feed(
        *m, [](int64_t) { return 0.0f; }, 72000, 256);
    // 72000 samples are 1.5 s at 48000 Hz. The value is an amplitude, so it is squared before it
    // is compared with the fall in power.
    EXPECT_NEAR(m->getValue(1) * m->getValue(1), std::exp(-1.0), 0.01);
}

TEST(SplMeter, ATimeConstantAboveNyquistGivesTheSmallValue) {
    // The two rates lie on either side of the limit for the Impulse weighting. At 9.18 Hz it is
    // left out and reads 1e-99, while the slower Fast weighting still works; at 9.2 Hz the Impulse
    // weighting works too.
    auto m = MakeMeter(9.18);
    Feed(
        *m, [](int64_t) { return 1.0f; }, 20, 4);
    EXPECT_EQ(m->getValue(1), 1e-99);
    EXPECT_GT(m->getValue(2), 0.1);
    auto above = MakeMeter(9.2);
    Feed(
        *above, [](int64_t) { return 1.0f; }, 20, 4);
    EXPECT_GT(above->getValue(1), 0.1);
}

TEST(SplMeter, CodesOutsideTheTableGiveZero) {
    auto m = MakeMeter(8000.0);
    Feed(
        *m, [](int64_t) { return 0.5f; }, 8000, 256);
    // Code 8 is a gap inside the range 1 to 13, so a range check alone would not give zero for all
    // of these.
    for (int code : {0, 8, 14, 15, -1, 100})
        EXPECT_EQ(m->getValue(code), 0.0) << code;
    EXPECT_EQ(m->getValue(5), m->rmsTotal);
    EXPECT_EQ(m->getValue(12), m->fastMax);
    EXPECT_EQ(m->getValue(13), m->slowStats.maximum);
    EXPECT_EQ(m->getValue(9), m->blockRms);
    const double block = m->blockRms;
    // Closing a block hands its RMS on to codes 10 and 11 and clears the running value behind code
    // 9. The level that was just finished can therefore still be read while the next block fills.
    m->clearBlockValues();
    EXPECT_EQ(m->getValue(10), block);
    EXPECT_EQ(m->getValue(11), block);
    EXPECT_EQ(m->getValue(9), 0.0);
    EXPECT_EQ(m->blockSamples, 0);
    // The minimum goes back to a huge start value, so the first level of the next block replaces
    // it.
    EXPECT_EQ(m->fastStats.minimum, 1e30);
}

TEST(SplMeter, ConstructionAndResetValues) {
    // A constructed meter and a reset one carry different start values: 1e99 and 1e-99 here, 1e30
    // and 1e-30 after reset(). Code that tests for "no value yet" has to allow for both.
    CSPL_Meter m;
    EXPECT_EQ(m.getValue(4), 1e-99);
    EXPECT_EQ(m.getValue(12), -1e99);
    EXPECT_EQ(m.minTotal, 1e99);
    EXPECT_EQ(m.bandIndex, -100);
    EXPECT_EQ(m.widebandIndex, -1);
    EXPECT_EQ(m.percentiles[7], -1e99);
    m.sampleRate = 1000.0;
    m.reset();
    EXPECT_EQ(m.peak, -1e30);
    EXPECT_EQ(m.getValue(9), 1e-30);
    EXPECT_EQ(m.getValue(12), -1e30);
    EXPECT_EQ(m.sampleStats.minimum, 1e30);
    // Seconds left in the current 5 s interval, not a count of samples.
    EXPECT_EQ(m.taktRemaining, 5.0);
}

// The reset's start extremes (1e30) are no peak: 20 log10 of them would read 600 dB, and a
// clip check would see an overload. The first samples give the peak of what was fed.
TEST(SplMeter, NoPeakBeforeTheFirstSampleAfterAReset) {
    CSPL_Meter fresh;
    EXPECT_EQ(fresh.getPeak(), 0.0);
    auto m = MakeMeter(48000.0);
    EXPECT_EQ(m->getPeak(), 0.0);
    const struct {
        float sample;
        double peak;
    } cases[] = {{0.25f, 0.25}, {-0.5f, 0.5}, {0.0f, 0.0}};
    // The same meter runs through all cases, so reset() must also drop the earlier peak: the last
    // case would read 0.5 instead of 0 if it did not.
    for (const auto& k : cases) {
        m->reset();
        Feed(
            *m, [&](int64_t) { return k.sample; }, 100, 100);
        EXPECT_EQ(m->getPeak(), k.peak) << k.sample;
    }
    m->reset();
    EXPECT_EQ(m->getPeak(), 0.0);
}

// A full-scale sample, then one and a half seconds of 0.25 (the hold is checked as a piece begins):
// the held peak is then the tone's, the peak since the reset still the full-scale sample's.
TEST(SplMeter, TheHeldPeakIsReleasedWhereThePeakSinceTheResetStays) {
    auto m = MakeMeter(1000.0);
    EXPECT_EQ(m->getHeldPeak(), 0.0);
    Feed(
        *m, [](int64_t i) { return i == 0 ? -1.0f : 0.25f; }, 500, 100);
    EXPECT_EQ(m->getHeldPeak(), 1.0);
    Feed(
        *m, [](int64_t) { return 0.25f; }, 1000, 100);
    // 1500 samples have passed, more than the 1000 samples (1 s) for which a peak is held.
    EXPECT_EQ(m->getHeldPeak(), 0.25);
    EXPECT_EQ(m->getPeak(), 1.0);
    m->reset();
    EXPECT_EQ(m->getHeldPeak(), 0.0);
}

TEST(SplMeter, PeakIsReleasedOneHoldAfterTheSampleThatSetIt) {
    for (int decimation : {1, 2}) {
        auto m = MakeMeter(1000.0, decimation);
        // The hold is counted in samples after decimation: 1000 at a decimation of 1, 500 at 2.
        const int64_t hold = 1000 / decimation;
        // Calls of a single sample let the release be pinned to one index; in longer calls it
        // would be seen at a call's end at the earliest.
        Feed(
            *m, [](int64_t i) { return i == 10 ? -1.0f : 0.1f; }, 11, 1);
        EXPECT_EQ(m->peak, 1.0);
        EXPECT_EQ(m->peakPosition, 10);
        // Samples up to index 10 + hold still see the held peak; the next one releases it.
        Feed(
            *m, [](int64_t) { return 0.5f; }, hold, 1);
        EXPECT_EQ(m->peak, 1.0) << decimation;
        Feed(
            *m, [](int64_t) { return 0.5f; }, 1, 1);
        EXPECT_EQ(m->peak, 0.5) << decimation;
        // 11 + hold samples came before the releasing one, so that is its zero-based index. The
        // peak restarts from this sample's own 0.5, not from zero.
        EXPECT_EQ(m->peakPosition, 11 + hold);
    }
}

TEST(SplMeter, OneSampleUpdatesEveryStatisticAndNoSampleNothing) {
    auto m = MakeMeter(8000.0);
    const float x[1] = {-0.5f};
    // A zero count, a negative count and a null input must leave the state alone, including the
    // time left in the interval.
    m->process(x, 0);
    m->process(x, -3);
    m->process(nullptr, 1);
    EXPECT_EQ(m->samplesTotal, 0);
    EXPECT_EQ(m->taktRemaining, 5.0);
    EXPECT_EQ(m->getValue(2), 0.0);
    m->process(x, 1);
    EXPECT_EQ(m->samplesTotal, 1);
    EXPECT_EQ(m->blockSamples, 1);
    EXPECT_EQ(m->energyTotal, 0.25);
    EXPECT_EQ(m->blockEnergy, 0.25);
    EXPECT_EQ(m->getValue(5), 0.5);
    EXPECT_EQ(m->getValue(9), 0.5);
    // The total and block extremes keep the sign of the sample, whereas the peak is a magnitude.
    EXPECT_EQ(m->minTotal, -0.5);
    EXPECT_EQ(m->maxTotal, -0.5);
    EXPECT_EQ(m->blockMinSample, -0.5);
    EXPECT_EQ(m->peak, 0.5);
    EXPECT_EQ(m->sampleStats.blockSum, 0.25);
    EXPECT_EQ(m->sampleStats.totalSum, 0.25);
    // minimum is taken from the magnitude and the two copies from the signed sample, so the same
    // input gives 0.5 here and -0.5 below.
    EXPECT_EQ(m->sampleStats.minimum, 0.5);
    EXPECT_EQ(m->sampleStats.minimumCopy, -0.5);
    EXPECT_EQ(m->sampleStats.maximumCopy, -0.5);
    for (const CSPL_LevelStats* s : {&m->impulseStats, &m->fastStats, &m->slowStats}) {
        EXPECT_GT(s->current, 0.0);
        EXPECT_GT(s->blockSum, 0.0);
        EXPECT_EQ(s->maximum, s->maximumCopy);
    }
    EXPECT_GT(m->getValue(1), 0.0);
    EXPECT_GT(m->getValue(2), 0.0);
    EXPECT_GT(m->getValue(3), 0.0);
    EXPECT_GT(m->getValue(4), 0.0);
    EXPECT_GT(m->getValue(6), 0.0);
    EXPECT_GT(m->getValue(7), 0.0);
    // After one sample the Fast maximum can be nothing but the current Fast level.
    EXPECT_EQ(m->getValue(12), m->getValue(2));
    EXPECT_DOUBLE_EQ(m->taktRemaining, 5.0 - 1.0 / 8000.0);
}

TEST(SplMeter, ALongCallIsTakenInPiecesOfTheScratchBuffer) {
    auto whole = MakeMeter(48000.0);
    auto pieces = MakeMeter(48000.0);
    std::vector<float> x(20000);
    // The spike lies in the second piece, at offset 15000 - 8192 = 6808. peakPosition must still
    // count from the reset, not from the start of the piece.
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(0.3 * std::sin(0.01 * static_cast<double>(i)) + (i == 15000 ? 0.9 : 0.0));
    whole->process(x.data(), 20000);
    pieces->process(x.data(), 8192);
    pieces->process(x.data() + 8192, 8192);
    // The remaining 3616 samples. Equality is exact below because both meters are to run the same
    // operations in the same order.
    pieces->process(x.data() + 16384, 20000 - 16384);
    for (int code = 1; code <= 13; ++code)
        EXPECT_EQ(whole->getValue(code), pieces->getValue(code)) << code;
    EXPECT_EQ(whole->peakPosition, 15000);
    EXPECT_EQ(whole->samplesTotal, 20000);
    EXPECT_EQ(whole->sampleStats.totalSum, pieces->sampleStats.totalSum);
    EXPECT_EQ(whole->fastStats.maximum, pieces->fastStats.maximum);
}

TEST(SplMeter, FileStatsStartANewPeriod) {
    auto m = MakeMeter(8000.0);
    m->fileEnergy.sumOfSquares = 4.0;
    m->fileEnergy.count = 4;
    // The root of 4.0 / 4.
    EXPECT_EQ(m->fileEnergy.getRms(), 1.0);
    m->rangeStats[2].totalSum = 3.0;
    m->clearFileStats();
    // A count of zero gives 0 instead of a division by zero.
    EXPECT_EQ(m->fileEnergy.getRms(), 0.0);
    EXPECT_EQ(m->fileEnergy.count, 0);
    EXPECT_EQ(m->rangeStats[2].totalSum, 0.0);
    EXPECT_EQ(m->rangeStats[2].minimum, 1e30);
}

TEST(SplMeter, TimeWeightingsAndEnvelopeGiveWhatTheirFiltersGiveOnTheirOwn) {
    // Reference: each time weighting a first-order low-pass of its own over the squared block in
    // pieces of 256, the envelope detector on its own copy; the meter must give the same doubles.
    struct Case {
        double rate;
        std::vector<int> calls;
    };
    const Case cases[] = {
        {48000.0, {256, 256, 1000, 3, 8192, 9000}}, {3000.0, {700, 1, 255}}, {5512.5, {4096}}};
    for (const Case& k : cases) {
        auto m = MakeMeter(k.rate);
        // The order of this table fixes the indices used below: 1 is Fast, 2 Slow, 3 the 10 s and
        // 4 the 60 s weighting.
        const double taus[5] = {m->tauImpulse, m->tauFast, m->tauSlow, m->tau10s, m->tau60s};
        CIIRfilter ref[5];
        for (int w = 0; w < 5; ++w) {
            ref[w].m_frequencyLow = 0.0;
            // The corner frequency of a time constant is 1 / (2 pi tau); 0.125 s gives about 1.27
            // Hz.
            ref[w].m_frequencyHigh = 1.0 / (taus[w] * CSPL_Meter::kTwoPi);
            ref[w].m_order = 1;
            ref[w].m_prototype = 1;
            ref[w].m_sampleRate = k.rate;
            ref[w].setEnable(1);
        }
        CEnvelopeDetector envelope;
        envelope.m_dSampleRate = k.rate;
        // A fixed seed makes the noise the same in each run. The multiplication wraps around as
        // unsigned arithmetic does, and the 16 bits taken from it map to values from -0.5 up to
        // just below 0.5.
        unsigned seed = 3;
        float last[5] = {};
        float lastEnvelope = 0.0f;
        for (int n : k.calls) {
            std::vector<float> x(static_cast<size_t>(n));
            for (float& v : x) {
                seed = seed * 1103515245u + 12345u;
                v = static_cast<float>(((seed >> 8) & 0xFFFF) / 65536.0 - 0.5);
            }
            m->process(x.data(), n);
            for (int p = 0; p < n; p += CSPL_Meter::kScratchSamples) {
                const int len = std::min(CSPL_Meter::kScratchSamples, n - p);
                // process() overwrites its buffer with the result, so the envelope and each
                // weighting work on copies and x stays intact. The filter objects live outside the
                // loops, which carries their state from piece to piece.
                std::vector<float> e(x.begin() + p, x.begin() + p + len);
                envelope.process(e.data(), len);
                lastEnvelope = e.back();
                for (int q = 0; q < len; q += CSPL_Meter::kWeightingPiece) {
                    const int piece = std::min(CSPL_Meter::kWeightingPiece, len - q);
                    for (int w = 0; w < 5; ++w) {
                        std::vector<float> sq(static_cast<size_t>(piece));
                        for (int i = 0; i < piece; ++i)
                            sq[static_cast<size_t>(i)] =
                                x[static_cast<size_t>(p + q + i)] * x[static_cast<size_t>(p + q + i)];
                        ref[w].process(sq.data(), piece);
                        last[w] = sq.back();
                    }
                }
            }
            // The filter's output is a float power. It is widened before the root is taken, as a
            // root in float precision could differ in the last digits and fail the exact
            // comparison.
            EXPECT_EQ(m->fast, std::sqrt(static_cast<double>(last[1]))) << k.rate;
            EXPECT_EQ(m->slow, std::sqrt(static_cast<double>(last[2]))) << k.rate;
            EXPECT_EQ(m->slow10s, std::sqrt(static_cast<double>(last[3]))) << k.rate;
            EXPECT_EQ(m->slow60s, std::sqrt(static_cast<double>(last[4]))) << k.rate;
            // The envelope can be below zero, while the published value is cut off at 0.
            EXPECT_EQ(m->cPeak, std::max(0.0, static_cast<double>(lastEnvelope))) << k.rate;
        }
        // After a reset the weightings start from rest, as their filters do.
        m->reset();
        for (CIIRfilter& f : ref)
            f.reset();
        // The square of 0.25 is exactly 0.0625 in float, so the reference can be filled in
        // directly.
        std::vector<float> x(300, 0.25f), sq(300, 0.0625f);
        m->process(x.data(), 256);
        ref[1].process(sq.data(), 256);
        EXPECT_EQ(m->fast, std::sqrt(static_cast<double>(sq[255]))) << k.rate;
    }
}

// The user interface resets the meter while the capture thread integrates: each block then counts
// wholly before or wholly after the reset, so the running Leq of a constant 0.5 stays 0.5 (or 0 right
// after a reset) and the Fast maximum never passes the amplitude.
TEST(SplMeter, AResetFromAnotherThreadNeverSplitsABlock) {
    auto m = MakeMeter(8000.0);
    std::atomic<bool> on{true};
    std::thread ui([&] {
        for (int i = 0; i < 3000; ++i)
            m->reset();
        on = false;
    });
    // A split block would show up in the Leq: if 32 of the 64 samples lost their energy but all
    // were counted, the result would be sqrt(8 / 64), about 0.354, instead of 0.5.
    std::vector<float> x(64, 0.5f);
    int wrong = 0;
    double firstWrong = 0.0;
    while (on) {
        m->process(x.data(), static_cast<int>(x.size()));
        const double leq = m->getValue(5);
        // An Leq of 0 is allowed, as a reset may fall between process() and the read. The small
        // margins cover rounding.
        if ((leq != 0.0 && std::fabs(leq - 0.5) > 1e-9) || m->getValue(12) > 0.5 + 1e-6) {
            // Failures are counted and the first value kept, so that a fault gives one message and
            // not thousands.
            if (wrong++ == 0)
                firstWrong = leq;
        }
    }
    ui.join();
    EXPECT_EQ(wrong, 0) << "first wrong Leq " << firstWrong;
}

namespace {

void ExpectSameMeter(const CSPL_Meter& a, const CSPL_Meter& b, int j) {
    // Code 8 is included although it has no value; both sides give zero for it.
    for (int code = 1; code <= 13; ++code)
        EXPECT_EQ(a.getValue(code), b.getValue(code)) << code << " meter " << j;
    EXPECT_EQ(a.getTaktMaximum(), b.getTaktMaximum());
    EXPECT_EQ(a.getPeak(), b.getPeak());
    EXPECT_EQ(a.impulseState, b.impulseState);
    EXPECT_EQ(a.envelope.m_dState, b.envelope.m_dState) << j;
    EXPECT_EQ(a.peakPosition, b.peakPosition);
    EXPECT_EQ(a.taktRunning, b.taktRunning);
    // Pointers to members let the same five checks run over four statistics of both meters.
    for (auto s : {&CSPL_Meter::sampleStats, &CSPL_Meter::impulseStats, &CSPL_Meter::fastStats,
                   &CSPL_Meter::slowStats}) {
        EXPECT_EQ((a.*s).current, (b.*s).current) << j;
        EXPECT_EQ((a.*s).blockSum, (b.*s).blockSum) << j;
        EXPECT_EQ((a.*s).totalSum, (b.*s).totalSum) << j;
        EXPECT_EQ((a.*s).minimum, (b.*s).minimum) << j;
        EXPECT_EQ((a.*s).maximum, (b.*s).maximum) << j;
    }
}

} // namespace

// Meters fed side by side give, field for field, what each gives fed alone; the Fast sum also matches a
// Fast weighting run on its own over the squared samples. Groups of one to six meters, at one rate or
// at mixed rates, with a meter at a rate too low for its Impulse weighting (it runs its own loops). Fed
// all the calls' blocks in one call as pieces, a third set ends where the meters fed alone end.
TEST(SplMeter, MetersSideBySideGiveWhatEachGivesAlone) {
    enum Signal { kNoise, kSine, kBursts };
    struct Case {
        std::vector<double> rates; // one meter per rate
        Signal signal;
        std::vector<int> calls;
    };
    // The lists include calls of 0 and 1 samples and lengths that are no multiple of 256. The 8.0
    // Hz meter lies below the 9.18 Hz at which the Impulse weighting is already left out.
    const Case cases[] = {
        {{48000.0, 48000.0, 48000.0}, kNoise, {256, 256, 17, 1, 256}},
        {{24000.0, 24000.0, 24000.0, 24000.0, 24000.0, 24000.0}, kSine, {128, 128, 9000}},
        {{48000.0}, kBursts, {256, 3, 256}},
        {{48000.0, 6000.0, 375.0, 8.0, 48000.0}, kBursts, {64, 0, 200, 1}},
        {{12000.0, 3000.0}, kNoise, {8192, 9000, 5}},
    };
    for (const Case& k : cases) {
        const int n = static_cast<int>(k.rates.size());
        std::vector<std::unique_ptr<CSPL_Meter>> alone, laned, pieced;
        std::vector<std::vector<float>> joined(static_cast<size_t>(n));
        // Sized for the largest group in the table; a case with more than six rates needs larger
        // arrays here.
        CIIRfilter fastRef[6];
        double fastSum[6] = {};
        for (int j = 0; j < n; ++j) {
            alone.push_back(MakeMeter(k.rates[j], 2));
            laned.push_back(MakeMeter(k.rates[j], 2));
            pieced.push_back(MakeMeter(k.rates[j], 2));
            fastRef[j].m_frequencyLow = 0.0;
            fastRef[j].m_frequencyHigh = 1.0 / (alone[j]->tauFast * CSPL_Meter::kTwoPi);
            fastRef[j].m_order = 1;
            fastRef[j].m_prototype = 1;
            fastRef[j].m_sampleRate = k.rates[j];
            fastRef[j].setEnable(1);
        }
        unsigned seed = 11;
        int64_t t = 0;
        for (int count : k.calls) {
            std::vector<std::vector<float>> blocks(static_cast<size_t>(n), std::vector<float>(count));
            // t runs on across the calls, so the sine and the bursts continue from one block to
            // the next.
            for (int i = 0; i < count; ++i, ++t)
                for (int j = 0; j < n; ++j) {
                    seed = seed * 1103515245u + 12345u;
                    const double noise = ((seed >> 8) & 0xFFFF) / 65536.0 - 0.5;
                    // Bursts alternate every 300 samples, silence first: with calls of 256, 3 and
                    // 256, samples 0 to 299 are zero and 300 to 514 are noise. The switch thus
                    // falls inside a call.
                    const double s = k.signal == kNoise  ? noise
                                     : k.signal == kSine ? 0.7 * std::sin(0.003 * (j + 1) * t)
                                                         : ((t / 300) % 2 ? 0.9 * noise : 0.0);
                    blocks[j][i] = static_cast<float>(s);
                }
            std::vector<CSPL_Meter*> meters;
            std::vector<const float*> inputs;
            for (int j = 0; j < n; ++j) {
                // The blocks are strung together here for the third set, which gets them in a
                // single call after the loop.
                joined[j].insert(joined[j].end(), blocks[j].begin(), blocks[j].end());
                alone[j]->process(blocks[j].data(), count);
                meters.push_back(laned[j].get());
                inputs.push_back(blocks[j].data());
                std::vector<float> sq(blocks[j]);
                for (float& v : sq)
                    v = v * v;
                fastRef[j].process(sq.data(), count);
                for (float v : sq)
                    fastSum[j] += v;
            }
            CSPL_Meter::processSideBySide(meters.data(), inputs.data(), n, count);
            for (int j = 0; j < n; ++j) {
                const CSPL_Meter& a = *alone[j];
                const CSPL_Meter& b = *laned[j];
                ExpectSameMeter(a, b, j);
                // The sum may be added up in another order, so a relative error of 1e-12 is
                // allowed. During leading silence the bound is 0 and the meter's sum has to be
                // exactly 0.
                EXPECT_NEAR(b.fastStats.totalSum, fastSum[j], 1e-12 * fastSum[j]) << j;
            }
        }
        std::vector<CSPL_Meter*> meters;
        std::vector<const float*> inputs;
        for (int j = 0; j < n; ++j) {
            meters.push_back(pieced[j].get());
            inputs.push_back(joined[j].data());
        }
        // This overload takes the list of piece lengths and their number; the joined input must
        // hold their total for each meter.
        CSPL_Meter::processSideBySide(meters.data(), inputs.data(), n, k.calls.data(),
                                      static_cast<int>(k.calls.size()));
        for (int j = 0; j < n; ++j)
            ExpectSameMeter(*alone[j], *pieced[j], j);
    }
}
