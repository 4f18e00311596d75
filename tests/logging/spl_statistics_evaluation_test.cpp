/*
 * Checks the numbers CSPL_Statistics derives from a range of blocks: sums and extremes, equivalent
 * levels, percentiles, 5-s maxima, band values and marker summaries. Each test builds a logger
 * with known records, evaluates a range and compares the meters, the summary or the result record
 * with values worked out by hand. Levels are plain amplitudes with 1.0 as 0 dB, and a range of -1,
 * -1 takes in all blocks. One test computes the same summary along two paths and demands identical
 * bits; another evaluates on a thread with a limited stack.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "logging/spl_meter.h"
#include "logging/spl_range_evaluation.h"
#include "logging/spl_statistics.h"
#include "logging/spl_statistics_result.h"
#include "noise_reports/records/level_result.h"
#include "noise_reports/records/level_summary.h"
#include "platform/system/handle.h"
#include "platform/system/sync.h"
#include "platform/system/threads.h"
#include "tests/logging/logger_fixture.h"

namespace {

// Amplitude to decibels, so 10.0 gives 20. Zero gives minus infinity, so the callers pass positive
// levels.
double Db(double v) {
    return 20.0 * std::log10(v);
}

TEST(SplStatisticsEvaluation, OneBlockGivesItsOwnValues) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 10, 3, 2, 1, 48000.0, 0.1, 4800);
    for (int64_t k = 0; k < 10; ++k)
        logger_fixture::SetAll(s, k, 1.0 + k);
    std::unique_ptr<CSPL_StatisticsResult[]> r(new CSPL_StatisticsResult[CSPL_Statistics::kResults]);
    // Both ends of the range are inclusive, so 4, 4 is one block. SetAll gave block k the level 1
    // + k, hence the 5.0 in the checks below.
    s.computeStatistics(r.get(), 4, 4, true);
    // The five results are the 3 widebands followed by the 2 bands.
    for (int j = 0; j < 5; ++j) {
        const CSPL_StatisticsResult& x = r[j];
        EXPECT_EQ(x.totalSamples, 4800);
        // The energy is a sum of squares over the samples: 25 x 4800, divided by 4800, has the
        // root 5.
        EXPECT_DOUBLE_EQ(std::sqrt(x.sum.energyBlock / x.totalSamples), 5.0);
        EXPECT_DOUBLE_EQ(x.sum.energyTotal, x.sum.energyBlock);
        EXPECT_DOUBLE_EQ(x.sum.rmsFast, 5.0);
        EXPECT_DOUBLE_EQ(x.minimum.energyBlock, x.maximum.energyBlock);
        EXPECT_DOUBLE_EQ(x.minimum.rmsFast, 5.0);
        EXPECT_DOUBLE_EQ(x.maximum.rmsSlow, 5.0);
        // A steady record carries the peak of a sine, the square root of 2 times its level.
        EXPECT_DOUBLE_EQ(x.maximum.splMax, 5.0 * std::sqrt(2.0));
        EXPECT_DOUBLE_EQ(x.sum.fastStats.blockSum, 5.0);
        EXPECT_DOUBLE_EQ(x.sum.fastStats.reserved, 1.0);
    }
}

TEST(SplStatisticsEvaluation, NegativeGainOverHalfTheRangeLowersTheLeq) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 100, 3, 0, 0, 48000.0, 0.1, 4800);
    logger_fixture::SetAllBlocks(s, 1.0);
    s.evaluateRange(-1, -1);
    const double plain = Db(s.m_summary.LAEQ);
    CTimeMarker m;
    m.m_type = TIME_MARKER_GAIN;
    m.m_gain = -10.0;
    // Block 50 starts at 5.0 s. A start halfway into the block before it keeps the choice of
    // blocks clear of rounding at the edge.
    m.m_start = 4.95; // blocks 50..99
    m.m_duration = 100.0;
    s.m_data.m_markers.add(m);
    s.evaluateRange(-1, -1);
    // A gain of -10 dB leaves a tenth of the energy. Half the blocks at 1 and half at 0.1 average
    // 1.1 / 2, so the level drops by 10 x log10(2 / 1.1), about 2.6 dB.
    EXPECT_NEAR(plain - Db(s.m_summary.LAEQ), 10.0 * std::log10(2.0 / 1.1), 1e-3);
    // The range evaluations to records ignore the markers.
    CLevelSummary ignored;
    s.evaluateRangeToSummary(-1, -1, ignored);
    EXPECT_NEAR(Db(ignored.LAEQ), plain, 1e-9);
}

TEST(SplStatisticsEvaluation, ExcludingEverythingLeavesZeros) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 100, 3, 2, 1, 48000.0, 0.1, 4800);
    logger_fixture::SetAllBlocks(s, 1.0);
    CTimeMarker m;
    m.m_type = TIME_MARKER_EXCLUDE;
    // From -1 to 99 s the marker covers the whole 10 s of blocks with room on both sides.
    m.m_start = -1.0;
    m.m_duration = 100.0;
    s.m_data.m_markers.add(m);
    std::unique_ptr<CSPL_StatisticsResult[]> r(new CSPL_StatisticsResult[CSPL_Statistics::kResults]);
    s.computeStatistics(r.get(), -1, -1, false);
    // With no samples left every mean would divide by zero, so the results have to be plain zeros
    // and not NaN.
    EXPECT_EQ(r[0].totalSamples, 0);
    EXPECT_EQ(r[0].blocks, 0);
    EXPECT_EQ(r[0].sum.rmsFast, 0.0);
    EXPECT_EQ(r[0].sum.fastStats.blockSum, 0.0);
    s.evaluateRange(-1, -1);
    // Wideband 1 is the A-weighted meter, here and in the tests below.
    CSPL_Meter& a = *s.m_widebandMeters[1];
    EXPECT_EQ(a.samplesTotal, 0);
    EXPECT_EQ(a.getValue(5), 0.0);
    EXPECT_EQ(a.taktRms, 0.0);
    for (double p : a.percentiles)
        EXPECT_EQ(p, 0.0);
    EXPECT_EQ(s.m_bandMeters[0]->getValue(5), 0.0);
}

TEST(SplStatisticsEvaluation, PercentilesOfIncreasingFastLevels) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 1000, 3, 0, 0, 48000.0, 0.1, 4800);
    for (int64_t k = 0; k < 1000; ++k)
        logger_fixture::SetAll(s, k, 1.0 + k);
    s.evaluateRange(-1, -1);
    const CSPL_Meter& a = *s.m_widebandMeters[1];
    // p = 0.1, 1, 5, 10, 50, 90, 95, 99
    EXPECT_FLOAT_EQ(a.percentiles[3], 900.0f); // L10: index 899
    EXPECT_FLOAT_EQ(a.percentiles[5], 100.0f); // L90: index 99
    EXPECT_FLOAT_EQ(a.percentiles[0], 999.0f); // index floor(0.999 x 999) = 998
    EXPECT_FLOAT_EQ(a.percentiles[7], 10.0f);  // index floor(0.01 x 999) = 9
    EXPECT_DOUBLE_EQ(s.m_summary.LAFMAX, 1000.0);
    EXPECT_DOUBLE_EQ(s.m_summary.LASMAX, 1000.0);
    EXPECT_DOUBLE_EQ(s.m_summary.CPEAK, 1000.0 * std::sqrt(2.0));
}

TEST(SplStatisticsEvaluation, DamagedBlocksDoNotBreakThePercentiles) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 1000, 3, 0, 0, 48000.0, 0.1, 4800);
    for (int64_t k = 0; k < 1000; ++k) {
        CSPL_BlockLevels r = logger_fixture::Steady(1.0 + k, 4800);
        if (k % 10 == 3)
            r.rmsFast = std::nan("");
        if (k == 500)
            r.energyBlock = std::numeric_limits<double>::infinity();
        s.setBlockRecord(k, 1, -1, r);
    }
    // Block 7 has no samples but its fast level still counts. Were it left out, L90 would be 112
    // and not 111.
    s.getBlock(7)->samples = 0;
    s.evaluateRange(-1, -1);
    const CSPL_Meter& a = *s.m_widebandMeters[1];
    // 100 NaN values sort to the top: L90 (index 99) is the 100th of the 900 numbers.
    EXPECT_TRUE(std::isfinite(a.percentiles[5]));
    // Nine of every ten blocks hold a number, so blocks 0 to 109 supply 99 of them and block 110,
    // at 111, is the 100th.
    EXPECT_FLOAT_EQ(a.percentiles[5], 111.0f); // k = 110
    // Index 998 lies among the NaN values, which fill 900 to 999.
    EXPECT_TRUE(std::isnan(a.percentiles[0]));
    // The infinite energy of block 500 carries through the sum into the equivalent level, while
    // the percentiles stay finite because they use rmsFast.
    EXPECT_TRUE(std::isinf(a.getValue(5)));
}

TEST(SplStatisticsEvaluation, ClockMaximumOfTheRange) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 100, 3, 0, 0, 48000.0, 0.1, 4800); // two 5-s windows
    for (int64_t k = 0; k < 100; ++k)
        logger_fixture::SetAll(s, k, k < 50 ? 1.0 : 2.0);
    s.evaluateRange(-1, -1);
    const CSPL_Meter& a = *s.m_widebandMeters[1];
    EXPECT_DOUBLE_EQ(a.taktLatched, 2.0);
    // The two windows have the maxima 1 and 2, so the mean square is (1 + 4) / 2 = 2.5. The
    // latched value is that of the last window.
    EXPECT_NEAR(a.taktRms, std::sqrt(2.5), 1e-6);
    EXPECT_NEAR(s.m_summary.LAFTEQ, std::sqrt(2.5), 1e-6);
    // The equivalent level is also the root of 2.5, since half the blocks have energy 1 and half
    // 4, so the ratio is 1.
    EXPECT_NEAR(a.taktRatio, std::sqrt(2.5) / std::sqrt(2.5), 1e-6);
}

TEST(SplStatisticsEvaluation, OneWidebandFillsNoSummaryAndNoCMeterLeavesCUnset) {
    CSPL_Statistics one;
    logger_fixture::Build(one, 10, 1, 0, 0, 8000.0, 0.1, 800);
    logger_fixture::SetAllBlocks(one, 1.0);
    CLevelSummary summary;
    one.evaluateRangeToSummary(-1, -1, summary);
    // -1.0 marks a summary value as not set, which sets it apart from a measured 0.
    EXPECT_EQ(summary.LAEQ, -1.0);
    EXPECT_EQ(summary.LZEQ, -1.0);

    CSPL_Statistics two;
    logger_fixture::Build(two, 10, 2, 0, 0, 48000.0, 0.1, 4800);
    logger_fixture::SetAllBlocks(two, 1.0);
    two.evaluateRangeToSummary(-1, -1, summary);
    EXPECT_DOUBLE_EQ(summary.LAEQ, 1.0);
    EXPECT_EQ(summary.LCEQ, -1.0);
    EXPECT_EQ(summary.CPEAK, -1.0);
}

// The summary reads only a few parts of each record; it must equal, bit for bit, the summary of meters
// filled from every part. Each value of each record is a different number, so that a wrong or missing
// part shows.
TEST(SplStatisticsEvaluation, SummaryEqualsTheSummaryOfTheWholeReplay) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 200, 3, 4, 3, 48000.0, 0.1, 4800);
    unsigned seed = 7;
    // A fixed seed gives the same records on every run. The value uses bits 8 to 23 and lies from
    // 0.001 to just below 1.001, so it is never zero. Unsigned overflow wraps by definition.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return 0.001 + ((seed >> 8) & 0xFFFF) / 65536.0;
    };
    for (int64_t k = 0; k < 200; ++k) {
        for (int j = 0; j < 7; ++j) {
            CSPL_BlockLevels r;
            r.energyBlock = next() * 4800.0;
            r.energyTotal = next() * 4800.0;
            r.rmsFast = next();
            r.rmsSlow = next();
            r.splMax = next();
            r.splMin = -next();
            for (CSPL_LevelStats* st : {&r.sampleStats, &r.impulseStats, &r.fastStats, &r.slowStats}) {
                st->current = next();
                st->minimum = next();
                st->minimumCopy = next();
                st->maximum = next();
                st->maximumCopy = next();
                st->blockSum = next();
                st->totalSum = next();
            }
            // Records 0 to 2 go to the widebands and 3 to 6 to bands 0 to 3; -1 stands for the
            // index that does not apply.
            s.setBlockRecord(k, j < 3 ? j : -1, j < 3 ? -1 : j - 3, r);
        }
    }
    CLevelSummary lean;
    CTimeMarker bands;
    s.evaluateRangeToSummary(20, 150, lean, &bands);
    // Taken before the replay below runs on the same logger, so that the two counts can be
    // compared.
    const int64_t samples = s.m_samplesProcessed;

    std::unique_ptr<CSPL_Meter> w[3], b[4];
    // The function takes arrays of plain pointers; the unique_ptr arrays keep ownership.
    CSPL_Meter* wp[3];
    CSPL_Meter* bp[4];
    for (int i = 0; i < 3; ++i)
        wp[i] = (w[i] = std::make_unique<CSPL_Meter>()).get();
    for (int i = 0; i < 4; ++i)
        bp[i] = (b[i] = std::make_unique<CSPL_Meter>()).get();
    setResultDataMarkerGain(20, 150, s, wp, bp, true);
    CLevelSummary whole;
    fillLevelSummaryFromMeters(wp, 3, whole);

    // Blocks 20 to 150 inclusive are 131.
    EXPECT_EQ(samples, 131 * 4800);
    EXPECT_EQ(s.m_samplesProcessed, samples);
    EXPECT_EQ(lean.LAEQ, whole.LAEQ);
    EXPECT_EQ(lean.LZEQ, whole.LZEQ);
    EXPECT_EQ(lean.LCEQ, whole.LCEQ);
    EXPECT_EQ(lean.LAFMAX, whole.LAFMAX);
    EXPECT_EQ(lean.LASMAX, whole.LASMAX);
    EXPECT_EQ(lean.LAFTEQ, whole.LAFTEQ);
    EXPECT_EQ(lean.CPEAK, whole.CPEAK);
    // Two summaries that were both left unset or zero would pass the equality checks, so these
    // make sure something was measured.
    EXPECT_GT(lean.LASMAX, 0.0);
    EXPECT_GT(lean.CPEAK, 0.0);
    ASSERT_EQ(bands.m_bandCount, 4);
    // The marker stores float, so the meter's double is narrowed before the exact comparison.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bands.m_bandValue[i], static_cast<float>(bp[i]->getValue(5))) << i;
}

TEST(SplStatisticsEvaluation, LevelResultCarriesTheBands) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 10, 3, 4, 3, 48000.0, 0.1, 4800);
    logger_fixture::SetAllBlocks(s, 2.0);
    CLevelResult result;
    s.evaluateRangeToLevelResult(-1, -1, result);
    EXPECT_DOUBLE_EQ(result.LAEQ, 2.0);
    EXPECT_DOUBLE_EQ(result.LCEQ, 2.0);
    // The 3 given to Build after the band count sends the bands to the band3 fields and leaves the
    // octave fields empty.
    ASSERT_EQ(result.band3Count, 4);
    EXPECT_EQ(result.octaveCount, 0);
    EXPECT_FLOAT_EQ(result.band3Centre[2], static_cast<float>(s.getBandCenter(2)));
    EXPECT_FLOAT_EQ(result.band3Value[2], 2.0f);
}

TEST(SplStatisticsEvaluation, MarkersGetTheirOwnSummaries) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 100, 3, 2, 1, 48000.0, 0.1, 4800);
    for (int64_t k = 0; k < 100; ++k)
        logger_fixture::SetAll(s, k, k < 50 ? 1.0 : 3.0);
    s.m_data.m_startTimeBlock = CTime(2024, 5, 1, 10, 0, 0);
    CTimeMarker m;
    m.m_type = TIME_MARKER_EXCLUDE;
    // The range from 6.05 to 8.05 s lies wholly in the blocks at 3.0. An exclude marker is still
    // summarised over its own range.
    m.m_start = 6.05;
    m.m_duration = 2.0;
    s.m_data.m_markers.add(m);
    m.m_type = TIME_MARKER_WAVE;
    s.m_data.m_markers.add(m);
    s.evaluateMarkers();
    const CTimeMarker& evaluated = s.m_data.m_markers[0];
    EXPECT_DOUBLE_EQ(evaluated.m_summary.LAEQ, 3.0);
    EXPECT_EQ(evaluated.m_bandCount, 2);
    EXPECT_EQ(evaluated.m_bandHeader, 1);
    EXPECT_FLOAT_EQ(evaluated.m_bandValue[1], 3.0f);
    // The start of 6.05 s is cut to whole seconds after 10:00:00.
    EXPECT_EQ(evaluated.m_startTime, CTime(2024, 5, 1, 10, 0, 6));
    // A wave marker over the same range gets no summary and keeps the unset value.
    EXPECT_EQ(s.m_data.m_markers[1].m_summary.LAEQ, -1.0);
}

// Carries the logger in and the summary out. It lives on the test's stack, so the thread must end
// before the test returns.
struct ThreadJob {
    CSPL_Statistics* logger;
    CLevelSummary summary;
};

DWORD EvaluateOnThread(LPVOID p) {
    auto* job = static_cast<ThreadJob*>(p);
    job->logger->evaluateRangeToSummary(-1, -1, job->summary);
    return 0;
}

TEST(SplStatisticsEvaluation, SummaryOnAReportThreadStack) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 50, 10, 256, 3, 48000.0, 0.1, 4800);
    logger_fixture::SetAllBlocks(s, 1.0);
    ThreadJob job{&s, {}};
    // With 10 widebands and 256 bands, one local object for each of the 266 records could outgrow
    // the 500000 bytes asked for here. An overflow would end the whole test program, not just this
    // test.
    HANDLE h = CreateThread(nullptr, 500000, &EvaluateOnThread, &job, 0, nullptr);
    ASSERT_NE(h, nullptr);
    WaitForSingleObject(h, INFINITE);
    CloseHandle(h);
    EXPECT_DOUBLE_EQ(job.summary.LAEQ, 1.0);
}

} // namespace
