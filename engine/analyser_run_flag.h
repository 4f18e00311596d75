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
