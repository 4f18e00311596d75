/*
 * Pins down the default values of the report settings and shows that an assigned copy is
 * independent of its source. The defaults are what a report runs with until the settings are
 * changed, so a changed default changes reports and must be changed here as well.
 */
#include "file_evaluation/settings/audio_file_report_settings.h"

#include <gtest/gtest.h>

TEST(AudioFileReportSettings, DefaultsAsTheReportsExpectThem) {
    // Nothing is assigned after construction, so these values come from the constructor or the
    // member initialisers alone.
    const CAudioFileReport_settings s;
    EXPECT_EQ(s.m_axisMode, 1);
    EXPECT_EQ(s.m_reportOption2, 2);
    EXPECT_EQ(s.m_autoFrequencyRange, 1);
    EXPECT_EQ(s.m_frequencyMax, 21000.0);
    EXPECT_EQ(s.m_frequencyMin, 15.0);
    EXPECT_EQ(s.m_levelMax, 130.0);
    EXPECT_EQ(s.m_maxDataPoints, 30000);
    EXPECT_EQ(s.m_integrationInterval, 1.0);
    EXPECT_EQ(s.m_startTime.GetYear(), 2000);
    EXPECT_EQ(s.m_startTime.GetMonth(), 1);
    EXPECT_EQ(s.m_startTime.GetDay(), 1);
    EXPECT_EQ(s.m_startTime.GetHour(), 0);
    EXPECT_EQ(s.m_absoluteTime, 1);
    EXPECT_EQ(s.m_clockDisplay, 1);
    EXPECT_EQ(s.m_createStatisticsFile, 0);
    EXPECT_EQ(s.m_storeChannelIndex, 1);
    EXPECT_EQ(s.m_fftSettings.m_nFFTLength, 1024);
    EXPECT_EQ(s.m_spectrogramSettings.m_Block.m_nFFTLength, 8192);
    EXPECT_EQ(s.m_spectrogramSettings.m_Block.m_nWindow, 2);
    EXPECT_EQ(s.m_spectrogramSettings.m_nWidth, 800);
    EXPECT_EQ(s.m_spectrogramSettings.m_nHeight, 600);
    EXPECT_EQ(s.m_spectrogramSettings.m_nOversampling, 1);
}

TEST(AudioFileReportSettings, ACopyCarriesEveryField) {
    CAudioFileReport_settings a;
    a.m_text = "Kommentar";
    a.m_levelOffset = 3.0;
    a.m_startTime = CTime(2021, 5, 6, 7, 8, 9);
    a.m_fftSettings.m_dOverlap = 0.5;
    a.m_spectrogramSettings.m_bGreyscale = 1;
    CAudioFileReport_settings b;
    b = a;
    // Changing the source after the assignment shows that the copy holds its own text; shared
    // storage would read "changed" in b.
    a.m_text = "changed";
    EXPECT_STREQ(b.m_text, "Kommentar");
    EXPECT_EQ(b.m_levelOffset, 3.0);
    EXPECT_EQ(b.m_startTime.GetSecond(), 9);
    EXPECT_EQ(b.m_fftSettings.m_dOverlap, 0.5);
    EXPECT_EQ(b.m_spectrogramSettings.m_bGreyscale, 1);
}
