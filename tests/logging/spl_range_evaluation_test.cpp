/*
 * Checks how meter values reach the records used in reports: band levels go into the octave or the
 * third-octave table depending on the bands per octave, and broadband levels go into a summary
 * that is written only if the Z and A meters both exist.
 */
#include "logging/spl_range_evaluation.h"

#include <gtest/gtest.h>

#include <memory>

#include "logging/spl_meter.h"
#include "logging/spl_statistics.h"
#include "noise_reports/records/level_result.h"
#include "noise_reports/records/level_summary.h"
#include "tests/logging/logger_fixture.h"

namespace {

TEST(SplRangeEvaluation, BandTablesByBandsPerOctave) {
    struct Case {
        int perOctave;
        int wantOctaves, wantThirds;
    } cases[] = {{1, 4, 0}, {3, 0, 4}, {6, 0, 0}};
    for (const Case& c : cases) {
        CSPL_Statistics s;
        logger_fixture::Build(s, 3, 3, 4, c.perOctave, 48000.0, 0.1, 4800);
        logger_fixture::SetAllBlocks(s, 2.0);
        CSPL_Meter m0, m2;
        CSPL_Meter* bands[CSPL_Statistics::kBandMeters] = {&m0, nullptr, &m2, nullptr};
        setResultDataMarkerGain(-1, -1, s, nullptr, bands, true);
        CLevelResult r;
        // Both counts start at 9, so the zeros expected below prove that they are written even
        // where a table stays empty, as with 6 bands per octave.
        r.octaveCount = r.band3Count = 9;
        fillLevelResultBands(s, bands, r);
        EXPECT_EQ(r.octaveCount, c.wantOctaves) << c.perOctave;
        EXPECT_EQ(r.band3Count, c.wantThirds) << c.perOctave;
        const float* values = c.perOctave == 1 ? r.octaveValue : r.band3Value;
        if (c.wantOctaves + c.wantThirds > 0) {
            EXPECT_FLOAT_EQ(values[0], 2.0f);
            EXPECT_FLOAT_EQ(values[1], 0.0f); // no meter
            EXPECT_FLOAT_EQ(values[2], 2.0f);
        }
    }
}

TEST(SplRangeEvaluation, SummaryNeedsZAndAMeters) {
    CSPL_Meter z, a;
    z.rmsTotal = 1.0;
    a.rmsTotal = 2.0;
    // The levels were set by hand, so they are published before the summary is filled from the
    // meters.
    z.publish();
    a.publish();
    CLevelSummary summary;
    CSPL_Meter* onlyZ[3] = {&z, nullptr, nullptr};
    fillLevelSummaryFromMeters(onlyZ, 3, summary);
    EXPECT_EQ(summary.LZEQ, -1.0);
    CSPL_Meter* za[3] = {&z, &a, nullptr};
    fillLevelSummaryFromMeters(za, 3, summary);
    EXPECT_EQ(summary.LZEQ, 1.0);
    EXPECT_EQ(summary.LAEQ, 2.0);
    EXPECT_EQ(summary.LCEQ, -1.0);
    // A null array leaves the summary as it was, with the values from the call before.
    fillLevelSummaryFromMeters(nullptr, 3, summary);
    EXPECT_EQ(summary.LAEQ, 2.0);
}

} // namespace
