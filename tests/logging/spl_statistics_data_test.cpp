/*
 * Checks how CSPL_Statistics_data saves its header to an ini-style .spl file and loads it again,
 * and how it derives buffer sizes, file names and time ranges. A fixture provides a temporary
 * folder tree and answers message boxes, so searches for missing recorder files run without a
 * user. Typical tests fill one object, save it, and load a second one from the same file, so that
 * nothing can survive in memory alone. Saving also changes the saved object, for example its
 * recorder paths and its block count override, and several tests rely on that.
 */
#include "logging/spl_statistics_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/path_helpers.h"
#include "common/text_list_file.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

// A folder tree below a temporary root, installed for the test.
class SplStatisticsDataTest : public ::testing::Test {
protected:
    // The folders are created before the tree becomes the application's tree. The responder
    // records the text of a question and returns the current answer, so a test can count questions
    // and change the reply midway.
    void SetUp() override {
        tree = std::make_unique<CFolderTree>(CString(dir.path().c_str()), 0);
        tree->CreateFolders();
        SetAppFolderTree(tree.get());
        previous = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            questions.push_back(std::string(r.text.GetString()));
            return answer;
        });
    }
    // The responder captures this fixture and the application holds a plain pointer to the tree,
    // so both are detached before the fixture's members are destroyed.
    void TearDown() override {
        SetMessageBoxResponder(previous);
        SetAppFolderTree(nullptr);
    }
    CString File(const char* name) const { return dir.file(name).c_str(); }
    // Writes just four bytes, enough for a file that must exist but not for a readable wave file.
    void Touch(const CString& path) const { std::ofstream(path.GetString()) << "RIFF"; }

    // Declared before the tree, so it is created first and destroyed last, and the folder outlives
    // the tree built in it.
    TempDir dir{"spl_data"};
    std::unique_ptr<CFolderTree> tree;
    MessageBoxResponder previous;
    std::vector<std::string> questions;
    // Questions are declined unless a test sets IDYES before loading.
    int answer = IDNO;
};

TEST_F(SplStatisticsDataTest, EmptyFileLoadsTheReaderDefaults) {
    const CString file = File("empty.spl");
    // The file exists but holds only a foreign section, so the values below are the defaults used
    // for absent keys.
    std::ofstream(file.GetString()) << "[other]\nx=1\n";
    CSPL_Statistics_data d;
    d.loadHeader(file, "");
    EXPECT_EQ(d.m_dSampleRate, -1.0);
    EXPECT_EQ(d.m_dInterval, 0.1);
    EXPECT_EQ(d.m_dIntervalFast, 0.1);
    EXPECT_EQ(d.m_nDataBlocks, 100);
    EXPECT_EQ(d.m_nWidebandBlocks, 3);
    EXPECT_EQ(d.m_nBinaryFileVersion, 0);
    EXPECT_EQ(d.m_nChannelsTotal, 1);
    EXPECT_EQ(d.m_DIN15905_block_info.m_state, -1);
    EXPECT_EQ(d.m_DIN15905_block_info.m_ratingInterval, 120.0);
}

TEST_F(SplStatisticsDataTest, StoredCountAndItsOverride) {
    struct Case {
        int64_t override;
        long long expected;
    };
    for (const Case c : {Case{0, 42}, Case{-1, 42}, Case{5, 5}}) {
        const CString file = File("count.spl");
        CSPL_Statistics_data d;
        d.m_nKeepRecorderFilesInPlace = 1;
        d.m_nDataBlocksCnt = 42;
        // Only a positive override replaces the stored count: 5 is written instead of 42, while 0
        // and -1 leave 42. Saving uses the override up by setting it back to -1, and it also ends
        // the live state.
        d.m_nDataBlocksCntOverride = c.override;
        d.m_live = 1;
        d.saveHeader(file, " info");
        // The fallback of -9 differs from the expected counts, so an absent key cannot pass.
        EXPECT_EQ(CIniReader(file).ReadInt64(" info", "Data blocks cnt", -9), c.expected);
        EXPECT_EQ(d.m_nDataBlocksCntOverride, -1);
        EXPECT_EQ(d.m_live, 0);
    }
}

TEST_F(SplStatisticsDataTest, HeaderRoundTrip) {
    const CString file = File("round.spl");
    CSPL_Statistics_data d;
    d.m_nKeepRecorderFilesInPlace = 1;
    d.m_dSampleRate = 48000.0;
    d.m_dCalibrationOffset = 93.5;
    d.m_nChannel = 2;
    d.m_nDataBlocks = 18900;
    // Two widebands mean that sections are written for configurations 0 and 1 only; the check for
    // a missing section 2 depends on this.
    d.m_nWidebandBlocks = 2;
    d.m_widebandConfig[1].weighting = 2;
    d.m_startTime = CTime(2024, 5, 1, 13, 0, 0);
    // The counter is set to match the two names added below.
    d.m_nAutosaveFileCnt = 2;
    d.m_autosaveFileList.Add("a.spl");
    d.m_autosaveFileList.Add("b.spl");
    d.m_nDIN15905on = 1;
    d.m_DIN15905_protocol.m_K1 = 3.5;
    d.m_DIN15905_block_info.m_startStopWriteMs = 77;
    d.m_bands.bandsPerOctave = 3;
    d.m_bands.setNumberOfBands(2);
    d.m_bands.setCenter(0, 100.0);
    d.m_bands.setCenter(1, 125.0);
    d.m_nBinaryFileVersion = 128;
    d.saveHeader(file, " info");
    const std::string text = ReadFile(file.GetString());
    // Subsections appear without the leading space of the section name passed to saveHeader.
    EXPECT_NE(text.find("[info.DIN15905.Messung]"), std::string::npos);
    EXPECT_NE(text.find("[info.Wideband config 1]"), std::string::npos);
    EXPECT_EQ(text.find("Wideband config 2"), std::string::npos);
    // The test never sets the data block size, so 56 comes from the class itself.
    EXPECT_NE(text.find("Size Data block=56"), std::string::npos);
    // The order of the keys in the file is checked too, not just their values.
    EXPECT_LT(text.find("Clipping indicator"), text.find("Binary file version"));
    EXPECT_LT(text.find("Data blocks cnt"), text.find("Wideband blocks"));

    CSPL_Statistics_data back;
    back.loadHeader(file, "");
    EXPECT_EQ(back.m_dSampleRate, 48000.0);
    EXPECT_EQ(back.m_dCalibrationOffset, 93.5);
    EXPECT_EQ(back.m_nChannel, 2);
    EXPECT_EQ(back.m_nDataBlocks, 18900);
    EXPECT_EQ(back.m_nWidebandBlocks, 2);
    EXPECT_EQ(back.m_widebandConfig[1].weighting, 2);
    EXPECT_EQ(back.m_startTime, d.m_startTime);
    ASSERT_EQ(back.m_autosaveFileList.GetSize(), 2);
    EXPECT_EQ(back.m_autosaveFileList[1], "b.spl");
    EXPECT_EQ(back.m_DIN15905_protocol.m_K1, 3.5);
    EXPECT_EQ(back.getNumberOfBands(), 2);
    EXPECT_EQ(back.getBandCenter(1), 125.0);
    // 120 Hz is 5 Hz away from band 1 and 20 Hz from band 0.
    EXPECT_EQ(back.findNearestBand(120.0), 1);
    EXPECT_EQ(back.m_nSizeDataBlock, 56);
    EXPECT_EQ(back.m_nBinaryFileVersion, 128);
}

TEST_F(SplStatisticsDataTest, TheVibrometerSettingsTravelWithAVibrometerMeasurement) {
    const CString file = File("vibro.spl");
    CSPL_Statistics_data d;
    d.m_nKeepRecorderFilesInPlace = 1;
    d.m_vibroSettings.m_nIntegrationMode = 1;
    d.m_vibroSettings.m_dSensitivityUser = 10.5;
    d.saveHeader(file, " info");
    // The vibrometer section depends on the input mode: the settings are already filled in, but
    // they are written only once m_nInputMode is 1.
    EXPECT_EQ(ReadFile(file.GetString()).find("[info.Vibrometer]"), std::string::npos) << "sound input";

    d.m_nInputMode = 1;
    d.saveHeader(file, " info");
    EXPECT_NE(ReadFile(file.GetString()).find("[info.Vibrometer]"), std::string::npos);
    CSPL_Statistics_data back;
    back.loadHeader(file, "");
    EXPECT_EQ(back.m_nInputMode, 1);
    EXPECT_EQ(back.m_vibroSettings.m_nIntegrationMode, 1);
    EXPECT_EQ(back.m_vibroSettings.m_dSensitivityUser, 10.5);

    CSPL_Statistics_data copy;
    // Copying between objects carries these settings as well, without going through a file.
    copy.copySettings(d);
    EXPECT_EQ(copy.m_vibroSettings.m_dSensitivityUser, 10.5);
}

TEST_F(SplStatisticsDataTest, DamagedHeaderValuesAreBounded) {
    const CString file = File("bad.spl");
    // Values out of range are replaced in different ways: 99 widebands are cut to 10, an interval
    // of -1 or nan becomes 0.1, an infinite sample rate becomes -1, and negative block counts
    // become 0. Both file lists claim a million entries but hold one.
    std::ofstream(file.GetString()) << "[ info]\n"
                                       "Wideband blocks=99\nIntervall fast=-1\nIntervall=nan\nSamplerate=inf\n"
                                       "Data blocks=-5\nData blocks cnt=-7\nAuto save file cnt=-3\n"
                                       "Auto save file list.Cnt=1000000\nAuto save file list.1=x.spl\n"
                                       "Wave recorder file list.Cnt=1000000\nWave recorder file list.1=a.wav\n"
                                       "Binary file version=77\nSize Data block=123456\n"
                                       "[ info.RTA 0]\nNumber of bands=100000\n";
    CSPL_Statistics_data d;
    // An entry from before the load must not survive it.
    d.m_autosaveFileList.Add("old");
    d.loadHeader(file, " info");
    EXPECT_EQ(d.m_nWidebandBlocks, 10);
    EXPECT_EQ(d.m_dIntervalFast, 0.1);
    EXPECT_EQ(d.m_dInterval, 0.1);
    EXPECT_EQ(d.m_dSampleRate, -1.0);
    EXPECT_EQ(d.m_nDataBlocks, 0);
    EXPECT_EQ(d.m_nDataBlocksCnt.load(), 0);
    // The auto save list ends up empty although an entry is present, whereas the wave recorder
    // list keeps its single entry. Only the auto save files have a separate counter in this
    // header, and it is -3.
    EXPECT_EQ(d.m_autosaveFileList.GetSize(), 0);
    EXPECT_EQ(d.m_waveRecorderFileList.GetSize(), 1);
    // The version and the block size are taken over as read, without a limit.
    EXPECT_EQ(d.m_nBinaryFileVersion, 77);
    EXPECT_EQ(d.m_nSizeDataBlock, 123456);
    EXPECT_LE(d.getNumberOfBands(), 256);

    // Absurd block counts give no overflowing byte count.
    d.m_nDataBlocks = std::numeric_limits<int64_t>::max() / 2;
    // Half the int64 maximum times the bytes of one block exceeds the type's range, so -1 is
    // returned instead of a wrapped product.
    EXPECT_EQ(d.getBytesToAllocate(), -1);
}

TEST_F(SplStatisticsDataTest, BlocksToAllocateInModeOne) {
    CSPL_Statistics_data d;
    d.m_nWidebandBlocks = 3;
    d.m_bands.setNumberOfBands(30);
    // A block holds one record of 320 bytes per wideband and per band: 3 + 30 = 33 records, or
    // 10560 bytes.
    EXPECT_EQ(d.getBlockBytes(), 33 * 320);
    EXPECT_EQ(d.getBlocksToAllocate(), 100);
    d.m_autosave_mode = SPL_AUTOSAVE_MODE_NORMAL;
    // At 0.1 s per block, 1800 s make 18000 blocks per file. The buffer gets 900 more, while the
    // per-file count set by the same call stays at 18000.
    d.m_dAutosaveInterval = 1800.0;
    EXPECT_EQ(d.getBlocksToAllocate(), 18900);
    EXPECT_EQ(d.m_nBlocksPerAutosaveFile, 18000);
    // A configured count above the computed need wins.
    d.m_nDataBlocks = 20000;
    EXPECT_EQ(d.getBlocksToAllocate(), 20000);
    d.m_nDataBlocks = 100;
    // 60 s make 600 blocks, and 840 are allocated. The reserve is therefore not a fixed share: 240
    // blocks here against 900 for the longer interval.
    d.m_dAutosaveInterval = 60.0;
    EXPECT_EQ(d.getBlocksToAllocate(), 840);
    EXPECT_EQ(d.getBytesToAllocate(), 840LL * 33 * 320);
    // In overview mode the auto save interval adds nothing and the configured 100 blocks apply.
    d.m_autosave_mode = SPL_AUTOSAVE_MODE_OVERVIEW;
    EXPECT_EQ(d.getBlocksToAllocate(), 100);
}

TEST_F(SplStatisticsDataTest, AutoSaveFileName) {
    CSPL_Statistics_data d;
    d.m_nChannel = 0;
    d.m_nIdMagic = 1234;
    d.m_nAutosaveFileCnt = 2;
    // The time in the name comes from the start of the current block range, m_startTimeBlock. Its
    // parts are not padded with zeros, so May is 5.
    d.m_startTimeBlock = CTime(2024, 5, 1, 13, 0, 0);
    EXPECT_EQ(d.makeAutoSaveFileName(), "Autosave_ch0_1234_2_2024_5_1_13_0_0.spl");
}

TEST_F(SplStatisticsDataTest, ResetCountersAndCopySettings) {
    CSPL_Statistics_data d;
    d.m_nClippingIndicator = 1;
    d.m_nBlocksSavedEarlier = 9;
    d.m_nBlocksSinceLastSave = 3;
    d.m_nAutosaveFileCnt = 4;
    d.m_autosaveFileList.Add("x");
    d.m_day_files.Add("d");
    d.m_day_start_index = 5;
    // The id and the auto save mode are settings rather than counters, so the reset has to leave
    // them alone.
    d.m_nIdMagic = 77;
    d.m_autosave_mode = 1;
    d.resetCounters();
    EXPECT_EQ(d.m_nClippingIndicator, 0);
    EXPECT_EQ(d.m_nBlocksSavedEarlier, 0);
    EXPECT_EQ(d.m_nBlocksSinceLastSave.load(), 0);
    EXPECT_EQ(d.m_nAutosaveFileCnt, 0);
    EXPECT_EQ(d.m_autosaveFileList.GetSize(), 0);
    EXPECT_EQ(d.m_day_files.GetSize(), 0);
    // The day start index returns to -2, not to 0 like the counters.
    EXPECT_EQ(d.m_day_start_index, -2);
    EXPECT_EQ(d.m_nIdMagic, 77);
    EXPECT_EQ(d.m_autosave_mode, 1);

    CSPL_Statistics_data src;
    src.m_dSampleRate = 44100.0;
    src.m_nWidebandBlocks = 2;
    src.m_widebandConfig[1].weighting = 7;
    // Of the two times only the stop time is copied; the target keeps its own start time.
    src.m_startTime = CTime(1000);
    src.m_stopTime = CTime(2000);
    src.m_dIntervalFast = 0.125;
    CSPL_Statistics_data copy;
    // The target's pending override must not outlive the copy, or the next save would write 9 as
    // the block count.
    copy.m_nDataBlocksCntOverride = 9;
    copy.copySettings(src);
    EXPECT_EQ(copy.m_dSampleRate, 44100.0);
    EXPECT_EQ(copy.m_widebandConfig[1].weighting, 7);
    EXPECT_EQ(copy.m_stopTime, src.m_stopTime);
    EXPECT_NE(copy.m_startTime, src.m_startTime);
    EXPECT_EQ(copy.m_dIntervalFast, 0.125);
    EXPECT_EQ(copy.m_nDataBlocksCntOverride, -1);
}

TEST_F(SplStatisticsDataTest, SavingTwiceCopiesARecorderFileOnce) {
    const CString source = File("Recorder_ch0.wav");
    Touch(source);
    CSPL_Statistics_data d;
    d.m_strWaveRecorderFile = source;
    d.m_waveRecorderFileList.Add(source);
    // The second file stands only in the list, so the list is handled on its own and not just
    // through m_strWaveRecorderFile.
    const CString second = File("Recorder_ch0_1.wav");
    Touch(second);
    d.m_waveRecorderFileList.Add(second);
    const CString file = File("rec.spl");
    d.saveHeader(file, " info");
    const CString waves = GetAppFolderTree().GetPath(FOLDER_WAVES);
    const std::string target = std::string(waves.GetString()) + "/Recorder_ch0.wav";
    ASSERT_TRUE(std::filesystem::exists(target));
    // Saving copies the files into the waves folder and points the object at the copies. The
    // second save below therefore starts from paths that already lie in that folder.
    EXPECT_EQ(d.m_strWaveRecorderFile, target.c_str());
    EXPECT_EQ(d.m_waveRecorderFileList[0], target.c_str());
    EXPECT_EQ(d.m_waveRecorderFileList[1], (std::string(waves.GetString()) + "/Recorder_ch0_1.wav").c_str());
    // The copy is not made again: a changed copy stays as it is.
    std::ofstream(target) << "CHANGED";
    d.saveHeader(file, " info");
    EXPECT_EQ(ReadFile(target), "CHANGED");
    EXPECT_EQ(d.m_strWaveRecorderFile, target.c_str());
}

TEST_F(SplStatisticsDataTest, KeepInPlaceLeavesRecorderFilesWhereTheyAre) {
    const CString source = File("Recorder_ch2.wav");
    Touch(source);
    CSPL_Statistics_data d;
    // With this flag saving neither copies the file nor rewrites the two paths.
    d.m_nKeepRecorderFilesInPlace = 1;
    d.m_strWaveRecorderFile = source;
    d.m_waveRecorderFileList.Add(source);
    d.saveHeader(File("kept.spl"), " info");
    const std::string copy = std::string(GetAppFolderTree().GetPath(FOLDER_WAVES).GetString()) + "/Recorder_ch2.wav";
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_EQ(d.m_strWaveRecorderFile, source);
    EXPECT_EQ(d.m_waveRecorderFileList[0], source);
}

TEST_F(SplStatisticsDataTest, AFolderChosenForAMissingRecorderFileIsRememberedAndSearchedNext) {
    const CString file = File("y.spl");
    CSPL_Statistics_data d;
    d.m_nKeepRecorderFilesInPlace = 1;
    d.m_nWaveRecorderOn = 1;
    // Nothing exists at this path, so loading has to search for the file and then ask.
    d.m_strWaveRecorderFile = File("gone/Recorder_ch3.wav");
    d.saveHeader(file, " info");
    std::filesystem::create_directories(dir.file("empty"));
    std::filesystem::create_directories(dir.file("moved"));
    const CString moved = File("moved/Recorder_ch3.wav");
    Touch(moved);
    // The first folder does not hold the file: the question comes again with that folder in the list.
    std::vector<CString> offered = {File("empty"), File("moved")};
    std::vector<FolderBrowseRequest> browsed;
    // Stands in for the folder dialog: it hands out the offered folders in turn and keeps the
    // requests for the checks below.
    FolderBrowseResponder before = SetFolderBrowseResponder([&](const FolderBrowseRequest& r) {
        browsed.push_back(r);
        const CString next = offered.front();
        offered.erase(offered.begin());
        return FolderBrowseAnswer{true, next};
    });
    answer = IDYES;
    CSPL_Statistics_data a;
    a.loadWithFileLists(file, "", 0);
    // Restored before the first ASSERT, since a failing one leaves the function and the responder
    // refers to local variables.
    SetFolderBrowseResponder(before);

    ASSERT_EQ(questions.size(), 2u);
    // The second question lists only the folder just tried: its name directly follows the heading
    // and is followed by the blank line that ends the list.
    EXPECT_NE(questions[1].find("Verzeichnissen:\n'" + dir.file("empty") + "'\n\n"), std::string::npos) << questions[1];
    ASSERT_EQ(browsed.size(), 2u);
    EXPECT_STREQ(browsed[0].title, ".wav Dateien");
    EXPECT_EQ(a.m_strWaveRecorderFile, moved);
    // The chosen folder is kept in three places: in the loaded object, in the folder tree for
    // later searches, and in the .spl file itself.
    EXPECT_EQ(a.m_strWaveRecorderUserPath, File("moved"));
    EXPECT_EQ(GetAppFolderTree().GetPath(FOLDER_USER_WAVES), File("moved"));
    EXPECT_EQ(CIniReader(file).ReadString(" info", "Wave recorder USR path", ""), File("moved"));
}

TEST_F(SplStatisticsDataTest, MissingRecorderFileAsksOnceAndRemembersNo) {
    const CString file = File("q.spl");
    CSPL_Statistics_data d;
    d.m_nKeepRecorderFilesInPlace = 1;
    d.m_nWaveRecorderOn = 1;
    d.m_strWaveRecorderFile = File("gone/Recorder_ch1.wav");
    d.saveHeader(file, " info");

    CSPL_Statistics_data a;
    a.loadWithFileLists(file, "", 0);
    ASSERT_EQ(questions.size(), 1u);
    const CFolderTree& t = GetAppFolderTree();
    // The folders appear in search order, starting with the waves folder and the recorded path's
    // own folder and ending with the user waves folder.
    const std::string expected = std::string("Die .wav Datei '") + d.m_strWaveRecorderFile.GetString() +
                                 "' konnte nicht gefunden werden.\n\nGesucht wurde in folgenden Verzeichnissen:\n'" +
                                 t.GetPath(FOLDER_WAVES).GetString() + "'\n'" + dir.file("gone") + "'\n''\n'" +
                                 dir.path() + "'\n'" + t.GetPath(FOLDER_USER_WAVES).GetString() +
                                 "'\n\nMöchten Sie ein anderes Verzeichnis angeben?\n";
    EXPECT_EQ(questions[0], expected);
    CStringArray ignored;
    // LoadStringArray returns 0 on success. The declined path is stored in a file in the temp
    // folder.
    ASSERT_EQ(LoadStringArray(JoinPath(t.GetPath(FOLDER_TEMP), "last_ignored_wavfile.txt"), ignored), 0);
    ASSERT_EQ(ignored.GetSize(), 1);
    EXPECT_EQ(ignored[0], d.m_strWaveRecorderFile);

    // A fresh object knows nothing of the first answer, so the silence must come from the stored
    // list.
    CSPL_Statistics_data b;
    b.loadWithFileLists(file, "", 0);
    EXPECT_EQ(questions.size(), 1u);
    CSPL_Statistics_data quiet;
    quiet.m_strWaveRecorderFile = "other";
    quiet.loadWithFileLists(file, "", 1);
    EXPECT_EQ(questions.size(), 1u);
}

TEST_F(SplStatisticsDataTest, RecorderFilesFoundBesideTheStatisticsFileGetWaveMarkers) {
    const CString file = File("m.spl");
    const CString head = File("Recorder_ch0_x.wav");
    // A real, short wave file: 44-byte header with 100 frames of 16-bit mono at 1000 Hz.
    {
        // The sizes have to agree: 100 frames of 2 bytes are 200 data bytes, the RIFF size is 36
        // more, and 1000 frames per second make 2000 bytes per second. The numbers are written in
        // the machine's byte order, which matches the format on little-endian systems. The
        // enclosing block closes the file before it is loaded.
        std::ofstream w(head.GetString(), std::ios::binary);
        auto u32 = [&w](uint32_t v) { w.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&w](uint16_t v) { w.write(reinterpret_cast<const char*>(&v), 2); };
        w << "RIFF";
        u32(36 + 200);
        w << "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(1000);
        u32(2000);
        u16(2);
        u16(16);
        w << "data";
        u32(200);
        for (int i = 0; i < 100; ++i)
            u16(0);
    }
    CSPL_Statistics_data d;
    d.m_nKeepRecorderFilesInPlace = 1;
    d.m_nWaveRecorderOn = 1;
    // The recorded folder does not exist, but a file of the same name lies beside the .spl file
    // and is found without a question.
    d.m_strWaveRecorderFile = "/nowhere/Recorder_ch0_x.wav";
    d.m_waveRecorderFileList.Add(d.m_strWaveRecorderFile);
    d.saveHeader(file, " info");
    CSPL_Statistics_data back;
    back.loadWithFileLists(file, "", 0);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(back.m_strWaveRecorderFile, head);
    ASSERT_EQ(back.m_markers.getCount(), 1);
    EXPECT_EQ(back.m_markers[0].m_type, 4);
    // 100 frames at 1000 Hz last 0.1 s, so the duration is read from the wave file and not from
    // the header.
    EXPECT_NEAR(back.m_markers[0].m_duration, 0.1, 1e-9);
    EXPECT_EQ(back.m_markers[0].m_name, head);
    EXPECT_EQ(back.m_nClippingIndicator, 0);
}

TEST_F(SplStatisticsDataTest, IntervalsIdAndTimeRange) {
    const CString file = File("iv.spl");
    CSPL_Statistics_data d;
    d.m_dInterval = 1.0;
    d.m_dIntervalFast = 0.125;
    d.m_nIdMagic = 99;
    // Both calls write just their own keys into the file: the interval survives the second call,
    // and the channel stays absent, so its fallback of 5 is returned.
    d.saveIntervals(file, "");
    d.saveIdMagic(file, "");
    CIniReader r(file);
    EXPECT_EQ(r.ReadDouble(" info", "Intervall fast", 0), 0.125);
    EXPECT_EQ(r.ReadInt(" info", "ID magic", 0), 99);
    EXPECT_EQ(r.ReadInt(" info", "Channel", 5), 5);
    d.m_startTimeBlock = CTime(1000);
    d.m_stopTimeBlock = CTime(2000);
    // Both ends belong to the range.
    EXPECT_TRUE(d.containsTime(CTime(1000)));
    EXPECT_TRUE(d.containsTime(CTime(2000)));
    EXPECT_FALSE(d.containsTime(CTime(2001)));
}

} // namespace
