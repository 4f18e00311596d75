#include "generator/generator_matrix_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

TEST(GeneratorMatrixSettings, DefaultsRouteTheFirstFiveGeneratorsToEveryOutput) {
    CGeneratorMatrix_settings s;
    EXPECT_EQ(s.m_channels, 64);
    for (int c = 0; c < 64; c++) {
        const CGenerator_channel_settings& ch = s.m_channel[c];
        ASSERT_EQ(ch.m_generatorsA, 5) << c;
        for (int g = 0; g < 5; g++)
            EXPECT_EQ(ch.m_generatorA[g], g);
        EXPECT_EQ(ch.m_generatorsB, 0);
        EXPECT_EQ(ch.m_outputChannel, c);
        EXPECT_EQ(ch.m_active, 1);
        EXPECT_EQ(ch.m_testGenerator, 0);
        EXPECT_EQ(ch.m_name, CString(std::to_string(c + 1).c_str()));
    }
}

TEST(GeneratorMatrixSettings, PresetsRouteOneToOneAndStereo) {
    CGeneratorMatrix_settings s;
    s.SetOneToOne();
    for (int c = 0; c < 64; c++) {
        ASSERT_EQ(s.m_channel[c].m_generatorsA, 1);
        EXPECT_EQ(s.m_channel[c].m_generatorA[0], c % 10);
        EXPECT_EQ(s.m_channel[c].m_generatorsB, 0);
    }
    s.SetStereo();
    for (int c = 0; c < 64; c++) {
        const CGenerator_channel_settings& ch = s.m_channel[c];
        const int g = (c / 2) % 10; // outputs 0..19 take generators 0..9, then 20..39 again
        if (c % 2 == 0) {
            ASSERT_EQ(ch.m_generatorsA, 1) << c;
            EXPECT_EQ(ch.m_generatorA[0], g);
            EXPECT_EQ(ch.m_generatorsB, 0);
        } else {
            ASSERT_EQ(ch.m_generatorsB, 1) << c;
            EXPECT_EQ(ch.m_generatorB[0], g);
            EXPECT_EQ(ch.m_generatorsA, 0);
        }
    }
    EXPECT_EQ(s.m_channel[20].m_generatorA[0], 0);
    EXPECT_EQ(s.m_channel[39].m_generatorB[0], 9);
    s.SetFirstGenerators(3);
    EXPECT_EQ(s.m_channel[7].m_generatorsA, 3);
    EXPECT_EQ(s.m_channel[7].m_generatorsB, 0);
}

TEST(GeneratorMatrixSettings, IniFormReadsBackUnchanged) {
    TempDir dir;
    const CString path = dir.file("matrix.ini").c_str();
    CGeneratorMatrix_settings s;
    for (int c = 0; c < 64; c++) {
        CGenerator_channel_settings& ch = s.m_channel[c];
        ch.m_active = c % 3 != 0;
        ch.m_outputChannel = 63 - c;
        ch.m_calibrated = c % 2;
        ch.m_scaleDB = -0.25 * c;
        ch.m_scale = 1.0 + c / 8.0; // values the file keeps to the last bit
        ch.m_preScale = 0.25 * c + 0.5;
        ch.m_preScaleDB = c - 20.0;
        ch.m_calibrationFactor = 0.5 * (c + 1);
        ch.m_calibrationReference = 0.001953125 * c;
        ch.m_calibratedTargetValue = 0.0625 * (c + 3);
        ch.m_calibrationType = c % 4;
        ch.m_name.Format("Out %i", c);
        ch.m_testGenerator = c == 5;
        ch.ClearGenerators();
        ch.AddGeneratorA(9); // "10A"
        ch.AddGeneratorA(c % 10);
        ch.AddGeneratorB((c + 3) % 10);
    }
    s.writeIni(path);

    CGeneratorMatrix_settings r;
    r.readIni(path);
    ASSERT_EQ(r.m_channels, 64);
    for (int c = 0; c < 64; c++) {
        const CGenerator_channel_settings& a = s.m_channel[c];
        const CGenerator_channel_settings& b = r.m_channel[c];
        EXPECT_EQ(b.m_active, a.m_active) << c;
        EXPECT_EQ(b.m_outputChannel, a.m_outputChannel);
        EXPECT_EQ(b.m_calibrated, a.m_calibrated);
        EXPECT_DOUBLE_EQ(b.m_scaleDB, a.m_scaleDB);
        EXPECT_DOUBLE_EQ(b.m_scale, a.m_scale);
        EXPECT_DOUBLE_EQ(b.m_preScale, a.m_preScale);
        EXPECT_DOUBLE_EQ(b.m_preScaleDB, a.m_preScaleDB);
        EXPECT_DOUBLE_EQ(b.m_calibrationFactor, a.m_calibrationFactor);
        EXPECT_DOUBLE_EQ(b.m_calibrationReference, a.m_calibrationReference);
        EXPECT_DOUBLE_EQ(b.m_calibratedTargetValue, a.m_calibratedTargetValue);
        EXPECT_EQ(b.m_calibrationType, a.m_calibrationType);
        EXPECT_EQ(b.m_name, a.m_name);
        EXPECT_EQ(b.m_testGenerator, a.m_testGenerator);
        EXPECT_EQ(b.GetGeneratorConfig(), a.GetGeneratorConfig());
    }
    // The file holds the keys in their order.
    std::ifstream in(path.GetString());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t section = text.find("[Output Channel Matrix CH#1]");
    ASSERT_NE(section, std::string::npos);
    size_t last = section;
    for (const char* key :
         {"Active=", "Output Channel=", "Calibrated=", "Scale dB=", "Scale=", "Pre Scale=", "Pre Scale dB=",
          "Calibration Factor=", "Calibration Reference=", "Calibrated Target Value=", "Calibration Type=",
          "Name=", "Test Generator=", "Generators A=", "Generators B=", "Generator Config=10A 1A 4B "}) {
        const size_t at = text.find(std::string("\n") + key, section);
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last) << key;
        last = at;
    }
    EXPECT_NE(text.find("Active=False"), std::string::npos);
}

TEST(GeneratorMatrixSettings, ALongGeneratorListReadsBackWhole) {
    TempDir dir;
    const CString path = dir.file("matrix.ini").c_str();
    CGeneratorMatrix_settings s;
    s.m_channels = 1;
    CGenerator_channel_settings& ch = s.m_channel[0];
    ch.ClearGenerators();
    // 100 entries of "10A " and "10B ": 400 characters.
    for (int i = 0; i < 50; i++) {
        ch.AddGeneratorA(9);
        ch.AddGeneratorB(9);
    }
    ASSERT_EQ(ch.GetGeneratorConfig().GetLength(), 400);
    s.writeIni(path);
    CGeneratorMatrix_settings r;
    r.readIni(path);
    EXPECT_EQ(r.m_channel[0].m_generatorsA, 50);
    EXPECT_EQ(r.m_channel[0].m_generatorsB, 50);
    EXPECT_EQ(r.m_channel[0].GetGeneratorConfig(), ch.GetGeneratorConfig());
}

TEST(GeneratorMatrixSettings, DamagedIniLimitsTheCountAndKeepsMissingValues) {
    TempDir dir;
    const std::string path = dir.file("bad.ini");
    {
        std::ofstream out(path);
        out << "[Output Channel Matrix]\nChannels=1000\n"
               "[Output Channel Matrix CH#2]\nScale=2.5\nGenerator Config=77A 3B junk\nActive=maybe\n";
    }
    CGeneratorMatrix_settings s;
    s.m_channel[1].m_active = 1;
    s.readIni(path.c_str());
    EXPECT_EQ(s.m_channels, 64);
    EXPECT_DOUBLE_EQ(s.m_channel[1].m_scale, 2.5);
    EXPECT_EQ(s.m_channel[1].m_generatorsA, 0);
    ASSERT_EQ(s.m_channel[1].m_generatorsB, 1);
    EXPECT_EQ(s.m_channel[1].m_generatorB[0], 2);
    EXPECT_EQ(s.m_channel[1].m_active, 0);      // not "True"
    EXPECT_EQ(s.m_channel[0].m_generatorsA, 5); // no section: unchanged

    std::ofstream(path) << "[Output Channel Matrix]\nChannels=-5\n";
    s.readIni(path.c_str());
    EXPECT_EQ(s.m_channels, 0);
}

TEST(GeneratorMatrixSettings, CopyFromTakesEveryChannel) {
    CGeneratorMatrix_settings a, b;
    a.m_channels = 12;
    a.m_channel[63].m_name = "last";
    a.m_channel[63].SetGeneratorConfig("9B");
    a.m_channel[0].m_calibrated = 1;
    b.CopyFrom(a);
    EXPECT_EQ(b.m_channels, 12);
    EXPECT_STREQ(b.m_channel[63].m_name.GetString(), "last");
    EXPECT_EQ(b.m_channel[63].GetGeneratorConfig(), CString("9B "));
    EXPECT_EQ(b.m_channel[0].m_calibrated, 1);
}
