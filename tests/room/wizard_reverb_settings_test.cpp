/*
 * Checks the reverberation wizard's settings record: its defaults, its way through a configuration
 * file and back, and the values it derives from others. Load resets the measuring values to their
 * defaults before the stored keys count, yet keeps the measurement name when none is stored. The
 * block size ties several tests together, since it is limited on loading, chosen by the room size
 * and used for the time window. The last tests cover the questions callers ask about the measuring
 * method, the independence of copies and the folder made for a run, which needs the program's
 * folder tree pointed at the work folder for a while.
 */
#include "room/wizard_reverb_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/folder_tree.h"
#include "tests/room/room_test_env.h"
#include "tests/support/file_contents.h"

class WizardReverbSettings : public RoomTest {
protected:
    std::string Read(const std::string& path) { return ReadFile(path); }
};

TEST_F(WizardReverbSettings, LoadWithoutTheSectionGivesTheDefaultsAndKeepsThePlace) {
    CWizardReverb_settings s;
    // These values differ from the defaults, so the checks show that Load resets them even though
    // there is nothing to read. The measurement name is the exception and stays.
    s.m_dMinFrequency = 1;
    s.m_nBlockSize = 7;
    s.m_bShowHints = FALSE;
    s.m_strMeasurementName = "Messung 4";
    s.Load(Path("none.cal").c_str(), "");
    EXPECT_EQ(s.m_dMinFrequency, 90.0);
    EXPECT_EQ(s.m_dMaxFrequency, 10000.0);
    EXPECT_EQ(s.m_nBlockSize, 65536);
    EXPECT_EQ(s.m_dSignalLevel, -8.0);
    EXPECT_EQ(s.m_dTHDNThreshold, -15.0);
    EXPECT_EQ(s.m_dHeadroomThreshold, 18.0);
    EXPECT_EQ(s.m_dDecayStart, -1.0);
    EXPECT_EQ(s.m_dDecayStop, -21.0);
    EXPECT_EQ(s.m_nInterpolationPoints, 40);
    EXPECT_EQ(s.m_dRoomVolume, 1000.0);
    EXPECT_EQ(s.m_dRoomArea, 300.0);
    EXPECT_EQ(s.m_nRoomSizeId, 1);
    EXPECT_TRUE(s.m_bShowHints);
    EXPECT_TRUE(s.m_bMeasureBackgroundNoise);
    EXPECT_EQ(s.m_din18041.m_show, 1); // the selector resets itself before the wizard's key is read
    EXPECT_STREQ(s.m_strMeasurementName, "Messung 4");
    EXPECT_STREQ(s.m_strCalibrationFile, "settings.cal");
    EXPECT_STREQ(s.m_strImpulseFile, "impulse.wav");
}

TEST_F(WizardReverbSettings, SaveWritesTheKeysInOrderAndLoadReadsThemBack) {
    const std::string path = Path("settings.cal");
    CWizardReverb_settings s;
    // The values differ from the defaults (125 against 90, 262144 against 65536), so reading them
    // back cannot succeed by a fresh record's defaults alone.
    s.m_dMinFrequency = 125.0;
    s.m_nBlockSize = 262144;
    s.m_nMeasurementMethod = 2;
    s.m_nMeasurementSubtype = 3;
    s.m_strMeasurementName = "Aula";
    s.m_bMeasureBackgroundNoise = FALSE;
    s.m_din18041.m_show = 1;
    s.m_din18041.m_din2016.m_roomType = 1;
    s.Save(path.c_str(), "P");
    const std::string text = Read(path);
    // The older switches are written as 0 and 1, the two after the name as True and False. The
    // search covers consecutive lines, so a key moved or added between them fails the test.
    EXPECT_NE(
        text.find("[P.Wizard Reverb]\nSkip settings dialogs=0\nSkip validation=1\nUse room manager=1\n"
                  "Measurement name=Aula\nShow Hints=True\nMeasure background noise=False\nMin frequency="),
        std::string::npos);
    EXPECT_LT(text.find("Report mode="), text.find("Show DIN18041 limits="));
    EXPECT_LT(text.find("Room volume m3="), text.find("Room area m2="));
    EXPECT_NE(text.find("[P.Wizard Reverb.DIN18041]"), std::string::npos);
    EXPECT_NE(text.find("[P.Wizard Reverb.DIN18041.V2016]"), std::string::npos);

    // A fresh record, loaded with the same prefix "P", since the prefix is part of each section's
    // name.
    CWizardReverb_settings back;
    back.Load(path.c_str(), "P");
    EXPECT_EQ(back.m_dMinFrequency, 125.0);
    EXPECT_EQ(back.m_nBlockSize, 262144);
    EXPECT_EQ(back.m_nMeasurementMethod, 2);
    EXPECT_EQ(back.m_nMeasurementSubtype, 3);
    EXPECT_STREQ(back.m_strMeasurementName, "Aula");
    EXPECT_FALSE(back.m_bMeasureBackgroundNoise);
    EXPECT_EQ(back.m_din18041.m_show, 1);
    EXPECT_EQ(back.m_din18041.m_din2016.m_roomType, 1);

    // The wizard section's switch wins over the selector's own.
    std::string edited = text;
    // The search starts at the wizard's own section header. If the header or the key were missing,
    // the position would be npos and replace would throw std::out_of_range.
    const size_t at = edited.find("Show DIN18041 limits=1", edited.find("[P.Wizard Reverb]"));
    // 22 is the length of the whole key with its value, so only the final digit changes.
    edited.replace(at, 22, "Show DIN18041 limits=0");
    std::ofstream(path) << edited;
    back.Load(path.c_str(), "P");
    EXPECT_EQ(back.m_din18041.m_show, 0);
}

// The runs allocate and play a block of samples: one longer than the largest room's (2^23), or none,
// keeps the default.
TEST_F(WizardReverbSettings, AStoredBlockBeyondTheLargestRoomsIsNotTaken) {
    const std::string path = Path("block.cal");
    // 8388608 is exactly 2^23 and is still taken; one more falls back to 65536, as do the largest
    // 32-bit int, zero and a negative size. 131072 shows that a normal value differing from the
    // default gets through.
    const struct {
        const char* stored;
        int expected;
    } cases[] = {{"8388608", 8388608}, {"8388609", 65536}, {"2147483647", 65536},
                 {"0", 65536},         {"-65536", 65536},  {"131072", 131072}};
    for (const auto& c : cases) {
        // Opening the stream truncates the file, so each round sees only its own value.
        std::ofstream(path) << "[Wizard Reverb]\nBlock size=" << c.stored << "\n";
        CWizardReverb_settings s;
        s.Load(path.c_str(), "");
        EXPECT_EQ(s.m_nBlockSize, c.expected) << c.stored;
    }
}

TEST_F(WizardReverbSettings, TimeWindowAndRoomSizes) {
    CWizardReverb_settings s;
    s.m_dTimeWindow = 150.0;
    s.UpdateTimeWindow();
    EXPECT_EQ(s.m_dEffectiveTimeWindow, 150.0);
    // A window of 0 means that it is derived from the block size: about 240 for the default block,
    // and twice that, about 480, once the block is doubled to 131072. A set window such as 150 is
    // used as it is.
    s.m_dTimeWindow = 0.0;
    s.UpdateTimeWindow();
    EXPECT_NEAR(s.m_dEffectiveTimeWindow, 240.0037, 1e-4);
    s.m_nBlockSize = 131072;
    s.UpdateTimeWindow();
    EXPECT_NEAR(s.m_dEffectiveTimeWindow, 480.007, 1e-3);

    // The index is the room size id. Ids 1 to 9 are valid, with 5 and 6 sharing a block; 0 and 10
    // lie outside and set the block to 0 rather than keep the previous one. Id 9 gives 2^23, the
    // largest block Load accepts.
    const int expected[] = {0, 65536, 131072, 262144, 524288, 1048576, 1048576, 2097152, 4194304, 8388608, 0};
    for (int id = 0; id <= 10; id++) {
        s.SetRoomSize(id);
        EXPECT_EQ(s.m_nBlockSize, expected[id]) << id;
    }
    // Choosing a room size discards an earlier minimum signal frequency: the 50 set here becomes
    // -1.
    s.m_dMinSignalFrequency = 50;
    s.SetRoomSize(3);
    EXPECT_NEAR(s.m_dMaxReverbTimeForBlock, 1.28, 1e-12);
    EXPECT_EQ(s.m_dMinSignalFrequency, -1.0);
    EXPECT_EQ(s.m_nRoomSizeId, 1); // the caller stores the id

    // Modal analysis looks at low frequencies only, so the band shrinks to 25 to 500 and the block
    // grows to 2^20.
    s.SetModalAnalysisDefaults();
    EXPECT_EQ(s.m_dMinFrequency, 25.0);
    EXPECT_EQ(s.m_dMaxFrequency, 500.0);
    EXPECT_EQ(s.m_nBlockSize, 1048576);
}

TEST_F(WizardReverbSettings, MethodTestsAndIndependentCopies) {
    CWizardReverb_settings s;
    // One row per method, one column per question. For these methods notMasterOrSlave is the exact
    // opposite of masterOrSlave; method 5 is the only one that counts as open loop, and method 0
    // is none of the special ones.
    struct Case {
        int method;
        bool masterSlaveOrOpenLoop, notMasterOrSlave, not4or5, notOpenLoop, masterOrSlave;
    };
    const Case cases[] = {{0, false, true, true, true, false},
                          {3, true, false, true, true, true},
                          {4, true, false, false, true, true},
                          {5, true, true, false, false, false}};
    for (const Case& c : cases) {
        s.m_method.m_nMethod = c.method;
        EXPECT_EQ(s.IsMasterSlaveOrOpenLoop(), c.masterSlaveOrOpenLoop) << c.method;
        EXPECT_EQ(s.IsNotMasterOrSlave(), c.notMasterOrSlave) << c.method;
        EXPECT_EQ(s.IsMethodNot4or5(), c.not4or5) << c.method;
        EXPECT_EQ(s.IsNotOpenLoop(), c.notOpenLoop) << c.method;
        EXPECT_EQ(s.IsMasterOrSlave(), c.masterOrSlave) << c.method;
    }
    // This question needs both conditions: method 0 passes the first, but a subtype of 1 still
    // makes the answer false.
    s.m_method.m_nMethod = 0;
    s.m_method.m_nSubtype = 1;
    EXPECT_FALSE(s.IsMethodNot3or4NoSubtype());
    s.m_method.m_nSubtype = 0;
    EXPECT_TRUE(s.IsMethodNot3or4NoSubtype());
    EXPECT_TRUE(s.ShowsSettingsDialogs());
    s.m_bSkipParameters = 1;
    EXPECT_FALSE(s.ShowsSettingsDialogs());

    // Changes to the copy, including those in its nested records, must not show in the original.
    CWizardReverb_settings copy(s);
    copy.m_strImpulseFile = "other.wav";
    copy.m_method.m_strPartnerText = "partner";
    copy.m_din18041.m_din2016.m_userDescription = "changed";
    EXPECT_STREQ(s.m_strImpulseFile, "impulse.wav");
    EXPECT_TRUE(s.m_method.m_strPartnerText.IsEmpty());
    EXPECT_TRUE(s.m_din18041.m_din2016.m_userDescription.IsEmpty());
    // The method's record has a block size of its own, separate from the wizard's m_nBlockSize.
    EXPECT_EQ(copy.m_method.m_nBlockSize, 262144);
    EXPECT_EQ(copy.m_openLoop.m_nChirpSize, 65536);
}

TEST_F(WizardReverbSettings, RunFolderInTheTemporaryFolder) {
    CFolderTree& tree = GetAppFolderTree();
    // The folder tree belongs to the whole program, so its root is remembered here. It is put back
    // before the ASSERT below, which would leave the test early on failure.
    const CString oldRoot = tree.GetRootPath();
    tree.SetRootPath(m_work.path().c_str());
    CWizardReverb_settings s;
    s.m_method.m_nMethod = 4;
    const std::string folder = s.CreateRunFolder().GetString();
    s.m_method.m_nMethod = 3;
    const std::string master = s.CreateRunFolder().GetString();
    tree.SetRootPath(oldRoot);
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(std::filesystem::path(folder).parent_path(), std::filesystem::path(Path("Measurements/Temp")));
    // rfind with position 0 can match only at the start, so this tests for a prefix and leaves the
    // rest of the name open. Method 4 gives RT60_SL and method 3 gives RT60_MA.
    EXPECT_EQ(std::filesystem::path(folder).filename().string().rfind("RT60_SL", 0), 0u);
    EXPECT_EQ(std::filesystem::path(master).filename().string().rfind("RT60_MA", 0), 0u);
}
