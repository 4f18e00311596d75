// The settings commands of the application: what they hand their dialogs, what they check and what they
// store in the engine.
#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "app/snd_app.h"
#include "audio/device_dialog_templates.h"
#include "audio/interface_eeprom_dlg.h"
#include "audio/mixer_dlg.h"
#include "audio/service_password.h"
#include "common/ini_reader.h"
#include "dialogs/fft_properties_dlg.h"
#include "dialogs/processing_dialog_templates.h"
#include "dialogs/settings_dialog_templates.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/headless_ui.h"
#include "settings/view_settings.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

// Registers a fresh engine whose input is a wave file that does not exist, at 48 kHz; the
// millisecond and half-rate figures in the tests rest on that rate. Commands that restart the
// input then meet a refusal, whose message boxes Told filters out.
class SndAppSettings : public ::testing::Test {
protected:
    void SetUp() override {
        GetLangString(1000081);
        ClearDialogScripts();
        ClearShownDialogs();
        engine = std::make_unique<CSoundIn>();
        engine->m_nCaptureMode = CAPTURE_WAVE_FILE; // no sound card: the file input refuses quietly
        engine->m_WaveReader.m_info.m_fileName = m_dir.file("none.wav").c_str();
        engine->m_bWavePlayback = 0;
        engine->m_nSampleRate = 48000;
        SetSoundIn(engine.get());
    }
    void TearDown() override {
        // A responder can refer to locals of the finished test, so it must not stay installed.
        SetFileDialogResponder(nullptr);
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        // Closed while it is still registered, then unregistered before the fixture frees it.
        engine->Close();
        SetSoundIn(nullptr);
    }
    // Texts of the boxes that are not the file input's own complaint.
    static std::vector<std::string> Told(const CapturedMessageBoxes& boxes) {
        // Drops each text that contains "WaveOpen" anywhere or begins with "Wave", since find
        // gives 0 only for a match at the start. Texts such as "FFT size has been set ..." pass
        // and keep their order.
        std::vector<std::string> told;
        for (const std::string& t : boxes.texts)
            if (t.find("WaveOpen") == std::string::npos && t.find("Wave") != 0)
                told.push_back(t);
        return told;
    }

    TempDir m_dir{"appsettings-"};
    ScopedConfigHome m_config;
    ScopedEnv m_docs{"XDG_DOCUMENTS_DIR", m_dir.path()};
    std::unique_ptr<CSoundIn> engine;
};

// A mono 16-bit wave file of 48 kHz whose "scal" chunk gives channel 1 the scale 1 / factor.
std::string WriteScaledWave(const std::string& path, double factor) {
    std::vector<unsigned char> b;
    auto put32 = [&](uint32_t v) {
        // Low byte first, as the format demands: 48000 is 0xBB80 and goes out as 80 BB 00 00.
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        b.push_back(static_cast<unsigned char>(v));
        b.push_back(static_cast<unsigned char>(v >> 8));
    };
    auto id = [&](const char* s) { b.insert(b.end(), s, s + 4); };
    const int frames = 4800;
    id("RIFF");
    // The RIFF size counts all that follows this field: 4 for "WAVE", 24 for the fmt chunk, 16 for
    // scal, and 8 + 9600 for data, 9652 in all. A change to the chunks or to frames must be
    // carried through here.
    put32(4 + 8 + 16 + 8 + 8 + 8 + 2 * frames);
    id("WAVE");
    id("fmt ");
    put32(16);
    // PCM, one channel, 48000 frames per second, 48000 * 2 = 96000 bytes per second, 2 bytes per
    // frame, 16 bits per sample.
    put16(1);
    put16(1);
    put32(48000);
    put32(96000);
    put16(2);
    put16(16);
    id("scal");
    put32(8);
    unsigned char d[8];
    // The payload is the raw 8 bytes of the double, in the byte order of the machine.
    std::memcpy(d, &factor, 8);
    b.insert(b.end(), d, d + 8);
    id("data");
    put32(2 * frames);
    // An amplitude of 1000 fits 16 bits easily. The step through int16_t gives negative samples
    // their two's complement pattern, which put16 then splits into bytes.
    for (int i = 0; i < frames; ++i)
        put16(static_cast<uint16_t>(static_cast<int16_t>(1000.0 * std::sin(i * 0.1))));
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // its path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    return path;
}

CString Text(CWnd& d, int id) {
    CString s;
    d.GetDlgItemText(id, s);
    return s;
}

} // namespace

TEST(SndAppSettingsFFT, MLSGrowthStartsAtTheSmallestSizeAndStopsAtTheLargest) {
    // 48000 Hz for 1 s are 48000 samples, and 65536 is the first power of two that holds them;
    // 44100 Hz for 0.1 s are 4410, which 8192 already holds. Sizes of 0 or less start at 128, and
    // 1e9 s stops at 16777216, which is 2 to the 24th.
    const struct {
        int fft;
        double rate, seconds;
        int expected;
    } cases[] = {{8192, 48000, 1.0, 65536}, {65536, 48000, 1.0, 65536},   {0, 48000, 0.0, 128},
                 {-5, 48000, 0.001, 128},   {4096, 48000, 1e9, 16777216}, {8192, 44100, 0.1, 8192}};
    for (const auto& c : cases)
        EXPECT_EQ(CSndApp::GrowFFTSizeForMLS(c.fft, c.rate, c.seconds), c.expected)
            << c.fft << " " << c.seconds;
}

TEST_F(SndAppSettings, ChirpChecksShowTheirTextAndTheDialogAgainWithTheEnteredValues) {
    CapturedMessageBoxes boxes;
    CSndApp app;
    engine->fft_size = 4096;
    // One script for each opening of the dialog: a refused value brings the dialog back, and the
    // next script then answers it. Here start equals stop, which is refused because the stop must
    // be larger.
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_FFTP_CHIRP_START, "5000");
        TypeDlgItemText(d, IDC_FFTP_CHIRP_STOP, "5000");
        ClickDlgButton(d, IDOK);
    });
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_FFTP_CHIRP_START), "5000");
        // 24000 is above the 5000 kept as start, so the first check passes, but it is exactly half
        // of 48000 and is refused too: the limit itself is not allowed.
        TypeDlgItemText(d, IDC_FFTP_CHIRP_STOP, "24000");
        ClickDlgButton(d, IDOK);
    });
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_FFTP_CHIRP_STOP), "24000");
        ClickDlgButton(d, IDCANCEL);
    });
    app.OnSettings();
    EXPECT_EQ(Told(boxes),
              (std::vector<std::string>{"Chirp stop frequency must be larger than the start frequency",
                                        "Chirp stop frequency is limited to half the sample rate"}));
    EXPECT_DOUBLE_EQ(engine->m_dChirpStart, 200.0); // cancelled: nothing stored
    EXPECT_EQ(engine->fft_size, 4096);
    // The flag is expected to be set even though the dialog was cancelled.
    EXPECT_EQ(engine->m_bSettingsChanged, 1);
}

TEST_F(SndAppSettings, SmallFFTSizeWarnsAndIsTaken) {
    CapturedMessageBoxes boxes;
    CSndApp app;
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_FFTP_FFT_SIZE, "256");
        ClickDlgButton(d, IDC_FFTP_VIEW_SCOPE);
        ClickDlgButton(d, IDOK);
    });
    app.OnSettings();
    ASSERT_FALSE(Told(boxes).empty());
    EXPECT_EQ(Told(boxes)[0], GetLangString(1000084).GetString());
    // The warning is only a notice: the size of 256 is stored all the same.
    EXPECT_EQ(engine->fft_size, 256);
    EXPECT_EQ(engine->m_bScope, 1);
}

TEST_F(SndAppSettings, MLSWithALongWindowGrowsTheFFTSizeAndSendsTheGeneratorItsLength) {
    CapturedMessageBoxes boxes;
    CSndApp app;
    engine->fft_size = 8192;
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_FFTP_MODE_MLS);
        // The dialog takes milliseconds and the engine keeps seconds, so 1000 becomes 1.0. At 48
        // kHz that is 48000 samples, too many for 8192, and the size grows to 65536.
        TypeDlgItemText(d, IDC_FFTP_LENGTH, "1000");
        // 32767 is 2 to the 15th minus 1, the length of a maximum length sequence of order 15.
        TypeDlgItemText(d, IDC_FFTP_SEQUENCE_SIZE, "32767");
        ClickDlgButton(d, IDOK);
    });
    app.OnSettings();
    EXPECT_EQ(engine->fft_size, 65536);
    EXPECT_EQ(engine->mls_size, 32767);
    // MLS mode is stored as sweep set and chirp clear; chirp mode has both set, as the next test
    // shows.
    EXPECT_EQ(engine->m_bSweep, 1);
    EXPECT_EQ(engine->m_bChirp, 0);
    EXPECT_DOUBLE_EQ(engine->m_dMLSLength, 1.0);
    EXPECT_TRUE(boxes.saw("FFT size has been set to 65536 to fit the desired MLS lengths"));
}

TEST_F(SndAppSettings, SettingsFillTheDialogFromTheEngine) {
    CSndApp app;
    // A window type that the dialog shows under its "other" button.
    engine->m_nWindowType = 12;
    engine->m_nAverage = 7;
    engine->m_bChirp = 1;
    engine->m_bSweep = 1;
    // Kept in seconds but shown in milliseconds: 0.002 appears as 2.
    engine->m_dMLSPreGap = 0.002;
    engine->m_fLevelOffset_dB = 3.5f;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_FFTP_WINDOW_OTHER), 1u);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_FFTP_MODE_CHIRP), 1u);
        EXPECT_STREQ(Text(d, IDC_FFTP_AVERAGE), "7");
        EXPECT_DOUBLE_EQ(atof(Text(d, IDC_FFTP_DELAY)), 2.0);
        EXPECT_DOUBLE_EQ(atof(Text(d, IDC_FFTP_OFFSET)), 3.5);
        EXPECT_STREQ(Text(d, IDC_FFTP_SAMPLE_RATE), "48000");
        ClickDlgButton(d, IDCANCEL);
    });
    app.OnSettings();
}

TEST_F(SndAppSettings, AnalyzeWaveFileAsksToApplyTheCalibrationOfTheFile) {
    const std::string wave = WriteScaledWave(m_dir.file("scaled.wav"), 2.0);
    SetFileDialogResponder([&](const FileDialogRequest&) {
        FileDialogAnswer a;
        a.ok = true;
        a.path = wave.c_str();
        return a;
    });
    std::vector<std::string> asked;
    // Records each question and answers yes, which lets the command take over the file's
    // calibration. The old responder is put back before the list goes out of scope.
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        asked.push_back(r.text.GetString());
        return IDYES;
    });
    CSndApp app;
    app.OnAnalyzeWaveFile();
    SetMessageBoxResponder(old);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], GetLangString(1000851).GetString());
    EXPECT_EQ(engine->m_bLevelOffset, 1);
    EXPECT_FLOAT_EQ(engine->m_fCalibrationFactor, 2.0f);
    // The factor 2.0 in decibels: 20 * log10(2) = 6.0206.
    EXPECT_NEAR(engine->m_fLevelOffset_dB, 6.0206, 1e-4);
    EXPECT_EQ(engine->m_nCaptureMode, CAPTURE_WAVE_FILE);
    EXPECT_STREQ(engine->m_WaveReader.m_info.m_fileName, wave.c_str());
}

TEST_F(SndAppSettings, AnalyzeWaveFileWithoutAChoiceChangesNothing) {
    CSndApp app;
    // The fixture's mode is the wave file, the very one this command sets, so another is needed to
    // make a change visible.
    engine->m_nCaptureMode = CAPTURE_WAVE_IN;
    app.OnAnalyzeWaveFile(); // the headless file dialog is cancelled
    EXPECT_EQ(engine->m_nCaptureMode, CAPTURE_WAVE_IN);
}

TEST_F(SndAppSettings, TriggerShowsThePreTriggerInMillisecondsAndStoresSamples) {
    CSndApp app;
    // 480 samples at 48 kHz are 480 / 48 = 10 ms. On the way back 2.51 * 48 = 120.48 samples
    // become 120.
    engine->m_nTriggerOffset = 480;
    PushDialogScript([](CDialog& d) {
        EXPECT_DOUBLE_EQ(atof(Text(d, 350)), 10.0);
        TypeDlgItemText(d, 350, "2.51");
        ClickDlgButton(d, IDOK);
    });
    app.OnTriggerSettings();
    EXPECT_EQ(engine->m_nTriggerOffset, 120); // 2.51 ms at 48 kHz, truncated
    EXPECT_EQ(engine->m_bSettingsChanged, 1);
}

TEST_F(SndAppSettings, ExpertPerformanceBoxesGiveTheCaptureModeTheLastSetBoxWins) {
    CapturedMessageBoxes boxes;
    CSndApp app;
    // This mode ticks the MMF generator box, and OK turns the ticked box into CAPTURE_SERVER_MMF,
    // so the engine's mode changes although nothing was clicked but OK.
    engine->m_nCaptureMode = CAPTURE_SERVER_FIRST;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_EXP_MMF_GENERATOR), 1u);
        EXPECT_DOUBLE_EQ(atof(Text(d, IDC_EXP_BUFFER_ST)), 100.0);
        ClickDlgButton(d, IDOK);
    });
    app.OnExpertPerformance();
    EXPECT_EQ(engine->m_nCaptureMode, CAPTURE_SERVER_MMF);

    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_EXP_MMF_GENERATOR); // off
        // Two boxes are ticked on purpose: the mode comes from the DirectX box, which counts over
        // the copy-data box.
        ClickDlgButton(d, IDC_EXP_COPYDATA);
        ClickDlgButton(d, IDC_EXP_DIRECTX);
        TypeDlgItemText(d, IDC_EXP_BUFFER_MT, "20");
        ClickDlgButton(d, IDOK);
    });
    app.OnExpertPerformance();
    EXPECT_EQ(engine->m_nCaptureMode, CAPTURE_DIRECTSOUND);
    // Typed as 20 ms and kept in seconds.
    EXPECT_DOUBLE_EQ(engine->m_Expert.values[1], 0.02);
    engine->m_nCaptureMode = CAPTURE_WAVE_FILE;
}

TEST_F(SndAppSettings, WriteEEPROMWithoutTheDeviceSaysItIsNotConnected) {
    // The password typed in the dialog must match the one set here, and the image must exist, so
    // that the missing device is the only reason left for the refusal.
    ASSERT_EQ(SetServicePassword("1234567"), 1);
    const std::string image = m_dir.file("image.bin");
    std::ofstream(image, std::ios::binary) << std::string(256, 'x');
    CapturedMessageBoxes boxes;
    CSndApp app;
    PushDialogScript([&](CDialog& d) {
        TypeDlgItemText(d, IDC_EEPROM_PASSWORD, "1234567");
        TypeDlgItemText(d, IDC_EEPROM_VID, "FFF1"); // no such device here
        TypeDlgItemText(d, IDC_EEPROM_PID, "0001");
        TypeDlgItemText(d, IDC_EEPROM_IMAGE, image.c_str());
        ClickDlgButton(d, IDOK);
    });
    app.OnWriteEEPROM();
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Das USB Gerät mit der ID ist nicht angeschlossen"});
}

TEST_F(SndAppSettings, ReferenceCommandStoresTheFileNameAndBothSwitches) {
    CSndApp app;
    // The 2 in the second line agrees with the two values at the end and with the point count
    // expected below.
    std::ofstream(m_dir.file("r.ref")) << "1457934343\n2\n48000\n1.0\n2.0\n";
    engine->m_strReferenceFile = m_dir.file("r.ref").c_str();
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_REF_COMPENSATION);
        ClickDlgButton(d, IDOK);
    });
    app.OnReference();
    EXPECT_EQ(engine->m_Reference.m_nPoints, 2);
    EXPECT_EQ(engine->m_bRefCompensation, 1);
    EXPECT_EQ(engine->m_bDisplayReference, 0);
}

TEST_F(SndAppSettings, AudioMixerWritesItsSectionOnlyWithTheSaveSwitch) {
    CSndApp app;
    const CString file = app.m_folders.GetPath(FILE_DEFAULT_CAL);
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_MIXER_LEVEL, "40");
        ClickDlgButton(d, IDOK);
    });
    app.OnAudioMixer();
    EXPECT_DOUBLE_EQ(app.m_mixer.m_micVolume, 40.0);
    // -7 is the fallback for a missing entry, so getting it back shows that the first OK did not
    // write the section.
    EXPECT_EQ(CIniReader(file).ReadInt("Mixer", "Mic Volume", -7), -7);

    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_MIXER_SAVE);
        TypeDlgItemText(d, IDC_MIXER_BALANCE, "3");
        TypeDlgItemText(d, IDC_MIXER_LEVEL2, "55");
        ClickDlgButton(d, IDOK);
    });
    app.OnAudioMixer();
    // Opened only after the second command, so that it reads what that one wrote. The 40 was typed
    // in the first dialog: the application's mixer object carried it over to the second.
    CIniReader ini(file);
    EXPECT_EQ(ini.ReadInt("Mixer", "Mic Volume", -7), 40);
    EXPECT_EQ(ini.ReadInt("Mixer", "Mic Volume CH2", -7), 55);
    EXPECT_EQ(ini.ReadInt("Mixer", "Mic Balance", -7), 3);
    EXPECT_STREQ(ini.ReadString("Mixer", "Device Name", "-"), app.m_mixer.m_deviceName);
}

TEST_F(SndAppSettings, AnalyzeWaveFileIsCheckedAndDisabledWhileAFileIsTheInput) {
    // Takes the calls the application makes to update a menu item. A check of -1 means that
    // SetCheck was not called, which neither expected value equals.
    struct Probe : CCmdUI {
        void SetCheck(int n) override { check = n; }
        void Enable(BOOL on) override { enabled = on; }
        int check = -1;
        BOOL enabled = TRUE;
    };
    CSndApp app;
    for (int mode : {CAPTURE_WAVE_FILE, CAPTURE_WAVE_IN}) {
        engine->m_nCaptureMode = mode;
        Probe p;
        p.m_nID = 32800;
        ASSERT_TRUE(app.OnCmdMsg(32800, CN_UPDATE_COMMAND_UI, &p, nullptr));
        EXPECT_EQ(p.check, mode == CAPTURE_WAVE_FILE ? 1 : 0);
        EXPECT_EQ(p.enabled, mode == CAPTURE_WAVE_FILE ? FALSE : TRUE);
    }
    engine->m_nCaptureMode = CAPTURE_WAVE_FILE;
}

// The device and channel settings commands through the application's command table.
TEST_F(SndAppSettings, AdvancedSettingsShowTheEngineAndOkStoresItCancelKeepsIt) {
    CapturedMessageBoxes boxes;
    CSndApp app;
    engine->m_nInputBuffers = 20;
    engine->m_nChannelMode = CHANNEL_LEFT;
    engine->m_nMinBufferSize = 2048;
    engine->m_nBitsPerSample = 24;
    // Kept in seconds, shown in minutes: 1800 appears as 30, and the 2.5 typed further down
    // becomes 150.
    engine->m_WaveWriter.m_splitInterval = 1800.0;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(Text(d, IDC_ADV_INPUT_BUFFERS), "20");
        EXPECT_DOUBLE_EQ(atof(Text(d, IDC_ADV_FILE_LENGTH)), 30.0);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_ADV_LEFT), 1u);
        EXPECT_EQ(Text(d, IDC_ADV_MIN_BUFFER), "2048");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_ADV_DIRECTX), 0u);
        TypeDlgItemText(d, IDC_ADV_INPUT_BUFFERS, "40");
        ClickDlgButton(d, IDC_ADV_STEREO);
        SelectDlgItem(d, IDC_ADV_MIN_BUFFER, 5);   // "4096"
        SelectDlgItem(d, IDC_ADV_SAMPLE_WIDTH, 0); // "8"
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_TRUE(app.OnCmdMsg(32769, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(engine->m_nInputBuffers, 20);
    EXPECT_EQ(engine->m_nChannelMode, CHANNEL_LEFT);
    // Cancel keeps the values but must leave the display update switched on.
    EXPECT_EQ(engine->m_bDisplayUpdate, 1);

    // Starts at 0 so that choosing the last device, whose index is at least 1, is a visible
    // change.
    engine->m_nPlaybackDevice = 0;
    LRESULT outputs = 0;
    PushDialogScript([&outputs](CDialog& d) {
        TypeDlgItemText(d, IDC_ADV_INPUT_BUFFERS, "40");
        ClickDlgButton(d, IDC_ADV_STEREO);
        SelectDlgItem(d, IDC_ADV_MIN_BUFFER, 5);   // "4096"
        SelectDlgItem(d, IDC_ADV_SAMPLE_WIDTH, 0); // "8"
        TypeDlgItemText(d, IDC_ADV_FILE_LENGTH, "2.5");
        ClickDlgButton(d, IDC_ADV_SYNC_CLOCK);
        // The list exists only while the dialog is open, so its length is taken out through
        // outputs. The last index is the length minus 1.
        outputs = d.SendDlgItemMessage(IDC_ADV_OUTPUT_DEVICE, CB_GETCOUNT);
        SelectDlgItem(d, IDC_ADV_OUTPUT_DEVICE, static_cast<int>(outputs) - 1);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_TRUE(app.OnCmdMsg(32769, CN_COMMAND, nullptr, nullptr));
    ASSERT_GE(outputs, 2);                             // the built-in loopback device and the system's
    EXPECT_EQ(engine->m_nPlaybackDevice, outputs - 1); // the engine plays to the chosen device
    EXPECT_EQ(engine->m_nInputBuffers, 40);
    EXPECT_EQ(engine->m_nChannelMode, CHANNEL_DUAL);
    EXPECT_EQ(engine->m_nMinBufferSize, 4096);
    EXPECT_EQ(engine->m_nBitsPerSample, 16); // at least 16
    EXPECT_DOUBLE_EQ(engine->m_WaveWriter.m_splitInterval, 150.0);
    EXPECT_EQ(engine->m_WaveWriter.m_align, 1);
    EXPECT_EQ(engine->m_nCaptureMode, CAPTURE_WAVE_FILE);
    EXPECT_EQ(engine->m_bSettingsChanged, 1);
    EXPECT_EQ(engine->m_bDisplayUpdate, 1);
}

TEST_F(SndAppSettings, AdvancedSettingsCarryTheTestGeneratorAndEndDualPlotsOnASingleChannel) {
    CapturedMessageBoxes boxes;
    CSndApp app;
    engine->m_nChannelMode = CHANNEL_DUAL;
    engine->m_nDualPlotOption[1] = 3; // both channels plotted
    // Cleared so that the 1 expected below can only come from this command.
    engine->m_nViewUpdateRequest = 0;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_ADV_TEST_GENERATOR), 0u);
        ClickDlgButton(d, IDC_ADV_TEST_GENERATOR);
        // Leaving dual mode is what ends the two-channel plot: option 3 drops to 0, the message is
        // shown and a view update is requested.
        ClickDlgButton(d, IDC_ADV_LEFT);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_TRUE(app.OnCmdMsg(32769, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(engine->m_AudioInDX.m_TestSignal, 1);
    EXPECT_EQ(engine->m_nChannelMode, CHANNEL_LEFT);
    EXPECT_EQ(engine->m_nDualPlotOption[1], 0);
    EXPECT_EQ(Told(boxes),
              (std::vector<std::string>{
                  "Sampling mode has been set to single channel.\nDual channel plots have been disabled."}));
    EXPECT_EQ(engine->m_nViewUpdateRequest, 1);

    // Dual stays dual, and a plot option that is not the two-channel one is left alone: nothing is said.
    boxes.texts.clear();
    engine->m_nDualPlotOption[1] = 2;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_ADV_TEST_GENERATOR), 1u);
        ClickDlgButton(d, IDC_ADV_TEST_GENERATOR);
        ClickDlgButton(d, IDC_ADV_RIGHT);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_TRUE(app.OnCmdMsg(32769, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(engine->m_AudioInDX.m_TestSignal, 0);
    EXPECT_EQ(engine->m_nDualPlotOption[1], 2);
    EXPECT_TRUE(Told(boxes).empty());
}

TEST_F(SndAppSettings, SpectrogramOptionsHaveNoDialogAndChangeNothing) {
    CapturedMessageBoxes boxes;
    CSndApp app;
    engine->m_bSettingsChanged = 0;
    // TRUE only says that the command has a handler. No script is queued, since no dialog is
    // expected.
    EXPECT_TRUE(app.OnCmdMsg(32781, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(engine->m_bSettingsChanged, 0);
    EXPECT_TRUE(Told(boxes).empty());
    EXPECT_TRUE(app.OnCmdMsg(32772, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(app.OnCmdMsg(32782, CN_COMMAND, nullptr, nullptr));
}

TEST_F(SndAppSettings, DualSettingsShowTheEngineValuesAndOkStoresThem) {
    CSndApp app;
    engine->m_dLinScaleR = 1.5;
    PushDialogScript([](CDialog& d) {
        EXPECT_DOUBLE_EQ(atof(Text(d, IDC_DUAL_FACTOR_R)), 1.5);
        ClickDlgButton(d, IDC_DUAL_EXCHANGE);
        TypeDlgItemText(d, IDC_DUAL_FACTOR_L, "0.25");
        // Both entries are dropped with the dialog: the exchange stays 0 and the left factor 1.0.
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_TRUE(app.OnCmdMsg(32904, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(engine->m_bExchangeRL, 0);
    EXPECT_DOUBLE_EQ(engine->m_dLinScaleL, 1.0);
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_DUAL_EXCHANGE);
        TypeDlgItemText(d, IDC_DUAL_FACTOR_L, "0.25");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_TRUE(app.OnCmdMsg(32904, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(engine->m_bExchangeRL, 1);
    EXPECT_DOUBLE_EQ(engine->m_dLinScaleL, 0.25);
    EXPECT_DOUBLE_EQ(engine->m_dLinScaleR, 1.5);
    EXPECT_EQ(engine->m_nDualTimeOp, 0); // its radio stayed selected
}

TEST_F(SndAppSettings, SynchronizeAndVibroRangesOpenTheirDialogs) {
    CSndApp app;
    const struct {
        UINT command, dialog;
    } cases[] = {{32773, IDD_SAMPLE_RATE_CONVERSION}, {33244, IDD_VIBRO_RANGE_PRESETS}};
    for (const auto& c : cases) {
        // Without this clearing the second round would count the dialog of the first as well.
        ClearShownDialogs();
        PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
        EXPECT_TRUE(app.OnCmdMsg(c.command, CN_COMMAND, nullptr, nullptr)) << c.command;
        const auto shown = ShownDialogs();
        ASSERT_EQ(shown.size(), 1u) << c.command;
        EXPECT_EQ(shown[0].templateId, c.dialog);
    }
}

TEST_F(SndAppSettings, VibroRangePresetsOkSavesTheAccelerationRangeOfTheApplication) {
    CSndApp app;
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_VRP_ACC_MAX, "120");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_TRUE(app.OnCmdMsg(33244, CN_COMMAND, nullptr, nullptr));
    // The acceleration maximum belongs to entry 5 of the presets, and OK writes it to the
    // application's own list.
    EXPECT_DOUBLE_EQ(app.m_axisPresets.m_presets[5].m_max, 120.0);
}

TEST_F(SndAppSettings, UsbDeviceInfoShowsTheInterfaceBeforeTheMicrophoneAndSaysWhenThereIsNone) {
    CapturedMessageBoxes boxes;
    CSndApp app;
    EXPECT_TRUE(app.OnCmdMsg(33173, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"No known device detected"});
    EXPECT_TRUE(ShownDialogs().empty());

    // The valid flags are set by hand, so no hardware is needed. With both valid, the interface's
    // name wins over the microphone's.
    const struct {
        int mic, interface;
        const char* device;
    } cases[] = {{1, 0, "333D01"}, {0, 1, "Nerix4-S"}, {1, 1, "Nerix4-S"}};
    for (const auto& c : cases) {
        app.m_micCalSheet.m_bValid = c.mic;
        app.m_interfaceInfo.m_bValid = c.interface;
        CString shown;
        PushDialogScript([&](CDialog& d) {
            shown = Text(d, kDeviceInfoValues[0]);
            ClickDlgButton(d, IDOK);
        });
        EXPECT_TRUE(app.OnCmdMsg(33173, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(shown, c.device) << c.mic << c.interface;
    }
    // Still the one box from the start: a known device opens the dialog instead.
    EXPECT_EQ(boxes.texts.size(), 1u);
}
