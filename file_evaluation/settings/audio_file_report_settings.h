#pragma once
// CAudioFileReport_settings: the settings of the audio-file analyses and of their reports. The
// application object holds the copy that the settings dialog edits; every analyser holds its own and
// the report chart builder derives from it. Copying copies every field.
#include "dsp/analysis_block_settings.h"
#include "dsp/analysis_picture_settings.h"
#include "platform/base/cstring.h"
#include "platform/framework/time.h"

class CAudioFileReport_settings {
public:
    CAudioFileReport_settings();
    virtual ~CAudioFileReport_settings() = default;
    CAudioFileReport_settings(const CAudioFileReport_settings&) = default;
    CAudioFileReport_settings& operator=(const CAudioFileReport_settings&) = default;

    int m_axisMode = 1; // which x range the chart builder fixes: 1 frequency, 3 time
    int m_reportOption2 = 2;
    int m_keepCurveStyle = 0;
    int m_reportOption4 = 0;
    int m_autoFrequencyRange = 1; // cleared by the batch analysis when it sets a frequency range
    double m_frequencyMax = 21000.0;
    double m_frequencyMin = 15.0;
    int m_logFrequency = 1;
    int m_autoTimeRange = 1;
    double m_timeMax = 0.0;
    double m_timeMin = 0.0;
    int m_autoLevelRange = 1;
    int m_levelOffsetOn = 0;
    double m_levelMax = 130.0;
    double m_levelMin = 0.0;
    double m_levelOffset = 0.0; // dB
    int m_maxDataPoints = 30000;
    int m_integrationOn = 0;
    double m_integrationInterval = 1.0; // s
    CTime m_startTime;                  // 2000-01-01 00:00:00
    int m_useStartTime = 0;
    int m_absoluteTime = 1;
    int m_clockDisplay = 1;
    int m_createStatisticsFile = 0;
    int m_storeChannelIndex = 1;
    CString m_text;
    CAnalysisBlock_settings m_fftSettings;
    CAnalysisPicture_settings m_spectrogramSettings;
    // Set by every time chart of the report chart builder.
    int m_timeChart = 1;
};
