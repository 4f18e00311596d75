/*
 * Checks the steps the engine applies to a spectrum before it is shown: channel arithmetic,
 * reference and correction curves, hum removal, curve conversion, long-term averaging, loudness,
 * histogram views and phase unwrapping. A test sizes the buffer with Prepare, switches on the step
 * it needs through the engine's members, writes the input with Fill and runs
 * ComputeDisplayResults. The results replace the input in the same buffer, so a test that computes
 * again with new data has to fill the channels again. Values are mostly small whole numbers, so
 * that the expected results can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/sound_in.h"
#include "settings/ref_curve.h"
#include "tests/support/config_home_test.h"

namespace {

// The display post-processing on a display buffer filled by the test: D points per channel.
class DisplayTest : public ConfigHomeTest {
protected:
    void Prepare(int channels, int D, unsigned rate = 128) {
        e.m_nSampleRate = rate;
        e.m_nChannels = channels;
        e.fft_size = 2 * D;
        e.m_nHalfFFT = D;
        // Takes no arguments, so the channel count and sizes above must already be in the engine.
        e.SizeDisplayBuffers();
    }
    // Channels lie one after the other, m_nHalfFFT points each. A vector given to Fill must not be
    // longer than that, or it runs into the next channel.
    float* Channel(int c) { return e.m_pDisplayBuffer[0] + static_cast<size_t>(c) * e.m_nHalfFFT; }
    void Fill(int c, const std::vector<float>& v) { std::copy(v.begin(), v.end(), Channel(c)); }
    std::vector<float> Get(int c) { return std::vector<float>(Channel(c), Channel(c) + e.m_nHalfFFT); }
    // A curve of pairs (frequency, value), switched on for channel `channel`.
    CRefCurve* AddPairs(int slot, int channel, std::vector<float> xs, std::vector<float> ys, bool replace) {
        auto* curve = new CRefCurve;
        curve->x = xs;
        curve->y = ys;
        curve->count = static_cast<int>(xs.size());
        // Marks the curve as pairs with their own frequencies; a curve without this mark, as in
        // the test of skipped curves, has values in y and a rate instead.
        curve->pointMode() = 1;
        curve->enabled() = 1;
        curve->channel() = channel;
        curve->replace() = replace ? 1 : 0;
        e.m_pRefCurve[slot] = curve;
        return curve;
    }

    std::unique_ptr<CSoundIn> m_engine = std::make_unique<CSoundIn>();
    // Bound to the object m_engine owns, so it has to stay declared after it.
    CSoundIn& e = *m_engine;
};

} // namespace

TEST_F(DisplayTest, ChannelOperationsOnTwoChannels) {
    struct Case {
        int op;
        float x, y, expected;
    };
    for (const Case& c : {Case{1, 6, 2, 8}, Case{2, 6, 2, 4}, Case{3, 6, 2, 12}, Case{4, 6, 2, 3},
                          Case{5, 2, 6, 3}, Case{7, 8, 2, 4}}) {
        Prepare(2, 16);
        e.m_nDualFreqOp = c.op;
        // Both channels are written again for each case, since channel 0 still holds the result of
        // the case before.
        Fill(0, std::vector<float>(16, c.x));
        Fill(1, std::vector<float>(16, c.y));
        e.ComputeDisplayResults();
        // Operations 4 and 5 are the two quotients: 6 / 2 for x = 6, y = 2 and, the other way
        // round, 6 / 2 for x = 2, y = 6. The result goes to channel 0 and channel 1 keeps its
        // input.
        EXPECT_FLOAT_EQ(Channel(0)[5], c.expected) << c.op;
        EXPECT_FLOAT_EQ(Channel(1)[5], c.y) << c.op;
    }
}

TEST_F(DisplayTest, SimilarityIsOneForTheSameShapeAndZeroWithoutEnergy) {
    Prepare(2, 8);
    e.m_nDualFreqOp = 6;
    Fill(0, {1, 2, 3, 4, 5, 6, 7, 8});
    // A hundred times channel 0: the level drops out because each side is divided by its own mean.
    Fill(1, {100, 200, 300, 400, 500, 600, 700, 800});
    e.ComputeDisplayResults();
    for (float v : Get(0))
        EXPECT_NEAR(v, 1.0f, 1e-6);
    // Each side against its own mean: r = (x / 9/8) / 1, folded below 1.
    Fill(0, {1, 1, 2, 1, 1, 1, 1, 1});
    Fill(1, {1, 1, 1, 1, 1, 1, 1, 1});
    e.ComputeDisplayResults();
    EXPECT_NEAR(Channel(0)[0], 8.0f / 9.0f, 1e-6);
    // Here x is 2, so the ratio is 2 / (9/8) = 16/9; being above 1, it is turned over to 9/16.
    EXPECT_NEAR(Channel(0)[2], 9.0f / 16.0f, 1e-6);
    // A side whose mean is 0 must give 0 and not the NaN of a division 0 / 0.
    Fill(0, std::vector<float>(8, 0.0f));
    Fill(1, std::vector<float>(8, 3.0f));
    e.ComputeDisplayResults();
    for (float v : Get(0))
        EXPECT_EQ(v, 0.0f);
}

TEST_F(DisplayTest, ReferenceCurveReplacesOrMultiplies) {
    Prepare(2, 16);
    AddPairs(0, 0, {0.0f, 1e6f}, {2.0f, 2.0f}, true);
    // The slot does not decide the channel: the curve in slot 5 acts on channel 1 and multiplies,
    // 7 x 3 = 21. Both curves are flat over 0 to 1 MHz, so each point meets the same value.
    AddPairs(5, 1, {0.0f, 1e6f}, {3.0f, 3.0f}, false);
    Fill(0, std::vector<float>(16, 7.0f));
    Fill(1, std::vector<float>(16, 7.0f));
    e.ComputeDisplayResults();
    for (float v : Get(0))
        EXPECT_FLOAT_EQ(v, 2.0f);
    for (float v : Get(1))
        EXPECT_FLOAT_EQ(v, 21.0f);
}

TEST_F(DisplayTest, ReferencePairsInterpolateOnHalfBinSpacingAndConvertDecibels) {
    Prepare(1, 64); // point k at k x 1 Hz
    CRefCurve* curve = AddPairs(0, 0, {10.0f, 20.0f}, {0.0f, 10.0f}, true);
    curve->dBFlag() = 1;
    e.ComputeDisplayResults();
    EXPECT_NEAR(Channel(0)[5], 1.0f, 1e-5); // below the first frequency: the first value
    // 15 Hz lies halfway, at 5 dB, and 10^(5/10) is about 3.16. The interpolation therefore runs
    // in decibels before the conversion; converting first would give (1 + 10) / 2 = 5.5.
    EXPECT_NEAR(Channel(0)[15], std::pow(10.0f, 0.5f), 1e-4);
    EXPECT_NEAR(Channel(0)[40], 10.0f, 1e-4); // above the last one: the last value
    EXPECT_EQ(curve->cacheBins, 64);
}

TEST_F(DisplayTest, CurvesWithoutPointsOrSpacingAreSkipped) {
    Prepare(1, 16);
    CRefCurve* empty = AddPairs(0, 0, {}, {}, true);
    empty->count = 0;
    auto* values = new CRefCurve;
    values->y = {1.0f, 2.0f, 3.0f};
    values->count = 3;
    values->rate = 2.0; // span 2 over 3 points: no integer spacing
    values->enabled() = 1;
    values->replace() = 1;
    e.m_pRefCurve[1] = values;
    const float correction[2] = {5.0f, 5.0f};
    e.m_bFrequencyCorrection = 1;
    e.m_pCorrectionCurve = correction;
    // Two values over a span of 1 have no integer spacing either. If this curve were applied, the
    // 4.0 would become 0.8.
    e.m_nCorrectionCount = 2;
    e.m_nCorrectionSpan = 1;
    Fill(0, std::vector<float>(16, 4.0f));
    e.ComputeDisplayResults();
    for (float v : Get(0))
        EXPECT_EQ(v, 4.0f);
}

TEST_F(DisplayTest, FrequencyCorrectionDividesChannelZero) {
    Prepare(2, 16, 160);                                  // points at 10 Hz
    const float correction[4] = {2.0f, 2.0f, 4.0f, 4.0f}; // at 0, 100, 200, 300 Hz
    e.m_bFrequencyCorrection = 1;
    e.m_pCorrectionCurve = correction;
    e.m_nCorrectionCount = 4;
    // The span is divided by the number of values: 400 / 4 puts them 100 Hz apart.
    e.m_nCorrectionSpan = 400;
    Fill(0, std::vector<float>(16, 8.0f));
    Fill(1, std::vector<float>(16, 8.0f));
    e.ComputeDisplayResults();
    EXPECT_FLOAT_EQ(Channel(0)[5], 4.0f);         // 50 Hz
    EXPECT_FLOAT_EQ(Channel(0)[15], 8.0f / 3.0f); // 150 Hz: halfway between 2 and 4
    EXPECT_FLOAT_EQ(Channel(1)[5], 8.0f);
}

TEST_F(DisplayTest, FrequencyCorrectionLeavesPointsWithoutACurveValueUncorrected) {
    Prepare(1, 16, 160); // points at 10 Hz up to 150 Hz
    // 0 to 50 Hz, the value at 20 Hz 0: beyond 50 Hz and at 20 Hz there is nothing to divide by.
    const float correction[6] = {2.0f, 2.0f, 0.0f, 2.0f, 2.0f, 2.0f};
    e.m_bFrequencyCorrection = 1;
    e.m_pCorrectionCurve = correction;
    e.m_nCorrectionCount = 6;
    e.m_nCorrectionSpan = 60;
    Fill(0, std::vector<float>(16, 8.0f));
    e.ComputeDisplayResults();
    const std::vector<float> got = Get(0);
    for (int k = 0; k < 16; ++k) {
        // Point 2 meets the curve's 0 and points 6 to 15 lie past its last value, so they keep 8;
        // the others become 8 / 2 = 4.
        const float want = k == 2 || k > 5 ? 8.0f : 4.0f;
        EXPECT_FLOAT_EQ(got[static_cast<size_t>(k)], want) << k;
    }
}

TEST_F(DisplayTest, HumRemovalSkipsLinesNearTheEnds) {
    struct Case {
        double base, upper;
        int line;
        bool removed;
    };
    // 64 points of 1 Hz: a line is removed only with three bins on both sides.
    for (const Case& c : {Case{31, 100, 31, true}, Case{31, 100, 62, false}, Case{2, 2, 2, false},
                          Case{3, 3, 3, true}, Case{60, 60, 60, true}, Case{61, 61, 61, false}}) {
        Prepare(1, 64);
        e.m_bHumRemoval = 1;
        e.m_dHumFundamental = c.base;
        // The limit decides which multiples are tried: with base 31 and limit 100 the line at 62
        // is one of them, while a limit equal to the base leaves the fundamental alone.
        e.m_dHumUpperFrequency = c.upper;
        std::vector<float> v(64, 1.0f);
        v[static_cast<size_t>(c.line)] = 100.0f;
        Fill(0, v);
        e.ComputeDisplayResults();
        EXPECT_EQ(Channel(0)[c.line], c.removed ? 1.0f : 100.0f) << c.base << " " << c.line;
    }
}

TEST_F(DisplayTest, CurveConversionsSumOrDifferentiate) {
    Prepare(1, 4);
    for (int conversion : {1, 2}) {
        e.m_nCurveConversion = conversion;
        Fill(0, {1, 2, 4, 8});
        e.ComputeDisplayResults();
        // Conversion 1 is the running sum, 1, 1+2, 3+4, 7+8. Conversion 2 takes the difference to
        // the point before, with the first point left at 1.
        const std::vector<float> expected =
            conversion == 1 ? std::vector<float>{1, 3, 7, 15} : std::vector<float>{1, 1, 2, 4};
        EXPECT_EQ(Get(0), expected) << conversion;
    }
}

TEST_F(DisplayTest, LongTermAverageStartsWithTheFirstBlockAndZeroOctavesCopy) {
    Prepare(2, 8);
    e.m_bLongTermAverage = 1;
    e.m_bSmoothing = 1;
    // With a width of 0 octaves the smoothed curve has to equal the average point for point.
    e.m_dSmoothingOctaves = 0.0;
    const std::vector<float> first = {1, 5, 2, 8, 3, 9, 4, 7};
    Fill(0, first);
    Fill(1, first);
    e.ComputeDisplayResults();
    EXPECT_EQ(Get(0), first);
    EXPECT_EQ(std::vector<float>(e.m_LongTermAverage.begin(), e.m_LongTermAverage.begin() + 8), first);
    // The averages are laid out like the display, so channel 1 starts at index 8.
    EXPECT_EQ(std::vector<float>(e.m_LongTermSmoothed.begin() + 8, e.m_LongTermSmoothed.begin() + 16), first);
    Fill(0, std::vector<float>(8, 3.0f));
    e.ComputeDisplayResults();
    EXPECT_FLOAT_EQ(e.m_LongTermAverage[1], 4.0f); // (5 + 3) / 2
    // Counts the calls, not the channels: two calls on two channels make 2.
    EXPECT_EQ(e.m_nLongTermBlocks, 2);
}

TEST_F(DisplayTest, LoudnessOfAOneKilohertzToneAndWithoutAModel) {
    Prepare(1, 4096, 48000); // points of 5.86 Hz
    e.m_bLoudness = 1;
    std::vector<float> v(4096, 0.0f);
    v[171] = 1e4f; // 1002 Hz at 40 dB
    Fill(0, v);
    e.ComputeDisplayResults();
    // Display values are powers, so 1e4 is 40 dB, and a 1 kHz tone at 40 dB is the definition of 1
    // sone.
    EXPECT_NEAR(e.m_fLoudness[0], 1.0f, 0.1f);
    double pattern = 0.0;
    for (float s : e.m_fSpecificLoudness[0])
        pattern += s;
    EXPECT_GT(pattern, 0.0);

    // Without a model the stage has to write zeros over the loudness and pattern of the run above,
    // not leave them standing.
    e.m_pLoudnessModel = nullptr;
    Fill(0, v);
    e.ComputeDisplayResults();
    EXPECT_EQ(e.m_fLoudness[0], 0.0f);
    for (float s : e.m_fSpecificLoudness[0])
        EXPECT_EQ(s, 0.0f);
}

TEST_F(DisplayTest, HistogramViewsShowZeroBeyondTheAnalysersBins) {
    Prepare(1, 16);
    CPulseHistogram& h = e.m_PulseHistogram[0];
    h.m_bEnabled = 1;
    h.m_nDisplayKind = 2;
    h.m_LengthHistogram.assign(8, 4);
    h.m_nLengthCount = 8;
    Fill(0, std::vector<float>(16, 9.0f));
    e.ComputeDisplayResults();
    // Kind 2 shows each bin as a share of the counted lengths, 4 / 8. Point 8 has no bin and must
    // lose the 9 it was filled with.
    EXPECT_FLOAT_EQ(Channel(0)[7], 0.5f);
    EXPECT_EQ(Channel(0)[8], 0.0f);
    h.m_nDisplayKind = 3;
    h.m_Work.assign(4, 2.0f);
    h.m_nWorkCount = 4;
    e.ComputeDisplayResults();
    EXPECT_EQ(Channel(0)[3], 2.0f);
    // Kind 3 shows the four work values unscaled. The display was not refilled, so this 0 must be
    // written over what the kind 2 view left there.
    EXPECT_EQ(Channel(0)[4], 0.0f);
}

TEST_F(DisplayTest, PhaseIsUnwrappedFromTheStartBinAndReferencedToIt) {
    Prepare(1, 8, 16); // fft 16 at 16 Hz: bin k at k Hz
    e.m_nFFTSubMode = 1;
    e.m_bUnwrapPhase = 1;
    e.m_nUnwrapStartFrequency = 2;
    Fill(0, {0, 10, 100, 170, -120, -30, 60, 150});
    e.ComputeDisplayResults();
    // From 170 to -120 the step is -290, so 360 is added from there on: 240, 330, 420, 510.
    // Subtracting the 100 of bin 2 from all points gives these values, with bins 0 and 1 at -100
    // and -90.
    const std::vector<float> expected = {-100, -90, 0, 70, 140, 230, 320, 410};
    EXPECT_EQ(Get(0), expected);
}
