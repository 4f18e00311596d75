// Records handed to a synthesizer with a command code in their flag word.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "generator/sig_gen_commands.h"
#include "tests/generator/synth_test_support.h"
#include "tests/support/file_contents.h"

namespace {

// A record that differs from a default synthesizer's in every field a command could take.
CSigGen_settings Foreign(int flag) {
    CSigGen_settings r;
    r.m_flag = flag;
    r.m_frequency = 2500.0;
    r.m_mode = 3;
    r.m_mute = 1;
    r.m_volume = 0.3;
    for (int& a : r.m_attenuators)
        a = 1;
    r.m_MLS_length = 255;
    r.m_chirpSize = 2048;
    r.m_chirpMode = 1;
    r.m_chirpEnable = 0;
    r.m_sweepStart = 200.0;
    r.m_sweepStop = 4000.0;
    r.m_samplerate = 48000;
    r.m_highResolution = 1;
    r.m_wavefileName = "tone.wav";
    return r;
}

class SynthCommandTest : public SynthTest {
protected:
    SynthCommandTest() { synth->ApplySettings(); }
    CSigGen_settings Current() {
        auto lock = synth->Lock();
        return synth->m_settings;
    }
};

} // namespace

TEST_F(SynthCommandTest, FrequencyCodeWithPanelBitSetsOnlyTheFrequency) {
    CSigGen_settings expected = Current();
    expected.m_frequency = 2500.0;
    synth->ApplyCommand(Foreign(SG_FLAG_UPDATE_PANEL | SG_CMD_FREQ));
    EXPECT_EQ(RecordBytes(Current()), RecordBytes(expected));
    EXPECT_EQ(ReadFile(folder.file("SigGenSetting")), "Flag=$405 1029\n"
                                                      "Frequency=2.500000e+03\n"
                                                      "Sample rate=48000\n"
                                                      "Mode=3\n"
                                                      "Mute=1\n"
                                                      "Volume=0.300000\n"
                                                      "MLS length=255\n"
                                                      "m_wavefile_name=tone.wav\n");
}

TEST_F(SynthCommandTest, EachCodeTakesItsFields) {
    struct Case {
        int code;
        void (*expect)(CSigGen_settings&, const CSigGen_settings&);
    };
    const Case cases[] = {
        {SG_CMD_FREQ_MODE_MUTE,
         [](CSigGen_settings& e, const CSigGen_settings& r) {
             e.m_frequency = r.m_frequency;
             e.m_mode = r.m_mode;
             e.m_mute = r.m_mute;
         }},
        {SG_CMD_MODE_MUTE_LEVEL,
         [](CSigGen_settings& e, const CSigGen_settings& r) {
             e.m_mode = r.m_mode;
             e.m_mute = r.m_mute;
             e.m_volume = r.m_volume;
             for (int i = 2; i < CSigGen_settings::kAttenuators; ++i)
                 e.m_attenuators[i] = r.m_attenuators[i];
         }},
        {SG_CMD_MODE_MLS,
         [](CSigGen_settings& e, const CSigGen_settings& r) {
             e.m_mode = r.m_mode;
             e.m_MLS_length = r.m_MLS_length;
         }},
        {SG_CMD_MUTE_LEVEL,
         [](CSigGen_settings& e, const CSigGen_settings& r) {
             e.m_mute = r.m_mute;
             e.m_volume = r.m_volume;
             for (int i = 2; i < CSigGen_settings::kAttenuators; ++i)
                 e.m_attenuators[i] = r.m_attenuators[i];
         }},
        {SG_CMD_MODE, [](CSigGen_settings& e, const CSigGen_settings& r) { e.m_mode = r.m_mode; }},
        {SG_CMD_MUTE, [](CSigGen_settings& e, const CSigGen_settings& r) { e.m_mute = r.m_mute; }},
        {SG_CMD_SWEEP,
         [](CSigGen_settings& e, const CSigGen_settings& r) {
             e.m_mode = 5;
             e.m_chirpSize = r.m_chirpSize;
             e.m_sweepStart = r.m_sweepStart;
             e.m_sweepStop = r.m_sweepStop;
             e.m_chirpMode = 0;
             e.m_chirpEnable = 1;
         }},
    };
    for (const Case& c : cases) {
        CSynth s;
        s.Init();
        s.ApplySettings();
        CSigGen_settings expected;
        {
            auto lock = s.Lock();
            expected = s.m_settings;
        }
        const CSigGen_settings record = Foreign(c.code);
        c.expect(expected, record);
        s.ApplyCommand(record);
        auto lock = s.Lock();
        EXPECT_EQ(RecordBytes(s.m_settings), RecordBytes(expected)) << c.code;
    }
}

TEST_F(SynthCommandTest, LevelCodesKeepTheSmallAttenuators) {
    synth->ApplyCommand(Foreign(SG_CMD_MODE_MUTE_LEVEL));
    const CSigGen_settings s = Current();
    EXPECT_EQ(s.m_attenuators[0], 0);
    EXPECT_EQ(s.m_attenuators[1], 0);
    EXPECT_EQ(s.m_attenuators[6], 1);
    EXPECT_EQ(s.m_volume, 0.3);
}

TEST_F(SynthCommandTest, SweepCodePlaysTheLogarithmicTable) {
    synth->ApplyCommand(Foreign(SG_CMD_SWEEP));
    const CSigGen_settings s = Current();
    EXPECT_EQ(s.m_chirpEnable, 1);
    EXPECT_EQ(s.m_chirpMode, 0);
    EXPECT_EQ(synth->m_sweepTable.m_nLength, 2048);
    Edit([](CSigGen_settings& r) { r.m_mute = 1; });
    const std::vector<int32_t> out = Generate(4096);
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ(out[static_cast<size_t>(i)], out[static_cast<size_t>(i + 2048)]) << i;
    EXPECT_GT(PeakAbs(out), 0);
}

TEST_F(SynthCommandTest, SetAllTakesTheRecordAsSetSettings) {
    synth->ApplyCommand(Foreign(SG_CMD_SET_ALL));
    EXPECT_EQ(synth->m_b32bit, 1);
    const CSigGen_settings s = Current();
    EXPECT_EQ(s.m_frequency, 2500.0);
    EXPECT_EQ(s.m_samplerate, 48000);
    EXPECT_EQ(s.m_attenuators[0], 1);
}

TEST_F(SynthCommandTest, OtherCodesOnlyWriteTheDump) {
    const std::vector<unsigned char> before = RecordBytes(Current());
    for (int code : {9, SG_CMD_LOAD, SG_CMD_SAVE, SG_CMD_START, 0x3FF}) {
        std::filesystem::remove(folder.file("SigGenSetting"));
        synth->ApplyCommand(Foreign(code));
        EXPECT_EQ(RecordBytes(Current()), before) << code;
        const std::string dump = ReadFile(folder.file("SigGenSetting"));
        EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 8) << code;
        EXPECT_EQ(dump.rfind("Flag=$", 0), 0u) << code;
    }
    synth->ApplyCommand(Foreign(SG_CMD_SAVE));
    EXPECT_EQ(ReadFile(folder.file("SigGenSetting")).substr(0, 13), "Flag=$65 101\n");
}

TEST_F(SynthCommandTest, CommandIsAppliedWhenTheDumpCannotBeWritten) {
    std::filesystem::create_directory(folder.file("SigGenSetting"));
    synth->ApplyCommand(Foreign(SG_CMD_FREQ));
    EXPECT_EQ(Current().m_frequency, 2500.0);
}
