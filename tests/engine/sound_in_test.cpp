/*
 * Each test builds one CSoundIn, writes its public fields directly, calls a method such as
 * SetMeasureMode, SetDefaults or SizeDisplayBuffers and reads the fields back. No run is started,
 * so the run state stays closed and no audio block passes through. SetDefaults is the centre of
 * it: the tests pin which values it resets, which it keeps, and what it passes on to installed
 * windows, synths and analysers. One test adds a second thread to check that the mode can be read
 * while it changes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "engine/sound_in.h"
#include "generator/synth.h"
#include "tests/engine/engine_fakes.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace {

class SoundInTest : public ConfigHomeTest {
protected:
    // The engine must be declared before the reference below, which dereferences this pointer
    // while the fixture is being initialised.
    std::unique_ptr<CSoundIn> m_engine = std::make_unique<CSoundIn>();
    CSoundIn& e = *m_engine;
};

} // namespace

TEST_F(SoundInTest, ConstructedClosedAndCreatableByName) {
    EXPECT_EQ(e.m_nRunState.load(), RUN_CLOSED);
    EXPECT_FALSE(e.IsRunning());
    EXPECT_EQ(e.IsOpen(), 0);
    EXPECT_EQ(e.m_nTransition.load(), 0);

    CRuntimeClass* rc = e.GetRuntimeClass();
    EXPECT_STREQ(rc->m_lpszClassName, "CSoundIn");
    EXPECT_EQ(rc->m_wSchema, 1u);
    EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CObject)));
    // The factory is asked by name and returns a new object that the caller owns, hence the
    // unique_ptr.
    std::unique_ptr<CObject> created(CRuntimeClass::CreateObject("CSoundIn"));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(static_cast<CSoundIn*>(created.get())->m_nRunState.load(), RUN_CLOSED);

    EXPECT_EQ(e.m_SocketTX.m_nPort, 5022);
    EXPECT_EQ(e.m_SocketRX.m_nPort.load(), 50022);
    EXPECT_EQ(e.m_SocketRX.m_pUserData, &e);
    EXPECT_STREQ(e.m_InputDLL.m_strDLLname, "dll_input.dll");
    EXPECT_EQ(e.m_dLevelTau[0], 5.0);
    EXPECT_EQ(e.m_dLevelTau[1], 1800.0);
    EXPECT_EQ(e.m_dBandCentre[255], 1.0);
    for (CSynth* synth : e.m_pSynth)
        EXPECT_NE(synth, nullptr);
    // The display lock is usable as soon as the object exists.
    EnterCriticalSection(&e.m_csDisplay);
    LeaveCriticalSection(&e.m_csDisplay);
}

TEST_F(SoundInTest, MeasureModeCodes) {
    struct Case {
        int code;
        int reported;
        // Pointer to the one flag the code must raise; null when it must leave all seven flags at
        // 0.
        std::atomic<int> CSoundIn::*flag;
    };
    // Codes 2, 3 and 4 share one flag, so the flag alone cannot tell them apart. Code 6 raises a
    // flag but reports 0, and code 8 reports itself without a flag. Codes 9, 36 and -1 are not
    // accepted and end as mode 0.
    const Case cases[] = {
        {0, 0, nullptr},
        {1, 1, &CSoundIn::m_bScope},
        {2, 2, &CSoundIn::m_bSweep},
        {3, 3, &CSoundIn::m_bSweep},
        {4, 4, &CSoundIn::m_bSweep},
        {5, 5, &CSoundIn::m_bImpedance},
        {6, 0, &CSoundIn::m_bMode6},
        {7, 7, &CSoundIn::m_bCorrelation},
        {8, 8, nullptr},
        {9, 0, nullptr},
        {36, 0, nullptr},
        {-1, 0, nullptr},
        {256, 256, &CSoundIn::m_bFlag256},
        {257, 257, &CSoundIn::m_bFlag257},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        e.SetMeasureMode(1); // something to clear first
        e.SetMeasureMode(c.code);
        EXPECT_EQ(e.GetMeasureMode(), c.reported);
        if (c.flag) {
            EXPECT_EQ(e.*c.flag, 1);
        }
        // The sum exposes a flag left over from the earlier mode: if m_bScope survived the change
        // from 1 to 5, it would be 2 instead of 1.
        const int flagsSet = e.m_bScope + e.m_bSweep + e.m_bImpedance + e.m_bMode6 + e.m_bCorrelation +
                             e.m_bFlag256 + e.m_bFlag257;
        EXPECT_EQ(flagsSet, c.flag ? 1 : 0);
    }
    e.SetMeasureMode(3);
    EXPECT_EQ(e.m_nSweepSubMode, 1);
    e.SetMeasureMode(8);
    EXPECT_EQ(e.m_nFFTSubMode, 1);
}

// The user-interface thread switches between two modes while the work thread asks for the mode: the
// answer is always one of the two, never the spectrum mode of a change half made.
TEST_F(SoundInTest, AModeChangeIsNeverSeenHalfMade) {
    // Set before the thread starts, so that even the first read finds one of the two allowed
    // modes.
    e.SetMeasureMode(MEASURE_SCOPE);
    std::atomic<bool> on{true};
    std::thread ui([&] {
        for (int i = 0; on; ++i)
            e.SetMeasureMode(i % 2 ? MEASURE_SCOPE : MEASURE_SWEEP_IMPULSE);
    });
    // Wrong answers are counted and checked after the join. A fatal assertion inside the loop
    // would leave the test with the thread still joinable, which terminates the process.
    int torn = 0;
    for (int i = 0; i < 200000; ++i) {
        const int mode = e.GetMeasureMode();
        torn += mode != MEASURE_SCOPE && mode != MEASURE_SWEEP_IMPULSE;
    }
    // The thread loops until this flag drops, so it has to be cleared before the join or the join
    // would never return.
    on = false;
    ui.join();
    EXPECT_EQ(torn, 0);
}

TEST_F(SoundInTest, ChirpAndReverbFlagsStayAndReportThirtySix) {
    // SetMeasureMode leaves these two flags alone. With both set, code 4 is reported as 36, while
    // code 0 is still reported as 0.
    e.m_bChirp = 1;
    e.m_bReverb = 1;
    e.SetMeasureMode(4);
    EXPECT_EQ(e.GetMeasureMode(), 36);
    EXPECT_FALSE(e.IsStandardMode());
    e.SetMeasureMode(0);
    EXPECT_EQ(e.m_bChirp, 1);
    EXPECT_EQ(e.m_bReverb, 1);
    EXPECT_EQ(e.GetMeasureMode(), 0);

    // With two mode flags raised by hand, the scope flag wins over the sweep flag.
    e.m_bScope = 1;
    e.m_bSweep = 1;
    EXPECT_EQ(e.GetMeasureMode(), 1);
    e.m_bScope = 0;
    // The sweep flag is still 1 here, but sub mode 5 matches no sweep mode, so the report falls
    // back to 0.
    e.m_nSweepSubMode = 5;
    EXPECT_EQ(e.GetMeasureMode(), 0);
}

TEST_F(SoundInTest, StandardModes) {
    e.m_bReverb = 0;
    for (int code : {0, 1, 2, 3, 4, 5, 7, 8, 256, 257}) {
        e.SetMeasureMode(code);
        // Of the three sweep codes only 4 is not standard, so the answer cannot come from the
        // sweep flag alone.
        const bool timeDomain = code == 1 || code == 4 || code == 7;
        EXPECT_EQ(e.IsStandardMode(), timeDomain ? FALSE : TRUE) << code;
    }
}

TEST_F(SoundInTest, DefaultsAfterChanges) {
    // Every field set here differs from its default, so a value that SetDefaults forgets shows up
    // below.
    e.fft_size = 4096;
    e.mls_size = 255;
    e.SetMeasureMode(7);
    e.m_nCaptureMode = CAPTURE_WAVE_IN_THREADED;
    e.m_nChannels = 8;
    e.m_dTriggerLevel = 0.5;
    e.SetDefaults();
    EXPECT_EQ(e.fft_size, 512);
    EXPECT_EQ(e.input_buf_size, 512);
    EXPECT_EQ(e.m_nHalfFFT, 256);
    EXPECT_EQ(e.mls_size, 1023);
    EXPECT_EQ(e.GetMeasureMode(), 0);
    // The capture mode is the one field changed above that survives, because the device type left
    // in place forces no other mode.
    EXPECT_EQ(e.m_nCaptureMode, CAPTURE_WAVE_IN_THREADED);
    EXPECT_EQ(e.m_nChannelMode, CHANNEL_LEFT);
    EXPECT_EQ(e.m_nChannels, 1);
    EXPECT_EQ(e.m_nSampleRate, 44100u);
    EXPECT_EQ(e.m_nBitsPerSample, 16);
    EXPECT_EQ(e.m_nWindowType, 2);
    EXPECT_EQ(e.m_dTriggerLevel, 0.01);
    EXPECT_EQ(e.m_bDCBlock, 1);
    EXPECT_EQ(e.m_nThirdOctaveTable, 20);
    EXPECT_EQ(e.m_nOctaveTable, 5);
    EXPECT_STREQ(e.m_strRecorderFile, "recorder.wav");
    EXPECT_EQ(e.m_nViewUpdateRequest, 1);
    EXPECT_EQ(e.m_nScratchSize, CSoundIn::kScratchSamples);
    // Line styles and the channel records that copy the first two.
    EXPECT_EQ(e.m_LineStyle[0].m_colorIndex, 1);
    EXPECT_EQ(e.m_LineStyle[3].m_penStyle, 2);
    EXPECT_EQ(e.m_ChannelSettings.get(0).lineStyle.m_colorIndex, 1);
    EXPECT_EQ(e.m_ChannelSettings.get(1).lineStyle.m_colorIndex, 3);
    EXPECT_EQ(e.m_ChannelSettings.get(2).lineStyle.m_colorIndex, 10);
}

TEST_F(SoundInTest, DeviceTypesThatForceACaptureMode) {
    struct Case {
        int type;
        int mode;
        int bits;
        int channelMode;
    };
    // Type 11 changes all three values, and 12, 13, 19 and 22 change the capture mode only. Type
    // 20 lies between two of those but forces nothing, so a plain range check would not do.
    const Case cases[] = {
        {0, CAPTURE_WAVE_IN_THREADED, 16, CHANNEL_LEFT}, {1, CAPTURE_WAVE_IN_THREADED, 16, CHANNEL_LEFT},
        {11, CAPTURE_DIRECTSOUND, 32, CHANNEL_MONO},     {12, CAPTURE_INPUT_DLL, 16, CHANNEL_LEFT},
        {13, CAPTURE_INPUT_DLL, 16, CHANNEL_LEFT},       {19, CAPTURE_INPUT_DLL, 16, CHANNEL_LEFT},
        {22, CAPTURE_INPUT_DLL, 16, CHANNEL_LEFT},       {20, CAPTURE_WAVE_IN_THREADED, 16, CHANNEL_LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // SetDefaults keeps a capture mode it has no reason to change. Without this line type 20
        // would still show the DLL mode forced by type 22 just before it.
        e.m_nCaptureMode = CAPTURE_WAVE_IN_THREADED;
        e.m_InputDevice.deviceType = c.type;
        e.SetDefaults();
        EXPECT_EQ(e.m_nCaptureMode, c.mode);
        EXPECT_EQ(e.m_nBitsPerSample, c.bits);
        EXPECT_EQ(e.m_nChannelMode, c.channelMode);
    }
}

TEST_F(SoundInTest, ChosenCaptureDeviceOfTheApplication) {
    e.m_App.m_nCaptureDevice = 2;
    e.m_App.m_strCaptureDevice = "USB Mic";
    e.SetDefaults();
    EXPECT_EQ(e.m_nCaptureDevice, 2);
    EXPECT_STREQ(e.m_strCaptureDeviceName, "USB Mic");
    // A negative index means that no device is chosen. The application still holds the name "USB
    // Mic", yet the engine must take device 0 and an empty name.
    e.m_App.m_nCaptureDevice = -1;
    e.SetDefaults();
    EXPECT_EQ(e.m_nCaptureDevice, 0);
    EXPECT_TRUE(e.m_strCaptureDeviceName.IsEmpty());
}

TEST_F(SoundInTest, DisplayBuffersGrowOnlyAndAreCleared) {
    float* first = e.m_pDisplayBuffer[0];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(e.m_nDisplayBufferSize, 512);
    // The last element is written because it shows that clearing reaches the very end of the
    // buffer.
    first[511] = 7.0f;
    e.m_pDisplayBuffer[3][0] = 3.0f;
    e.SetDefaults();
    // An equal pointer shows that the buffer was reused and not allocated again for the same size.
    EXPECT_EQ(e.m_pDisplayBuffer[0], first);
    EXPECT_EQ(e.m_nDisplayBufferSize, 512);
    EXPECT_EQ(first[511], 0.0f);
    EXPECT_EQ(e.m_pDisplayBuffer[3][0], 0.0f);

    e.fft_size = 4096;
    e.m_nChannels = 2;
    e.SizeDisplayBuffers();
    // The size is the FFT size times the channels: 4096 * 2 = 8192, against 512 * 1 before. The
    // pointer in first may no longer be valid after this growth, so the buffers are read from the
    // engine again.
    EXPECT_EQ(e.m_nDisplayBufferSize, 8192);
    for (float* buffer : e.m_pDisplayBuffer) {
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer[8191], 0.0f);
    }
    // Smaller sizes keep the larger buffers.
    e.SetDefaults();
    EXPECT_EQ(e.m_nDisplayBufferSize, 8192);
}

TEST_F(SoundInTest, AxisPresets) {
    const CAxisProp& p12 = e.m_AxisProp[12];
    EXPECT_EQ(p12.logX, 1);
    EXPECT_EQ(p12.dbY, 0);
    EXPECT_EQ(p12.yMin, 0.0);
    EXPECT_EQ(p12.yMax, 1.0);
    EXPECT_EQ(p12.xMin, 10.0);
    EXPECT_EQ(p12.xMax, 600.0);
    EXPECT_STREQ(e.m_AxisProp[19].labels[1], "RT60 [s]");
    EXPECT_STREQ(e.m_AxisProp[19].labels[3], "s");
    EXPECT_STREQ(e.m_AxisProp[20].labels[2], "°");
    EXPECT_EQ(e.m_AxisProp[20].xMax, 180.0);
    EXPECT_TRUE(e.m_AxisProp[20].labels[0].IsEmpty());
    // Preset 4 is left exactly as a default constructed CAxisProp.
    EXPECT_TRUE(e.m_AxisProp[4].equals(CAxisProp()));
    // Copies take the preset as it is at that moment: 13 is 3 with its own y minimum, 22 follows 15,
    // which follows 11 (a copy of 6, itself a copy of 3).
    EXPECT_EQ(e.m_AxisProp[13].yMin, -0.1);
    EXPECT_EQ(e.m_AxisProp[13].yMax, 1.1);
    EXPECT_EQ(e.m_AxisProp[22].dbY, 1);
    EXPECT_EQ(e.m_AxisProp[22].logX, 0);
    EXPECT_EQ(e.m_AxisProp[22].yMin, -60.0);
    EXPECT_EQ(e.m_AxisProp[18].xMax, 26.0);
    EXPECT_STREQ(e.m_AxisProp[2].labels[1], "level [dB]");
    EXPECT_EQ(e.m_AxisProp[2].yMin, -180.0);

    EXPECT_STREQ(e.m_AxisProp[0].labels[0], "frequency [Hz]");
    // The labels are texts stored in the presets, so SetDefaults has to run again to write them in
    // the new language.
    SetDefaultLanguageCode(LANG_CODE_GERMAN);
    e.SetDefaults();
    EXPECT_STREQ(e.m_AxisProp[0].labels[0], "Frequenz [Hz]");
    EXPECT_STREQ(e.m_AxisProp[10].labels[1], "Pegel [dB]");
}

TEST_F(SoundInTest, GeneratorsAndTheirInstalledNeighbours) {
    // One window more than kGenerators: the last slot has a synth and a window too, while the
    // matrix receives only kGenerators links.
    FakeGeneratorWindow windows[CSoundIn::kGenerators + 1];
    for (int i = 0; i <= CSoundIn::kGenerators; ++i)
        e.m_pSigGenDlg[i] = &windows[i];
    FakeGeneratorMatrix matrix;
    // The windows must be in place before this call, since each link carries the window pointer of
    // its slot.
    e.InstallGeneratorMatrix(&matrix);
    ASSERT_EQ(matrix.links.size(), static_cast<size_t>(CSoundIn::kGenerators));
    EXPECT_EQ(matrix.links[10].slot, 10);
    EXPECT_EQ(matrix.links[10].synth, e.m_pSynth[10]);
    EXPECT_EQ(matrix.links[10].window, &windows[10]);
    EXPECT_EQ(matrix.m_nGenerators, 10);

    e.SetDefaults();
    // Exactly one update with argument 1 for each window, the extra one included, so installing
    // the matrix must not have sent an update of its own.
    for (const FakeGeneratorWindow& w : windows)
        EXPECT_EQ(w.updates, std::vector<int>{1});
    EXPECT_EQ(e.m_pSynth[CSoundIn::kGenerators]->m_settings.m_samplerate, 44100);
}

TEST_F(SoundInTest, AnalyserIntervalReachesInstalledAnalysersOnly) {
    FakeChannelAnalyser analyser;
    // Any value other than 3 would do; it makes the write by SetDefaults visible.
    analyser.m_settings.intervalCode = 9;
    e.m_pAnalyser[5] = &analyser;
    e.SetDefaults();
    EXPECT_EQ(analyser.m_settings.intervalCode, 3);
    // The analyser lives on this test's stack and the engine in the fixture outlives it, so the
    // pointer is taken out before it would dangle.
    e.m_pAnalyser[5] = nullptr;
}
