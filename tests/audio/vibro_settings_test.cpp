#include <gtest/gtest.h>

#include <string>

#include "audio/vibro_settings.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

TEST(VibroSettings, UnitTextsAndFactorsFollowModeAndUnit) {
    CVibroSettings s;
    s.m_nScaleModeV = 2;
    EXPECT_EQ(s.getUnitText(1, -1), "mm/s");
    EXPECT_EQ(s.getUnitText(5, 0), "");
    EXPECT_DOUBLE_EQ(s.getUnitFactor(0, 1), 1.0 / 9.81);
    EXPECT_EQ(s.getUnitFactor(7, 2), 1.0);
    EXPECT_EQ(s.getUnitFactor(1, 3), 1.0); // no fourth velocity unit
    EXPECT_EQ(s.getUnitText(1, 3), "");
    // The superscript two is written in UTF-8.
    EXPECT_EQ(std::string(s.getUnitText(0, 0)), "m/s\xC2\xB2");
    EXPECT_EQ(std::string(s.getUnitText(0, 3)), "mm/s\xC2\xB2");
    EXPECT_EQ(s.getUnitText(2, 1), "cm");
    EXPECT_EQ(s.getUnitFactor(2, 2), 1000.0);
    // -1 stands for the Integration mode and that quantity's own scale mode.
    s.m_nIntegrationMode = 2;
    s.m_nScaleModeS = 1;
    EXPECT_EQ(s.getUnitText(-1, -1), "cm");
    EXPECT_EQ(s.getUnitFactor(-1, -1), 100.0);
    EXPECT_EQ(s.getModeLetter(-1), "s");
    EXPECT_EQ(s.getModeLetter(0), "a");
    EXPECT_EQ(s.getModeLetter(3), "");
}

TEST(VibroSettings, ModeAndVoltTexts) {
    GetLangString(1000840);
    CVibroSettings s;
    EXPECT_EQ(s.getModeText(0), "Acceleration");
    EXPECT_EQ(s.getModeText(1), "Speed");
    EXPECT_EQ(s.getModeText(2), "Displacement");
    EXPECT_EQ(s.getModeText(4), "");
    EXPECT_EQ(s.getVoltUnitText(-1), "mV");
    s.m_nSensitivityUnitVolt = 1;
    EXPECT_EQ(s.getVoltUnitText(-1), "V");
    EXPECT_EQ(s.getVoltUnitText(2), "");
}

TEST(VibroSettings, ScaleAndReferenceAcceleration) {
    struct Case {
        double user;
        int volt, unitA;
        double factor;
    } cases[] = {
        {10.0, 1, 0, 10.0},             // 10 V per m/s²
        {100.0, 0, 1, 10193.679918451}, // 100 mV per g
        {2.0, 0, 2, 200000.0},          // 2 mV per cm/s²
    };
    for (const Case& c : cases) {
        CVibroSettings s;
        s.m_dSensitivityUser = c.user;
        s.m_nSensitivityUnitVolt = c.volt;
        s.m_nSensitivityUnitA = c.unitA;
        s.updateScale();
        EXPECT_NEAR(s.m_dSensitivityFactor, c.factor, 1e-6) << c.user;
    }
    CVibroSettings s;
    EXPECT_DOUBLE_EQ(s.getReferenceAcceleration(), 0.1); // 100 mm/s²
    s.m_nReferenceAccelerationUnit = 1;
    s.m_dReferenceAcceleration = 1.0;
    EXPECT_DOUBLE_EQ(s.getReferenceAcceleration(), 9.81);
}

TEST(VibroSettings, IniRoundTripKeepsKeyOrderAndDoesNotUpdateTheScale) {
    TempDir dir;
    const CString path = dir.file("vibro.ini").c_str();
    CVibroSettings s;
    s.m_nIntegrationMode = 1;
    s.m_nScaleModeA = 2;
    s.m_nScaleModeV = 1;
    s.m_nScaleModeS = 2;
    s.m_dSensitivityUser = 12.5;
    s.m_nSensitivityUnitVolt = 1;
    s.m_nSensitivityUnitA = 0;
    s.m_dReferenceAcceleration = 3.5;
    s.m_nReferenceAccelerationUnit = 0;
    s.m_nDisplayLogMode = 0;
    s.m_nRawInput = 1;
    s.writeIni(path, "Logger.Vibrometer");
    const std::string text = ReadFile(path.GetString());
    const char* keys[] = {"Integration mode=1",
                          "Scale mode a=2",
                          "Scale mode v=1",
                          "Scale mode s=2",
                          "Sensitivity user=12.500000000000",
                          "Sensitivity unit volt=1",
                          "Sensitivity unit a=0",
                          "Reference acceleration=3.500000000000",
                          "Reference acceleration unit=0",
                          "Display log mode=0"};
    size_t at = 0;
    for (const char* k : keys) {
        const size_t found = text.find(k, at);
        ASSERT_NE(found, std::string::npos) << k << "\n" << text;
        at = found;
    }
    EXPECT_EQ(text.find("raw"), std::string::npos);

    CVibroSettings r;
    r.m_nRawInput = 1;
    r.readIni(path, "Logger.Vibrometer");
    EXPECT_EQ(r.m_nIntegrationMode, 1);
    EXPECT_EQ(r.m_nScaleModeS, 2);
    EXPECT_EQ(r.m_dSensitivityUser, 12.5);
    EXPECT_EQ(r.m_nSensitivityUnitA, 0);
    EXPECT_EQ(r.m_dReferenceAcceleration, 3.5);
    EXPECT_EQ(r.m_nDisplayLogMode, 0);
    EXPECT_EQ(r.m_nRawInput, 0);            // reset, not stored
    EXPECT_EQ(r.m_dSensitivityFactor, 0.0); // until updateScale
}

TEST(VibroSettings, FileWithoutTheKeysReadsTheResetValues) {
    TempDir dir;
    const CString path = dir.file("empty.ini").c_str();
    WriteFile(path.GetString(), "[Other]\nx=1\n");
    CVibroSettings s;
    s.m_dReferenceAcceleration = 10.0;
    s.m_nReferenceAccelerationUnit = 0;
    s.m_nIntegrationMode = 2;
    s.readIni(path, "Settings");
    EXPECT_EQ(s.m_dReferenceAcceleration, 100.0);
    EXPECT_EQ(s.m_nReferenceAccelerationUnit, 3);
    EXPECT_EQ(s.m_nIntegrationMode, 0);
    EXPECT_EQ(s.m_dSensitivityUser, 100.0);
    EXPECT_EQ(s.m_nSensitivityUnitA, 1);
    EXPECT_EQ(s.m_nDisplayLogMode, 1);
}
