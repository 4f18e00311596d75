#include "psychoacoustics/tonality_result.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/system/threads.h"
#include "psychoacoustics/tonality_din45681.h"
#include "psychoacoustics/tonality_iec61400.h"
#include "psychoacoustics/tonality_result_list.h"
#include "tests/psychoacoustics/tonality_signals.h"

namespace {

TestSpectrum Tones(std::initializer_list<std::pair<double, float>> tones, double last = 4000) {
    TestSpectrum s = Flat(0, last, 2, 30);
    for (const auto& t : tones)
        s.levels[size_t(LineOf(s, t.first))] = t.second;
    return s;
}

TEST(TonalityResult, FilledTwiceKeepsOnlyTheSecondRecords) {
    CTonalityResult r;
    EXPECT_EQ(r.GetMainToneIndex(), -1);
    EXPECT_EQ(r.GetMainToneFrequency(), 0.0);
    EXPECT_EQ(r.GetMainToneDeltaL(), 0.0);
    // Two spectra with two and one tones.
    const TestSpectrum a = Tones({{500, 60}, {2000, 62}}), b = Tones({{1000, 60}});
    std::vector<float> both = a.levels;
    both.insert(both.end(), b.levels.begin(), b.levels.end());
    AnalyzeSpectrumDIN45681(a.frequencies.data(), a.lines(), both.data(), a.lines(), 2, &r);
    ASSERT_EQ(r.m_toneCount, 3);
    EXPECT_FLOAT_EQ(float(r.m_tones[2].frequency), 1000.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.m_tones[i].toneLevel, 0.0);
        EXPECT_EQ(r.m_tones[i].maskingLevel, 0.0);
        EXPECT_EQ(r.m_tones[i].audibility, 0.0);
    }
    AnalyzeSpectrumDIN45681(b.frequencies.data(), b.lines(), b.levels.data(), 0, 1, &r);
    ASSERT_EQ(r.m_toneCount, 1);
    EXPECT_FLOAT_EQ(float(r.GetMainToneFrequency()), 1000.0f);
}

TEST(TonalityResult, EqualLargestAudibilityGivesTheFirstTone) {
    const TestSpectrum s = Tones({{700, 60}, {1400, 60}, {2100, 60}});
    CTonalityResult r;
    AnalyzeSpectrumDIN45681(s.frequencies.data(), s.lines(), s.levels.data(), 0, 1, &r);
    ASSERT_EQ(r.m_toneCount, 3);
    r.m_tones[1].deltaL = r.m_tones[2].deltaL = 20.0;
    EXPECT_EQ(r.GetMainToneIndex(), 1);
    EXPECT_FLOAT_EQ(float(r.GetMainToneFrequency()), 1400.0f);
    EXPECT_EQ(r.GetMainToneDeltaL(), 20.0);
}

TEST(TonalityResult, IecKeepsTheDinValues) {
    CTonalityResult r;
    TestSpectrum s = Flat(0, 4000, 1, 20);
    s.levels[1000] = 50;
    auto iec = std::make_unique<CTonalityIEC61400>();
    iec->AnalyzeSpectrum(s.frequencies.data(), s.lines(), s.levels.data(), &r);
    EXPECT_EQ(r.m_adjustment, -1);
    EXPECT_EQ(r.m_meanDeltaL, -1.0);
    EXPECT_EQ(r.m_toneCount, 1);
}

TEST(TonalityResultList, ClearAndFree) {
    CTonalityResultList list;
    EXPECT_EQ(list.results, nullptr);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.sampleRate, 0.0);
    list.results = new CTonalityResult[3];
    list.results[1].ReplaceTones(4);
    list.count = 3;
    list.fftSize = 16384;
    list.Clear();
    EXPECT_EQ(list.results, nullptr);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.fftSize, 0);
    list.results = new CTonalityResult[2];
    list.Free();
    EXPECT_EQ(list.results, nullptr);
    list.results = new CTonalityResult[1]; // freed by the destructor
}

// Waits until the worker has finished, at most 60 s.
bool Finished(const CTonalityDIN45681& a) {
    for (int i = 0; i < 6000; ++i) {
        if (a.m_state.load(std::memory_order_acquire) == 2)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void Store(CTonalityDIN45681& a, const TestSpectrum& s) {
    const std::vector<float> p = Powers(s.levels);
    a.m_lines = s.lines();
    std::copy(s.frequencies.begin(), s.frequencies.end(), a.m_frequencies);
    std::copy(p.begin(), p.end(), a.m_levels);
    a.m_inputKind = 2;
}

TEST(TonalityWorker, RunsOnTheStoredSpectrum) {
    auto a = std::make_unique<CTonalityDIN45681>();
    EXPECT_EQ(a->m_state, 0);
    a->m_enabled = 1;
    // The largest spectrum the view stores, 9000 lines.
    Store(*a, Tones({{1000, 60}}, 17998));
    ASSERT_EQ(a->m_lines, 9000);
    a->StartThread();
    ASSERT_TRUE(Finished(*a));
    EXPECT_EQ(a->m_toneCount, 1);
    EXPECT_FLOAT_EQ(a->m_toneFrequencies[0], 1000.0f);
    EXPECT_EQ(a->m_kT, 6);
    EXPECT_NEAR(a->m_meanDeltaL, 15.49, 0.01);
    // The next run, as the view starts it after reading the results.
    Store(*a, Tones({{500, 30}}));
    a->StartThread();
    ASSERT_TRUE(Finished(*a));
    EXPECT_EQ(a->m_toneCount, 0);
    EXPECT_EQ(a->m_kT, 0);
    EXPECT_EQ(a->m_uncertainty, -1.0);
}

TEST(TonalityWorker, DisplayOffFinishesWithoutEvaluating) {
    auto a = std::make_unique<CTonalityDIN45681>();
    Store(*a, Tones({{1000, 60}}));
    a->m_toneCount = 77;
    a->StartThread();
    ASSERT_TRUE(Finished(*a));
    EXPECT_EQ(a->m_toneCount, 77);
}

TEST(TonalityWorker, DestructionWaitsForTheRun) {
    for (int i = 0; i < 3; ++i) {
        auto a = std::make_unique<CTonalityDIN45681>();
        a->m_enabled = 1;
        Store(*a, Tones({{1000, 60}, {3000, 60}}, 17998));
        a->StartThread();
        a.reset(); // the worker must not run on a freed analyser
    }
}

TEST(TonalityWorker, SynchronousEvaluationWaitsForTheRun) {
    auto a = std::make_unique<CTonalityDIN45681>();
    a->m_enabled = 1;
    Store(*a, Tones({{1000, 60}}, 17998));
    a->StartThread();
    // Another geometry, which rebuilds the shared tables.
    const TestSpectrum other = Tones({{1000, 60}});
    CTonalityResult r;
    a->m_inputKind = 0;
    a->AnalyzeSpectrum(other.frequencies.data(), other.lines(), other.levels.data(), 0, 1, &r);
    EXPECT_EQ(a->m_state.load(), 2);
    EXPECT_EQ(a->m_toneCount, 1);
    ASSERT_EQ(r.m_toneCount, 1);
    EXPECT_NEAR(r.m_tones[0].deltaL, 15.49, 0.01);
}

TEST(TonalityWorker, FailedCreationLeavesTheState) {
    auto a = std::make_unique<CTonalityDIN45681>();
    a->m_enabled = 1;
    Store(*a, Tones({{1000, 60}}));
    QvxSetThreadCreationFailsForTest(true);
    a->StartThread();
    QvxSetThreadCreationFailsForTest(false);
    EXPECT_EQ(a->m_state, 0);
    EXPECT_EQ(a->m_toneCount, 0);
    a->StartThread();
    ASSERT_TRUE(Finished(*a));
    EXPECT_EQ(a->m_toneCount, 1);
    EXPECT_EQ(GetThreadPriority(a->m_thread), THREAD_PRIORITY_BELOW_NORMAL);
}

} // namespace
