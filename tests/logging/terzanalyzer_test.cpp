/*
 * Tests the channel analyser from its filter bank up to long-term measurements. init derives
 * bands, decimation and wideband meters from the public settings, process feeds the samples
 * through them, and the logger stores the meters' values once per block between open with start
 * and stop. Sine signals with known levels give the expected values, while the cases on equality
 * compare two analysers bit for bit. Further groups run the analyser inside the engine, on a
 * folder tree of its own with recorder and autosave, and on stored ranges that are replayed into
 * the meters.
 */
#include "logging/terzanalyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/wavread.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "engine/performance_timer.h"
#include "engine/sound_in.h"
#include "logging/channel_analyser_open_flag.h"
#include "logging/terzanalyzer_multithread.h"
#include "noise_reports/records/level_result.h"
#include "platform/framework/main_window.h"
#include "platform/framework/wnd.h"
#include "platform/system/checked_file.h"
#include "platform/system/clock.h"
#include "platform/system/debug_output.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/threads.h"
#include "tests/logging/logger_fixture.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "view/rta_display_record.h"

namespace {

// Level difference in dB of two amplitudes: a ratio of 0.5 gives -6.02.
double Db(double ratio) {
    return 20.0 * std::log10(ratio);
}

// The settings have to be in place before init, which computes the bank and the meters from them;
// a later change takes effect with the next init.
std::unique_ptr<CTerzanalyzer> MakeAnalyser(double rate, int bandsPerOctave = 3) {
    auto a = std::make_unique<CTerzanalyzer>();
    a->sampleRate = rate;
    a->bandsPerOctave = bandsPerOctave;
    a->init(0);
    return a;
}

// Does the same for an analyser that already exists, with a chosen lower limit.
void SetUpBands(CTerzanalyzer& a, double rate, double low, int bandsPerOctave) {
    a.sampleRate = rate;
    a.frequencyLow = low;
    a.bandsPerOctave = bandsPerOctave;
    a.init(0);
}

// Compares without tolerance, and includes inner state such as the impulse and envelope followers,
// so that a deviation shows even before it reaches a reading.
void ExpectSameMeter(const CSPL_Meter& got, const CSPL_Meter& want, const std::string& what) {
    for (int code = 1; code <= 13; ++code)
        EXPECT_EQ(got.getValue(code), want.getValue(code)) << what << " code " << code;
    EXPECT_EQ(got.getPeak(), want.getPeak()) << what;
    EXPECT_EQ(got.getTaktMaximum(), want.getTaktMaximum()) << what;
    EXPECT_EQ(got.samplesTotal, want.samplesTotal) << what;
    EXPECT_EQ(got.energyTotal, want.energyTotal) << what;
    EXPECT_EQ(got.peakPosition, want.peakPosition) << what;
    EXPECT_EQ(got.impulseState, want.impulseState) << what;
    EXPECT_EQ(got.envelope.m_dState, want.envelope.m_dState) << what;
    for (auto s : {&CSPL_Meter::sampleStats, &CSPL_Meter::impulseStats, &CSPL_Meter::fastStats,
                   &CSPL_Meter::slowStats}) {
        EXPECT_EQ((got.*s).blockSum, (want.*s).blockSum) << what;
        EXPECT_EQ((got.*s).minimum, (want.*s).minimum) << what;
        EXPECT_EQ((got.*s).maximum, (want.*s).maximum) << what;
    }
}

// Every wideband and band meter of a against those of ref.
void ExpectSameAnalyser(const CTerzanalyzer& a, const CTerzanalyzer& ref, const std::string& what) {
    // The counts come first because the loops below index both analysers with the count of one. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(a.widebandCount, ref.widebandCount);
    ASSERT_EQ(a.bandCount, ref.bandCount);
    for (int w = 0; w < a.widebandCount; ++w)
        ExpectSameMeter(*a.widebandMeters[w], *ref.widebandMeters[w],
                        what + " wideband " + std::to_string(w));
    for (int b = 0; b < a.bandCount; ++b)
        ExpectSameMeter(*a.bandMeters[b], *ref.bandMeters[b], what + " band " + std::to_string(b));
}

// Noise bursts (the peaks, the Impulse follower and the Takt maxima move) from a seed.
void FillBursts(std::vector<float>& x, unsigned& seed, int call) {
    for (float& v : x) {
        // The unsigned product wraps at 2^32, which makes the sequence the same on each run. The
        // caller keeps the seed, so the next call continues the sequence.
        seed = seed * 1103515245u + 12345u;
        // Sixteen bits of the seed give a value from -0.5 up to just below 0.5.
        const double noise = ((seed >> 8) & 0xFFFF) / 65536.0 - 0.5;
        // Every third call is loud, reaching 0.45, and the others reach 0.025, a step of 18 to 1
        // (about 25 dB).
        v = static_cast<float>((call % 3 == 1 ? 0.9 : 0.05) * noise);
    }
}

// Feeds count samples of a sine in calls of at most block samples. The phase follows from the
// absolute position, so a second call with first set to the end of the previous one continues the
// wave without a click.
void FeedSine(CTerzanalyzer& a, double f, double amplitude, int64_t first, int64_t count, int block = 1000) {
    std::vector<float> x(static_cast<size_t>(block));
    for (int64_t p = 0; p < count; p += block) {
        // The last call is shorter when block does not divide count: 480000 in blocks of 1024 ends
        // with 768.
        const int n = static_cast<int>(std::min<int64_t>(block, count - p));
        for (int i = 0; i < n; ++i)
            x[static_cast<size_t>(i)] = static_cast<float>(
                amplitude * std::sin(2 * M_PI * f * static_cast<double>(first + p + i) / a.sampleRate));
        a.process(x.data(), n);
    }
}

// The weighting numbers in the order of the meters, since the order of the list is part of what is
// tested.
std::vector<int> WidebandKinds(const CTerzanalyzer& a) {
    std::vector<int> kinds;
    for (int w = 0; w < a.widebandCount; ++w)
        kinds.push_back(a.widebandConfig[w].weighting);
    return kinds;
}

} // namespace

TEST(Terzanalyzer, DefaultBankAt48kHoldsThirtyBandsFrom20HzTo16kHz) {
    auto a = MakeAnalyser(48000.0);
    ASSERT_EQ(a->bandCount, 30);
    EXPECT_EQ(a->bandCentre[0], 20.0);
    EXPECT_EQ(a->bandCentre[29], 16000.0);
    // The lower edge comes from the nominal centre, 20 / 2^(1/6) = 17.8 Hz. The upper edge comes
    // from the exact one, 1000 x 10^1.2 = 15849 Hz, times 2^(1/6) = 17790 Hz.
    EXPECT_NEAR(a->bandLowerEdge[0], 20.0 / std::pow(2.0, 1.0 / 6), 1e-9);
    EXPECT_NEAR(a->bandUpperEdge[29], 1000 * std::pow(10.0, 1.2) * std::pow(2.0, 1.0 / 6), 1e-6);
    // The engine reads the analyser's own table.
    EXPECT_EQ(a->m_nBands, 30);
    EXPECT_EQ(a->m_dBandCenter[29], 16000.0);
    // The entry after the last band is 0.
    EXPECT_EQ(a->m_dBandCenter[30], 0.0);
    // The top bands run at the full rate; every band below fs/(8q) halves the rate once more.
    EXPECT_EQ(a->bandFactor[29], 1);
    EXPECT_EQ(a->bandFactor[25], 1);  // 6.3 kHz: upper edge above 6 kHz
    // The upper edge of 5 kHz is 5012 x 1.122 = 5625 Hz, below 48000 / 8 = 6000 Hz, so this is the
    // first band at half the rate.
    EXPECT_EQ(a->bandFactor[24], 2);  // 5 kHz
    // The upper edge of 22.4 Hz lies below 48000 / (8 x 256) = 23.4 Hz, which gives 512, but above
    // 11.7 Hz, where the next halving would start.
    EXPECT_EQ(a->bandFactor[0], 512); // 20 Hz
    for (int b = 0; b < 30; ++b) {
        // A band meter works at the decimated rate, for example 48000 / 512 = 93.75 Hz for the 20
        // Hz band, and keeps the factor to relate its counts to the full rate.
        EXPECT_EQ(a->bandMeters[b]->sampleRate, 48000.0 / a->bandFactor[b]);
        EXPECT_EQ(a->bandMeters[b]->decimation, a->bandFactor[b]);
        EXPECT_GT(a->bandUpperEdge[b], a->bandLowerEdge[b]);
    }
    auto o = MakeAnalyser(48000.0, 1);
    // Octaves: 16 Hz .. 8 kHz; the 16 kHz octave reaches 22.4 kHz.
    EXPECT_EQ(o->bandCount, 10);
    EXPECT_EQ(o->bandCentre[0], 16.0);
    EXPECT_EQ(o->bandCentre[9], 8000.0);
}

TEST(Terzanalyzer, LimitsAtOrAboveNyquist) {
    auto a = std::make_unique<CTerzanalyzer>();
    a->sampleRate = 48000.0;
    a->frequencyHigh = 30000.0;
    a->frequencyLow = 30000.0;
    a->init(0);
    // Limits that are too high are pulled back to fractions of the Nyquist frequency of 24 kHz:
    // 0.95 x 24000 = 22800 for the upper and 0.8 x 24000 = 19200 for the lower.
    EXPECT_EQ(a->frequencyHigh, 22800.0);
    EXPECT_EQ(a->frequencyLow, 19200.0);
    // The 20 kHz band (upper edge 22.4 kHz) alone: its lower edge is already below 19.2 kHz.
    EXPECT_EQ(a->bandCount, 1);
    EXPECT_EQ(a->bandCentre[0], 20000.0);
    // A repeated init rebuilds the bank from nothing, so switching the bands off also removes the
    // one found before.
    a->bandsEnabled = 0;
    a->init(0);
    EXPECT_EQ(a->bandCount, 0);
}

// The list starts with kinds 0, 1 and 2, or with 0 alone below 8000 Hz. The extended set adds 6, 5
// and 7, again not below 8000 Hz. The display weighting is appended last, unless it is already
// listed or, like kind 4, has no meter.
TEST(Terzanalyzer, WidebandListsByRateAndDisplayWeighting) {
    const struct {
        double rate;
        int extended, display;
        std::vector<int> kinds;
    } cases[] = {{48000, 0, 0, {0, 1, 2}},
                 {48000, 0, 2, {0, 1, 2}},
                 {48000, 0, 5, {0, 1, 2, 5}},
                 {48000, 1, 0, {0, 1, 2, 6, 5, 7}},
                 {48000, 1, 3, {0, 1, 2, 6, 5, 7, 3}},
                 {8000, 0, 0, {0, 1, 2}},
                 {7999, 0, 0, {0}},
                 {7999, 1, 1, {0, 1}},
                 {7999, 0, 4, {0}}};
    for (const auto& c : cases) {
        auto a = std::make_unique<CTerzanalyzer>();
        a->sampleRate = c.rate;
        a->extendedWidebands = c.extended;
        a->displayWeighting = c.display;
        a->bandsEnabled = 0;
        a->init(0);
        EXPECT_EQ(WidebandKinds(*a), c.kinds) << c.rate << " " << c.extended << " " << c.display;
        // The selected meter is the display weighting's, the Z meter when it has none.
        CSPL_Meter* expected = a->meterSlots[1].get();
        for (int w = 0; w < a->widebandCount; ++w)
            if (a->widebandConfig[w].weighting == c.display)
                expected = a->widebandMeters[w];
        EXPECT_EQ(a->selectedMeter, expected);
    }
    // A refresh takes meters and filters from the fixed slots of the stored kinds.
    auto a = std::make_unique<CTerzanalyzer>();
    a->sampleRate = 48000;
    a->bandsEnabled = 0;
    a->widebandCount = 3;
    a->widebandConfig[0].weighting = 7;
    a->widebandConfig[1].weighting = 3;
    a->widebandConfig[2].weighting = 4;
    // Unlike init(0), which builds the list from the rate and the display weighting, init(1) keeps
    // the count and the kinds stored above. Kind 4 has no slot, and its meter pointer is null.
    a->init(1);
    EXPECT_EQ(a->widebandMeters[0], a->meterSlots[6].get());
    EXPECT_EQ(a->widebandFilters[0], &a->weightingUS1);
    EXPECT_EQ(a->widebandMeters[1], a->meterSlots[7].get());
    EXPECT_EQ(a->widebandFilters[1], &a->weightingITU468);
    EXPECT_EQ(a->widebandMeters[2], nullptr);
    // Slot numbers do not follow the kinds: 0, 2, 1, 5, 6, 7 and 3 take the slots 1 to 7 in this
    // order. Code that needs the meter of a kind has to go through this mapping.
    EXPECT_EQ(CTerzanalyzer::MeterSlotOfKind(0), 1);
    EXPECT_EQ(CTerzanalyzer::MeterSlotOfKind(2), 2);
    EXPECT_EQ(CTerzanalyzer::MeterSlotOfKind(1), 3);
    EXPECT_EQ(CTerzanalyzer::MeterSlotOfKind(5), 4);
    EXPECT_EQ(CTerzanalyzer::MeterSlotOfKind(6), 5);
}

TEST(Terzanalyzer, WidebandMetersReadTheWeightedSignal) {
    auto a = MakeAnalyser(48000.0);
    // One second at 100 Hz, where the A curve lies at -19.1 dB and the C curve at -0.3 dB against
    // the unweighted signal.
    FeedSine(*a, 100.0, 1.0, 0, 48000);
    const double z = a->widebandMeters[0]->getValue(5);
    const double aw = a->widebandMeters[1]->getValue(5);
    const double cw = a->widebandMeters[2]->getValue(5);
    EXPECT_NEAR(Db(z / std::sqrt(0.5)), 0.0, 0.01);
    EXPECT_NEAR(Db(aw / z), -19.1, 0.3);
    EXPECT_NEAR(Db(cw / z), -0.3, 0.2);
    EXPECT_EQ(a->widebandMeters[1]->widebandIndex, 1);
    EXPECT_EQ(a->widebandMeters[1]->bandIndex, -1);
    // A wideband meter has bandIndex -1 and a band meter has widebandIndex -20, so either index
    // tells which sort of meter it is.
    EXPECT_EQ(a->bandMeters[3]->widebandIndex, -20);
    EXPECT_EQ(a->bandMeters[3]->bandIndex, 3);
}

// Each band's response through its decimation stages: 0 dB at the centre, Butterworth's -3 dB at the
// nominal lower and the exact upper edge.
TEST(Terzanalyzer, BandResponsesAtCentreAndEdges) {
    auto probe = MakeAnalyser(48000.0);
    const int bands = probe->bandCount;
    for (int b = 0; b < bands; b += 1) {
        const double centre = probe->bandCentre[b];
        const double width = probe->bandUpperEdge[b] - probe->bandLowerEdge[b];
        const struct {
            double f, db, tol;
        } points[] = {
            {centre, 0.0, 0.5}, {probe->bandLowerEdge[b], -3.0, 0.3}, {probe->bandUpperEdge[b], -3.0, 0.3}};
        for (const auto& p : points) {
            // Each point gets a fresh analyser, since the ringing of a previous tone would add to
            // the reading.
            auto a = MakeAnalyser(48000.0);
            // Settle for many time constants of the band, then measure whole periods over one block.
            const int64_t settle = static_cast<int64_t>(48000.0 * 8.0 / width) + 4800;
            // Twenty periods, but at least 50 ms: 1 s at 20 Hz, and 50 periods at 1 kHz.
            const int64_t measure = static_cast<int64_t>(48000.0 * std::max(20.0 / p.f, 0.05));
            FeedSine(*a, p.f, 1.0, 0, settle);
            CSPL_Meter& m = *a->bandMeters[b];
            // Clearing the block values after settling makes blockRms cover the measuring part
            // alone; the filters keep their state.
            m.clearBlockValues();
            FeedSine(*a, p.f, 1.0, settle, measure);
            // A sine of amplitude 1 has an RMS of sqrt(0.5), which is therefore the 0 dB
            // reference.
            EXPECT_NEAR(Db(m.blockRms / std::sqrt(0.5)), p.db, p.tol) << "band " << centre << " at " << p.f;
        }
    }
}

// The same samples go through two analysers whose rates differ by 0.5 Hz. That changes the filters
// by a hardly measurable amount but switches the correction off, so the ratio of the two readings
// shows the correction alone.
TEST(Terzanalyzer, SixteenHertzBandIsRaisedAt44100Only) {
    for (int n : {3, 1}) {
        auto exact = std::make_unique<CTerzanalyzer>();
        auto near = std::make_unique<CTerzanalyzer>();
        for (CTerzanalyzer* a : {exact.get(), near.get()}) {
            a->frequencyLow = 12.0;
            a->bandsPerOctave = n;
        }
        exact->sampleRate = 44100.0;
        near->sampleRate = 44100.5;
        exact->init(0);
        near->init(0);
        ASSERT_EQ(exact->bandCount, near->bandCount);
        ASSERT_EQ(exact->bandCentre[0], n == 3 ? 12.5 : 16.0);
        std::vector<float> x(22050);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<float>(std::sin(2 * M_PI * 16.0 * static_cast<double>(i) / 44100.0) +
                                      std::sin(2 * M_PI * 20.0 * static_cast<double>(i) / 44100.0));
        // process takes a writable pointer, so each analyser gets a copy of its own.
        std::vector<float> y = x;
        exact->process(x.data(), static_cast<int>(x.size()));
        near->process(y.data(), static_cast<int>(y.size()));
        for (int b = 0; b < 4; ++b) {
            const double d = Db(exact->bandMeters[b]->getValue(5) / near->bandMeters[b]->getValue(5));
            // The rise of 0.4 dB applies to the third-octave band at 16 Hz; the octave band with
            // the same centre stays as it is.
            const bool raised = n == 3 && exact->bandCentre[b] == 16.0;
            EXPECT_NEAR(d, raised ? 0.4 : 0.0, 0.01) << n << " " << exact->bandCentre[b];
        }
    }
}

TEST(Terzanalyzer, StartDelaySkipsWholeBlocksAndThePartBeforeItsEnd) {
    auto a = MakeAnalyser(48000.0);
    a->startDelaySamples = static_cast<int64_t>(2.5 * 48000.0);
    EXPECT_EQ(a->startDelaySamples, 120000);
    std::vector<float> x(1000, 9.0f);
    // 119 calls of 1000 samples use up 119000 of the 120000, and none of them reaches a meter.
    for (int i = 0; i < 119; ++i)
        a->process(x.data(), 1000);
    EXPECT_EQ(a->widebandMeters[0]->samplesTotal, 0);
    EXPECT_EQ(a->startDelaySamples, 1000);
    // A straddling block: 700 samples of the delay, then 300 analysed from the first one after it.
    std::vector<float> y(1300, 9.0f);
    std::fill(y.begin() + 1000, y.end(), 0.25f);
    y[1000] = 0.5f;
    // With 1000 samples of delay left, indices 0 to 999 are skipped and the 0.5 at index 1000
    // becomes position 0 of the meter. A single 9.0 let through would show in maxTotal.
    a->process(y.data(), 1300);
    CSPL_Meter& z = *a->widebandMeters[0];
    EXPECT_EQ(z.samplesTotal, 300);
    EXPECT_EQ(z.maxTotal, 0.5);
    EXPECT_EQ(z.peakPosition, 0);
    EXPECT_EQ(z.minTotal, 0.25);
    // The delay is used up now, so this call counts in full: 300 + 300.
    a->process(y.data() + 1000, 300);
    EXPECT_EQ(z.samplesTotal, 600);
}

TEST(Terzanalyzer, ChunksOfAtMost256SamplesAndDisabledProcessing) {
    auto a = MakeAnalyser(48000.0);
    std::vector<float> x(1000, 0.1f);
    a->process(x.data(), 1000);
    // 256 + 256 + 256 + 232: the Takt clock of a wideband meter counts one call per chunk.
    EXPECT_EQ(a->widebandMeters[0]->samplesTotal, 1000);
    EXPECT_EQ(a->widebandMeters[0]->blockSamples, 1000);
    EXPECT_EQ(a->bandMeters[29]->samplesTotal, 1000);
    // Band 24 runs at half the rate and counts 500 samples for the same 1000.
    EXPECT_EQ(a->bandMeters[24]->samplesTotal, 500);
    // While processing is disabled the meter has to stay at 1000 samples instead of reaching 2000.
    a->enabled = 0;
    a->process(x.data(), 1000);
    EXPECT_EQ(a->widebandMeters[0]->samplesTotal, 1000);
    a->process(nullptr, 5);
    a->process(x.data(), 0);
}

TEST(Terzanalyzer, EngineInterfaceReadsTheBandMeters) {
    auto a = MakeAnalyser(48000.0);
    FeedSine(*a, 1000.0, 1.0, 0, 24000);
    // There are ten bands per decade: 20 Hz is 10^1.3 and 1000 Hz is 10^3, which is 17 steps
    // further.
    const int b = 17; // 1 kHz
    ASSERT_EQ(a->bandCentre[b], 1000.0);
    EXPECT_EQ(a->hasBandMeter(b), 1);
    EXPECT_EQ(a->hasBandMeter(30), 0);
    EXPECT_EQ(a->hasBandMeter(-1), 0);
    EXPECT_EQ(a->getBandMeterValue(b, 3), static_cast<float>(a->bandMeters[b]->getValue(3)));
    EXPECT_NEAR(a->getBandMeterValue(b, 2), std::sqrt(0.5), 0.01);
    // An index beyond the bank reads as 0 instead of failing.
    EXPECT_EQ(a->getBandMeterValue(40, 3), 0.0f);
    // This count comes from the logger, which has not been opened yet; the analyser's bank already
    // holds 30 bands.
    EXPECT_EQ(a->getNumberOfBands(), 0);
    EXPECT_EQ(a->isLoggerRunning(), 0);
    // The engine's configuration brings its rate.
    a->m_configured = 1;
    a->m_dSampleRate = 44100.0;
    a->init(0);
    EXPECT_EQ(a->sampleRate, 44100.0);
    EXPECT_EQ(a->widebandMeters[0]->sampleRate, 44100.0);
}

namespace {

// An engine with one active channel whose analyser runs in the engine's own call, without a
// runner, so that the meters can be read as soon as ProcessResults returns.
class TerzanalyzerInEngineTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        e.SetDefaults();
        e.m_nChannels = 1;
        e.m_nSampleRate = 48000;
        e.m_Expert.analyserInWorkThread = 1;
        e.m_Expert.analyserMultithreaded = 0;
        e.m_Expert.analyserDisabled = 0;
        e.m_ChannelSettings.get(0).active = 1;
        e.m_pAnalyser[0] = &analyser;
    }
    void TearDown() override {
        // The analyser is declared after the engine and destroyed before it, so the engine must
        // not keep a pointer to it.
        e.m_pAnalyser[0] = nullptr;
        e.m_pMultithreadAnalyser = nullptr;
        ConfigHomeTest::TearDown();
    }
    // Feeds one second of a unit sine, whatever the block size. The size has to divide 48000,
    // because the last block is not shortened.
    void FeedEngine(double f, int samples) {
        std::vector<float> block(static_cast<size_t>(samples));
        for (int p = 0; p < 48000; p += samples) {
            for (int i = 0; i < samples; ++i)
                block[static_cast<size_t>(i)] =
                    static_cast<float>(std::sin(2 * M_PI * f * (p + i) / 48000.0));
            e.ProcessResults(block.data(), samples, samples);
        }
    }
    std::unique_ptr<CSoundIn> m_engine = std::make_unique<CSoundIn>();
    CSoundIn& e = *m_engine;
    CTerzanalyzer analyser;
};

} // namespace

TEST_F(TerzanalyzerInEngineTest, GetBandValueReadsARealBandMeter) {
    // This call hands the engine's rate to the analyser and builds its bank, so it has to come
    // before the first block.
    e.PrepareChannelAnalysers();
    EXPECT_EQ(analyser.sampleRate, 48000.0);
    ASSERT_EQ(e.GetNumberOfBands(0), 30);
    EXPECT_EQ(e.GetBandCenter(0, 17), 1000.0f);
    FeedEngine(1000.0, 1200);
    EXPECT_EQ(analyser.widebandMeters[0]->samplesTotal, 48000);
    EXPECT_NEAR(e.GetBandValue(0, 17, 2), std::sqrt(0.5), 0.01);
    // The 200 Hz band is ten steps above 20 Hz and more than two octaves below the tone, so next
    // to nothing may arrive there.
    EXPECT_LT(e.GetBandValue(0, 10, 2), 1e-3); // 200 Hz
    EXPECT_EQ(e.GetBandValue(0, 17, 2), analyser.getBandMeterValue(17, 2));
    EXPECT_EQ(e.GetBandValue(0, 40, 2), 0.0f);
}

TEST_F(TerzanalyzerInEngineTest, TheEngineLinksItsRecordingTimerAndItsAnalyserPause) {
    e.PrepareChannelAnalysers();
    EXPECT_EQ(analyser.m_pRecorderTimer, &e.m_PerformanceMonitor.m_Timer[3]);
    EXPECT_EQ(analyser.m_pAnalyserPause, &e.m_bAnalyserPause);
    // The pause is slept before each analysed block (here four blocks of 5 ms at least).
    e.m_bAnalyserPause = 5;
    std::vector<float> x(480, 0.1f);
    const DWORD before = GetTickCount();
    for (int i = 0; i < 4; ++i)
        analyser.process(x.data(), 480);
    // Four sleeps of 5 ms make 20 ms. The unsigned difference stays right even if the tick count
    // wraps in between.
    EXPECT_GE(GetTickCount() - before, 20u);
    EXPECT_EQ(analyser.widebandMeters[0]->samplesTotal, 4 * 480);
    // While it is set the work thread feeds no analyser.
    e.ProcessResults(x.data(), 480, 480);
    EXPECT_EQ(analyser.widebandMeters[0]->samplesTotal, 4 * 480);
    e.m_bAnalyserPause = 0;
    e.ProcessResults(x.data(), 480, 480);
    EXPECT_EQ(analyser.widebandMeters[0]->samplesTotal, 5 * 480);
}

TEST_F(TerzanalyzerInEngineTest, AFailedRunnerLeavesTheAnalysisToTheEngineThread) {
    e.PrepareChannelAnalysers();
    CTerzanalyzerMultithread runner;
    e.m_Expert.analyserMultithreaded = 1;
    e.m_pMultithreadAnalyser = &runner;
    CEngineChannelAnalyser* list[1] = {&analyser};
    QvxSetThreadCreationFailsForTest(true);
    // A negative result of open becomes the flag that sends the blocks back to the engine's own
    // thread although the multithreaded setting is on.
    e.m_bAnalyserRunnerFailed = runner.open(1, 48000.0, list, 0, 0) < 0;
    QvxSetThreadCreationFailsForTest(false);
    ASSERT_EQ(e.m_bAnalyserRunnerFailed, 1);
    FeedEngine(1000.0, 4800);
    EXPECT_EQ(analyser.widebandMeters[0]->samplesTotal, 48000);
    EXPECT_NEAR(e.GetBandValue(0, 17, 2), std::sqrt(0.5), 0.01);
    // Releases what the failed open had already created.
    runner.close();
}

TEST_F(TerzanalyzerInEngineTest, LevelMonitorReadsTheLevelChannel) {
    // With the monitor off the analyser gets no output to write to. A second preparation after
    // switching it on connects its own ring.
    e.m_LevelMonitor.enable = 0;
    e.PrepareChannelAnalysers();
    EXPECT_EQ(analyser.m_pLevelOutput, nullptr);
    e.m_LevelMonitor.enable = 1;
    e.m_LevelMonitor.averageTime = 0.01;
    e.PrepareChannelAnalysers();
    ASSERT_EQ(analyser.m_pLevelOutput, &analyser.levelChannel.m_ring);
    EXPECT_NEAR(analyser.m_dLevelInterval, 0.01, 1e-4);
    FeedEngine(1000.0, 4800);
    // One mean square per 10 ms step: a second of a unit sine gives 100 values of about 0.5.
    ASSERT_NEAR(analyser.m_pLevelOutput->GetCount(), 100, 1);
    // A step of 10 ms holds ten whole periods of 1 kHz, hence a mean square of 0.5.
    float value = 0.0f;
    analyser.m_pLevelOutput->Read(&value, 1);
    EXPECT_NEAR(value, 0.5f, 0.05f);
}

namespace {

// The main window that counts the stop commands posted to it.
class CommandCounter : public CWnd {
public:
    CommandCounter() {
        EXPECT_TRUE(CreateEx(0, nullptr, "main", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    }
    BOOL OnCommand(WPARAM w, LPARAM l) override {
        if (LOWORD(w) == CTerzanalyzer::kStopCommand)
            ++stops;
        return CWnd::OnCommand(w, l);
    }
    int stops = 0;
};

// A long-term measurement on a folder tree of its own.
class TerzanalyzerLongtermTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        GetLangString(1);
        tree = std::make_unique<CFolderTree>(CString(root.path().c_str()), 0);
        tree->CreateFolders();
        SetAppFolderTree(tree.get());
    }
    void TearDown() override {
        // The global pointers are cleared before the members are destroyed, so that nothing
        // reaches a tree that is gone.
        SetAppFolderTree(nullptr);
        AfxSetMainWnd(nullptr);
        ConfigHomeTest::TearDown();
    }
    TempDir root{"terz_longterm"};
    std::unique_ptr<CFolderTree> tree;
    CapturedMessageBoxes boxes;
    std::vector<std::string>& messages = boxes.texts;
};

} // namespace

TEST_F(TerzanalyzerLongtermTest, TenSecondsStoreOneHundredBlocksWhoseEnergiesAddUp) {
    auto a = MakeAnalyser(48000.0);
    // Far more blocks are wanted than are fed, so the run does not end by itself.
    a->logger.m_data.m_nDataBlocks = 1000;
    ASSERT_EQ(a->open(), 1);
    EXPECT_EQ(ChannelAnalyserOpenFlag().load(), 1);
    EXPECT_EQ(a->logger.m_data.m_live, 1);
    EXPECT_EQ(a->logger.getNumberOfBands(), 30);
    // Once the logger is open, the interface reports the band count of the measurement; before
    // that it is 0.
    EXPECT_EQ(a->getNumberOfBands(), 30);
    a->start();
    EXPECT_EQ(a->isLoggerRunning(), 1);
    FeedSine(*a, 1000.0, 0.5, 0, 480000, 1000);
    const CSPL_Statistics& s = a->logger;
    ASSERT_EQ(s.m_data.m_nDataBlocksCnt.load(), 100);
    EXPECT_EQ(s.sumSamples(-1, -1), 480000);
    double sum = 0.0, bandSum = 0.0;
    // Ten seconds at 48000 Hz are 480000 samples, or 100 blocks of 0.1 s with 4800 each. In
    // getBlockRecord the second argument picks a wideband meter and the third a band, and -1
    // stands for none.
    for (int64_t k = 0; k < 100; ++k) {
        EXPECT_EQ(s.getBlockSamples(k), 4800);
        sum += s.getBlockRecord(k, 0, -1).energyBlock;
        bandSum += s.getBlockRecord(k, -1, 17).energyBlock;
    }
    const double total = a->widebandMeters[0]->energyTotal;
    EXPECT_NEAR(sum, total, 1e-9 * total);
    // energyBlock covers one block, while energyTotal runs on from the start, so the last block
    // has to hold the meter's present total.
    EXPECT_EQ(s.getBlockRecord(99, 0, -1).energyTotal, total);
    // The 1-kHz band holds nearly all of the energy, and the band meters' decimation is counted.
    EXPECT_NEAR(bandSum / total, 1.0, 0.05);
    EXPECT_NEAR(s.getBandRms(50, 17), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_EQ(a->widebandMeters[0]->fileEnergy.count, 480000);

    // stop ends the run and closes the measurement, but the stored blocks and the averaged
    // spectrum stay readable.
    a->stop();
    EXPECT_EQ(a->opened, 0);
    EXPECT_EQ(ChannelAnalyserOpenFlag().load(), 0);
    EXPECT_FALSE(s.isRunning());
    EXPECT_TRUE(s.hasStoredData());
    ASSERT_EQ(s.m_fftAverage.size(), 8192u);
    // The average's peak lies at the 1-kHz line of the 8192-point transform (170.67 lines per kHz).
    const auto peak = std::max_element(s.m_fftAverage.begin(), s.m_fftAverage.begin() + 4096);
    EXPECT_NEAR(static_cast<double>(peak - s.m_fftAverage.begin()), 170.67, 1.0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(TerzanalyzerLongtermTest, TheRunEndsByItselfAtTheWantedBlocksAndPostsTheStopOnce) {
    CommandCounter main;
    AfxSetMainWnd(&main);
    auto a = MakeAnalyser(48000.0);
    a->bandsEnabled = 0;
    a->init(0);
    a->logger.m_data.m_nDataBlocks = 50;
    ASSERT_EQ(a->open(), 1);
    a->start();
    // The wanted 50 blocks are complete after 240000 samples and the feeding goes on for as many
    // again, which must neither store a block nor post a second command. Calls of 1024 samples do
    // not line up with blocks of 4800, so the end falls inside a call.
    FeedSine(*a, 500.0, 0.1, 0, 480000, 1024);
    PumpWaitingMessages();
    EXPECT_FALSE(a->logger.isRunning());
    EXPECT_EQ(a->logger.m_data.m_nDataBlocksCnt.load(), 50);
    EXPECT_EQ(main.stops, 1);

    // Without notifyStop nothing is posted.
    auto b = MakeAnalyser(8000.0);
    b->bandsEnabled = 0;
    b->init(0);
    b->notifyStop = 0;
    b->logger.m_data.m_nDataBlocks = 3;
    ASSERT_EQ(b->open(), 1);
    b->start();
    // Ten blocks' worth of samples against three wanted blocks.
    FeedSine(*b, 500.0, 0.1, 0, 8000);
    PumpWaitingMessages();
    EXPECT_EQ(b->logger.m_data.m_nDataBlocksCnt.load(), 3);
    EXPECT_EQ(main.stops, 1);
}

TEST_F(TerzanalyzerLongtermTest, DiscardedBlocksAreOverwritten) {
    auto a = MakeAnalyser(8000.0);
    a->bandsEnabled = 0;
    a->init(0);
    a->discardTime = 0.2;
    ASSERT_EQ(a->open(), 1);
    // 0.2 s at 0.1 s per block gives two blocks to discard.
    EXPECT_EQ(a->discardBlocks, 2);
    a->start();
    // Two loud blocks, then three quiet ones.
    FeedSine(*a, 500.0, 1.0, 0, 1600);
    FeedSine(*a, 500.0, 0.01, 1600, 2400);
    const CSPL_Statistics& s = a->logger;
    ASSERT_EQ(s.m_data.m_nDataBlocksCnt.load(), 3);
    EXPECT_EQ(a->discardBlocks, 0);
    // Five blocks were fed and three remain. A loud block left in place would read 0.707 instead
    // of 0.00707.
    for (int64_t k = 0; k < 3; ++k)
        EXPECT_NEAR(std::sqrt(s.getBlockRecord(k, 0, -1).energyBlock / 800.0), 0.01 / std::sqrt(2.0), 1e-3)
            << k;
}

TEST_F(TerzanalyzerLongtermTest, AModeOneRunWrapsTheRingThreeTimes) {
    auto a = MakeAnalyser(8000.0);
    a->bandsEnabled = 0;
    a->init(0);
    CSPL_Statistics_data& d = a->logger.m_data;
    d.m_autosave_mode = SPL_AUTOSAVE_MODE_NORMAL;
    d.m_dIntervalFast = 0.01;
    d.m_dAutosaveInterval = 3.0;
    d.m_dLongtermDuration = 1e6;
    // The worker's polls are driven here, once per 100 blocks: a saver that keeps up, as in real time.
    a->logger.m_startThreads = false;
    ASSERT_EQ(a->open(), 1);
    // The ring holds 540 blocks of 0.01 s, which is 1.8 times the 300 blocks of one autosave
    // interval.
    ASSERT_EQ(d.m_nBlocksAllocated, 540);
    a->start();
    // Three full rounds and seven blocks of 80 samples, 1627 blocks in all.
    const int64_t total = 3 * 540 * 80 + 7 * 80;
    for (int64_t p = 0; p < total; p += 100 * 80) {
        FeedSine(*a, 300.0, 0.2, p, std::min<int64_t>(100 * 80, total - p), 999);
        // Polling after every 100 blocks frees slots long before the 540 are full, so no block may
        // be counted as overrun.
        a->logger.pollAutoSave();
    }
    ASSERT_EQ(d.m_nDataBlocksCnt.load(), 3 * 540 + 7);
    EXPECT_EQ(a->logger.m_blocksOverrun.load(), 0);
    EXPECT_EQ(a->logger.m_blocksGivenUp, 0);
    // This counter is the position in the ring, 1627 - 3 x 540 = 7, while m_nDataBlocksCnt goes on
    // counting all the blocks.
    EXPECT_EQ(d.m_nAnalyserBlockCounter, 7);
    const int64_t newest = d.m_nDataBlocksCnt.load() - 1;
    const CSPL_BlockLevels r = a->logger.getBlockRecord(newest, 0, -1);
    EXPECT_EQ(r.energyTotal, a->widebandMeters[0]->energyTotal);
    EXPECT_GT(r.energyTotal, a->logger.getBlockRecord(newest - 1, 0, -1).energyTotal);
    EXPECT_EQ(a->logger.getBlockSamples(newest), 80);
    EXPECT_TRUE(a->logger.isRunning());
}

namespace {

// The hook is a plain function pointer and has no place for an argument, so the lines go to the
// test through this global, which must be set before the hook is installed.
std::vector<std::string>* g_ringLines = nullptr;
void CollectRingLine(const char* line) {
    g_ringLines->push_back(line);
}

} // namespace

TEST_F(TerzanalyzerLongtermTest, ARingFullOfUnsavedBlocksLosesTheNewBlocksAndKeepsTheStoredOnes) {
    auto a = MakeAnalyser(8000.0);
    a->bandsEnabled = 0;
    a->init(0);
    CSPL_Statistics_data& d = a->logger.m_data;
    d.m_autosave_mode = SPL_AUTOSAVE_MODE_NORMAL;
    d.m_dIntervalFast = 0.01;
    d.m_dAutosaveInterval = 3.0;
    d.m_dLongtermDuration = 1e6;
    // No poll: the saver is stalled inside a write.
    a->logger.m_startThreads = false;
    ASSERT_EQ(a->open(), 1);
    ASSERT_EQ(d.m_nBlocksAllocated, 540);
    a->start();
    std::vector<std::string> lines;
    g_ringLines = &lines;
    SetDebugOutputHook(&CollectRingLine);
    FeedSine(*a, 300.0, 0.2, 0, 540 * 80, 999);
    ASSERT_EQ(d.m_nDataBlocksCnt.load(), 540);
    std::vector<double> stored;
    for (int64_t k = 0; k < 540; ++k)
        stored.push_back(a->logger.getBlockRecord(k, 0, -1).energyBlock);
    // Twenty louder blocks find every slot holding a block the saver has not written yet.
    FeedSine(*a, 300.0, 1.0, 540 * 80, 20 * 80, 999);
    SetDebugOutputHook(nullptr);
    EXPECT_EQ(d.m_nDataBlocksCnt.load(), 540);
    EXPECT_EQ(d.m_nBlocksSinceLastSave.load(), 540);
    // The counter tells the number of lost blocks, while the debug line below appears once for all
    // twenty.
    EXPECT_EQ(a->logger.m_blocksOverrun.load(), 20);
    for (int64_t k = 0; k < 540; ++k)
        ASSERT_EQ(a->logger.getBlockRecord(k, 0, -1).energyBlock, stored[static_cast<size_t>(k)]) << k;
    EXPECT_EQ(lines, std::vector<std::string>(
                         {"Logger: the ring is full of blocks not yet saved; new blocks are lost\n"}));
    // Once the saver has moved on, the analyser stores again: into the slot of the oldest block.
    a->logger.pollAutoSave();
    ASSERT_LT(d.m_nBlocksSinceLastSave.load(), 540);
    // The sine continues at block 560, its place in the signal, but the block is stored under
    // number 540, since lost blocks get no number.
    FeedSine(*a, 300.0, 1.0, 560 * 80, 80, 999);
    EXPECT_EQ(d.m_nDataBlocksCnt.load(), 541);
    // Block 540 went into slot 0, where block 0 had been, so the position is now 1 and block 1 can
    // still be read.
    EXPECT_EQ(d.m_nAnalyserBlockCounter, 1);
    // 80 samples of amplitude 1: an energy of 80 x 1/2 in the block (the sine's phase aside).
    EXPECT_NEAR(a->logger.getBlockRecord(540, 0, -1).energyBlock, 40.0, 4.0);
    EXPECT_EQ(a->logger.getBlockRecord(1, 0, -1).energyBlock, stored[1]);
    a->stop();
}

TEST_F(TerzanalyzerLongtermTest, OpenSetsTheStartDelayAndTheRatingIntervals) {
    auto a = MakeAnalyser(48000.0);
    a->startDelay = 2.5;
    CSPL_Statistics_data& d = a->logger.m_data;
    d.m_DIN15905_block_info.m_ratingInterval = 1800.0;
    ASSERT_EQ(a->openAt(CTime(2024, 5, 1, 10, 17, 42)), 1);
    EXPECT_EQ(a->startDelaySamples, 120000);
    // open turns the delay into samples, 2.5 x 48000, and sets the setting to -1 so that the next
    // open does not delay again.
    EXPECT_EQ(a->startDelay, -1.0);
    EXPECT_EQ(d.m_DIN15905_block_info.m_state, 0);
    // An interval of 1800 s ends at the next full half hour, so the first one is shortened to the
    // time from 10:17:42 to 10:30.
    EXPECT_EQ(d.m_DIN15905_block_info.m_intervalEnd, CTime(2024, 5, 1, 10, 30, 0));
    EXPECT_EQ(d.m_DIN15905_block_info.m_intervalStart, CTime(2024, 5, 1, 10, 17, 42));
    // For two hours the end is the start plus the interval, cut to the full minute: 12:17:42
    // becomes 12:17:00. An interval of 30 s is simply added, without cutting.
    EXPECT_EQ(CTerzanalyzer::DIN15905IntervalEnd(CTime(2024, 5, 1, 10, 17, 42), 7200.0),
              CTime(2024, 5, 1, 12, 17, 0));
    EXPECT_EQ(CTerzanalyzer::DIN15905IntervalEnd(CTime(2024, 5, 1, 10, 17, 42), 30.0),
              CTime(2024, 5, 1, 10, 18, 12));
    // From 10:17:30 to 10:30:00 are 12.5 minutes, or 750 s. Without a split interval the answer is
    // -1.
    EXPECT_EQ(CTerzanalyzer::SecondsToFirstSplit(CTime(2024, 5, 1, 10, 17, 30), 1800.0), 750.0);
    EXPECT_EQ(CTerzanalyzer::SecondsToFirstSplit(CTime(2024, 5, 1, 10, 17, 30), 0.0), -1.0);
    // A second open keeps the started rating intervals and has no delay.
    ASSERT_EQ(a->openAt(CTime(2024, 5, 1, 11, 0, 0)), 1);
    EXPECT_EQ(d.m_DIN15905_block_info.m_intervalEnd, CTime(2024, 5, 1, 10, 30, 0));
    EXPECT_EQ(a->startDelay, -1.0);
    a->stop();
}

TEST_F(TerzanalyzerLongtermTest, RecorderWritesTheChannelWhileTheLoggerRuns) {
    auto a = MakeAnalyser(8000.0);
    a->bandsEnabled = 0;
    a->init(0);
    CSPL_Statistics_data& d = a->logger.m_data;
    d.m_nWaveRecorderOn = 1;
    d.m_nChannel = 1;
    d.m_dCalibrationOffset = 9.4;
    d.m_nWaveRecorderOptions = 1;
    CPerformanceTimer timer;
    a->m_pRecorderTimer = &timer;
    ASSERT_EQ(a->openAt(CTime(2024, 5, 1, 13, 5, 9)), 1);
    EXPECT_EQ(a->recorder.m_ownerTag, 1);
    EXPECT_EQ(a->recorder.m_align, 1);
    // The name carries the channel, the calibration offset of 9.4 as 94 and the start time passed
    // to openAt.
    const std::string expected = std::string(GetAppFolderTree().GetPath(FOLDER_WAVES).GetString()) +
                                 "/Recorder_ch1_94dBE_2024_05_01_13_05_09.wav";
    EXPECT_EQ(d.m_strWaveRecorderFile, expected.c_str());
    // 13:05:09 is 309 s past the hour, so the first file lasts 1491 s and ends at 13:30; later
    // files can then start on the half hour.
    EXPECT_EQ(a->recorder.m_firstFileDuration, 1800.0 - 309.0);
    a->start();
    FeedSine(*a, 500.0, 0.1, 0, 8000);
    // Every write is timed with the samples it took.
    EXPECT_EQ(timer.m_nTotalSamples, 8000);
    EXPECT_EQ(timer.m_nLastCount, 1000);
    a->stop();
    ASSERT_GE(d.m_waveRecorderFileList.GetSize(), 1);
    EXPECT_TRUE(std::filesystem::exists(d.m_waveRecorderFileList[0].GetString()));
    // 8000 samples of 4 bytes are 32000 bytes, to which the header is added.
    EXPECT_GT(std::filesystem::file_size(d.m_waveRecorderFileList[0].GetString()), 8000u * 4);
    EXPECT_TRUE(messages.empty());
}

TEST_F(TerzanalyzerLongtermTest, RecorderThatCannotOpenIsReportedAndTheRunGoesOn) {
    auto a = MakeAnalyser(8000.0);
    a->bandsEnabled = 0;
    a->init(0);
    a->logger.m_data.m_nWaveRecorderOn = 1;
    // A name set beforehand takes the place of the generated one, and its folder does not exist.
    a->recorder.m_recordingName = (root.path() + "/missing/folder/rec.wav").c_str();
    ASSERT_EQ(a->open(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              std::string(GetLangString(18).GetString()) + ":'" + root.path() + "/missing/folder/rec.wav'");
    a->start();
    FeedSine(*a, 500.0, 0.1, 0, 1600);
    // The level logging does not depend on the recorder: 1600 samples still make two blocks of
    // 800.
    EXPECT_EQ(a->logger.m_data.m_nDataBlocksCnt.load(), 2);
    a->stop();
}

TEST_F(TerzanalyzerLongtermTest, AFullDiskEndsTheRecordingAndTheLevelLoggingGoesOn) {
    auto a = MakeAnalyser(8000.0);
    a->bandsEnabled = 0;
    a->init(0);
    CSPL_Statistics_data& d = a->logger.m_data;
    d.m_nWaveRecorderOn = 1;
    ASSERT_EQ(a->open(), 1);
    a->start();
    ArmIoFaultNoSpace(5000);
    FeedSine(*a, 500.0, 0.1, 0, 16000);
    // The fault is removed before stop and the reader touch the disk again.
    DisarmIoFaults();
    EXPECT_EQ(a->recorder.isOpen(), 0);
    EXPECT_TRUE(a->logger.isRunning());
    EXPECT_EQ(d.m_nDataBlocksCnt.load(), 20);
    const CString head = d.m_strWaveRecorderFile;
    a->stop();
    // 32-bit float samples: the whole frames of the 5000 bytes that reached the disk.
    Cwavread reader;
    reader.open(head);
    // 5000 bytes less the 46 of the header leave 4954, which is 1238 whole frames of 4 bytes; the
    // integer division drops the broken one.
    EXPECT_EQ(reader.m_info.m_frames, (5000 - 46) / 4) << reader.getError().GetString();
    EXPECT_TRUE(messages.empty());
}

TEST(Terzanalyzer, BandLevelsWithoutMetersAndTheNearestBand) {
    CTerzanalyzer a;
    a.bandCount = 3;
    a.bandCentre[0] = 100.0;
    a.bandCentre[1] = 125.0;
    a.bandCentre[2] = 160.0;
    CRtaDisplayRecord record;
    record.bandCount = 99;
    ASSERT_EQ(a.getBandLevels(record), 3);
    EXPECT_EQ(record.bandCount, 3);
    // Bands without a meter still appear in the record, with a tiny negative value that cannot
    // come from a meter reading.
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(record.values[b], -1e-30f);
    EXPECT_EQ(record.centres[1], 125.0f);
    EXPECT_EQ(a.findNearestBand(112.5), 0); // equal distances: the first
    // 150 is 10 away from 160 but 25 away from 125. An analyser without bands answers -1.
    EXPECT_EQ(a.findNearestBand(150.0), 2);
    EXPECT_EQ(CTerzanalyzer().findNearestBand(100.0), -1);
    a.invalidateResults();
    EXPECT_EQ(a.resultState, 2);
    EXPECT_EQ(a.logger.m_data.m_live, 1);
}

TEST_F(TerzanalyzerLongtermTest, TheEngineInterfaceRunsAMeasurementEndToEnd) {
    auto a = MakeAnalyser(16000.0);
    a->bandsPerOctave = 1;
    a->init(0);
    // Through the base class alone, as the engine sees an analyser; five calls of 1600 samples at
    // 16000 Hz fill one block of 0.1 s each.
    CEngineChannelAnalyser& channel = *a;
    ASSERT_EQ(channel.openLongterm(), 1);
    channel.startLongterm();
    EXPECT_EQ(channel.isLoggerRunning(), 1);
    std::vector<float> x(1600, 0.25f);
    for (int i = 0; i < 5; ++i)
        channel.process(x.data(), static_cast<int>(x.size()));
    channel.stopLongterm();
    EXPECT_EQ(channel.isLoggerRunning(), 0);
    EXPECT_EQ(a->logger.m_data.m_nDataBlocksCnt.load(), 5);
    EXPECT_EQ(channel.getNumberOfBands(), a->bandCount);
    EXPECT_EQ(channel.getLoggerBandCenter(0), a->bandCentre[0]);
    EXPECT_EQ(a->logger.getState(), CSPL_Statistics::kStateStopped);
}

TEST_F(TerzanalyzerLongtermTest, ARefusedOpenLeavesNothingOpen) {
    auto a = MakeAnalyser(8000.0);
    // No wanted blocks means that there is nothing to allocate. open reports this with a message
    // and must leave neither the analyser nor the global flag marked as open.
    a->logger.m_data.m_nDataBlocks = 0;
    EXPECT_EQ(a->open(), 0);
    EXPECT_EQ(a->opened, 0);
    EXPECT_EQ(ChannelAnalyserOpenFlag().load(), 0);
    EXPECT_TRUE(boxes.saw("Failed to allocate Memory #3248456"));
    std::vector<float> x(800, 0.5f);
    // A call after the refusal has to pass without a block being stored.
    a->process(x.data(), 800);
    EXPECT_EQ(a->logger.m_data.m_nDataBlocksCnt.load(), 0);
}

TEST(Terzanalyzer, BandLevelsCarryEachBandsSlowValue) {
    auto a = MakeAnalyser(48000.0);
    // After five time constants the mean square has reached 1 - e^-5 = 99.3 % of its end value,
    // 0.03 dB short and well within the tolerance.
    FeedSine(*a, 1000.0, 1.0, 0, 5 * 48000); // five Slow time constants
    CRtaDisplayRecord record;
    ASSERT_EQ(a->getBandLevels(record), a->bandCount);
    const int band = a->findNearestBand(1000.0);
    ASSERT_GE(band, 2);
    EXPECT_FLOAT_EQ(record.centres[band], static_cast<float>(a->bandCentre[band]));
    EXPECT_NEAR(20.0 * std::log10(record.values[band] / std::sqrt(0.5)), 0.0, 0.5);
    EXPECT_FLOAT_EQ(record.values[band], static_cast<float>(a->bandMeters[band]->getValue(3)));
    // Two bands below 1 kHz is 630 Hz, where less than a tenth of the amplitude may be left.
    EXPECT_LT(record.values[band - 2], 0.1f * record.values[band]);
}

namespace {

// The engine goes on feeding live input after a range was evaluated: a wideband or band meter keeps the
// range's totals, so a short piece of silence moves its RMS by its share of the samples only.
TEST(Terzanalyzer, LiveSamplesAfterARangeContinueItsTotals) {
    auto a = MakeAnalyser(48000.0);
    logger_fixture::Build(a->logger, 10, 3, a->bandCount, 3, 48000.0, 1.0, 48000);
    logger_fixture::SetAllBlocks(a->logger, 0.1);
    // The pair -1, -1 selects all the blocks and replays them into the meters.
    a->updateResultRange(-1, -1);
    const int band = a->findNearestBand(1000.0);
    ASSERT_GE(band, 0);
    ASSERT_NE(a->bandMeters[band], nullptr);
    EXPECT_NEAR(a->widebandMeters[1]->getValue(5), 0.1, 1e-9);
    EXPECT_NEAR(a->bandMeters[band]->getValue(5), 0.1, 1e-9);
    std::vector<float> silence(4800, 0.0f); // 0.1 s against the range's 10 s
    a->process(silence.data(), static_cast<int>(silence.size()));
    // The energy stays the same while the time grows from 10 s to 10.1 s, so the RMS falls to 0.1
    // x 0.995 = 0.0995. A meter that had started afresh would read 0.
    const double expected = 0.1 * std::sqrt(10.0 / 10.1);
    EXPECT_NEAR(a->widebandMeters[1]->getValue(5), expected, 1e-4);
    EXPECT_NEAR(a->bandMeters[band]->getValue(5), expected, 1e-3);
}

TEST(Terzanalyzer, ResultRangeIsEvaluatedOncePerRangeUntilInvalidated) {
    auto a = MakeAnalyser(48000.0);
    logger_fixture::Build(a->logger, 10, 3, a->bandCount, 3, 48000.0, 0.1, 4800);
    logger_fixture::SetAllBlocks(a->logger, 1.0);
    auto leqA = [&] { return a->widebandMeters[1]->getValue(5); };
    a->updateResultRange(-1, -1);
    EXPECT_EQ(a->resultState, 0);
    EXPECT_DOUBLE_EQ(leqA(), 1.0);
    // Writing to the blocks directly does not tell the analyser, so the old result stands until
    // another range is asked for or the results are invalidated.
    logger_fixture::SetAllBlocks(a->logger, 2.0);
    a->updateResultRange(-1, -1); // the same range: not evaluated again
    EXPECT_DOUBLE_EQ(leqA(), 1.0);
    a->updateResultRange(0, 4);
    EXPECT_DOUBLE_EQ(leqA(), 2.0);
    logger_fixture::SetAllBlocks(a->logger, 3.0);
    a->updateResultRange(0, 4);
    EXPECT_DOUBLE_EQ(leqA(), 2.0);
    // resultState goes to 2 here and returns to 0 once the range has been evaluated.
    a->invalidateResults();
    a->updateResultRange(0, 4);
    EXPECT_EQ(a->resultState, 0);
    EXPECT_DOUBLE_EQ(leqA(), 3.0);
    EXPECT_EQ(a->resultRange[0], 0);
    EXPECT_EQ(a->resultRange[1], 4);

    // A gain marker of the logger takes part in the replay.
    CTimeMarker m;
    m.m_type = TIME_MARKER_GAIN;
    // 20 dB is a factor of 10 in amplitude and turns the stored 3 into 30. The marker starts
    // before the range and lasts 100 s, so it covers every block of it.
    m.m_gain = 20.0;
    m.m_duration = 100.0;
    m.m_start = -1.0;
    a->logger.m_data.m_markers.add(m);
    a->invalidateResults();
    a->updateResultRange(0, 4);
    EXPECT_NEAR(leqA(), 30.0, 1e-9);

    CLevelResult result;
    a->getLevelResult(result);
    EXPECT_NEAR(result.LAEQ, 30.0, 1e-9);
    EXPECT_NEAR(result.LZEQ, 30.0, 1e-9);
    ASSERT_EQ(result.band3Count, a->bandCount);
    EXPECT_NEAR(result.band3Value[7], 30.0, 1e-5);
    EXPECT_FLOAT_EQ(result.band3Centre[7], static_cast<float>(a->logger.getBandCenter(7)));
}

} // namespace

TEST_F(TerzanalyzerLongtermTest, EngineInterfaceNamesTheRecordingAndTellsTheElapsedTime) {
    auto a = MakeAnalyser(48000.0);
    EXPECT_EQ(a->getElapsedSeconds(), 0.0);
    const CString temp = JoinPath(tree->GetPath(FOLDER_TEMP), "Trittschall_temp.wav");
    a->setRecordingFile(temp, 900.0);
    EXPECT_EQ(a->getRecordingFile(), temp);
    EXPECT_EQ(a->recorder.m_splitInterval, 900.0);
    a->logger.m_data.m_nDataBlocks = 1000;
    ASSERT_EQ(a->open(), 1);
    a->start();
    FeedSine(*a, 1000.0, 0.5, 0, 240000, 1000);
    // 240000 samples at 48000 Hz: the time follows from the samples fed and not from the clock.
    EXPECT_DOUBLE_EQ(a->getElapsedSeconds(), 5.0);
    a->stop();
}

TEST(Terzanalyzer, BandsRunSideBySideGiveWhatEachBandGivesOnItsOwn) {
    // Reference: a second analyser of the same set-up whose bands are run one at a time, highest
    // first, each anti-alias low-pass and decimation on the way down; every band meter must hold
    // the same values to the last bit. 44100 Hz from 12 Hz includes the raised 16 Hz band.
    struct Case {
        double rate, low;
        int bandsPerOctave;
    };
    const Case cases[] = {{48000.0, 20.0, 3}, {44100.0, 12.0, 3}, {96000.0, 20.0, 1}};
    for (const Case& k : cases) {
        CTerzanalyzer a, ref;
        for (CTerzanalyzer* t : {&a, &ref})
            SetUpBands(*t, k.rate, k.low, k.bandsPerOctave);
        ASSERT_GT(a.bandCount, 3);
        unsigned seed = 11;
        std::vector<float> x(1000), running(256), work(256);
        for (int call = 0; call < 40; ++call) {
            for (float& v : x) {
                seed = seed * 1103515245u + 12345u;
                v = static_cast<float>(((seed >> 8) & 0xFFFF) / 65536.0 - 0.5);
            }
            a.process(x.data(), 1000);
            for (int p = 0; p < 1000; p += 256) {
                // The reference cuts each call as process does, 256, 256, 256 and 232, because a
                // different cut could round differently.
                const int n = std::min(256, 1000 - p);
                std::copy(x.begin() + p, x.begin() + p + n, running.begin());
                int length = n;
                for (int b = ref.bandCount - 1; b >= 0; --b) {
                    // Only bands at which the rate halves have a factor of 2. The thinned signal
                    // stays in running and is what all the lower bands receive.
                    if (ref.bandDecimator[b].m_factor == 2) {
                        ref.antiAliasFilters[b]->process(running.data(), length);
                        length = ref.bandDecimator[b].process(running.data(), length);
                    }
                    // At high decimation a chunk may leave no sample for a band; the decimator
                    // keeps its phase, and the sample comes with a later chunk.
                    if (length < 1)
                        continue;
                    // The band filter works in place, so it gets a copy and running stays intact
                    // for the next band.
                    std::copy(running.begin(), running.begin() + length, work.begin());
                    ref.bandFilters[b]->process(work.data(), length);
                    // The 0.4 dB of the 16 Hz band, a factor of 1.047. The neighbours at 12.5 and
                    // 20 Hz deviate by 28 % and 20 % and stay outside the limit of 10 %.
                    if (k.rate == 44100.0 && std::fabs(ref.bandCentre[b] - 16.0) / ref.bandCentre[b] <= 0.1)
                        for (int i = 0; i < length; ++i)
                            work[static_cast<size_t>(i)] =
                                static_cast<float>(work[static_cast<size_t>(i)] * std::pow(10.0, 0.4 / 20.0));
                    ref.bandMeters[b]->process(work.data(), length);
                }
            }
        }
        for (int b = 0; b < a.bandCount; ++b) {
            const CSPL_Meter& got = *a.bandMeters[b];
            const CSPL_Meter& want = *ref.bandMeters[b];
            EXPECT_EQ(got.samplesTotal, want.samplesTotal) << k.rate << " band " << b;
            EXPECT_EQ(got.energyTotal, want.energyTotal) << k.rate << " band " << b;
            EXPECT_EQ(got.peak, want.peak) << k.rate << " band " << b;
            EXPECT_EQ(got.fast, want.fast) << k.rate << " band " << b;
            EXPECT_EQ(got.cPeak, want.cPeak) << k.rate << " band " << b;
        }
    }
}

TEST(Terzanalyzer, LongCallsGiveWhatCallsOfOneChunkGive) {
    // Reference: a second analyser of the same set-up fed the same samples one chunk (256 samples) per
    // call; every wideband and band meter must hold the same values to the last bit. Calls longer than
    // one run of chunks, not a multiple of the chunk, at rates with and without decimated bands.
    struct Case {
        double rate, low;
        int bandsPerOctave;
        int call;
    };
    const Case cases[] = {
        {48000.0, 20.0, 3, 4096}, {44100.0, 12.0, 3, 1000}, {96000.0, 20.0, 1, 9000}, {8000.0, 20.0, 3, 333}};
    for (const Case& k : cases) {
        CTerzanalyzer a, ref;
        for (CTerzanalyzer* t : {&a, &ref})
            SetUpBands(*t, k.rate, k.low, k.bandsPerOctave);
        ASSERT_GT(a.bandCount, 3);
        ASSERT_GE(a.widebandCount, 1);
        unsigned seed = 5;
        std::vector<float> x(static_cast<size_t>(k.call));
        for (int call = 0; call < 30; ++call) {
            FillBursts(x, seed, call);
            a.process(x.data(), k.call);
            for (int p = 0; p < k.call; p += CTerzanalyzer::kChunkSamples)
                ref.process(x.data() + p, std::min(CTerzanalyzer::kChunkSamples, k.call - p));
        }
        ExpectSameAnalyser(a, ref, std::to_string(static_cast<int>(k.rate)));
        // Shows that samples did reach the lowest band, since two empty meters would be equal as
        // well.
        EXPECT_GT(a.bandMeters[0]->samplesTotal, 0);
    }
}

TEST(Terzanalyzer, ChannelsSideBySideGiveWhatEachGivesAlone) {
    // Reference: analysers of the same set-up, each fed its own channel with process. One to six channels
    // side by side, each with a signal of its own; one channel fed an odd count before, so that its
    // decimators stand in another phase than the others'.
    struct Case {
        double rate;
        int channels;
        int call;
        bool oddStart;
    };
    const Case cases[] = {{48000.0, 4, 4096, false},
                          {44100.0, 3, 1000, true},
                          {48000.0, 6, 5000, true},
                          {96000.0, 1, 700, false}};
    for (const Case& k : cases) {
        std::vector<std::unique_ptr<CTerzanalyzer>> side, alone;
        for (int c = 0; c < k.channels; ++c) {
            side.push_back(MakeAnalyser(k.rate));
            alone.push_back(MakeAnalyser(k.rate));
        }
        std::vector<std::vector<float>> x(static_cast<size_t>(k.channels), std::vector<float>(k.call));
        if (k.oddStart) {
            std::vector<float> odd(37, 0.1f);
            // 37 samples leave decimators by two in the middle of a pair. Only the last channel
            // gets them, together with its reference.
            side.back()->process(odd.data(), 37);
            alone.back()->process(odd.data(), 37);
        }
        std::vector<unsigned> seeds(static_cast<size_t>(k.channels));
        for (int c = 0; c < k.channels; ++c)
            seeds[c] = 3u + 7u * static_cast<unsigned>(c);
        std::vector<CEngineChannelAnalyser*> group;
        for (auto& a : side)
            group.push_back(a.get());
        for (int call = 0; call < 8; ++call) {
            std::vector<const float*> inputs;
            for (int c = 0; c < k.channels; ++c) {
                // Adding the channel number shifts the loud call, so that neighbouring channels
                // are not loud at the same time.
                FillBursts(x[c], seeds[c], call + c);
                // The single analyser reads the buffer first and the group reads it afterwards, so
                // equality also needs process to leave its input unchanged.
                alone[c]->process(x[c].data(), k.call);
                inputs.push_back(x[c].data());
            }
            // The call goes to the first member, which is part of the group itself; true means
            // that all the channels have been analysed.
            ASSERT_TRUE(side[0]->processSideBySide(group.data(), inputs.data(), k.channels, k.call));
        }
        for (int c = 0; c < k.channels; ++c)
            ExpectSameAnalyser(*side[c], *alone[c], "channel " + std::to_string(c));
        EXPECT_GT(side[0]->bandMeters[0]->samplesTotal, 0);
    }
}

TEST(Terzanalyzer, ChannelsOfAnotherSetUpOrStateAreNotRunSideBySide) {
    // Each case spoils the second analyser of a pair; the group is refused and nothing is analysed.
    const std::function<void(CTerzanalyzer&)> spoil[] = {
        [](CTerzanalyzer& a) { a.sampleRate = 44100.0, a.init(0); },
        [](CTerzanalyzer& a) { a.bandsPerOctave = 1, a.init(0); },
        [](CTerzanalyzer& a) { a.enabled = 0; },
        [](CTerzanalyzer& a) { a.startDelaySamples = 100; },
    };
    for (const auto& f : spoil) {
        auto a = MakeAnalyser(48000.0), b = MakeAnalyser(48000.0);
        f(*b);
        std::vector<float> x(512, 0.25f);
        CEngineChannelAnalyser* group[] = {a.get(), b.get()};
        const float* inputs[] = {x.data(), x.data()};
        // false tells the caller to feed each channel by itself. The check has to come before any
        // analysis, or the first channel would be counted twice.
        EXPECT_FALSE(a->processSideBySide(group, inputs, 2, 512));
        EXPECT_EQ(a->widebandMeters[0]->samplesTotal, 0);
        EXPECT_EQ(b->widebandMeters[0]->samplesTotal, 0);
    }
}

TEST_F(TerzanalyzerInEngineTest, TheWorkThreadsChannelsGiveWhatEachAnalyserGivesAlone) {
    // Six channels: channel 2 inactive, channel 4 giving its output back into the block; the rest run
    // side by side. Each active channel's analyser must end where an analyser fed that channel alone
    // ends, and the inactive one must be left alone.
    constexpr int kChannels = 6, kFrames = 4096;
    std::vector<std::unique_ptr<CTerzanalyzer>> own, ref;
    e.m_nChannels = kChannels;
    for (int c = 0; c < kChannels; ++c) {
        own.push_back(std::make_unique<CTerzanalyzer>());
        e.m_pAnalyser[c] = own.back().get();
        e.m_ChannelSettings.get(c).active = c != 2;
    }
    e.PrepareChannelAnalysers();
    // Set after the preparation. The references keep the default mode, so giving the output back
    // must not change what the meters read.
    own[4]->m_outputMode = 2;
    for (int c = 0; c < kChannels; ++c) {
        // Set up as the engine set up the channel's own.
        ref.push_back(std::make_unique<CTerzanalyzer>());
        // The reference takes the engine's rate and settings by the same way, through init with
        // m_configured set.
        ref[c]->m_configured = 1;
        ref[c]->m_dSampleRate = own[c]->m_dSampleRate;
        ref[c]->m_settings = own[c]->m_settings;
        ref[c]->m_levelMonitor = own[c]->m_levelMonitor;
        ref[c]->init(0);
    }
    std::vector<float> block(static_cast<size_t>(kChannels) * kFrames);
    unsigned seed = 9;
    for (int call = 0; call < 6; ++call) {
        for (int c = 0; c < kChannels; ++c) {
            std::vector<float> x(kFrames);
            FillBursts(x, seed, call + c);
            // The block holds the channels one after another, kFrames samples each, so channel c
            // starts at c x 4096.
            std::copy(x.begin(), x.end(), block.begin() + static_cast<ptrdiff_t>(c) * kFrames);
            if (c != 2)
                ref[c]->process(x.data(), kFrames);
        }
        e.ProcessResults(block.data(), kFrames, kFrames);
    }
    for (int c = 0; c < kChannels; ++c) {
        if (c == 2)
            EXPECT_EQ(own[c]->widebandMeters[0]->samplesTotal, 0);
        else
            ExpectSameAnalyser(*own[c], *ref[c], "channel " + std::to_string(c));
    }
    // These analysers end with the test body, and TearDown clears only entry 0, so all six
    // pointers are removed here.
    for (int c = 0; c < kChannels; ++c)
        e.m_pAnalyser[c] = nullptr;
}
