#include "app/batch_analysis.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(BatchAnalysis, FftSizeAndOverlapAreCheckedBeforeUse) {
    const struct {
        double in;
        int out;
    } sizes[] = {{1000, 1024}, {4096, 4096}, {1e300, 1024}, {NAN, 1024}, {-8, 1024}, {1, 1024}, {2, 2},
                 {3e7, 1024}, {16777216, 16777216}};
    for (const auto& c : sizes)
        EXPECT_EQ(BatchFftSize(c.in), c.out) << c.in;
    EXPECT_EQ(BatchFftOverlap(0.995), 0.0);
    EXPECT_EQ(BatchFftOverlap(-0.1), 0.0);
    EXPECT_EQ(BatchFftOverlap(NAN), 0.0);
    EXPECT_EQ(BatchFftOverlap(0.5), 0.5);
}

TEST(BatchAnalysis, LimitsAreSwappedAndSpread) {
    CCmdLineOptions o;
    o.m_freqMinGiven = o.m_freqMaxGiven = 1;
    o.m_freqMin = 2000;
    o.m_freqMax = 100;
    o.m_levelMinGiven = o.m_levelMaxGiven = 1;
    o.m_levelMin = o.m_levelMax = 40;
    CBatchAxes a = BatchAxes(o);
    EXPECT_EQ(a.m_freqMin, 100.0);
    EXPECT_EQ(a.m_freqMax, 2000.0);
    EXPECT_EQ(a.m_autoFrequency, 0);
    EXPECT_EQ(a.m_levelMin, 40.0);
    EXPECT_EQ(a.m_levelMax, 41.0);
    CBatchAxes d = BatchAxes(CCmdLineOptions());
    EXPECT_EQ(d.m_autoFrequency, 1);
    EXPECT_EQ(d.m_freqMin, 20.0);
    EXPECT_EQ(d.m_freqMax, 20000.0);
}

TEST(BatchAnalysis, ChoiceCodesAndFileNames) {
    CCmdLineOptions o;
    o.m_splAF = o.m_splCS = 1;
    int code = 0, weighting = -1;
    CString name;
    ASSERT_TRUE(BatchLevelHistory(o, &code, &weighting, &name));
    EXPECT_EQ(code, 8194);
    EXPECT_EQ(weighting, 2);
    EXPECT_EQ(ChooseBatchAnalysis(o), BATCH_LEVEL_HISTORY);
    EXPECT_EQ(BatchResultFileName(o, BATCH_LEVEL_HISTORY), "SPL_CS.csv");
    o.m_roughness = 1;
    EXPECT_EQ(ChooseBatchAnalysis(o), BATCH_ROUGHNESS);
    o.m_soneA1 = 1;
    EXPECT_EQ(ChooseBatchAnalysis(o), BATCH_LOUDNESS);
    EXPECT_EQ(ChooseBatchAnalysis(CCmdLineOptions()), BATCH_FILE_ANALYSER);
    const CString out = BatchOutputPath("/m/Temp", "soneA1.csv", "");
    EXPECT_EQ(out, "/m/Temp/soneA1.csv");
    EXPECT_EQ(BatchChartPath(out, "LoudnessVsTime.png"), "/m/Temp/soneA1.csvLoudnessVsTime.png");
    EXPECT_EQ(BatchOutputPath("/m/Temp", "soneA1.csv", "/x/out.txt"), "/x/out.txt");
}

TEST(BatchAnalysis, ShortestFilesAndTheirMessages) {
    const struct {
        BatchAnalysisKind kind;
        double seconds;
        const char* message;
    } cases[] = {{BATCH_LOUDNESS, 0.1, "Tessavo: Loudness input data too short. Must be >100ms"},
                 {BATCH_IMPULSIVENESS, 1.2, "Tessavo: Impulsiveness input data too short. Must be >1.2s"},
                 {BATCH_SHARPNESS, 0.1, "Tessavo: Sharpness input data too short. Must be >100ms"},
                 {BATCH_TONALITY, 0.1, "Tessavo: Tonal input data too short. Must be >100ms"},
                 {BATCH_ROUGHNESS, 0.1, "Tessavo: Roughness input data too short. Must be >100ms"},
                 {BATCH_LEVEL_HISTORY, 0.0, ""},
                 {BATCH_BAND_SPECTRUM, 0.0, ""},
                 {BATCH_FILE_ANALYSER, 0.0, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(BatchMinimumDuration(c.kind), c.seconds) << c.kind;
        EXPECT_EQ(BatchTooShortMessage(c.kind), c.message) << c.kind;
    }
}
