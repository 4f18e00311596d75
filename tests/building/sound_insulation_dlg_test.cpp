/*
 * Loads measurement folders into the sound insulation dialog without putting it on screen. The
 * fixture describes a place with microphone and loudspeaker positions, the helpers write level or
 * reverberation files into its folders, and a test then calls a load handler directly. What was
 * loaded is read from the dialog's record and its loaded flags, and the message boxes are
 * collected as text. The files and position counts have to be in place before the handler runs.
 */
#include "building/sound_insulation_dlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/message_box.h"
#include "tests/support/config_home_test.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "texts/lang_string.h"

namespace fs = std::filesystem;

namespace {

// These are 21 bands. The default limits of WriteLevel, 100 to 3150 Hz, keep 16 of them, which is
// the band count the tests expect.
const double kNominal[] = {50,  63,  80,  100, 125,  160,  200,  250,  315,  400, 500,
                           630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000};

// The position dialog answers with the current position folder, as when the user presses OK.
class ScriptedDlg : public CSoundInsulationDlg {
public:
    bool cancel = false;

protected:
    // An empty folder name stands for a cancelled dialog.
    CString SelectPosition(CRoomManagerRecord* place) override {
        return cancel ? CString() : place->GetCurrentPositionFolder();
    }
};

class SoundInsulationLoading : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetDefaultLanguageCode(1);
        // The box is answered with OK at once and its text kept, so a test can check both that a
        // message came and that none did. The lambda holds the fixture's this pointer, so TearDown
        // has to take it out before the fixture is gone.
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            m_boxes.push_back(std::string(r.text));
            return IDOK;
        });
        m_place.m_bUseManager = 1;
        m_place.AddRoom("Saal");
        m_place.AddSection("Standard");
        m_place.m_nMicrophonePositions = 2;
        m_place.m_nLoudspeakerPositions = 2;
        // Level and reverberation loading each have their own place pointer. Both point to the one
        // record the fixture owns, so a changed position count applies to both.
        m_dlg.m_pLevelWizard = &m_place;
        m_dlg.m_pReverbWizard = &m_place;
    }
    void TearDown() override {
        SetMessageBoxResponder(nullptr);
        SetDefaultLanguageCode(0);
        ConfigHomeTest::TearDown();
    }
    // A measured channel folder (the measurement list marks it) with a level file of flat bands.
    void WriteLevel(int channel, int m, int l, double dB, double low = 100, double high = 3150) {
        // The channel picks the folder, not the file name: the file is level_CH1.rta for channels
        // 1 and 2 as well.
        const std::string folder = std::string(m_place.GetChannelFolder(channel, m, l));
        fs::create_directories(folder);
        std::ofstream(folder + "/" + std::string(m_place.m_strMeasurementList)) << "x";
        std::vector<double> centres, values;
        for (double f : kNominal) {
            if (f >= low && f <= high) {
                centres.push_back(f);
                // Levels are stored as amplitudes, 10^(dB/20), so 60 dB is written as 1000.
                // Reading them back therefore takes 20 * log10.
                values.push_back(std::pow(10.0, dB / 20.0));
            }
        }
        CLevelResult r;
        r.setBand3Values(static_cast<int>(centres.size()), centres.data(), values.data());
        r.save((folder + "/level_CH1.rta").c_str(), "");
    }
    // Reverberation goes into the position folder, without a channel. In SetThirdOctaveValue the
    // selector -1 sets the band's centre frequency and 2 its T20, here 1 s in each band.
    void WriteReverb(int m, int l, double low, double high) {
        const std::string folder = std::string(m_place.GetPositionFolder(m, l));
        fs::create_directories(folder);
        std::ofstream(folder + "/" + std::string(m_place.m_strMeasurementList)) << "x";
        CReverb_results r;
        int n = 0;
        for (double f : kNominal) {
            if (f >= low && f <= high) {
                // The band count is raised first, so that band n already lies within it when its
                // values are set.
                r.thirdOctaveBands = n + 1;
                r.SetThirdOctaveValue(-1, n, f);
                r.SetThirdOctaveValue(2, n, 1.0);
                n++;
            }
        }
        r.Save((folder + "/reverb_CH1.rt60").c_str(), "");
    }

    ScopedFolderTreeRoot m_tree{m_dir};
    CRoomManagerRecord m_place;
    ScriptedDlg m_dlg;
    std::vector<std::string> m_boxes;
};

} // namespace

TEST_F(SoundInsulationLoading, SourceRoomFillsPositionsAndCounts) {
    for (int l = 0; l < 2; l++)
        for (int m = 0; m < 2; m++)
            WriteLevel(0, m, l, 90 + m + 2 * l);
    // The four levels are 90, 91, 92 and 93 dB. Names count microphones and loudspeakers from 1,
    // so m = 1 and l = 1 give MIC_2_LS_2.
    m_dlg.OnSourceLevel();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(m_dlg.m_TXLoaded, 1);
    const CBuildingAcousticsRecord& r = m_dlg.m_Record;
    ASSERT_EQ(r.m_TXLevelArray.GetSize(), 4);
    EXPECT_STREQ(r.m_TXLevelArray[0].name, "MIC_1_LS_1");
    EXPECT_STREQ(r.m_TXLevelArray[3].name, "MIC_2_LS_2");
    // A position here is a loudspeaker position, and m_TXMicCounts holds the number of
    // measurements taken at each of them.
    EXPECT_EQ(r.m_TXPositionCount, 2);
    ASSERT_EQ(r.m_TXMicCounts.GetSize(), 2);
    EXPECT_EQ(r.m_TXMicCounts[0], 2u);
    EXPECT_EQ(r.m_TXMicCounts[1], 2u);
    EXPECT_EQ(r.m_TXLevel.band3Count, 16);
    EXPECT_EQ(m_dlg.m_RXLoaded, 0); // one channel: the receiving room stays empty
}

TEST_F(SoundInsulationLoading, MissingFileIsSkippedAndNamedForTheReceivingRoom) {
    m_place.m_nMicrophonePositions = 3;
    m_place.m_nLoudspeakerPositions = 1;
    WriteLevel(0, 0, 0, 60);
    WriteLevel(0, 1, 0, 70);
    WriteLevel(0, 2, 0, 80);
    // Just the level file goes. The folder and its measurement list stay, so the position still
    // counts as measured and the loader has to notice the missing file itself.
    fs::remove(std::string(m_place.GetPositionFolder(1, 0)) + "/level_CH1.rta");
    m_dlg.OnReceivingLevel();
    ASSERT_EQ(m_dlg.m_Record.m_RXLevelArray.GetSize(), 2);
    EXPECT_STREQ(m_dlg.m_Record.m_RXLevelArray[0].name, "MIC_1_LS_1");
    EXPECT_STREQ(m_dlg.m_Record.m_RXLevelArray[1].name, "MIC_3_LS_1");
    ASSERT_EQ(m_boxes.size(), 1u);
    // A search with rfind from position 0 tests for the beginning of the text, since the path that
    // follows depends on the test folder.
    EXPECT_EQ(m_boxes[0].rfind("Messung für existiert nicht '", 0), 0u);
    EXPECT_NE(m_boxes[0].find("MIC_2_LS_1/level_CH1.rta"), std::string::npos);
    // Energy mean of 60 and 80 dB over the two files.
    const double mean = 20 * std::log10(m_dlg.m_Record.m_RXLevel.getBand3Value(0, 0));
    // The mean is taken over energies: (1e6 + 1e8) / 2 = 5.05e7, which is 77.03 dB. An arithmetic
    // mean of the levels would give 70 dB.
    EXPECT_NEAR(mean, 10 * std::log10((1e6 + 1e8) / 2), 0.01);

    // The noise series says nothing about the same missing file.
    m_boxes.clear();
    m_dlg.OnBackgroundNoise();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(m_dlg.m_Record.m_RXNoiseArray.GetSize(), 2);
}

TEST_F(SoundInsulationLoading, TwoChannelPlace) {
    for (int m = 0; m < 2; m++) {
        WriteLevel(0, m, 0, 95);
        WriteLevel(1, m, 0, 50);
    }
    m_place.m_nLoudspeakerPositions = 1;
    // With two channels, channel 0 is the source room and channel 1 the receiving room. Loading
    // such a place as receiving room is refused with a message and leaves the record empty;
    // loading it as source room fills both rooms.
    m_dlg.OnReceivingLevel();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "Diese Messung enthält 2 Kanäle. Bitte laden Sie diese in den Senderaum.");
    EXPECT_EQ(m_dlg.m_RXLoaded, 0);
    EXPECT_EQ(m_dlg.m_Record.m_RXLevelArray.GetSize(), 0);

    m_boxes.clear();
    m_dlg.OnSourceLevel();
    EXPECT_TRUE(m_boxes.empty());
    ASSERT_EQ(m_dlg.m_Record.m_TXLevelArray.GetSize(), 2);
    ASSERT_EQ(m_dlg.m_Record.m_RXLevelArray.GetSize(), 2);
    EXPECT_STREQ(m_dlg.m_Record.m_RXLevelArray[0].name, "CH2");
    EXPECT_EQ(m_dlg.m_RXLoaded, 1);
    EXPECT_EQ(m_dlg.m_Record.m_RXPositionCount, 1);
    // The 50 dB written for channel 1 shows that the rooms were not swapped, as channel 0 holds 95
    // dB.
    EXPECT_NEAR(20 * std::log10(m_dlg.m_Record.m_RXLevel.getBand3Value(0, 3)), 50, 0.01);
}

TEST_F(SoundInsulationLoading, ThreeChannelsAreExtraMeasurementsPerPosition) {
    m_place.m_nMicrophonePositions = 1;
    m_place.m_nLoudspeakerPositions = 2;
    for (int l = 0; l < 2; l++)
        for (int c = 0; c < 3; c++)
            WriteLevel(c, 0, l, 80);
    // Three channels are not split between the rooms. They add up at their loudspeaker position:
    // one microphone times three channels gives 3 measurements for each of the 2 positions, 6 in
    // all.
    m_dlg.OnReceivingLevel();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(m_dlg.m_Record.m_RXLevelArray.GetSize(), 6);
    ASSERT_EQ(m_dlg.m_Record.m_RXMicCounts.GetSize(), 2);
    EXPECT_EQ(m_dlg.m_Record.m_RXMicCounts[0], 3u);
    // Background noise takes nothing from such a place.
    m_dlg.OnBackgroundNoise();
    EXPECT_EQ(m_dlg.m_NoiseLoaded, 0);
    EXPECT_EQ(m_dlg.m_Record.m_RXNoiseArray.GetSize(), 0);
}

TEST_F(SoundInsulationLoading, DifferentRangesWarnAndAverageTheCommonRange) {
    m_place.m_nMicrophonePositions = 2;
    m_place.m_nLoudspeakerPositions = 1;
    WriteLevel(0, 0, 0, 70, 50, 5000);
    WriteLevel(0, 1, 0, 70, 100, 3150);
    m_dlg.OnSourceLevel();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find("Max. 50.0-5000 Hz und Min. 100.0-3150Hz"), std::string::npos);
    EXPECT_EQ(m_boxes[0].rfind("Die 2 Messungen", 0), 0u);
    // The bands at 50, 63, 80, 4000 and 5000 Hz exist in one file alone and drop out of the mean,
    // which leaves the 16 bands from 100 to 3150 Hz.
    EXPECT_EQ(m_dlg.m_Record.m_TXLevel.band3Count, 16);
}

TEST_F(SoundInsulationLoading, PlaceWithoutPositionsOrCancelLoadsNothing) {
    WriteLevel(0, 0, 0, 70);
    m_dlg.cancel = true;
    // Cancelling is silent even though a measurement exists, whereas a place with no positions is
    // reported by room and section name.
    m_dlg.OnSourceLevel();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(m_dlg.m_TXLoaded, 0);

    m_dlg.cancel = false;
    m_place.m_nMicrophonePositions = 0;
    m_place.m_nLoudspeakerPositions = 0;
    m_dlg.OnSourceLevel();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "Für den Raum 'Saal' Bereich 'Standard' existieren noch keine Messungen");
    EXPECT_EQ(m_dlg.m_Record.m_TXLevelArray.GetSize(), 0);

    CSoundInsulationDlg alone; // no wizard place at all
    alone.OnSourceLevel();
    alone.OnReverberation();
    EXPECT_EQ(alone.m_TXLoaded + alone.m_ReverbLoaded, 0);
}

TEST_F(SoundInsulationLoading, ReverberationRangeStops) {
    m_place.m_nMicrophonePositions = 1;
    m_place.m_nLoudspeakerPositions = 1;
    struct Case {
        // A reverberation measurement has to reach from 100 to 3150 Hz. Wider is accepted, while
        // one band short at either end is refused.
        double low, high;
        int loaded;
        const char* text;
    } cases[] = {
        {50, 5000, 1, ""},
        {100, 3150, 1, ""},
        {125, 3150, 0, "hat eine untere Grenzfrequenz von nur 125.0Hz statt 100.0Hz"},
        {100, 2500, 0, "hat eine obere Grenzfrequenz von nur 2500.0Hz statt 3150.0Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.low);
        m_boxes.clear();
        // The rows write to the same position, so each replaces the file of the row before. The
        // refused rows follow two successful loads, so the expected zeros also show that a refusal
        // clears what was loaded earlier.
        WriteReverb(0, 0, c.low, c.high);
        m_dlg.OnReverberation();
        EXPECT_EQ(m_dlg.m_ReverbLoaded, c.loaded);
        EXPECT_EQ(m_dlg.m_Record.m_RXReverbArray.GetSize(), c.loaded);
        if (c.loaded) {
            EXPECT_TRUE(m_boxes.empty());
        } else {
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_EQ(m_boxes[0].rfind("Die Messung '", 0), 0u);
            EXPECT_NE(m_boxes[0].find(c.text), std::string::npos) << m_boxes[0];
        }
    }
}
