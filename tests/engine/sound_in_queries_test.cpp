/*
 * Checks the engine's queries, setters and resets by writing its public fields directly, calling
 * one method and reading back the fields or the return value. Fake analysers stand in for the
 * channel analysers and record what the engine hands them. No audio is processed. Several tests
 * build up state step by step on one engine, so the order of their statements matters, and objects
 * lent to the engine have to be detached before it is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/sound_in.h"
#include "tests/engine/engine_fakes.h"
#include "tests/support/config_home_test.h"

namespace {

class SoundInQueriesTest : public ConfigHomeTest {
protected:
    // The analysers are locals of the test bodies and are already gone when this runs. Clearing
    // the pointers keeps the engine, which is destroyed later with the fixture, from reaching
    // them.
    void TearDown() override {
        for (CEngineChannelAnalyser*& a : e.m_pAnalyser)
            a = nullptr;
        ConfigHomeTest::TearDown();
    }
    std::unique_ptr<CSoundIn> m_engine = std::make_unique<CSoundIn>();
    CSoundIn& e = *m_engine;
};

std::string g_savedPath;
int g_savedLength = -1;
// Assigned to a plug-in entry that is a plain function pointer, so the arguments are kept in
// globals. A length of -1 marks that no call has happened.
void SaveConfig(const char* path, int32_t length) {
    g_savedPath = path;
    g_savedLength = length;
}

} // namespace

TEST_F(SoundInQueriesTest, CaptureServerAndResolution) {
    // Starts below zero and runs past 16 to check both edges of the server range, 13 to 16.
    for (int mode = -1; mode <= 20; ++mode) {
        e.m_nCaptureMode = mode;
        EXPECT_EQ(e.IsCaptureServerMode(), mode >= 13 && mode <= 16 ? TRUE : FALSE) << mode;
    }
    struct Case {
        int captureMode;
        int bits;
        int channelMode;
        BOOL high;
    };
    // Modes 6 and 7 depend on the sample width: 24 or 32 bits count as high resolution, 16 bits do
    // not. Modes 1, 4 and 14 qualify with 16 bits, and mode 0 does so with channel mode 4 but not
    // with channel mode 1, even at 24 bits.
    const Case cases[] = {
        {0, 24, 1, FALSE}, {6, 24, 1, TRUE}, {6, 16, 1, FALSE}, {7, 32, 1, TRUE},  {7, 16, 1, FALSE},
        {1, 16, 1, TRUE},  {4, 16, 1, TRUE}, {0, 16, 4, TRUE},  {14, 16, 0, TRUE},
    };
    for (const Case& c : cases) {
        e.m_nCaptureMode = c.captureMode;
        e.m_nBitsPerSample = c.bits;
        e.m_nChannelMode = c.channelMode;
        EXPECT_EQ(e.HasHighResolutionInput(), c.high) << c.captureMode << " " << c.bits;
    }
}

TEST_F(SoundInQueriesTest, SampleRateIsTruncated) {
    EXPECT_EQ(e.SetSampleRate(44100.9), 0);
    EXPECT_EQ(e.m_nSampleRate, 44100u);
    // A negative rate is ignored and the previous one stays in force.
    e.SetSampleRate(-5.0);
    EXPECT_EQ(e.m_nSampleRate, 44100u);
}

TEST_F(SoundInQueriesTest, PreparedAnalysersGetTheSettings) {
    FakeChannelAnalyser analysers[3];
    for (int c = 0; c < 3; ++c)
        e.m_pAnalyser[c] = &analysers[c];
    e.m_nChannels = 2;
    e.m_nSampleRate = 48000;
    // Zero is raised to 0.001, and the raised value is written back to the engine as well as
    // passed to the analysers.
    e.m_LevelMonitor.averageTime = 0.0;
    e.m_LevelMonitor.enable = 1;
    e.m_LevelMonitor.fMin = 31.5;
    // The two weightings differ on purpose: 2 must arrive in the analyser's settings and 1 in its
    // level monitor, so a mix-up would show.
    e.m_nWeightType = 2;
    e.m_LevelMonitor.weightType = 1;
    e.PrepareChannelAnalysers();
    EXPECT_EQ(e.m_LevelMonitor.averageTime, 0.001);
    for (int c = 0; c < 2; ++c) {
        const FakeChannelAnalyser& a = analysers[c];
        EXPECT_EQ(a.m_configured, 1);
        EXPECT_EQ(a.m_nChannel, c);
        EXPECT_EQ(a.m_nChannels, 2);
        EXPECT_EQ(a.m_dSampleRate, 48000.0);
        EXPECT_EQ(a.m_levelMonitor.averageTime, 0.001);
        EXPECT_EQ(a.m_levelMonitor.enable, 1);
        EXPECT_EQ(a.m_levelMonitor.weighting, 1);
        EXPECT_EQ(a.m_settings.fMin, 31.5);
        EXPECT_EQ(a.m_settings.weighting, 2);
        EXPECT_EQ(a.m_settings.intervalCode, 3);
        EXPECT_EQ(a.inits, 1);
        EXPECT_EQ(a.initOption, 0);
    }
    // Of the two channels in use, the first gets the output word 1000 and the second gets 0.
    EXPECT_EQ(analysers[0].m_outputWord, 1000);
    EXPECT_EQ(analysers[1].m_outputWord, 0);
    EXPECT_EQ(analysers[2].inits, 0); // not in use
}

TEST_F(SoundInQueriesTest, BandsFromTheAnalyserOrItsLogger) {
    EXPECT_EQ(e.GetNumberOfBands(0), 0); // no analyser
    EXPECT_EQ(e.GetBandValue(0, 1, 100), 0.0f);
    // Channel 64 is out of range, since the arrays run up to index 63, and gives 0 like a missing
    // analyser.
    EXPECT_EQ(e.GetNumberOfBands(64), 0);

    FakeChannelAnalyser a;
    a.m_nBands = 31;
    a.m_dBandCenter[2] = 31.5;
    e.m_pAnalyser[1] = &a;
    EXPECT_EQ(e.GetNumberOfBands(1), 31);
    EXPECT_EQ(e.GetBandCenter(1, 2), 31.5f);
    EXPECT_EQ(e.GetBandCenter(1, 300), 0.0f);
    // A logger that has bands and is not running takes precedence over the analyser, for the count
    // as well as for centres and values. Once it runs, the analyser's own 31 bands are reported
    // again.
    a.loggedBands = 10;
    EXPECT_EQ(e.GetNumberOfBands(1), 10); // a stopped log with bands
    EXPECT_EQ(e.GetBandCenter(1, 2), 1002.0f);
    EXPECT_EQ(e.GetBandValue(1, 2, 100), 1002.0f);
    a.loggerRunning = 1;
    EXPECT_EQ(e.GetNumberOfBands(1), 31);
    EXPECT_EQ(e.GetBandValue(1, 2, 100), 31.5f);

    // With meterBand at 4, band 4 is answered with the meter value, 407 for the last argument 7,
    // while band 5 gives 0.
    a.meterBand = 4;
    EXPECT_EQ(e.GetBandValue(1, 4, 7), 407.0f);
    EXPECT_EQ(e.GetBandValue(1, 5, 7), 0.0f);
}

TEST_F(SoundInQueriesTest, ConfigurationFileOfAFrontEndGoesToThePlugIn) {
    e.m_InputDLL.DLL_input_save_CFG = SaveConfig;
    e.m_App.m_strFolder0 = "/data/folder";
    g_savedLength = -1;
    // Device type 2 has no file to pass, so the entry must not be called and the length stays -1.
    e.m_InputDevice.deviceType = 2;
    EXPECT_EQ(e.PassFileToInputDLL(), 0);
    EXPECT_EQ(g_savedLength, -1);

    e.m_InputDevice.deviceType = 19;
    e.PassFileToInputDLL();
    EXPECT_EQ(g_savedPath, "/data/folder/DT9847.cfg");
    // The length leaves out the terminating zero: 12 characters of folder plus 11 of separator and
    // file name make 23.
    EXPECT_EQ(g_savedLength, static_cast<int>(g_savedPath.size()));

    // The call must return without going through the null pointer.
    e.m_InputDLL.DLL_input_save_CFG = nullptr; // a plug-in without the entry
    e.PassFileToInputDLL();
}

TEST_F(SoundInQueriesTest, TriggerActivity) {
    for (int mode : {0, 1, 4, 7}) {
        e.SetMeasureMode(mode);
        EXPECT_EQ(e.IsTriggerActive(), mode == 1 ? TRUE : FALSE) << mode;
    }
    // With the scope-only flag cleared, measure mode 0 can trigger too; before, only mode 1 did
    // among the modes tried.
    e.m_bTriggerScopeOnly = 0;
    e.SetMeasureMode(0);
    EXPECT_TRUE(e.IsTriggerActive());
    // A repeat of -1 switches triggering off whatever the trigger mode is. Below, a repeat of 0
    // with trigger mode 0, named "Off", is inactive as well.
    e.m_nTriggerRepeat = -1;
    for (int triggerMode = 0; triggerMode <= 3; ++triggerMode) {
        e.m_nTriggerMode = triggerMode;
        EXPECT_FALSE(e.IsTriggerActive());
    }
    e.m_nTriggerRepeat = 0;
    e.m_nTriggerMode = 0;
    EXPECT_FALSE(e.IsTriggerActive());
}

TEST_F(SoundInQueriesTest, TriggerNamesAndRmsStart) {
    // Mode 4 lies past the known modes and yields an empty name, not a null pointer.
    const char* names[] = {"Off", "level", "slope", "RMS", ""};
    for (int mode = 0; mode <= 4; ++mode) {
        e.m_nTriggerMode = mode;
        EXPECT_STREQ(e.GetTriggerModeName(), names[mode]);
    }
    e.m_nTriggerMode = 3;
    e.m_dTriggerLevel = 0.01;
    e.m_nTriggerBelow = 0;
    e.m_nTriggerState = 4;
    e.m_nTriggeredBlocks = 9;
    e.m_nSlopeCounter = 2;
    // Restarts the trigger and seeds its running value away from the threshold. The squared level
    // is 0.0001; the seed is 100 times smaller when triggering above the level and 100 times
    // larger when m_nTriggerBelow is set.
    e.UpdateLevelReference();
    EXPECT_DOUBLE_EQ(e.m_dTriggerRMS, 0.000001);
    EXPECT_EQ(e.m_nTriggerState.load(), 0);
    EXPECT_EQ(e.m_nTriggeredBlocks, 0);
    EXPECT_EQ(e.m_nSlopeCounter, 0);
    e.m_nTriggerBelow = 1;
    e.UpdateLevelReference();
    EXPECT_DOUBLE_EQ(e.m_dTriggerRMS, 0.01);

    // Resets the trigger settings too, so the mode goes from 3 back to 1 and m_nTriggerBelow from
    // 1 to 0.
    e.SetDefaultLevelUnit();
    EXPECT_EQ(e.m_nTriggerMode, 1);
    EXPECT_EQ(e.m_nTriggerRepeat, 1);
    EXPECT_EQ(e.m_nTriggerBelow, 0);
    EXPECT_EQ(e.m_dTriggerRMSWeight, 0.125);
}

TEST_F(SoundInQueriesTest, DecimalComma) {
    CString text = "1.25 dB";
    e.ApplyDecimalComma(text);
    EXPECT_STREQ(text, "1.25 dB");
    // The replacement is made in place in the caller's string, and only while this flag is set.
    e.m_bDecimalComma = 1;
    e.ApplyDecimalComma(text);
    EXPECT_STREQ(text, "1,25 dB");
}

TEST_F(SoundInQueriesTest, RunningStatisticsReset) {
    FakeChannelAnalyser a;
    e.m_pAnalyser[3] = &a;
    e.m_dMaxHold[63] = 5.0;
    e.m_dMinHold[0] = -5.0;
    e.m_dEnergy[7] = 2.0;
    e.m_nTotalSamples = 99;
    e.m_pDisplayBuffer[2][10] = 1.0f;
    e.m_nTriggerState = 3;
    // A local array lent to the engine. m_nLevelHistoryAllocated tells it the length, so the reset
    // has to reach history[3], the last element.
    float history[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    e.m_LevelHistory[3].history = history;
    e.m_nLevelHistoryAllocated = 4;
    e.m_nLevelWritePos = 2;
    e.m_LevelHistory[5].maximum = 8.0;

    e.ResetMeasurement();
    EXPECT_EQ(e.m_nTriggerState.load(), 0);
    // Maxima restart at a huge negative value and minima at a huge positive one, so that the first
    // measured value replaces either.
    EXPECT_EQ(e.m_dMaxHold[63], -1e99);
    EXPECT_EQ(e.m_dPeakHold[1], -1e99);
    EXPECT_EQ(e.m_dMinHold[0], 1e99);
    EXPECT_EQ(e.m_dEnergy[7], 0.0);
    EXPECT_EQ(e.m_nTotalSamples, 0);
    EXPECT_EQ(e.m_pDisplayBuffer[2][10], 0.0f);
    EXPECT_EQ(history[3], 1e-13f);
    EXPECT_EQ(e.m_nLevelWritePos, 0);
    EXPECT_EQ(e.m_LevelHistory[5].maximum, -1e39);
    EXPECT_EQ(a.resets, 1);
    // Takes the local array back before the engine is destroyed.
    e.m_LevelHistory[3].history = nullptr;
}

TEST_F(SoundInQueriesTest, FFTSizeChangesOnlyWithinThePreparedLength) {
    EXPECT_FALSE(e.SetFFTSize(256)); // nothing prepared
    EXPECT_EQ(e.fft_size, 512);

    // Sets only the limit that SetFFTSize checks against. The sizes below fail for being zero,
    // one, no power of two, negative or above 4096, and a rejected call leaves fft_size unchanged.
    e.m_nFFTAllocated = 4096;
    for (int n : {0, 1, 1000, -8, 8192}) {
        EXPECT_FALSE(e.SetFFTSize(n)) << n;
        EXPECT_EQ(e.fft_size, 512);
    }
    // A partly filled buffer has to restart at 0, because its position belongs to the old size.
    e.m_FFT_buf_ptr = 17;
    EXPECT_TRUE(e.SetFFTSize(2048));
    EXPECT_EQ(e.fft_size, 2048);
    EXPECT_EQ(e.input_buf_size, 2048);
    EXPECT_EQ(e.m_nHalfFFT, 1024);
    EXPECT_EQ(e.m_FFT_buf_ptr, 0);
    EXPECT_EQ(e.m_InputRing.m_nDestinationStride, 2048 * 4);

    // Despite its name, m_nHalfFFT equals the full size in measure mode 1 and in mode 4 as set up
    // here; mode 2 uses half, 512 of 1024. With the chirp on, the input period is one sample
    // longer than the sequence and does not follow the FFT size.
    e.SetMeasureMode(1);
    e.SetFFTSize(4096);
    EXPECT_EQ(e.m_nHalfFFT, 4096);
    e.SetMeasureMode(4);
    e.m_bChirp = 1;
    e.SetFFTSize(1024);
    EXPECT_EQ(e.input_buf_size, e.mls_size + 1);
    EXPECT_EQ(e.m_nHalfFFT, 1024);
    e.SetMeasureMode(2);
    e.SetFFTSize(1024);
    EXPECT_EQ(e.m_nHalfFFT, 512);
}
