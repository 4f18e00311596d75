#pragma once
// CAudioFileReport_settings: the settings of the reports of recorded files, and the axis choices every
// report chart reads: which x range the finishing step applies, fixed or automatic frequency, time and
// level ranges, the time origin of clock-time charts and whether curve 0 keeps its own style.
#include "platform/framework/time.h"

class CAudioFileReport_settings {
public:
    int m_axisMode = 1; // 1 frequency range, 3 time range, other values none
    int m_keepCurveStyle = 0;
    int m_autoFrequencyRange = 1;
    double m_frequencyMax = 21000.0; // Hz
    double m_frequencyMin = 15.0;    // Hz
    int m_logFrequency = 1;
    int m_autoTimeRange = 1;
    double m_timeMax = 0.0; // s
    double m_timeMin = 0.0; // s
    int m_autoLevelRange = 1;
    double m_levelMax = 130.0; // dB
    double m_levelMin = 0.0;   // dB
    CTime m_startTime{2000, 1, 1, 0, 0, 0};
    int m_useStartTime = 0;
    int m_clockDisplay = 1;
    int m_timeChart = 1;
};
