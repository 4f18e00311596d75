#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "building/building_acoustics_record.h"
#include "tests/support/config_home_test.h"
#include "tests/support/file_contents.h"
#include "texts/lang_string.h"

namespace {

typedef std::vector<double> Spectrum;

const Spectrum kStandard = {100, 125, 160,  200,  250,  315,  400,  500,
                            630, 800, 1000, 1250, 1600, 2000, 2500, 3150};

void SetLevels(CLevelResult& record, double offset) {
    Spectrum amplitudes;
    for (size_t i = 0; i < kStandard.size(); i++)
        amplitudes.push_back(std::pow(10.0, (offset + static_cast<double>(i)) / 20));
    record.setBand3Values(16, kStandard.data(), amplitudes.data());
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

// Positions of the lines in the file text, -1 for a missing one.
std::vector<long> Positions(const std::string& text, const std::vector<std::string>& lines) {
    std::vector<long> r;
    for (const std::string& l : lines) {
        size_t at = text.find(l);
        r.push_back(at == std::string::npos ? -1 : static_cast<long>(at));
    }
    return r;
}

class BuildingSet : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetDefaultLanguageCode(LANG_CODE_ENGLISH);
    }
    // A mode-1 set measured position by position: 2 source positions of 1 and 2 microphones.
    void Fill(CBuildingAcousticsRecord& r) {
        r.m_Mode = 1;
        r.Reset();
        r.m_SubMode = 3;
        r.m_SubModeReporting = 2;
        r.m_FrequencyRangeMode = 3;
        r.m_RXVolume = 58.5;
        r.m_WallArea = 11.25;
        r.m_Radius = 2.5;
        r.m_Temperature = 19.5;
        r.m_StaticPressure = 990;
        r.m_Comment = "Trennwand Büro 2";
        r.m_Description.m_GeneralDescription = "Bürotrakt";
        r.m_RXReverbWideband = 0.7;
        r.m_TXReverbWideband = 0.9;
        SetLevels(r.m_TXLevel, 90);
        SetLevels(r.m_RXLevel, 50);
        SetLevels(r.m_RXNoise, 20);
        SetLevels(r.m_RXLevelCovered, 45);
        SetLevels(r.m_TXNoise, 25);
        r.m_RXReverb.thirdOctaveBands = 16;
        for (int i = 0; i < 16; i++) {
            r.m_RXReverb.oct3Fcenter[i] = static_cast<float>(kStandard[i]);
            r.m_RXReverb.oct3T20[i] = 0.5f + 0.01f * static_cast<float>(i);
        }
        r.m_TXPositionCount = r.m_RXPositionCount = 2;
        r.m_TXMicCounts.Add(1);
        r.m_TXMicCounts.Add(2);
        r.m_RXMicCounts.Add(1);
        r.m_RXMicCounts.Add(2);
        r.m_TXLevelArray.SetSize(3);
        r.m_RXLevelArray.SetSize(3);
        r.m_RXNoiseArray.SetSize(1);
        r.m_RXReverbArray.SetSize(2);
        for (int k = 0; k < 3; k++) {
            SetLevels(r.m_TXLevelArray[k], 88 + k);
            SetLevels(r.m_RXLevelArray[k], 48 + 3 * k);
        }
        SetLevels(r.m_RXNoiseArray[0], 21);
        r.m_RXReverbArray[1] = r.m_RXReverb;
    }
    std::string m_set = Path("wall.D140");
};

} // namespace

TEST_F(BuildingSet, SaveThenLoadGivesTheSameInputsAndResults) {
    CBuildingAcousticsRecord saved;
    Fill(saved);
    saved.Save(m_set.c_str());
    saved.Calculate();

    CBuildingAcousticsRecord loaded;
    loaded.m_Mode = 1;
    loaded.m_SubMode = 3; // the menu's sub mode, kept
    loaded.Load(m_set.c_str());
    EXPECT_EQ(loaded.m_SubModeReporting, 2);
    EXPECT_EQ(loaded.m_FrequencyRangeMode, 3);
    EXPECT_EQ(loaded.m_RXVolume, 58.5);
    EXPECT_EQ(loaded.m_WallArea, 11.25);
    EXPECT_EQ(loaded.m_Radius, 2.5);
    EXPECT_EQ(loaded.m_Temperature, 19.5);
    EXPECT_EQ(loaded.m_StaticPressure, 990);
    EXPECT_EQ(loaded.m_Comment, "Trennwand Büro 2");
    EXPECT_EQ(loaded.m_Description.m_GeneralDescription, "Bürotrakt");
    EXPECT_EQ(loaded.m_RXReverbWideband, 0.7);
    EXPECT_EQ(loaded.m_TXReverbWideband, 0.9);
    EXPECT_EQ(loaded.m_UsePositions, 1);
    EXPECT_EQ(loaded.m_RXLevelCovered.band3Count, 16);
    EXPECT_EQ(loaded.m_TXNoise.band3Value[4], saved.m_TXNoise.band3Value[4]);
    EXPECT_EQ(loaded.m_RXReverb.oct3T20[15], saved.m_RXReverb.oct3T20[15]);
    EXPECT_EQ(loaded.m_TXPositionCount, 2);
    ASSERT_EQ(loaded.m_RXMicCounts.GetSize(), 2);
    EXPECT_EQ(loaded.m_RXMicCounts[1], 2u);
    ASSERT_EQ(loaded.m_RXLevelArray.GetSize(), 3);
    EXPECT_EQ(loaded.m_RXLevelArray[2].band3Value[7], saved.m_RXLevelArray[2].band3Value[7]);
    EXPECT_EQ(loaded.m_RXNoiseArray.GetSize(), 1);
    ASSERT_EQ(loaded.m_RXReverbArray.GetSize(), 2);
    EXPECT_EQ(loaded.m_RXReverbArray[1].oct3T20[3], saved.m_RXReverb.oct3T20[3]);

    loaded.Calculate();
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(loaded.m_Result[i], saved.m_Result[i]) << i;
    // 4000 and 5000 Hz are not measured: undefined in both.
    for (int u = 0; u < saved.m_ExtBandCount; u++) {
        if (u < 16)
            EXPECT_EQ(loaded.m_ExtResult[u], saved.m_ExtResult[u]) << u;
        else
            EXPECT_TRUE(std::isnan(loaded.m_ExtResult[u]) && std::isnan(saved.m_ExtResult[u])) << u;
    }
    EXPECT_EQ(loaded.m_ExtBandCount, 18);
    EXPECT_EQ(loaded.m_Rating, saved.m_Rating);
    EXPECT_EQ(loaded.m_C, saved.m_C);
    EXPECT_EQ(loaded.m_Ctr, saved.m_Ctr);
}

TEST_F(BuildingSet, FileHoldsTheSectionsKeysAndSideFilesInOrder) {
    CBuildingAcousticsRecord r;
    Fill(r);
    r.Save(m_set.c_str());
    const std::string text = ReadFile(m_set);
    std::vector<long> at =
        Positions(text, {"[RX level]", "[RX level mit Auflage]", "[RX noise]", "[TX level]", "[TX noise]",
                         "[RX RT60]", "[TX RT60]", "[Environmental]", "[Geometrie]", "[Setup]",
                         "[Description]", "[Measurement array]"});
    for (size_t k = 0; k < at.size(); k++) {
        EXPECT_GE(at[k], 0) << k;
        if (k > 0) {
            EXPECT_GT(at[k], at[k - 1]) << k;
        }
    }
    at = Positions(text, {"Frequency range mode=3", "Mode=1", "Sub Mode=3", "Sub Mode Reporting=2",
                          "General description=Bürotrakt", "DIN16283_1=1"});
    for (size_t k = 1; k < at.size(); k++)
        EXPECT_GT(at[k], at[k - 1]) << k;
    at = Positions(text, {"TX level array size=3", "RX level array size=3", "RX noise array size=1",
                          "RX reverb array size=2", "TX_level_LS_positions=2", "RX_level_LS_positions=2",
                          "TX_level_mic_positions.Cnt=2", "RX_level_mic_positions.Cnt=2"});
    for (size_t k = 1; k < at.size(); k++)
        EXPECT_GT(at[k], at[k - 1]) << k;
    EXPECT_NE(text.find("RT60 wideband=0.700000000000"), std::string::npos);
    EXPECT_NE(text.find("Wall area=11.250000000000"), std::string::npos);
    EXPECT_NE(text.find("Bin filename=wall.D140_RX_level_mit_Auflage_bin"), std::string::npos);
    EXPECT_TRUE(Exists(m_set + "_RX_level_mit_Auflage_bin"));
    EXPECT_TRUE(Exists(m_set + "_TX_noise_bin"));
    // Array elements: their own settings files, with the first binary switch only.
    const std::string element = m_set + "_RX_level_array_3";
    ASSERT_TRUE(Exists(element));
    EXPECT_NE(ReadFile(element).find("[RX_level_array_3]"), std::string::npos);
    EXPECT_TRUE(Exists(element + "_bin"));
    EXPECT_TRUE(Exists(m_set + "_TX_level_array_1"));
    EXPECT_TRUE(Exists(m_set + "_RX_noise_array_1"));
    EXPECT_NE(ReadFile(m_set + "_RX_reverb_array_2").find("[RX_reverb_array_2]"), std::string::npos);
    EXPECT_FALSE(Exists(m_set + "_RX_level_array_4"));
}

TEST_F(BuildingSet, EmptyArraysWriteSizesOfZeroAndNoElementFiles) {
    CBuildingAcousticsRecord r;
    r.m_Mode = 1;
    r.Reset();
    r.Save(m_set.c_str());
    const std::string text = ReadFile(m_set);
    for (const char* key : {"TX level array size=0", "RX level array size=0", "RX noise array size=0",
                            "RX reverb array size=0"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        files += entry.path().filename().string().find("_array_") != std::string::npos;
    EXPECT_EQ(files, 0);
}

TEST_F(BuildingSet, ASetOfAnotherModeChangesOnlyDescriptionVolumeAndArea) {
    CBuildingAcousticsRecord impact;
    impact.m_Mode = 2;
    impact.Reset();
    impact.m_RXVolume = 77;
    impact.m_WallArea = 13;
    impact.m_Temperature = 5;
    impact.m_Comment = "Decke";
    impact.m_Description.m_Organization = "Prüfstelle";
    SetLevels(impact.m_RXLevel, 60);
    impact.Save(m_set.c_str());
    EXPECT_EQ(CBuildingAcousticsRecord::ReadMode(m_set.c_str()), 2);

    CBuildingAcousticsRecord r;
    Fill(r);
    r.Load(m_set.c_str());
    EXPECT_EQ(r.m_Mode, 1);
    EXPECT_EQ(r.m_RXVolume, 77);
    EXPECT_EQ(r.m_WallArea, 13);
    EXPECT_EQ(r.m_Description.m_Organization, "Prüfstelle");
    EXPECT_EQ(r.m_Temperature, 19.5);
    EXPECT_EQ(r.m_Comment, "Trennwand Büro 2");
    EXPECT_EQ(r.m_RXLevel.band3Value[0], static_cast<float>(std::pow(10.0, 50 / 20.0)));
    EXPECT_EQ(r.m_RXLevelArray.GetSize(), 3);
}

TEST_F(BuildingSet, TheMenusSubModeWinsOverTheFile) {
    CBuildingAcousticsRecord lab;
    lab.m_Mode = 1;
    lab.m_SubMode = 6;
    lab.Save(m_set.c_str());
    CBuildingAcousticsRecord r;
    r.m_Mode = 1;
    r.m_SubMode = 3;
    r.Load(m_set.c_str());
    EXPECT_EQ(r.m_SubMode, 3);
}

TEST_F(BuildingSet, ModeIsReadFromSetupThenGeometry) {
    WriteFile(m_set, "[Geometrie]\nMode=2\nRX Volume=33\n");
    EXPECT_EQ(CBuildingAcousticsRecord::ReadMode(m_set.c_str()), 2);
    CBuildingAcousticsRecord r;
    r.m_Mode = 2;
    r.Load(m_set.c_str());
    EXPECT_EQ(r.m_RXVolume, 33);
    EXPECT_EQ(r.m_UsePositions, 0);
    WriteFile(m_set, "[Setup]\nMode=4\n[Geometrie]\nMode=2\n");
    EXPECT_EQ(CBuildingAcousticsRecord::ReadMode(m_set.c_str()), 4);
    EXPECT_EQ(CBuildingAcousticsRecord::ReadMode(Path("missing.D140").c_str()), -1);
}

TEST_F(BuildingSet, ArraySizesOutsideTheBoundLeaveTheArraysEmpty) {
    struct Case {
        const char* size;
        int expected;
    } cases[] = {{"2147483647", 0}, {"-5", 0}, {"10001", 0}, {"2", 2}};
    for (const Case& c : cases) {
        std::string text = "[Setup]\nMode=1\n[Measurement array]\n";
        for (const char* key :
             {"TX level array size", "RX level array size", "RX noise array size", "RX reverb array size"})
            text += std::string(key) + "=" + c.size + "\n";
        text += "RX_level_mic_positions.Cnt=1000000\nRX_level_mic_positions.1=4\n";
        WriteFile(m_set, text);
        CBuildingAcousticsRecord r;
        r.m_Mode = 1;
        r.Load(m_set.c_str());
        EXPECT_EQ(r.m_TXLevelArray.GetSize(), c.expected) << c.size;
        EXPECT_EQ(r.m_RXLevelArray.GetSize(), c.expected) << c.size;
        EXPECT_EQ(r.m_RXNoiseArray.GetSize(), c.expected) << c.size;
        EXPECT_EQ(r.m_RXReverbArray.GetSize(), c.expected) << c.size;
        EXPECT_EQ(r.m_RXMicCounts.GetSize(), 1); // the count is capped at the elements present
        if (c.expected > 0) {                    // missing element files leave the elements reset
            EXPECT_EQ(r.m_RXLevelArray[1].band3Count, 0);
        }
        r.Calculate();
    }
}

TEST_F(BuildingSet, LoadDescriptionReadsOnlyTheDescription) {
    CBuildingAcousticsRecord saved;
    Fill(saved);
    saved.m_Description.m_Date = "3.4.2024";
    saved.Save(m_set.c_str());
    CBuildingAcousticsRecord r;
    r.m_Mode = 2;
    r.LoadDescription(m_set.c_str());
    EXPECT_EQ(r.m_Description.m_Date, "3.4.2024");
    EXPECT_EQ(r.m_RXVolume, 10);
}
