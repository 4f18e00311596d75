#include "generator/generator_channel_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int> ListA(const CGenerator_channel_settings& c) {
    return std::vector<int>(c.m_generatorA, c.m_generatorA + c.m_generatorsA);
}
std::vector<int> ListB(const CGenerator_channel_settings& c) {
    return std::vector<int>(c.m_generatorB, c.m_generatorB + c.m_generatorsB);
}

} // namespace

TEST(GeneratorChannelSettings, ConfigTextWritesOneBasedPiecesListAThenB) {
    CGenerator_channel_settings c;
    c.ClearGenerators();
    c.AddGeneratorA(0);
    c.AddGeneratorA(1);
    c.AddGeneratorB(0);
    EXPECT_STREQ(c.GetGeneratorConfig().GetString(), "1A 2A 1B ");
}

TEST(GeneratorChannelSettings, ConfigTextReadsPiecesByTheirNumberAndLastLetter) {
    struct Case {
        const char* text;
        std::vector<int> a, b;
    } cases[] = {
        {"2a 3 1b", {1, 2}, {0}},
        {"10A 10b", {9}, {9}},
        {"0A 11A -1B 99999999999999999999A xyz B 1", {0}, {}},
        {"  4A   5B  ", {3}, {4}},
        {"3x7B", {}, {2}}, // the leading number and the last character decide
        {"", {}, {}},
    };
    for (const Case& k : cases) {
        CGenerator_channel_settings c;
        c.SetGeneratorConfig(k.text);
        EXPECT_EQ(ListA(c), k.a) << k.text;
        EXPECT_EQ(ListB(c), k.b) << k.text;
    }
}

TEST(GeneratorChannelSettings, ConfigTextKeepsAtMost256EntriesAList) {
    std::string text;
    for (int i = 0; i < 300; i++)
        text += "7A 8B ";
    CGenerator_channel_settings c;
    c.SetGeneratorConfig(text.c_str());
    EXPECT_EQ(c.m_generatorsA, 256);
    EXPECT_EQ(c.m_generatorsB, 256);
    EXPECT_EQ(c.m_generatorA[255], 6);
    EXPECT_EQ(c.m_generatorB[255], 7);
    // The text written reads back to the same lists.
    CGenerator_channel_settings again;
    again.SetGeneratorConfig(c.GetGeneratorConfig());
    EXPECT_EQ(ListA(again), ListA(c));
    EXPECT_EQ(ListB(again), ListB(c));
}

TEST(GeneratorChannelSettings, ResetCalibrationRestoresGainAndCalibrationOnly) {
    CGenerator_channel_settings c;
    c.m_scale = 3;
    c.m_scaleDB = -6;
    c.m_preScale = 2;
    c.m_preScaleDB = 1;
    c.m_calibrated = 1;
    c.m_calibrationReference = 0.7;
    c.m_calibrationFactor = 4;
    c.m_calibratedTargetValue = 0.2;
    c.m_calibrationType = 2;
    c.m_active = 0;
    c.m_name = "left";
    c.ResetCalibration();
    EXPECT_EQ(c.m_scale, 1.0);
    EXPECT_EQ(c.m_scaleDB, 0.0);
    EXPECT_EQ(c.m_preScale, 1.0);
    EXPECT_EQ(c.m_preScaleDB, 0.0);
    EXPECT_EQ(c.m_calibrated, 0);
    EXPECT_EQ(c.m_calibrationReference, 0.0);
    EXPECT_EQ(c.m_calibrationFactor, 1.0);
    EXPECT_EQ(c.m_calibratedTargetValue, 1.0);
    EXPECT_EQ(c.m_calibrationType, 0);
    EXPECT_EQ(c.m_active, 0);
    EXPECT_STREQ(c.m_name.GetString(), "left");
}
