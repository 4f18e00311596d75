#pragma once
// The flag the first channel analyser raises while it measures, so that the view's destroy handler knows
// to stop it.
#include <cstdint>

class CAnalyserRunFlag {
public:
    virtual ~CAnalyserRunFlag() = default;
    int32_t m_nFlag = 0;
};

extern CAnalyserRunFlag g_AnalyserRunFlag;
// The same flag by the name the logging code and the statistics loader use.
using CAnalyserLoggingFlag = CAnalyserRunFlag;
inline CAnalyserLoggingFlag& g_analyserLogging = g_AnalyserRunFlag;
