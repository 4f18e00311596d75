#include <gtest/gtest.h>

#include <vector>

#include "room/chirp_run_values.h"
#include "room/wizard_reverb_settings.h"
#include "tests/room/room_test_env.h"

class ChirpRunValues : public RoomTest {};

TEST_F(ChirpRunValues, DefaultChirpAt48kHz) {
    CWizardReverb_settings s;
    s.m_dMinSignalFrequency = 200.0; // stored signal limits do not bound the chirp
    s.m_dMaxSignalFrequency = 5000.0;
    CChirpRunValues v(s, 48000.0, false, 0.0);
    EXPECT_EQ(v.m_nChirpLength, 65536);
    EXPECT_DOUBLE_EQ(v.m_dSettleS, 0.5);
    EXPECT_DOUBLE_EQ(CChirpRunValues::MeasuringTimeS(v.m_nAverages, v.m_nChirpLength, 48000.0), 3.0);
    EXPECT_DOUBLE_EQ(CChirpRunValues::NoiseTimeS(1, 65536, 48000.0), 2.048);
    EXPECT_DOUBLE_EQ(v.m_dChirpStart, 80.0);
    EXPECT_DOUBLE_EQ(v.m_dChirpStop, 0.9999 * 24000.0);
    EXPECT_EQ(v.m_dLowFrequency, 90.0);
    EXPECT_EQ(v.m_dHighFrequency, 10000.0);
    EXPECT_EQ(v.m_nLevelFFTSize, 4096);
    EXPECT_EQ(v.m_nSineFFTSize, 65536);
    EXPECT_EQ(v.m_dFullScale, 0.0);
    EXPECT_EQ(v.m_dChirpLevel, -8.0);
    EXPECT_EQ(v.m_dTHDNLimit, -15.0);
    EXPECT_EQ(v.m_dHeadroomLimit, 18.0);
    EXPECT_TRUE(v.m_bSkipChecks); // "Skip validation" is on by default
    EXPECT_FALSE(v.m_bQuiet);
}

TEST_F(ChirpRunValues, NegativeReportBandFallsBackAndModalAnalysisChirpsBelowIt) {
    CWizardReverb_settings s;
    s.m_dMinFrequency = -1.0;
    s.m_dMaxFrequency = -1.0;
    CChirpRunValues v(s, 96000.0, true, 120.0);
    EXPECT_EQ(v.m_dLowFrequency, 100.0);
    EXPECT_EQ(v.m_dHighFrequency, 10000.0);
    EXPECT_DOUBLE_EQ(v.m_dChirpStop, 0.9999 * 48000.0);
    EXPECT_EQ(v.m_dFullScale, 120.0);

    s.m_method.m_nMethod = 1;
    s.m_dMinFrequency = 16.0;
    s.m_dMaxFrequency = 1000.0;
    s.m_nBlockSize = 131072;
    CChirpRunValues modal(s, 48000.0, false, 0.0);
    EXPECT_DOUBLE_EQ(modal.m_dChirpStart, 16.0 / 1.5);
    EXPECT_DOUBLE_EQ(modal.m_dChirpStop, 1000.0 / 1.5);
    EXPECT_EQ(modal.m_nLevelFFTSize, 65536);
    EXPECT_EQ(modal.m_nSineFFTSize, 131072);
    EXPECT_DOUBLE_EQ(modal.m_dSettleS, 1.0);
}

TEST_F(ChirpRunValues, StepsTakenByMode) {
    struct Case {
        int mode;
        int remote;
        bool quiet, drives, reports, noise, skip, sine;
    };
    // The settings measure the background noise and validate the signal.
    const std::vector<Case> cases = {
        {0, 0, false, true, true, true, false, true},  {1, 0, false, true, true, true, false, true},
        {3, 0, true, true, false, false, true, false}, {4, 0, true, false, false, false, true, false},
        {5, 0, false, false, true, false, true, false}, {0, 1, true, true, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.remote);
        CWizardReverb_settings s;
        s.m_method.m_nMethod = c.mode;
        s.m_method.m_nSubtype = c.remote;
        s.m_bMeasureBackgroundNoise = TRUE;
        s.m_bSkipLevelling = 0;
        s.m_nBlockSize = 131072;
        s.m_openLoop.m_nChirpSize = 262144;
        CChirpRunValues v(s, 48000.0, false, 0.0);
        EXPECT_EQ(v.m_bQuiet, c.quiet);
        EXPECT_EQ(v.m_bDrivesGenerator, c.drives);
        EXPECT_EQ(v.m_bWritesReports, c.reports);
        EXPECT_EQ(v.m_bNoiseStep, c.noise);
        EXPECT_EQ(v.m_bSkipChecks, c.skip);
        EXPECT_EQ(v.m_bSineStep, c.sine);
        EXPECT_EQ(v.m_bBackgroundLogging, c.sine);
        const bool openLoop = c.mode >= 3;
        EXPECT_EQ(v.m_nChirpLength, openLoop ? 262144 : 131072);
    }
}

TEST_F(ChirpRunValues, TheRoomReportsNoiseStepLastsThreeSecondsAt48kHz) {
    EXPECT_DOUBLE_EQ(CChirpRunValues::RoomReportNoiseTimeS(48000.0), 3.0); // 2.048 s, raised
    EXPECT_DOUBLE_EQ(CChirpRunValues::RoomReportNoiseTimeS(8000.0), 8 * 1.5 * 8192 / 8000.0);
    CWizardReverb_settings s;
    s.m_method.m_nMethod = 2;
    s.m_nBlockSize = 262144;
    const CChirpRunValues v(s, 48000.0, false, 0.0);
    EXPECT_EQ(v.m_nChirpLength, 65536); // whatever "Block size" says
    EXPECT_EQ(v.m_nAverages, 8);
    EXPECT_EQ(v.m_nLevelFFTSize, 8192);
    EXPECT_DOUBLE_EQ(v.m_dSettleS, 0.5);
    EXPECT_TRUE(v.m_bDrivesGenerator);
    EXPECT_TRUE(v.m_bWritesReports);
    EXPECT_FALSE(v.m_bSineStep);
    EXPECT_FALSE(v.m_bQuiet);
    s.m_method.m_nSubtype = 1; // a remote start
    EXPECT_TRUE(CChirpRunValues(s, 48000.0, false, 0.0).m_bQuiet);
}
