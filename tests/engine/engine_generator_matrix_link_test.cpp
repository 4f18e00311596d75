#include "engine/engine_generator_matrix_link.h"

#include <gtest/gtest.h>

#include <vector>

#include "generator/generator_matrix.h"
#include "generator/synth.h"

namespace {

// The output callback sees each channel as the matrix holds it, the master gain in its dB.
TEST(EngineGeneratorMatrixLink, ChannelsAreTheMatrixsChannels) {
    CGeneratorMatrix matrix;
    matrix.m_masterGainDB = -6.0;
    matrix.m_settings.m_channels = 3;
    CGenerator_channel_settings& a = matrix.m_settings.m_channel[0];
    a.m_scale = 0.5;
    a.m_scaleDB = -3.0;
    a.m_calibrated = 1;
    a.m_calibrationFactor = 2.0;
    a.m_calibratedTargetValue = 0.25;
    a.ClearGenerators();
    a.AddGeneratorA(7);
    a.AddGeneratorB(2);
    a.AddGeneratorB(9);
    matrix.m_settings.m_channel[1].m_testGenerator = 1;
    matrix.m_settings.m_channel[2].m_active = 0;
    CEngineGeneratorMatrixLink link(matrix);

    const CEngineGeneratorMatrix::Channel* c = link.GetChannel(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->active, 1);
    EXPECT_DOUBLE_EQ(c->scale, 0.5);
    EXPECT_DOUBLE_EQ(c->scaleDb, -9.0);
    EXPECT_EQ(c->factorsOn, 1);
    EXPECT_DOUBLE_EQ(c->factors[0] * c->factors[1], 0.5);
    EXPECT_EQ(c->testSignal, 0);
    ASSERT_EQ(c->count1, 1);
    EXPECT_EQ(c->generators1[0], 7);
    ASSERT_EQ(c->count2, 2);
    EXPECT_EQ(c->generators2[1], 9);

    EXPECT_EQ(link.GetChannel(1)->testSignal, 1);
    EXPECT_EQ(link.GetChannel(1)->factorsOn, 0);
    EXPECT_EQ(link.GetChannel(2)->active, 0);
    EXPECT_EQ(link.GetChannel(3)->active, 0); // beyond the matrix's channel count
    EXPECT_EQ(link.GetChannel(64), nullptr);
    EXPECT_EQ(link.GetChannel(-1), nullptr);
}

TEST(EngineGeneratorMatrixLink, GeneratorsAndMetersReachTheMatrix) {
    CGeneratorMatrix matrix;
    CEngineGeneratorMatrixLink link(matrix);
    CSynth synth;
    link.Link(4, &synth, nullptr);
    EXPECT_EQ(matrix.m_generators[4], &synth);
    link.Link(-1, &synth, nullptr);
    link.Link(CGeneratorMatrix::kMaxGenerators, &synth, nullptr);

    link.SetSampleRate(48000.0);
    std::vector<int32_t> block(48000, 1 << 30);
    EXPECT_EQ(matrix.GetChannelRawLevel(1), 0.0);
    link.FeedStatistics(1, block.data(), static_cast<int>(block.size()));
    EXPECT_GT(matrix.GetChannelRawLevel(1), 0.4);
    link.FeedStatistics(64, block.data(), static_cast<int>(block.size()));
}

} // namespace
