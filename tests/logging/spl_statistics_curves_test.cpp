/*
 * Checks how a CSPL_Statistics turns its stored block records into curves and single values. The
 * tests fill a small logger through logger_fixture, write records for wideband or band channels,
 * and read them back with getBlockValue or the fillCurve family. Blocks last 0.1 s in most cases,
 * so expected times and point counts follow from the block index. The logger has to be built
 * before records are set, because building fixes the block count, channels and samples per block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/float_matrix.h"
#include "common/text_format.h"
#include "logging/codes/spl_quantity_codes.h"
#include "logging/spl_meter.h"
#include "logging/spl_statistics.h"
#include "tests/logging/logger_fixture.h"

namespace {

using namespace spl_quantity;

// Third octaves 25 Hz .. 20 kHz; index 16 is 1 kHz.
const double kCentres[30] = {25,   31.5, 40,   50,   63,   80,   100,  125,  160,   200,
                             250,  315,  400,  500,  630,  800,  1000, 1250, 1600,  2000,
                             2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

TEST(SplStatisticsCurves, RangeRuleSelectsTheStoredBlocks) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 10, 3, 0, 0, 48000.0, 0.1, 4800);
    for (int64_t k = 0; k < 10; ++k)
        logger_fixture::SetAll(s, k, 1.0 + k);
    // A negative first block selects everything, even when a last block is given: {-1, 4} still
    // yields 10 columns. A negative last block means up to the end, so {2, -1} gives blocks 2 to
    // 9. A last block past the end is cut, and a reversed range such as {5, 3} shrinks to the
    // single block 3.
    struct Case {
        int64_t first, last, wantFirst, wantCount;
    } cases[] = {{-1, -1, 0, 10}, {5, 3, 3, 1}, {0, 1000, 0, 10}, {2, -1, 2, 8}, {-1, 4, 0, 10}};
    for (const Case& c : cases) {
        CFloatMatrix curve;
        s.fillCurve(curve, kLeq, 0, -1, c.first, c.last);
        ASSERT_EQ(curve.GetColumns(), c.wantCount) << c.first << ".." << c.last;
        EXPECT_NEAR(curve.GetX(0), c.wantFirst * 0.1, 1e-6);
        // Block k holds the level 1 + k, so the value shows which block came first.
        EXPECT_NEAR(curve.Get(0, 0), 1.0 + c.wantFirst, 1e-6);
    }
}

TEST(SplStatisticsCurves, EmptyLoggerLeavesTheCurveUntouched) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 10, 3, 0, 0, 48000.0, 0.1, 4800);
    s.m_data.m_nDataBlocksCnt = 0;
    CFloatMatrix curve;
    // The curve starts with seven columns so that an untouched curve can be told from an emptied
    // one.
    curve.SetLinearX(1.0, 7);
    s.fillCurve(curve, kLeq, 0, -1, -1, -1);
    EXPECT_EQ(curve.GetColumns(), 7);
}

TEST(SplStatisticsCurves, BlockValueKinds) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 2, 3, 0, 0, 48000.0, 0.1, 4800);
    // The fields below get distinct values, so a kind that reads the wrong field shows up. Kind 2
    // combines two fields: of splMin -9 and splMax 5 it returns the larger magnitude, 9.
    CSPL_BlockLevels r = logger_fixture::Steady(2.0, 4800);
    r.rmsFast = 3.0;
    r.rmsSlow = 4.0;
    r.splMin = -9.0;
    r.splMax = 5.0;
    r.impulseStats.maximum = 11.0;
    r.impulseStats.blockSum = 12.0;
    r.fastStats.maximum = 13.0;
    r.fastStats.minimum = 14.0;
    r.fastStats.blockSum = 15.0;
    r.slowStats.maximum = 16.0;
    r.slowStats.minimum = 17.0;
    r.sampleStats.maximum = 18.0;
    r.sampleStats.minimum = 19.0;
    r.sampleStats.blockSum = 20.0;
    // The third and fourth arguments of this call name wideband 2 and no band; for a band record
    // the wideband is -1 instead.
    s.setBlockRecord(1, 2, -1, r);
    struct Case {
        int kind;
        double want;
    } cases[] = {{0, 3.0},    {1, 4.0},    {2, 9.0},    {3, 2.0},    {100, 2.0},  {4, r.energyTotal},
                 {101, r.energyBlock},     {103, 11.0}, {104, 12.0}, {105, 13.0}, {108, 14.0},
                 {109, 15.0}, {CSPL_Statistics::kValueSlowMax, 16.0},   {CSPL_Statistics::kValueSlowMin, 17.0},
                 {110, 18.0}, {111, 19.0}, {112, 20.0}, {5, 0.0},     {99, 0.0},   {114, 0.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(s.getBlockValue(c.kind, 1, 2, -1), c.want) << "kind " << c.kind;
}

TEST(SplStatisticsCurves, BlockWithoutSamplesHasNoLevel) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 2, 3, 0, 0, 48000.0, 0.1, 4800);
    logger_fixture::SetAllBlocks(s, 1.0);
    // Only the sample count is cleared while the energy stays in the record, so the level of 0
    // must come from the count.
    s.getBlock(1)->samples = 0;
    EXPECT_EQ(s.getBlockValue(3, 1, 0, -1), 0.0);
}

TEST(SplStatisticsCurves, GainMarkerScalesAmplitudeAndEnergy) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 20, 3, 0, 0, 48000.0, 0.1, 4800);
    logger_fixture::SetAllBlocks(s, 1.0);
    CTimeMarker m;
    m.m_type = TIME_MARKER_GAIN;
    // The marker spans 0.5 s to 1.0 s. Block 7 starts at 0.7 s and is inside, block 15 starts at
    // 1.5 s and is outside. A gain of 6 dB multiplies an amplitude by 10^(6/20) = 1.9953 and an
    // energy by 10^(6/10) = 3.9811.
    m.m_start = 0.5;
    m.m_duration = 0.5;
    m.m_gain = 6.0;
    s.m_data.m_markers.add(m);
    EXPECT_NEAR(s.getBlockValueWithGain(3, 7, 0, -1) / s.getBlockValue(3, 7, 0, -1), 1.9953, 1e-4);
    EXPECT_NEAR(s.getBlockValueWithGain(101, 7, 0, -1) / s.getBlockValue(101, 7, 0, -1), 3.9811, 1e-4);
    EXPECT_DOUBLE_EQ(s.getBlockValueWithGain(3, 15, 0, -1), s.getBlockValue(3, 15, 0, -1));
    s.m_data.m_markers[0].m_enable = 0;
    EXPECT_DOUBLE_EQ(s.getBlockValueWithGain(3, 7, 0, -1), s.getBlockValue(3, 7, 0, -1));
}

TEST(SplStatisticsCurves, ExcludeMarkerRemovesExactlyItsPoints) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 300, 3, 0, 0, 48000.0, 0.1, 4800);
    logger_fixture::SetAllBlocks(s, 1.0);
    CTimeMarker m;
    m.m_type = TIME_MARKER_EXCLUDE;
    m.m_start = 10.0;
    m.m_duration = 10.0;
    s.m_data.m_markers.add(m);
    CFloatMatrix curve;
    s.fillCurve(curve, kFast, 0, -1, -1, -1);
    ASSERT_EQ(curve.GetColumns(), 300);
    s.removeExcludedPoints(curve);
    int inside = 0;
    for (int i = 0; i < 300; ++i) {
        // The time is rounded to float as in the curve, so points on the edges are counted the
        // same way. Both edges belong to the marker: blocks 100 to 200 are inside, which makes 101
        // points removed and 199 left.
        const float x = static_cast<float>(i * 0.1);
        inside += x >= 10.0f && x <= 20.0f;
    }
    ASSERT_EQ(curve.GetColumns(), 300 - inside);
    for (int i = 0; i < curve.GetColumns(); ++i) {
        EXPECT_FALSE(curve.GetX(i) >= 10.0f && curve.GetX(i) <= 20.0f);
        if (i > 0) {
            EXPECT_LT(curve.GetX(i - 1), curve.GetX(i));
        }
    }
    // A matrix without an x axis has no times to compare with the marker, so its columns stay.
    CFloatMatrix noAxis;
    noAxis.Resize(5, 1);
    s.removeExcludedPoints(noAxis);
    EXPECT_EQ(noAxis.GetColumns(), 5);
}

TEST(SplStatisticsCurves, WindowCurvesCountTheirPoints) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 120, 3, 0, 0, 48000.0, 0.1, 4800);
    logger_fixture::SetAllBlocks(s, 1.0);
    CFloatMatrix takt, leq10;
    // The 120 blocks last 12 s: two full 5 s windows and one full 10 s window. The incomplete rest
    // yields no point, and a point's x is the end of its window.
    s.fillCurve(takt, kTaktmax, 1, -1, -1, -1);
    s.fillCurve(leq10, kLeq10s, 0, -1, -1, -1);
    EXPECT_EQ(takt.GetColumns(), 2);
    ASSERT_EQ(leq10.GetColumns(), 1);
    EXPECT_NEAR(leq10.Get(0, 0), 1.0, 1e-6);
    EXPECT_NEAR(leq10.GetX(0), 10.0, 1e-4);
}

TEST(SplStatisticsCurves, FiveSecondWindowTakesFortyBlocksOf6000Samples) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 100, 3, 0, 0, 48000.0, 0.125, 6000);
    for (int64_t k = 0; k < 100; ++k) {
        CSPL_BlockLevels r = logger_fixture::Steady(1.0, 6000);
        // The level rises from block to block, so a window's maximum is that of its last block:
        // block 39 gives 40. At 48000 Hz, 5 s are 240000 samples, or 40 blocks of 6000.
        r.rmsFast = 1.0 + k;
        s.setBlockRecord(k, 1, -1, r);
    }
    CFloatMatrix takt;
    s.fillCurve(takt, kTaktmax, 1, -1, -1, -1);
    ASSERT_EQ(takt.GetColumns(), 2);
    EXPECT_FLOAT_EQ(takt.Get(0, 0), 40.0f); // blocks 0..39
    EXPECT_FLOAT_EQ(takt.Get(1, 0), 80.0f); // blocks 40..79
    EXPECT_NEAR(takt.GetX(0), 5.0, 1e-6);
    EXPECT_NEAR(takt.GetX(1), 10.0, 1e-6);
}

TEST(SplStatisticsCurves, WindowShorterThanTheBlockGivesAnEmptyCurve) {
    CSPL_Statistics s;
    // A 20 s block cannot fit into a 5 s window. Here the old four columns are cleared, unlike
    // with a logger that holds no blocks.
    logger_fixture::Build(s, 10, 3, 0, 0, 48000.0, 20.0, 960000);
    logger_fixture::SetAllBlocks(s, 1.0);
    CFloatMatrix curve;
    curve.SetLinearX(1.0, 4);
    s.fillCurve(curve, kTaktmax, 1, -1, -1, -1);
    EXPECT_EQ(curve.GetColumns(), 0);
}

TEST(SplStatisticsCurves, BlocksWithoutSamplesEndTheWindowAtTheRangeEnd) {
    CSPL_Statistics s;
    // With zero samples per block the window can never fill up by counting samples, so the end of
    // the range has to close it.
    logger_fixture::Build(s, 120, 3, 0, 0, 48000.0, 0.1, 0);
    CFloatMatrix curve;
    s.fillCurve(curve, kLeq10s, 0, -1, -1, -1);
    ASSERT_EQ(curve.GetColumns(), 1);
    EXPECT_EQ(curve.Get(0, 0), 0.0f);
}

TEST(SplStatisticsCurves, NonFiniteValueStaysInItsPoint) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 5, 3, 0, 0, 48000.0, 0.1, 4800);
    logger_fixture::SetAllBlocks(s, 1.0);
    CSPL_BlockLevels r = logger_fixture::Steady(1.0, 4800);
    // Only block 2 is spoiled; its neighbours must keep their level of 1, so the NaN may not leak
    // into other points.
    r.energyBlock = std::numeric_limits<double>::quiet_NaN();
    s.setBlockRecord(2, 0, -1, r);
    CFloatMatrix curve;
    s.fillCurve(curve, kLeq, 0, -1, -1, -1);
    ASSERT_EQ(curve.GetColumns(), 5);
    EXPECT_TRUE(std::isnan(curve.Get(2, 0)));
    EXPECT_FLOAT_EQ(curve.Get(1, 0), 1.0f);
    EXPECT_FLOAT_EQ(curve.Get(3, 0), 1.0f);
    EXPECT_EQ(FormatLevel(20.0 * std::log10(curve.Get(2, 0))), "--");
}

TEST(SplStatisticsCurves, RunningLevelRisesLikeAFiveSecondExponential) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 200, 3, 0, 0, 48000.0, 0.1, 4800);
    logger_fixture::SetAllBlocks(s, 1.0);
    CFloatMatrix curve;
    s.fillCurve(curve, kRunning5s, 0, -1, -1, -1);
    ASSERT_EQ(curve.GetColumns(), 200);
    int reached = -1;
    // The curve holds amplitudes, so the square is compared with 1 - 1/e. A 5 s time constant
    // reaches that after 50 blocks of 0.1 s. After 20 s, four time constants, the amplitude is
    // about 0.991.
    for (int i = 0; i < 200 && reached < 0; ++i)
        if (curve.Get(i, 0) * curve.Get(i, 0) >= 1.0 - std::exp(-1.0))
            reached = i;
    EXPECT_NEAR(reached, 50, 1);
    EXPECT_NEAR(curve.Get(199, 0), 1.0, 0.03);
}

TEST(SplStatisticsCurves, LoudnessNeedsThirdOctaves) {
    CSPL_Statistics octaves;
    logger_fixture::Build(octaves, 1, 3, 10, 1, 48000.0, 0.1, 4800);
    logger_fixture::SetAllBlocks(octaves, 100.0);
    // Ten octave bands carry signal, yet kinds 102 and 113 return 0 because they work from third
    // octaves.
    EXPECT_EQ(octaves.getBlockValue(102, 0, 0, -1), 0.0);
    EXPECT_EQ(octaves.getBlockValue(113, 0, 0, -1), 0.0);

    // 25 Hz .. 20 kHz; only the 1 kHz band holds 40 dB.
    CSPL_Statistics thirds;
    logger_fixture::Build(thirds, 1, 3, 30, 3, 48000.0, 0.1, 4800);
    for (int i = 0; i < 30; ++i) {
        thirds.m_data.m_bands.setCenter(i, kCentres[i]);
        thirds.setBlockRecord(0, -1, i, logger_fixture::Steady(i == 16 ? 100.0 : 1e-10, 4800));
    }
    // The stationary loudness of the band alone (a 1 kHz tone of 40 dB, 1 sone, also excites the
    // neighbouring bands).
    EXPECT_NEAR(thirds.getBlockValue(102, 0, 0, -1), 0.927, 0.001);
    EXPECT_GT(thirds.getBlockValue(113, 0, 0, -1), 0.5);
    CFloatMatrix loudness;
    thirds.fillCurve(loudness, kLoudness, 0, -1, -1, -1);
    ASSERT_EQ(loudness.GetColumns(), 1);
    EXPECT_NEAR(loudness.Get(0, 0), 0.927, 0.001);
}

TEST(SplStatisticsCurves, SharpnessWindowsUseTheWindowBandLevels) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 100, 3, 30, 3, 48000.0, 0.1, 4800);
    for (int i = 0; i < 30; ++i)
        s.m_data.m_bands.setCenter(i, kCentres[i]);
    for (int64_t k = 0; k < 100; ++k)
        for (int i = 0; i < 30; ++i)
            s.setBlockRecord(k, -1, i, logger_fixture::Steady(i == 16 ? 100.0 : 1e-10, 4800));
    CFloatMatrix sharp;
    s.fillCurve(sharp, kSharpness, 0, -1, -1, -1);
    ASSERT_EQ(sharp.GetColumns(), 2);
    // The bands are steady, so the levels over a 5 s window equal those of one block and the curve
    // must match kind 113 of block 0.
    EXPECT_NEAR(sharp.Get(0, 0), s.getBlockValue(113, 0, 0, -1), 1e-4);

    CSPL_Statistics none;
    logger_fixture::Build(none, 100, 3, 0, 0, 48000.0, 0.1, 4800);
    // The matrix still holds the previous result. Without bands the two windows remain, but their
    // values must be overwritten with 0.
    none.fillCurve(sharp, kSharpness, 0, -1, -1, -1);
    ASSERT_EQ(sharp.GetColumns(), 2);
    EXPECT_EQ(sharp.Get(0, 0), 0.0f);
}

TEST(SplStatisticsCurves, BandSpectraReadTheBandMeters) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 4, 3, 3, 1, 48000.0, 0.1, 4800);
    s.m_bandMeters[1] = new CSPL_Meter();
    // These spectra take their values from the band meters, not from block records, and their x
    // axis is the band centre. Band 1 alone gets levels here, so band 0 reads 0.
    s.m_bandMeters[1]->rmsTotal = 2.5;
    s.m_bandMeters[1]->fastMax = 4.0;
    CFloatMatrix leq, fast;
    s.fillCurve(leq, kBandLeq, 0, -1, -1, -1);
    s.fillCurveWithMarkerGain(fast, kBandFastMax, 0, -1, -1, -1);
    ASSERT_EQ(leq.GetColumns(), 3);
    ASSERT_EQ(fast.GetColumns(), 3);
    EXPECT_FLOAT_EQ(leq.GetX(1), static_cast<float>(s.getBandCenter(1)));
    EXPECT_FLOAT_EQ(leq.Get(1, 0), 2.5f);
    EXPECT_FLOAT_EQ(leq.Get(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(fast.Get(1, 0), 4.0f);
}

TEST(SplStatisticsCurves, SecondsSelectTheirBlocks) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 100, 3, 0, 0, 48000.0, 0.1, 4800);
    logger_fixture::SetAllBlocks(s, 1.0);
    CFloatMatrix curve;
    // Both times fall inside a block and select it whole: 1.05 s lies in block 10 and 2.05 s in
    // block 20, which gives 11 points. The first x is the block's start, 1.0, not the requested
    // time.
    s.fillCurveSeconds(curve, kLeq, 0, -1, 1.05, 2.05);
    ASSERT_EQ(curve.GetColumns(), 11); // blocks 10..20
    EXPECT_NEAR(curve.GetX(0), 1.0, 1e-6);
    // This variant fills the logger's own m_curve over all blocks.
    s.fillCurveAll(kLeq, 0, -1);
    EXPECT_EQ(s.m_curve.GetColumns(), 100);
}

} // namespace
