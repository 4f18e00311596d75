/*
 * Checks how CSoundIn::ReadSettings turns an INI file into engine state. Each test writes its text
 * through Ini, reads it into the fixture's engine and looks at the fields. Since ReadSettings
 * leaves a field alone when its key is missing or unusable, state carries over from one read to
 * the next, and the tests either reset it or rely on it on purpose.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "audio/wave_device_names.h"
#include "common/string_split.h"
#include "engine/sound_in.h"
#include "platform/audio/audio_devices.h"
#include "platform/framework/wnd.h"
#include "tests/engine/engine_fakes.h"
#include "tests/support/config_home_test.h"
#include "tests/support/file_contents.h"

namespace {

class SoundInSettingsTest : public ConfigHomeTest {
protected:
    // Test devices are registered outside the engine, so they are removed here even when an
    // assertion ended the test early; otherwise they would show up in the device lists of later
    // tests.
    void TearDown() override {
        QvxRemoveTestAudioDevices();
        ConfigHomeTest::TearDown();
    }
    // Rewrites the same settings.ini on each call, so the previous text is gone and just one such
    // file is usable at a time.
    CString Ini(const std::string& text) {
        const std::string path = Path("settings.ini");
        WriteFile(path, text);
        return path.c_str();
    }
    // Case does not matter and a part of the name is enough. Callers check for a negative index
    // before they use the result.
    static int DeviceIndexOf(const char* name) {
        CStringArray names;
        GetWaveInDeviceNames(names);
        return FindSubstringNoCase(names, name);
    }

    std::unique_ptr<CSoundIn> m_engine = std::make_unique<CSoundIn>();
    CSoundIn& e = *m_engine;
};

} // namespace

TEST_F(SoundInSettingsTest, ReadsTheKeysAndKeepsWhatIsMissing) {
    e.ReadSettings(
        Ini("[Settings]\nChannel mode=3\nSample rate=48000\nBits per sample=24\nCapture Mode=6\n"
            "FFT size=8192\nAverage=4\nSmoothing Octaves=6\nWindow type=3\nFFT 64Bit=1\n"
            "[Average Settings]\nNumber of blocks=8\nRecursive=1\n[Filter Settings]\nDC block=0\n"));
    EXPECT_EQ(e.m_nChannelMode, 3);
    EXPECT_EQ(e.m_nSampleRate, 48000u);
    EXPECT_EQ(e.m_nBitsPerSample, 24);
    EXPECT_EQ(e.m_nCaptureMode, 6);
    EXPECT_EQ(e.fft_size, 8192);
    EXPECT_EQ(e.m_nAverage, 8); // the averaging section wins
    EXPECT_EQ(e.m_bRecursiveAverage, 1);
    EXPECT_EQ(e.m_dSmoothingOctaves, 6.0);
    EXPECT_EQ(e.m_nWindowType, 3);
    EXPECT_EQ(e.m_bFFT64, 1);
    EXPECT_EQ(e.m_bDCBlock, 0);
    // This key and the next are absent from the text, so these are the defaults surviving the
    // read.
    EXPECT_EQ(e.m_bPeakInterpolate, 1);
    EXPECT_EQ(e.m_nWeightType, 0);
    EXPECT_EQ(e.m_nWaveInDevices, static_cast<int>(e.m_DeviceList.GetSize()));
}

TEST_F(SoundInSettingsTest, ValuesTheEngineCannotUseKeepTheCurrentOnes) {
    // One bad line per pass. 2097152 is a power of two (2^21), so it is refused for its size and
    // not its form, whereas 1000 is refused although it is small enough. 1e300 is a valid double
    // but far beyond the range of the float that holds the offset.
    const char* bad[] = {
        "FFT size=1000",
        "FFT size=-4",
        "FFT size=2097152",
        "FFT size=x",
        "Channel mode=5",
        "Channel mode=-1",
        "Capture Mode=9",
        "Capture Mode=17",
        "Sample rate=0",
        "Sample rate=-8000",
        "Sample rate=20000000",
        "Bits per sample=12",
        "Average=0",
        "Smoothing Octaves=-1",
        "Smoothing Octaves=nan",
        "Calibration offset=nan",
        "Calibration offset=1e300",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        e.SetDefaults();
        // Set after SetDefaults and different from it, so the check shows that the current offset
        // is kept, not that a default is put back.
        e.m_fLevelOffset_dB = 1.5f;
        // The negative block count goes along in every pass, which is why the average must stay at
        // 1 even when the line under test is about something else.
        e.ReadSettings(
            Ini(std::string("[Settings]\n") + line + "\n[Average Settings]\nNumber of blocks=-3\n"));
        EXPECT_EQ(e.fft_size, 512);
        EXPECT_EQ(e.m_nChannelMode, CHANNEL_LEFT);
        EXPECT_EQ(e.m_nCaptureMode, CAPTURE_WAVE_IN);
        EXPECT_EQ(e.m_nSampleRate, 44100u);
        EXPECT_EQ(e.m_nBitsPerSample, 16);
        EXPECT_EQ(e.m_nAverage, 1);
        EXPECT_EQ(e.m_dSmoothingOctaves, 3.0);
        EXPECT_EQ(e.m_fLevelOffset_dB, 1.5f);
    }
    // Out-of-range device numbers stay numbers.
    e.ReadSettings(Ini("[Settings]\nCapture Device=999\nPlayback Device=-7\n"));
    EXPECT_EQ(e.m_nCaptureDevice, 999);
    EXPECT_EQ(e.m_nPlaybackDevice, -7);
}

TEST_F(SoundInSettingsTest, DeviceNamesPickADeviceOnlyWithoutAnExplicitIndex) {
    QvxAddTestAudioDevice("Qvxusb Microphone", "USB\\VID_1234&PID_0001\\1");
    QvxAddTestAudioDevice("Qvxline Input", "");
    const int usb = DeviceIndexOf("qvxusb");
    const int line = DeviceIndexOf("qvxline");
    ASSERT_GE(usb, 0);
    ASSERT_GE(line, 0);

    // The explicit index wins over the name, and 3 is taken as it stands.
    e.ReadSettings(Ini("[Settings]\nCapture Device=3\nCapture Device Name=qvxusb\n"));
    EXPECT_EQ(e.m_nCaptureDevice, 3);

    e.m_nCaptureDevice = 0;
    e.ReadSettings(Ini("[Settings]\nCapture Device Name=qvxusb\nCapture Device Name2=qvxline\n"));
    // With both names present in the system the second one decides.
    EXPECT_EQ(e.m_nCaptureDevice, line);
    // The list gains one entry for each of the two names given, on top of the wave input devices,
    // so its size is no longer the device count.
    EXPECT_EQ(e.m_DeviceList.GetSize(), e.m_nWaveInDevices + 2);

    // Leaves only the first name matching, so the choice falls back from the second name to it.
    QvxRemoveTestAudioDevices();
    QvxAddTestAudioDevice("Qvxusb Microphone", "");
    e.m_nCaptureDevice = 0;
    e.ReadSettings(Ini("[Settings]\nCapture Device Name=qvxusb\nCapture Device Name2=qvxline\n"));
    EXPECT_EQ(e.m_nCaptureDevice, DeviceIndexOf("qvxusb"));

    // Starts from 1 instead of 0 so that keeping the index can be told from resetting it.
    e.m_nCaptureDevice = 1;
    e.ReadSettings(Ini("[Settings]\nCapture Device Name=no such device\n"));
    EXPECT_EQ(e.m_nCaptureDevice, 1);
}

TEST_F(SoundInSettingsTest, ModeKeyGoesThroughSetMeasureMode) {
    e.SetMeasureMode(1);
    e.ReadSettings(Ini("[Settings]\nMode=36\n"));
    // Mode 36 cannot be chosen by number: the engine leaves mode 1 and ends in 0.
    EXPECT_EQ(e.GetMeasureMode(), 0);
    e.ReadSettings(Ini("[Settings]\nMode=256\n"));
    EXPECT_EQ(e.m_bFlag256, 1);
    EXPECT_EQ(e.GetMeasureMode(), 256);
    // A file without the key keeps reported-only modes as they are.
    e.m_bReverb = 1;
    e.SetMeasureMode(4);
    e.ReadSettings(Ini("[Settings]\nAverage=2\n"));
    // Mode 4 with m_bReverb set is reported as 36. Had the read passed that number back through
    // SetMeasureMode, the result would be 0, as above.
    EXPECT_EQ(e.GetMeasureMode(), 36);
    e.SetMeasureMode(6);
    e.ReadSettings(Ini("[Settings]\nAverage=2\n"));
    EXPECT_EQ(e.m_bMode6, 1);
}

// A calibration saved by the quick calibration is the engine's whole calibration when it is read back at
// start: the flag, the offset and the linear factor that a recording's trailer carries.
TEST_F(SoundInSettingsTest, ASavedCalibrationIsReadWithItsLinearFactor) {
    e.ReadSettings(Ini("[Settings]\nCalibration=1\nCalibration offset=114.000000000000\n"));
    EXPECT_EQ(e.m_bLevelOffset, 1);
    EXPECT_FLOAT_EQ(e.m_fLevelOffset_dB, 114.0f);
    EXPECT_NEAR(e.m_fCalibrationFactor, 501187.2336, 0.5); // 10^(114/20)
}

TEST_F(SoundInSettingsTest, ChannelCalibrationKeys) {
    const CString path = Ini("");
    // Channel 0 uses the plain key names, channel 1 adds CH1 to them, and channel 64 is out of
    // range and writes nothing.
    e.WriteChannelCalibration(path, 0, 1, -3.5);
    e.WriteChannelCalibration(path, 1, 1, 1.25);
    e.WriteChannelCalibration(path, 64, 1, 9.0);
    const std::string text = ReadFile(Path("settings.ini"));
    EXPECT_NE(text.find("Calibration=1"), std::string::npos);
    EXPECT_NE(text.find("Calibration offset=-3.500000000000"), std::string::npos);
    EXPECT_NE(text.find("Calibration CH1=1"), std::string::npos);
    EXPECT_NE(text.find("Calibration offset CH1=1.250000000000"), std::string::npos);
    EXPECT_EQ(text.find("CH64"), std::string::npos);

    int enable = 0;
    float offset = 0.0f;
    e.ReadChannelCalibration(path, 1, &enable, &offset);
    EXPECT_EQ(enable, 1);
    // Exact comparison is fine because 1.25 and -3.5 have exact binary forms and survive the trip
    // through twelve decimals.
    EXPECT_EQ(offset, 1.25f);
    enable = 7;
    offset = 7.0f;
    e.ReadChannelCalibration(path, 2, &enable, &offset); // missing keys keep the values
    EXPECT_EQ(enable, 7);
    EXPECT_EQ(offset, 7.0f);

    e.ReadSettings(path);
    EXPECT_EQ(e.m_bLevelOffset, 1);
    EXPECT_EQ(e.m_fLevelOffset_dB, -3.5f);
    // A slave instance reads its own channel.
    e.m_App.m_bSlave = 1;
    e.m_App.m_nSlaveChannel = 1;
    e.ReadSettings(path);
    EXPECT_EQ(e.m_fLevelOffset_dB, 1.25f);
    // Channel 70 is out of range, so nothing is read: the 1.25 of the read before stays and
    // channel 0's -3.5 is not used as a substitute.
    e.m_App.m_nSlaveChannel = 70;
    e.ReadSettings(path);
    EXPECT_EQ(e.m_fLevelOffset_dB, 1.25f);
}

TEST_F(SoundInSettingsTest, ChannelMatrixUnlessAMasterDrivesTwoInterfaceChannels) {
    // Section names count channels from 1 while get() counts from 0, so CH#3 is get(2).
    const CString path = Ini("[Input Channel Matrix CH#3]\nActive=0\n");
    e.m_App.m_nInterfaceChannels = 2;
    e.ReadSettings(path);
    // With two interface channels and no slave flag the section is skipped and the channel stays
    // active; the same file takes effect once the slave flag is set.
    EXPECT_EQ(e.m_ChannelSettings.get(2).active, 1);
    e.m_App.m_bSlave = 1;
    e.ReadSettings(path);
    EXPECT_EQ(e.m_ChannelSettings.get(2).active, 0);
}

TEST_F(SoundInSettingsTest, MainframeRectangle) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "Engine settings frame", 0, 0, 0, 100, 80, nullptr, nullptr));
    e.m_App.m_pMainWnd = &frame;
    e.m_App.m_rectMainWnd = CRect(1, 2, 3, 4);
    // Left equals right, so the width is 50 - 50 = 0. The rectangle is still stored in the
    // application, but the window is not moved to it.
    e.ReadSettings(Ini("[Mainframe]\nleft=50\ntop=60\nright=50\nbottom=400\n"));
    EXPECT_EQ(e.m_App.m_rectMainWnd, CRect(50, 60, 50, 400));
    CRect r;
    frame.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 100, 80));

    e.ReadSettings(Ini("[Mainframe]\nleft=10\ntop=20\nright=310\nbottom=220\n"));
    frame.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(10, 20, 310, 220));
    frame.DestroyWindow();
}
