/*
 * Covers the link between the engine and the separate generator program. CheckSigGen finds the
 * program's window or starts the program, and SetSigGen applies a record to the engine's own
 * generators and sends it to that window twice, first with the caller's command and then with the
 * start command. GeneratorWindowRecorder stands in for the window in most tests, while one test
 * starts a real peer process and reads its log. The fixture's program folder begins empty, so a
 * launch fails unless a test puts a program there.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/folder_tree.h"
#include "engine/sound_in.h"
#include "generator/sig_gen_commands.h"
#include "generator/synth.h"
#include "platform/system/error_text.h"
#include "platform/system/last_error.h"
#include "platform/system/process.h"
#include "tests/engine/generator_window_recorder.h"
#include "tests/support/build_paths.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_runtime_folder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_folder.h"

namespace {

class SigGenLinkTest : public ConfigHomeTest {
protected:
    ScopedWorkingFolder work; // the synthesizer writes its record dump beside itself
    TempDir programFolder{"prog-"};
    std::unique_ptr<CSoundIn> m_engine = std::make_unique<CSoundIn>();
    CSoundIn& e = *m_engine;
    CapturedMessageBoxes boxes;

    void SetUp() override {
        ConfigHomeTest::SetUp();
        e.m_strProgramFolder = programFolder.path().c_str();
    }
};

TEST_F(SigGenLinkTest, CaptureModeFiveNeedsNoGeneratorProgram) {
    // In this mode CheckSigGen succeeds without looking for a window, so the handle stays null
    // even though launching was allowed.
    e.m_nCaptureMode = CAPTURE_ASIO_DLL;
    EXPECT_TRUE(e.CheckSigGen(1));
    EXPECT_EQ(e.m_hWndGenerator, nullptr);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(SigGenLinkTest, WithoutLaunchNothingIsStarted) {
    EXPECT_FALSE(e.CheckSigGen(0));
    EXPECT_TRUE(boxes.texts.empty());
    GeneratorWindowRecorder window;
    // The same call now succeeds because the recorder has opened a window to be found. A zero
    // argument forbids starting the program, not searching for its window.
    EXPECT_TRUE(e.CheckSigGen(0));
    EXPECT_EQ(e.m_hWndGenerator, window.hwnd());
}

TEST_F(SigGenLinkTest, AMissingProgramShowsTheSystemsText) {
    MessageBoxRequest seen{};
    // Installed by hand because the test needs the caption and the style as well as the text. The
    // lambda refers to the local seen, so the old responder has to be put back before that goes
    // out of scope.
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        seen = r;
        return IDOK;
    });
    EXPECT_FALSE(e.CheckSigGen(1));
    SetMessageBoxResponder(old);
    EXPECT_STREQ(seen.caption, "Error");
    EXPECT_TRUE(seen.style & MB_ICONINFORMATION);
    EXPECT_EQ(std::string(seen.text), QvxSystemErrorText(ERROR_FILE_NOT_FOUND));
}

TEST_F(SigGenLinkTest, AStartedGeneratorProgramIsFoundAndGetsBothSends) {
    ScopedRuntimeFolder runtime;
    const std::string log = programFolder.file("peer.log");
    ScopedEnv logEnv("QVX_PEER_LOG", log);
    ScopedEnv delay("QVX_PEER_DELAY", "300"); // the window opens a while after the start
    // The peer is copied under the name the engine looks for in its program folder. Both
    // environment variables are set before the launch so that the child process inherits them.
    std::filesystem::copy_file(kWindowPeerProgram, programFolder.file("tonvale"));
    ASSERT_TRUE(e.CheckSigGen(1));
    DWORD pid = 0;
    GetWindowThreadProcessId(e.m_hWndGenerator, &pid);
    // A window of this very process would mean that the engine had found something other than the
    // program it started.
    EXPECT_NE(pid, GetCurrentProcessId());

    CSigGen_settings record;
    record.m_flag = SG_CMD_FREQ;
    EXPECT_EQ(e.SetSigGen(record, nullptr), 4 + 1000);
    EXPECT_EQ(record.m_flag, SG_CMD_START);
    std::ifstream in(log);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    // dwData 4, the whole record, the flag word at offset 8.
    EXPECT_EQ(first.substr(0, 9), "4 20936 0");
    // The prefix "4 20936 0" is 9 characters and a space follows, so the hex dump starts at 10.
    // Byte offset 8 is 16 hex digits further on. The bytes are in little-endian order: 05000000 is
    // 5, the caller's command, and 66000000 is 0x66, the start command.
    EXPECT_EQ(first.substr(10 + 16, 8), "05000000");
    EXPECT_EQ(second.substr(10 + 16, 8), "66000000");
    // The peer is a process of its own and would otherwise go on running after the test.
    QvxTerminateProcessById(pid);
}

TEST_F(SigGenLinkTest, SetSigGenSendsTheCallersCodeThenStart) {
    GeneratorWindowRecorder window;
    ASSERT_TRUE(e.CheckSigGen(0));
    CSigGen_settings record;
    record.m_flag = SG_CMD_FREQ;
    record.m_frequency = 440.0;
    HWND reply = window.hwnd();
    EXPECT_EQ(e.SetSigGen(record, reply), 2);
    ASSERT_EQ(window.received.size(), 2u);
    EXPECT_EQ(window.received[0].code, 4u);
    EXPECT_EQ(window.received[0].size, 20936u);
    EXPECT_EQ(window.received[0].reply, reply);
    EXPECT_EQ(window.received[0].flag, SG_CMD_FREQ);
    EXPECT_EQ(window.received[1].flag, SG_CMD_START);
    // SetSigGen leaves the start command in the caller's record, so the flag must be set again
    // before the record is used for another command.
    EXPECT_EQ(record.m_flag, SG_CMD_START);
    EXPECT_EQ(e.m_dGeneratorFrequency, 440.0);
}

TEST_F(SigGenLinkTest, OwnGeneratorsPlay32BitWhileTheSentRecordKeepsTheCallersFormat) {
    GeneratorWindowRecorder window;
    ASSERT_TRUE(e.CheckSigGen(0));
    CSigGen_settings record;
    record.m_flag = SG_CMD_SET_ALL;
    record.m_bitsPerSample = 16;
    record.m_highResolution = 0;
    e.SetSigGen(record, nullptr);
    // The own generators are switched to 32 bits without the change reaching the record: both
    // messages and the caller's copy still say 16.
    EXPECT_EQ(e.m_pSynth[0]->m_nValidBits, 32);
    EXPECT_EQ(e.m_pSynth[0]->m_b32bit, 1);
    ASSERT_EQ(window.received.size(), 2u);
    for (const auto& r : window.received) {
        EXPECT_EQ(r.bits, 16);
        EXPECT_EQ(r.highResolution, 0);
    }
    EXPECT_EQ(record.m_bitsPerSample, 16);
    EXPECT_EQ(record.m_highResolution, 0);
}

// A whole record of the defaults (44.1 kHz) reaches the own generators of a 48 kHz output: they keep
// playing at 48 kHz, so a 1000 Hz tone stays at 1000 Hz; the generator program gets the caller's rate.
TEST_F(SigGenLinkTest, OwnGeneratorsKeepTheOutputsRateWhateverTheRecordSays) {
    e.m_nSampleRate = 48000;
    e.PrepareOutputGenerators();
    GeneratorWindowRecorder window;
    ASSERT_TRUE(e.CheckSigGen(0));
    CSigGen_settings record;
    record.SetDefaults();
    // The test means something only while the record's rate differs from the output's 48000.
    ASSERT_EQ(record.m_samplerate, 44100);
    record.m_flag = SG_CMD_SET_ALL;
    record.m_frequency = 1000.0;
    record.m_mode = 0;
    record.m_mute = 1;
    e.SetSigGen(record, nullptr);
    EXPECT_EQ(e.m_pSynth[0]->m_settings.m_samplerate, 48000);
    EXPECT_EQ(record.m_samplerate, 44100);
    ASSERT_FALSE(window.received.empty());
    EXPECT_EQ(window.received[0].record.m_samplerate, 44100);
    // What the generator plays: 48 periods in 48000 samples' worth of 32-bit frames.
    const int channels = e.m_pSynth[0]->m_nChannels == 1 ? 1 : 2;
    // One second of interleaved frames. FillOutputBlock takes the length in bytes, not in samples.
    std::vector<int32_t> block(static_cast<size_t>(48000 * channels));
    e.m_pSynth[0]->FillOutputBlock(block.data(), static_cast<int>(block.size() * sizeof(int32_t)));
    int rising = 0;
    // Starts at the second frame and compares the first channel with the frame before it, counting
    // each step from negative to non-negative. At 48 samples per period that gives 1000 in the
    // block, give or take one at the edges. Steps worked out for 44100 would give about 1088 (1000
    // * 48000 / 44100).
    for (size_t i = static_cast<size_t>(channels); i < block.size(); i += static_cast<size_t>(channels))
        if (block[i - static_cast<size_t>(channels)] < 0 && block[i] >= 0)
            ++rising;
    EXPECT_NEAR(rising, 1000, 1);
}

TEST_F(SigGenLinkTest, WithoutAGeneratorProgramOnlyTheOwnGeneratorsTakeTheRecord) {
    CSigGen_settings record;
    record.m_flag = SG_CMD_FREQ;
    record.m_frequency = 2500.0;
    EXPECT_EQ(e.SetSigGen(record, nullptr), 0);
    // With no window nothing is sent, so the result is 0 and the flag keeps the caller's command.
    EXPECT_EQ(record.m_flag, SG_CMD_FREQ);
    EXPECT_EQ(e.m_pSynth[0]->m_settings.m_frequency, 2500.0);
}

TEST_F(SigGenLinkTest, UpdateSigGenSendsTheEnginesSettingsWithItsMLSLength) {
    GeneratorWindowRecorder window;
    // Changed in the engine and not in a record: UpdateSigGen builds the record itself and must
    // take the length from here.
    e.mls_size = 4095;
    e.UpdateSigGen();
    ASSERT_EQ(window.received.size(), 2u);
    EXPECT_EQ(window.received[0].flag, SG_CMD_SET_ALL | SG_FLAG_UPDATE_PANEL);
    EXPECT_EQ(window.received[0].mlsLength, 4095);
    EXPECT_EQ(window.received[1].flag, SG_CMD_START);
}

TEST_F(SigGenLinkTest, TheRecordLogIsWrittenOnlyWithDebugOutput) {
    TempDir docs("docs-");
    ScopedEnv docsEnv("XDG_DOCUMENTS_DIR", docs.path());
    const std::string folder = static_cast<const char*>(GetAppFolderTree().GetPath(FOLDER_TEMP));
    // Stops the test unless the folder lies under the temporary documents path, so that nothing is
    // created or counted in the user's real one. The variable has to be set before GetPath is
    // called.
    ASSERT_EQ(folder.rfind(docs.path(), 0), 0u) << folder;
    std::filesystem::create_directories(folder);
    // Counts the files whose names begin with "gen". The total is cumulative, so the 1 expected at
    // the end also confirms that the first call wrote nothing.
    auto logs = [&] {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            n += entry.path().filename().string().rfind("gen", 0) == 0 ? 1 : 0;
        return n;
    };
    CSigGen_settings record;
    e.m_App.m_nDebugOutput = 0;
    e.SetSigGen(record, nullptr);
    EXPECT_EQ(logs(), 0);
    e.m_App.m_nDebugOutput = 1;
    e.SetSigGen(record, nullptr);
    EXPECT_EQ(logs(), 1);
}

} // namespace
