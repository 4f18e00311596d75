// The generator record in its three forms: defaults, the "*.sgs" stream, the INI section and the
// 20936-byte record that one program sends another.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "dsp/mersenne_twister.h"
#include "generator/sig_gen_settings.h"
#include "platform/framework/archive.h"
#include "tests/generator/synth_test_support.h"
#include "tests/settings/archive_util.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<BYTE> Store(CSigGen_settings& s) {
    return StoreBytes([&](CArchive& ar) { s.Serialize(ar); });
}

// Loads the bytes into the record; true when the archive raised an exception.
bool Load(CSigGen_settings& s, const std::vector<BYTE>& bytes) {
    return !LoadBytes(bytes, [&](CArchive& ar) { s.Serialize(ar); });
}

// A record whose fields differ from the defaults wherever the stream carries them.
CSigGen_settings Changed() {
    CSigGen_settings s;
    s.m_device = 3;
    s.m_deviceMode = 2;
    s.m_channels = 1;
    s.m_samplerate = 96000;
    s.m_frequency = 1234.5;
    s.m_mode = 7;
    s.m_mute = 1;
    s.m_balance = -0.25;
    s.m_delay = 17;
    s.m_MLS_length = 4095;
    for (int i = 0; i < CSigGen_settings::kAttenuators; ++i)
        s.m_attenuators[i] = (i + 1) % 2;
    s.m_volume = 0.5;
    s.m_pulseWidth = 0.3;
    s.m_invertPhase = 1;
    s.m_sliderMinFrequency = 20.0;
    s.m_sliderMaxFrequency = 10000.0;
    s.m_sliderZoom = 2;
    s.m_sweepStart = 50.0;
    s.m_sweepStop = 5000.0;
    s.m_sweepTime = 7.5;
    s.m_sweepType = 1;
    s.m_chirpSize = 65536;
    s.m_chirpMode = 1;
    s.m_chirpEnable = 1;
    s.m_highResolution = 1;
    s.m_bitsPerSample = 24;
    s.m_burstOnTime = 0.2;
    s.m_burstOffTime = 0.3;
    s.m_burstEnable = 1;
    s.m_burstStartZeroPhase = 0;
    s.m_burstLevelOn = 0.9;
    s.m_burstLevelOff = 0.1;
    s.m_burstUnitsOn = 1;
    s.m_burstUnitsOff = 0;
    s.m_burstAMenable = 0;
    s.m_deviceASIO = 4;
    s.m_wavefileName = "/data/m\xc3\xa4ssung.wav";
    s.m_wavefileFadeIn = 0.5;
    s.m_wavefileFadeOut = 0.25;
    s.m_calibration = -3.5;
    s.m_filter.m_enable = 1;
    s.m_filter.m_order = 4;
    s.m_filter.m_frequencyLow = 100.0;
    s.m_DSP_CH1only = 1;
    return s;
}

} // namespace

TEST(SigGenSettings, NewRecordHasTheDefaults) {
    const CSigGen_settings s;
    EXPECT_EQ(s.m_version, 4);
    EXPECT_EQ(s.m_attenuators[2], 1); // -3 dB on
    for (int i : {0, 1, 3, 4, 5, 6})
        EXPECT_EQ(s.m_attenuators[i], 0);
    EXPECT_EQ(s.m_mute, 0);
    EXPECT_EQ(s.m_volume, 1.0);
    EXPECT_EQ(s.m_channels, 2);
    EXPECT_EQ(s.m_frequency, 1000.0);
    EXPECT_EQ(s.m_MLS_length, 1023);
    EXPECT_EQ(s.m_samplerate, 44100);
    EXPECT_EQ(s.m_bitsPerSample, 16);
    EXPECT_EQ(s.m_filter.m_enable, 0);
    EXPECT_EQ(s.m_filter.m_stopbandAttenuation, -40.0);
    EXPECT_TRUE(s.m_wavefileName.IsEmpty());
}

TEST(SigGenSettings, IsCreatedByNameWithSchemaOne) {
    CObject* o = CRuntimeClass::CreateObject("CSigGen_settings");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CSigGen_settings)));
    EXPECT_EQ(RUNTIME_CLASS(CSigGen_settings)->m_wSchema, 1u);
    delete o;
}

TEST(SigGenSettings, SetDefaultsReseedsTheUniformGenerator) {
    MTSeed(99);
    (void)MTRandomInt32();
    CSigGen_settings s;
    s.SetDefaults();
    // The reference generator's first outputs for the keys 0x123, 0x234, 0x345, 0x456.
    EXPECT_EQ(MTRandomInt32(), 1067595299u);
    EXPECT_EQ(MTRandomInt32(), 955945823u);
}

TEST(SigGenSettings, CopyFromTakesOnlyTheListedFields) {
    CSigGen_settings source = Changed();
    source.m_flag = 0x405;
    source.m_burstLength = 5;
    source.m_distortionEnable = 1;
    source.m_AMmode = 1;
    source.m_FMmode = 1;
    source.m_DCoffset = 0.5;
    source.m_burstInputOffset = 0.125;
    source.m_crestTarget = 2.0;
    source.m_settingsFile = "a.sgs";
    CSigGen_settings target;
    target.CopyFrom(source);
    EXPECT_EQ(target.m_flag, 0x405);
    EXPECT_EQ(target.m_mode, 7);
    EXPECT_EQ(target.m_frequency, 1234.5);
    EXPECT_EQ(target.m_burstLength, 5);
    EXPECT_EQ(target.m_burstStartZeroPhase, 0);
    EXPECT_EQ(target.m_deviceASIO, 4);
    EXPECT_EQ(target.m_settingsFile, "a.sgs");
    EXPECT_EQ(target.m_wavefileName, source.m_wavefileName);
    EXPECT_EQ(target.m_filter, source.m_filter);
    EXPECT_EQ(target.m_DSP_CH1only, 1);
    // Kept from the target.
    const CSigGen_settings d;
    EXPECT_EQ(target.m_burstLevelOn, d.m_burstLevelOn);
    EXPECT_EQ(target.m_burstLevelOff, d.m_burstLevelOff);
    EXPECT_EQ(target.m_burstUnitsOn, d.m_burstUnitsOn);
    EXPECT_EQ(target.m_burstAMenable, d.m_burstAMenable);
    EXPECT_EQ(target.m_distortionEnable, 0);
    EXPECT_EQ(target.m_crestTarget, d.m_crestTarget);
    EXPECT_EQ(target.m_FMmode, 0);
    EXPECT_EQ(target.m_DCoffset, 0.0);
    EXPECT_EQ(target.m_AMmode, 0);
    EXPECT_EQ(target.m_burstInputOffset, 0.0);
}

TEST(SigGenSettings, LevelAndBalance) {
    CSigGen_settings s;
    s.m_balance = 0.3;
    s.SetLevel(0.25);
    EXPECT_EQ(s.m_volume, 0.25);
    EXPECT_EQ(s.m_balance, 0.0);
    EXPECT_EQ(s.m_mute, 1);
    for (int a : s.m_attenuators)
        EXPECT_EQ(a, 0);

    for (double dB : {6.0, -6.0}) {
        s.SetBalanceDB(dB);
        EXPECT_NEAR(s.m_balance, dB > 0 ? 0.4988 : -0.4988, 1e-4);
        EXPECT_NEAR(s.GetBalanceDB(), dB, 1e-12);
    }
    s.SetBalanceDB(0.0);
    EXPECT_EQ(s.m_balance, 0.0);
    s.m_balance = 1.0;
    EXPECT_EQ(s.GetBalanceDB(), 200.0);
    s.m_balance = -1.5;
    EXPECT_EQ(s.GetBalanceDB(), -200.0);
}

TEST(SigGenSettings, DefaultStreamIs332BytesAndReadsBack) {
    CSigGen_settings s;
    const std::vector<BYTE> bytes = Store(s);
    EXPECT_EQ(bytes.size(), 332u);
    EXPECT_EQ(GetLEInt32(bytes.data()), 3402158);
    EXPECT_EQ(GetLEInt32(bytes.data() + 4), 4);

    CSigGen_settings changed = Changed();
    const std::vector<BYTE> more = Store(changed);
    EXPECT_EQ(more.size(), 332u + changed.m_wavefileName.GetLength());
    CSigGen_settings back;
    EXPECT_FALSE(Load(back, more));
    EXPECT_EQ(RecordBytes(back), RecordBytes(changed));
}

TEST(SigGenSettings, StreamLeavesOutTheFieldsItDoesNotCarry) {
    CSigGen_settings source = Changed();
    source.m_DCoffset = 0.5;
    source.m_AMmode = 1;
    source.m_sliderMinVolume = -60.0;
    const std::vector<BYTE> bytes = Store(source);
    CSigGen_settings target;
    target.m_flag = 9;
    target.m_burstLength = 77;
    target.m_settingsFile = "keep.sgs";
    ASSERT_FALSE(Load(target, bytes));
    EXPECT_EQ(target.m_flag, 9);
    EXPECT_EQ(target.m_burstLength, 77);
    EXPECT_EQ(target.m_settingsFile, "keep.sgs");
    EXPECT_EQ(target.m_DCoffset, 0.0);
    EXPECT_EQ(target.m_AMmode, 0);
    EXPECT_EQ(target.m_sliderMinVolume, -100.1);
    EXPECT_EQ(target.m_mode, 7);
}

TEST(SigGenSettings, OtherVersionIsRefusedWithTheMessage) {
    CSigGen_settings source = Changed();
    std::vector<BYTE> bytes = Store(source);
    PutLEInt32(bytes.data() + 4, 3);
    CSigGen_settings target;
    const std::vector<unsigned char> before = RecordBytes(target);
    CapturedMessageBoxes boxes;
    EXPECT_FALSE(Load(target, bytes));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0],
              "This generator setting file (*.sgs) is not supported. Please delete all old *.sgs files");
    EXPECT_EQ(target.m_version, 3);
    target.m_version = 4;
    EXPECT_EQ(RecordBytes(target), before);
}

TEST(SigGenSettings, ARefusedRecordStillStoresAStreamThatLoads) {
    for (int32_t version : {0, 3}) {
        CSigGen_settings source = Changed();
        source.m_version = version;
        std::vector<BYTE> bytes = Store(source);
        CSigGen_settings target;
        CapturedMessageBoxes boxes;
        EXPECT_FALSE(Load(target, bytes)) << version; // no archive exception
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_EQ(target.m_version, CSigGen_settings::kVersion);
        EXPECT_EQ(Store(target), bytes);
    }
}

TEST(SigGenSettings, WrongMarkSetsVersionZeroSilently) {
    CSigGen_settings source = Changed();
    std::vector<BYTE> bytes = Store(source);
    PutLEInt32(bytes.data(), 1234);
    CSigGen_settings target;
    const std::vector<unsigned char> before = RecordBytes(target);
    CapturedMessageBoxes boxes;
    EXPECT_FALSE(Load(target, bytes));
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(target.m_version, 0);
    target.m_version = 4;
    EXPECT_EQ(RecordBytes(target), before);
}

TEST(SigGenSettings, DamagedStreamLeavesTheRecordAndThrows) {
    CSigGen_settings source = Changed();
    const std::vector<BYTE> whole = Store(source);
    const size_t nameAt = 232; // the wave-file name's length word
    std::vector<std::vector<BYTE>> cases;
    for (size_t cut :
         {size_t(8), size_t(40), nameAt + 2, nameAt + 4 + 3, whole.size() - 70, whole.size() - 2})
        cases.emplace_back(whole.begin(), whole.begin() + static_cast<long>(cut));
    std::vector<BYTE> negative = whole;
    PutLEInt32(negative.data() + nameAt, -5);
    cases.push_back(negative);
    std::vector<BYTE> huge = whole;
    PutLEInt32(huge.data() + nameAt, 0x7FFFFFFF);
    cases.push_back(huge);
    for (const std::vector<BYTE>& bytes : cases) {
        CSigGen_settings target;
        const std::vector<unsigned char> before = RecordBytes(target);
        EXPECT_TRUE(Load(target, bytes)) << bytes.size();
        EXPECT_EQ(RecordBytes(target), before) << bytes.size();
    }
}

TEST(SigGenSettings, LongStoredNameIsCutAndTheRestSkipped) {
    CSigGen_settings source = Changed();
    std::vector<BYTE> bytes = Store(source);
    const size_t nameAt = 232;
    const int32_t n = GetLEInt32(bytes.data() + nameAt);
    const std::string longName(9000, 'x');
    bytes.erase(bytes.begin() + nameAt + 4, bytes.begin() + static_cast<long>(nameAt + 4 + n));
    bytes.insert(bytes.begin() + nameAt + 4, longName.begin(), longName.end());
    PutLEInt32(bytes.data() + nameAt, static_cast<int32_t>(longName.size()));
    CSigGen_settings target;
    ASSERT_FALSE(Load(target, bytes));
    EXPECT_EQ(target.m_wavefileName.GetLength(), 8191);
    EXPECT_EQ(target.m_calibration, -3.5); // read after the skipped bytes
    EXPECT_EQ(target.m_DSP_CH1only, 1);
}

TEST(SigGenSettings, OtherFilterBlockSizeEndsTheLoadBeforeTheBlock) {
    CSigGen_settings source = Changed();
    std::vector<BYTE> bytes = Store(source);
    const size_t blockAt = bytes.size() - 4 - 64 - 4;
    ASSERT_EQ(GetLEInt32(bytes.data() + blockAt), 64);
    PutLEInt32(bytes.data() + blockAt, 60);
    CSigGen_settings target;
    ASSERT_FALSE(Load(target, bytes));
    EXPECT_EQ(target.m_calibration, -3.5);
    EXPECT_EQ(target.m_filter, CSigGen_settings().m_filter);
    EXPECT_EQ(target.m_DSP_CH1only, 0);
}

TEST(SigGenSettings, IniFormRoundTripsInItsKeyOrder) {
    TempDir dir;
    const CString path = dir.file("gen.ini").c_str();
    CSigGen_settings source = Changed();
    source.m_DCoffset = 0.5;
    source.m_AMmode = 1;
    source.m_AMmodulationIndex = 0.5;
    source.m_burstInputOffset = 0.125;
    source.m_distortionEnable = 1;
    source.m_flag = 5;
    source.writeIni(path, "Generator");

    const std::string text = ReadFile(path.GetString());
    std::vector<std::string> keys;
    size_t pos = 0;
    while ((pos = text.find('\n', pos)) != std::string::npos) {
        ++pos;
        const size_t eq = text.find('=', pos);
        const size_t end = text.find('\n', pos);
        if (eq != std::string::npos && eq < end)
            keys.push_back(text.substr(pos, eq - pos));
    }
    const std::vector<std::string> expected = {"Flag (read only)",
                                               "Mode",
                                               "Channels",
                                               "Delay",
                                               "Burst length",
                                               "Silence length",
                                               "Slider min frequency",
                                               "Slider max frequency",
                                               "Slider min volume",
                                               "Slider max volume",
                                               "Slider min balance",
                                               "Slider max balance",
                                               "Sweep frequency start",
                                               "Sweep frequency stop",
                                               "Sweep time",
                                               "Sweep type",
                                               "Chirp size",
                                               "Chirp mode",
                                               "Chirp enable",
                                               "Device",
                                               "Device ASIO",
                                               "Device mode",
                                               "Samplerate",
                                               "Wavefile name",
                                               "Wavefile fade in",
                                               "Wavefile fade out",
                                               "Bits per sample",
                                               "High resolution mode",
                                               "Pulse widths",
                                               "Burst on time",
                                               "Burst off time",
                                               "Burst enable",
                                               "Burst start zero phase",
                                               "Burst level on",
                                               "Burst level off",
                                               "Burst units on",
                                               "Burst units off",
                                               "Burst AM enable",
                                               "Burst input offset",
                                               "Frequency",
                                               "MLS length",
                                               "Volume",
                                               "Balance",
                                               "Calibration",
                                               "DC offset",
                                               "Mute",
                                               "Invert Phase",
                                               "Attenuator 1dB",
                                               "Attenuator 2dB",
                                               "Attenuator 3dB",
                                               "Attenuator 5dB",
                                               "Attenuator 10dB",
                                               "Attenuator 20dB",
                                               "Attenuator 50dB",
                                               "Distortion enable",
                                               "Distortion parameter",
                                               "Crest target",
                                               "FM mode",
                                               "FM shift",
                                               "AM mode",
                                               "AM carrier frequency",
                                               "AM modulatation index",
                                               "DSP CH1 only",
                                               "Stopband",
                                               "Order",
                                               "Prototype",
                                               "Frequency low",
                                               "Frequency high",
                                               "Passband ripple",
                                               "Stopband Attenuation",
                                               "Cascade",
                                               "Enable"};
    EXPECT_EQ(keys, expected);
    EXPECT_NE(text.find("[Generator.Filter Designer]"), std::string::npos);
    EXPECT_NE(text.find("Samplerate=96000.000000000000"), std::string::npos);

    CSigGen_settings back;
    back.readIni(path, "Generator");
    back.m_flag = source.m_flag;             // not read back
    back.m_sliderZoom = source.m_sliderZoom; // not in the INI form
    back.m_settingsFile = source.m_settingsFile;
    EXPECT_EQ(RecordBytes(back), RecordBytes(source));
}

TEST(SigGenSettings, IniReadKeepsWhatTheSectionLacks) {
    TempDir dir;
    const std::string path = dir.file("part.ini");
    WriteFile(path, "[Generator]\nSamplerate=48000.000000000000\nFrequency=440.000000000000\n");
    CSigGen_settings s;
    s.m_mute = 1;
    s.m_flag = 3;
    s.readIni(path.c_str(), "Generator");
    EXPECT_EQ(s.m_samplerate, 48000);
    EXPECT_EQ(s.m_frequency, 440.0);
    EXPECT_EQ(s.m_mute, 1);
    EXPECT_EQ(s.m_flag, 3);
    EXPECT_EQ(s.m_MLS_length, 1023);
}

TEST(SigGenSettings, WireRecordHasTheTableOffsets) {
    CSigGen_settings s = Changed();
    s.m_flag = 0x405;
    s.m_settingsFile = "/tmp/x.sgs";
    s.m_burstInputOffset = 0.75;
    const std::vector<unsigned char> b = RecordBytes(s);
    ASSERT_EQ(b.size(), 20936u);
    EXPECT_EQ(GetLEInt32(b.data()), 0);
    EXPECT_EQ(GetLEInt32(b.data() + 4), 4);
    EXPECT_EQ(GetLEInt32(b.data() + 8), 0x405);
    EXPECT_EQ(GetLEDouble(b.data() + 24), 1234.5);
    EXPECT_EQ(GetLEInt32(b.data() + 68), 1);
    EXPECT_EQ(GetLEInt32(b.data() + 136), 1);
    EXPECT_EQ(GetLEInt32(b.data() + 200), 96000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 288)), "/tmp/x.sgs");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 8480)), s.m_wavefileName.GetString());
    EXPECT_EQ(GetLEInt32(b.data() + 16696), 1);           // filter "Enable"
    EXPECT_EQ(GetLEDouble(b.data() + 16696 + 16), 100.0); // filter "Frequency low"
    EXPECT_EQ(GetLEInt32(b.data() + 16808), 1);
    EXPECT_EQ(GetLEDouble(b.data() + 20928), 0.75);
    // The reserved words are zero.
    for (int off : {20, 76, 156, 220, 16764, 16788, 20908})
        EXPECT_EQ(GetLEInt32(b.data() + off), 0) << off;
    for (int off = 16812; off < 20904; ++off)
        ASSERT_EQ(b[static_cast<size_t>(off)], 0) << off;

    CSigGen_settings back;
    std::vector<unsigned char> withHeader = b;
    PutLEInt32(withHeader.data(), 0x12345678); // a sender's object header
    ASSERT_TRUE(back.FromBytes(withHeader.data(), withHeader.size()));
    EXPECT_EQ(RecordBytes(back), b);
}

TEST(SigGenSettings, WireRecordOfAnotherSizeIsRefused) {
    const std::vector<unsigned char> b = RecordBytes(Changed());
    CSigGen_settings s;
    const std::vector<unsigned char> before = RecordBytes(s);
    EXPECT_FALSE(s.FromBytes(b.data(), b.size() - 1));
    EXPECT_FALSE(s.FromBytes(nullptr, b.size()));
    EXPECT_EQ(RecordBytes(s), before);
}

TEST(SigGenSettings, WireTextsEndAtTheirField) {
    std::vector<unsigned char> b = RecordBytes(CSigGen_settings());
    std::memset(b.data() + 288, 'p', 8192); // no terminator in the field
    std::memset(b.data() + 8480, 'w', 8192);
    CSigGen_settings s;
    ASSERT_TRUE(s.FromBytes(b.data(), b.size()));
    EXPECT_EQ(s.m_settingsFile, CString(std::string(8191, 'p').c_str()));
    EXPECT_EQ(s.m_wavefileName, CString(std::string(8191, 'w').c_str()));

    // A text longer than its field goes out cut, terminated, and not inside a character.
    CSigGen_settings big;
    std::string name(8190, 'a');
    name += "\xc3\xa4\xc3\xa4";
    big.m_wavefileName = name.c_str();
    const std::vector<unsigned char> out = RecordBytes(big);
    EXPECT_EQ(out[8480 + 8190], 0);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(out.data() + 8480)), 8190u);
}
