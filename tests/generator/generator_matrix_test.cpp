#include "generator/generator_matrix.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "generator/generator_window_link.h"
#include "generator/synth.h"
#include "platform/framework/archive.h"
#include "platform/framework/file.h"

namespace {

class CountingWindow : public CGeneratorWindowLink {
public:
    void UpdateFrequencyControls() override { calls++; }
    int calls = 0;
};

void SetFrequency(CSynth& s, double f) {
    {
        auto lock = s.Lock();
        s.m_settings.m_frequency = f;
    }
    s.ApplySettings();
}

double FrequencyOf(CSynth& s) {
    auto lock = s.Lock();
    return s.m_settings.m_frequency;
}

class GeneratorMatrixTest : public ::testing::Test {
protected:
    GeneratorMatrixTest() {
        for (int i = 0; i < 2; i++) {
            synths.emplace_back(new CSynth);
            synths[i]->Init();
            synths[i]->ApplySettings();
            matrix.m_generators[i] = synths[i].get();
            matrix.m_windows[i] = &windows[i];
        }
        matrix.m_generatorCount = 2;
        SetFrequency(*synths[0], 1000.0);
        SetFrequency(*synths[1], 1500.0);
    }
    std::vector<std::unique_ptr<CSynth>> synths;
    CountingWindow windows[2];
    CGeneratorMatrix matrix;
};

} // namespace

TEST_F(GeneratorMatrixTest, LinksFollowTheMasterByFactorAndByDifference) {
    struct Case {
        int mode;
        double other;
        double master;
        double expected;
    } cases[] = {{1, 1500.0, 2000.0, 3000.0},
                 {2, 1500.0, 2500.0, 3000.0},
                 {2, 500.0, 200.0, 0.0}, // 200 - 1000 + 500 is negative
                 {1, 1500.0, 500.0, 750.0}};
    for (const Case& c : cases) {
        SetFrequency(*synths[0], 1000.0);
        SetFrequency(*synths[1], c.other);
        matrix.m_linkMode = c.mode;
        matrix.SetMaster(0);
        EXPECT_EQ(matrix.m_masterFrequency, 1000.0);
        SetFrequency(*synths[0], c.master);
        matrix.TrackMaster();
        EXPECT_DOUBLE_EQ(FrequencyOf(*synths[1]), c.expected) << c.mode << " " << c.master;
        EXPECT_EQ(FrequencyOf(*synths[0]), c.master);
        EXPECT_EQ(matrix.m_masterFrequency, c.master);
    }
    EXPECT_GT(windows[0].calls, 0);
    EXPECT_EQ(windows[0].calls, windows[1].calls);
}

TEST_F(GeneratorMatrixTest, UnchangedMasterOrLinkOffChangesNothing) {
    matrix.m_linkMode = 1;
    matrix.SetMaster(0);
    SetFrequency(*synths[1], 777.0); // tuned by hand
    matrix.TrackMaster();
    EXPECT_EQ(FrequencyOf(*synths[1]), 777.0);
    EXPECT_EQ(windows[1].calls, 0);

    matrix.m_linkMode = 0;
    SetFrequency(*synths[0], 4000.0);
    matrix.TrackMaster();
    EXPECT_EQ(FrequencyOf(*synths[1]), 777.0);
}

TEST_F(GeneratorMatrixTest, LevelsOutsideTheChannelsAreZero) {
    EXPECT_EQ(matrix.GetChannelLevel(64), 0.0);
    EXPECT_EQ(matrix.GetChannelLevel(-1), 0.0);
    EXPECT_EQ(matrix.GetChannelRawLevel(64), 0.0);
    EXPECT_EQ(matrix.GetChannelRawLevel(-1), 0.0);
}

TEST_F(GeneratorMatrixTest, CalibratedChannelCarriesTheWantedVoltage) {
    const double rate = 48000.0;
    {
        auto lock = synths[0]->Lock();
        synths[0]->m_settings.m_samplerate = static_cast<int>(rate);
        synths[0]->m_b32bit = 1;
        synths[0]->m_nValidBits = 32;
        synths[0]->m_nChannels = 2;
    }
    synths[0]->ApplySettings();
    matrix.m_masterGainDB = 2.0;
    {
        auto lock = matrix.Lock();
        CGenerator_channel_settings& c = matrix.m_settings.m_channel[0];
        c.m_calibrated = 1;
        c.m_calibrationFactor = 2.0;
        c.m_scale = 1.5;
        c.m_scaleDB = -3.0;
        c.m_preScale = 0.5;
        c.m_preScaleDB = 6.0;
        c.SetGeneratorConfig("1A");
        matrix.m_settings.m_channel[1].m_scale = 0.25; // not calibrated
        matrix.m_settings.m_channel[1].SetGeneratorConfig("1A");
        matrix.m_settings.m_channels = 2;
    }
    matrix.SetOutputVoltage(1.0);
    EXPECT_EQ(matrix.GetChannel(1).m_calibratedTargetValue, 1.0);
    EXPECT_EQ(matrix.GetChannel(1).m_scale, 0.25);
    {
        auto lock = synths[0]->Lock();
        EXPECT_EQ(synths[0]->m_settings.m_volume, 0.5);
        EXPECT_EQ(synths[0]->m_settings.m_mute, 1);
    }

    matrix.SetMeterRate(rate);
    const int frames = 4800;
    std::vector<int32_t> block(2 * frames), out(2 * frames);
    for (int b = 0; b < 12; b++) { // 1.2 s: two whole meter intervals
        synths[0]->FillOutputBlock(block.data(), static_cast<int>(block.size() * 4));
        const int32_t* sources[2] = {block.data(), nullptr};
        matrix.MixBlock(frames, sources, 2, nullptr, out.data(), 2);
    }
    const double expected = 1.0 / (0.5 * std::pow(10.0, 6.0 / 20.0));
    EXPECT_NEAR(matrix.GetChannelLevel(0), expected, expected * 1e-3);
    EXPECT_NEAR(matrix.GetChannelRawLevel(0), expected / 2.0, expected * 1e-3);
    // The uncalibrated channel: its scale and the master gain on the sine's RMS at volume 0.5.
    EXPECT_NEAR(matrix.GetChannelLevel(1), 0.25 * std::pow(10.0, 2.0 / 20.0) * CGeneratorMatrix::kHalfSineRms,
                1e-4);
}

TEST_F(GeneratorMatrixTest, CalibratedChannelWithoutGainKeepsItsTarget) {
    {
        auto lock = matrix.Lock();
        matrix.m_settings.m_channel[0].m_calibrated = 1;
        matrix.m_settings.m_channel[0].m_calibratedTargetValue = 0.7;
        matrix.m_settings.m_channel[0].m_calibrationFactor = 0.0;
        matrix.m_settings.m_channel[1].m_calibrated = 1;
        matrix.m_settings.m_channel[1].m_calibratedTargetValue = 0.3;
        matrix.m_settings.m_channel[1].m_scale = 0.0;
    }
    matrix.SetOutputVoltage(0.5);
    EXPECT_EQ(matrix.GetChannel(0).m_calibratedTargetValue, 0.7);
    EXPECT_EQ(matrix.GetChannel(1).m_calibratedTargetValue, 0.3);
}

TEST_F(GeneratorMatrixTest, MixingSaturatesSkipsUnknownGeneratorsAndRoutesListsAndTestGenerator) {
    const int frames = 4;
    std::vector<int32_t> loud(2 * frames), quiet(2 * frames), test(2 * frames);
    for (int n = 0; n < frames; n++) {
        loud[2 * n] = n % 2 ? INT_MIN : INT_MAX;
        loud[2 * n + 1] = 1000;
        quiet[2 * n] = 10;
        quiet[2 * n + 1] = -20;
        test[2 * n] = 77;
        test[2 * n + 1] = 88;
    }
    {
        auto lock = matrix.Lock();
        CGeneratorMatrix_settings& s = matrix.m_settings;
        s.m_channels = 4;
        s.m_channel[0].SetGeneratorConfig("1A 1A 1A 10A"); // three full-scale sums; generator 10 is absent
        s.m_channel[1].SetGeneratorConfig("1B 2A 2B");
        s.m_channel[2].m_testGenerator = 1;
        s.m_channel[2].m_scale = 5.0; // the test generator is unscaled
        s.m_channel[3].m_active = 0;
    }
    std::vector<int32_t> out(5 * frames, 12345);
    const int32_t* sources[2] = {loud.data(), quiet.data()};
    matrix.MixBlock(frames, sources, 2, test.data(), out.data(), 5);
    for (int n = 0; n < frames; n++) {
        EXPECT_EQ(out[5 * n + 0], n % 2 ? INT_MIN : INT_MAX) << n;
        EXPECT_EQ(out[5 * n + 1], 1000 + 10 - 20);
        EXPECT_EQ(out[5 * n + 2], 77);
        EXPECT_EQ(out[5 * n + 3], 0); // inactive
        EXPECT_EQ(out[5 * n + 4], 0); // beyond the channel count
    }
}

TEST_F(GeneratorMatrixTest, DocumentStreamRoundTripsAndDamagedCountsAreLimited) {
    matrix.m_masterVolume = 0.25;
    matrix.m_masterFrequency = 440.0;
    matrix.m_linkMode = 2;
    matrix.m_masterIndex = 1;
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        matrix.Serialize(ar);
        ar << 2.0 << 3.0 << int32_t(1) << int32_t(0) << int32_t(500) << int32_t(100000);
    }
    mem.SeekToBegin();
    CArchive ar(&mem, CArchive::load);
    CGeneratorMatrix loaded;
    loaded.m_generators[0] = synths[0].get();
    loaded.m_generators[1] = synths[1].get();
    loaded.Serialize(ar);
    EXPECT_EQ(loaded.m_linkMode, 2);
    EXPECT_EQ(loaded.m_generatorCount, 2);
    EXPECT_EQ(loaded.m_masterIndex, 1);
    // The link was taken anew from the generators.
    EXPECT_EQ(loaded.m_masterFrequency, 1500.0);
    EXPECT_EQ(loaded.m_referenceFrequency[0], 1000.0);

    CGeneratorMatrix damaged;
    damaged.Serialize(ar);
    EXPECT_EQ(damaged.m_generatorCount, CGeneratorMatrix::kMaxGenerators);
    EXPECT_EQ(damaged.m_masterIndex, CGeneratorMatrix::kMaxGenerators - 1);
    damaged.TrackMaster(); // empty table: nothing to follow, no crash
}
